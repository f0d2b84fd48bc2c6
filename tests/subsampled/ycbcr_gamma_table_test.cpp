// The shared 8-bit forward BT.709 gamma table.
#include <cmath>

#include <gtest/gtest.h>

#include "gamma_table8u.h"

namespace {

using vek::vekGammaFwdTable8u;

TEST(GammaFwdTable8u, KnownEntries) {
    const int first[] = {0, 4, 9, 14, 18, 23, 27, 30};
    for (int v = 0; v < 8; ++v) EXPECT_EQ(vekGammaFwdTable8u[v], first[v]) << v;
    EXPECT_EQ(vekGammaFwdTable8u[100], 159);
    EXPECT_EQ(vekGammaFwdTable8u[128], 180);
    EXPECT_EQ(vekGammaFwdTable8u[253], 254);
    EXPECT_EQ(vekGammaFwdTable8u[254], 255);
    EXPECT_EQ(vekGammaFwdTable8u[255], 255);
}

// Away from the ties of the linear segment every entry is the nearest
// integer to the double-precision curve, and the table never decreases.
TEST(GammaFwdTable8u, FollowsTheCurve) {
    for (int v = 0; v < 256; ++v) {
        const double x = v / 255.0;
        const double y = 255.0 * (x < 0.018 ? 4.5 * x : 1.099 * std::pow(x, 0.45) - 0.099);
        if (v == 1 || v == 3) {
            EXPECT_EQ(vekGammaFwdTable8u[v], v == 1 ? 4 : 14);
        } else {
            EXPECT_EQ(vekGammaFwdTable8u[v], static_cast<int>(std::lround(y))) << v;
        }
        if (v > 0) {
            EXPECT_GE(vekGammaFwdTable8u[v], vekGammaFwdTable8u[v - 1]) << v;
        }
    }
}

}  // namespace
