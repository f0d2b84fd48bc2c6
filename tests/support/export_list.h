// The export list as test data, and the check of the version record, shared
// by the tests of the static library, the shared library and the DLL.
#pragma once

#include <cstring>

#include <gtest/gtest.h>

#include "vekdx.h"

namespace vektest {

struct ExportLine {
    const char* name;
    bool built;
};

// Every exported name in ordinal order (ordinal = index + 1).
inline constexpr ExportLine kExports[] = {
#define VEK_EXPORT(name, built) {#name, built != 0},
#include "exports.inc"
#undef VEK_EXPORT
};

// The version record holds the library's version, code and texts.
inline void expectVersionRecord(const vekLibVersion* v) {
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->major, 2018);
    EXPECT_EQ(v->minor, 0);
    EXPECT_EQ(v->update, 1);
    EXPECT_EQ(v->revision, 56998);
    const char code[4] = {'n', '0', 0, 0};
    EXPECT_EQ(std::memcmp(v->cpuCode, code, 4), 0);
    EXPECT_STREQ(v->nameText, "vekDX AVX-512F/CD/ER/PF (n0)");
    EXPECT_STREQ(v->versionText, "2018.0.1 (r56998)");
    EXPECT_STREQ(v->dateText, "Oct 10 2017");
}

}  // namespace vektest
