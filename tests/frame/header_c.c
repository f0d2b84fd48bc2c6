/* The public header compiles as plain C, without warnings (this file is
 * built with -Wall -Wextra -Werror). */
#include "vekdx.h"

int vektest_header_c_version_major(void) {
    const vekLibVersion* v = vekdxGetLibVersion();
    vekiRoiSize r = {1, 1};
    vekiBayerPattern p = vekBayerPatternGRBG;
    vekStatus s = vekStatusOk;
    return v->major + r.width - 1 + (p - 3) + (int)s;
}

/* Plane arrays from C: uint8_t* planes pass as a source array through the
 * documented cast, and as a destination array as they are. */
int vektest_header_c_planes(uint8_t* y, uint8_t* u, uint8_t* v, uint8_t* rgb) {
    uint8_t* planes[3];
    vekiRoiSize r = {1, 1};
    planes[0] = y;
    planes[1] = u;
    planes[2] = v;
    if (vekiRGBToYUV_8u_C3P3R(rgb, 3, planes, 1, r) != vekStatusOk) return -1;
    return (int)vekiYUVToRGB_8u_P3C3R((const uint8_t* const*)planes, 1, rgb, 3, r);
}
