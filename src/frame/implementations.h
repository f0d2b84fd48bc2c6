// Declares the implementation vek::<name> of every built export with the type
// of its public prototype.
#pragma once

#include "vek_internal.h"

namespace vek {
#define VEK_EXPORT(name, built) VEK_DECLARE_##built(name)
#define VEK_DECLARE_1(name) decltype(::name) name;
#define VEK_DECLARE_0(name)
#include "exports.inc"
#undef VEK_EXPORT
#undef VEK_DECLARE_1
#undef VEK_DECLARE_0
}  // namespace vek
