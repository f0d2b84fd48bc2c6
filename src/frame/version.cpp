// The version query and its constant record.
#include "vek_internal.h"

namespace vek {

namespace {
constexpr vekLibVersion kVersion = {
    2018, 0, 1, 56998, {'n', '0', '\0', '\0'},
    "vekDX AVX-512F/CD/ER/PF (n0)", "2018.0.1 (r56998)", "Oct 10 2017",
};
}  // namespace

const vekLibVersion* vekdxGetLibVersion() { return &kVersion; }

}  // namespace vek
