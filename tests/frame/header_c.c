/* The public header compiles as plain C. */
#include "vekdx.h"

int vektest_header_c_version_major(void) {
    const vekLibVersion* v = vekdxGetLibVersion();
    vekiRoiSize r = {1, 1};
    vekiBayerPattern p = vekBayerPatternGRBG;
    vekStatus s = vekStatusOk;
    return v->major + r.width - 1 + (p - 3) + (int)s;
}
