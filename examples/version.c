/* Prints the version of the vekdx library it is linked with. */
#include <stdio.h>

#include <vekdx.h>

int main(void) {
    const vekLibVersion* v = vekdxGetLibVersion();
    printf("%s %s (%s)\n", v->nameText, v->versionText, v->dateText);
    return v->major == 2018 ? 0 : 1;
}
