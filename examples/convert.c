/* Converts a small RGB image to analog YUV and back with vekdx, and prints
 * the library's version text. */
#include <stdio.h>

#include <vekdx.h>

int main(void) {
    enum { W = 4, H = 2 };
    const uint8_t rgb[H][W * 3] = {
        {255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0},
        {0, 0, 255, 128, 128, 128, 255, 255, 0, 0, 255, 255},
    };
    uint8_t yuv[H][W * 3], back[H][W * 3];
    const vekiRoiSize size = {W, H};

    const vekLibVersion* v = vekdxGetLibVersion();
    printf("%s %s (%s)\n", v->nameText, v->versionText, v->dateText);

    vekStatus s = vekiRGBToYUV_8u_C3R(&rgb[0][0], W * 3, &yuv[0][0], W * 3, size);
    if (s != vekStatusOk) {
        fprintf(stderr, "vekiRGBToYUV_8u_C3R: status %d\n", (int)s);
        return 1;
    }
    s = vekiYUVToRGB_8u_C3R(&yuv[0][0], W * 3, &back[0][0], W * 3, size);
    if (s != vekStatusOk) {
        fprintf(stderr, "vekiYUVToRGB_8u_C3R: status %d\n", (int)s);
        return 1;
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = &rgb[y][3 * x];
            const uint8_t* q = &yuv[y][3 * x];
            const uint8_t* r = &back[y][3 * x];
            printf("RGB %3d %3d %3d -> YUV %3d %3d %3d -> RGB %3d %3d %3d\n", p[0], p[1], p[2], q[0], q[1], q[2],
                   r[0], r[1], r[2]);
        }
    /* A bad region size is reported before anything is written. */
    s = vekiRGBToYUV_8u_C3R(&rgb[0][0], W * 3, &yuv[0][0], W * 3, (vekiRoiSize){0, H});
    return s == vekStatusBadSize ? 0 : 1;
}
