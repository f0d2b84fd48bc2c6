// The entry table: one slot per exported name, in ordinal order.  Slot k
// holds the implementation of the export with ordinal k + 1; the entry stubs
// jump through their own slot.  The table is constant data with one absolute
// relocation per slot, so it is read-only once the library is loaded.  A name
// that is not built yet has an empty slot and no stub.
#include "vek_internal.h"

// Each implementation is declared with the type of its public prototype, so
// a mismatch between the two fails to link.
#include "implementations.h"

#define VEK_EXPORT(name, built) VEK_SLOT_##built(name)
#define VEK_SLOT_1(name) reinterpret_cast<const void*>(&vek::name),
#define VEK_SLOT_0(name) nullptr,

// A DLL exports only what its .def file names, so only ELF needs the attribute.
#ifdef _WIN32
#define VEK_TABLE_VISIBILITY
#else
#define VEK_TABLE_VISIBILITY __attribute__((visibility("hidden")))
#endif
extern "C" VEK_TABLE_VISIBILITY const void* const vekEntryTable[] = {
#include "exports.inc"
};
#undef VEK_EXPORT

#define VEK_EXPORT(name, built) +1
static_assert(sizeof(vekEntryTable) / sizeof(vekEntryTable[0]) == 0
#include "exports.inc"
              , "one slot per exported name");
#undef VEK_EXPORT
