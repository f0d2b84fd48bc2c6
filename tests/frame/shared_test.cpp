// The shared library as a caller sees it: every exported name resolves to a
// stub that jumps through its own slot of one table, the table is read-only
// after load, and the version query answers through it.
#ifndef _WIN32

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "export_list.h"
#include "vekdx.h"

namespace {

using vektest::ExportLine;
using vektest::kExports;

// The slot a stub `jmp *disp32(%rip)` reads.
const uint8_t* slotOf(const void* stub) {
    const auto* p = static_cast<const uint8_t*>(stub);
    // The bytes ff 25 encode an x86-64 jump through a RIP-relative memory operand; other code
    // here, such as a direct e9 jump, gives nullptr and fails the callers' assertions.
    if (p[0] != 0xff || p[1] != 0x25) return nullptr;
    int32_t disp;
    std::memcpy(&disp, p + 2, 4);
    // The displacement is signed and counts from the end of the six-byte instruction: a stub at
    // 0x1000 with disp 0x2ffa reads the slot at 0x4000.
    return p + 6 + disp;
}

// True when the address lies in a mapping that is not writable.
bool readOnly(const void* addr) {
    FILE* f = std::fopen("/proc/self/maps", "r");
    if (!f) return false;
    char line[512];
    bool found = false, ro = false;
    const auto a = reinterpret_cast<uintptr_t>(addr);
    while (std::fgets(line, sizeof line, f)) {
        unsigned long lo, hi;
        char perms[5];
        if (std::sscanf(line, "%lx-%lx %4s", &lo, &hi, perms) == 3 && a >= lo && a < hi) {
            found = true;
            // The permissions read like r--p, so index 1 is the write flag.
            ro = perms[1] != 'w';
            break;
        }
    }
    std::fclose(f);
    // An address in no mapping counts as not read-only, so a stray pointer fails the test.
    return found && ro;
}

class SharedLibrary : public ::testing::Test {
protected:
    // One handle serves the whole suite. RTLD_NOW makes an unresolved symbol fail the load here
    // and not at a later call; RTLD_LOCAL keeps the library's names out of the global lookup, so
    // the tests reach them through dlsym on this handle.
    static void SetUpTestSuite() { handle_ = dlopen(VEK_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL); }
    static void TearDownTestSuite() {
        if (handle_) dlclose(handle_);
    }
    static void* handle_;
};
void* SharedLibrary::handle_ = nullptr;

TEST_F(SharedLibrary, EveryBuiltNameJumpsThroughItsOwnSlot) {
    ASSERT_NE(handle_, nullptr) << dlerror();
    // The version query has to be entry 0 of kExports, because the other slots are measured from
    // this one.
    const uint8_t* slot0 = slotOf(dlsym(handle_, "vekdxGetLibVersion"));
    ASSERT_NE(slot0, nullptr);
    Dl_info libInfo{};
    ASSERT_NE(dladdr(slot0, &libInfo), 0);
    std::vector<const void*> targets;
    for (size_t k = 0; k < std::size(kExports); ++k) {
        void* stub = dlsym(handle_, kExports[k].name);
        if (!kExports[k].built) {
            EXPECT_EQ(stub, nullptr) << kExports[k].name << " is exported before it is built";
            continue;
        }
        ASSERT_NE(stub, nullptr) << kExports[k].name;
        const uint8_t* slot = slotOf(stub);
        // k also counts names that are not built, so each entry keeps its place: entry 3 must sit
        // 24 bytes past slot0 even when entry 2 is missing.
        ASSERT_EQ(slot, slot0 + 8 * k) << kExports[k].name;
        EXPECT_TRUE(readOnly(slot)) << kExports[k].name;
        const void* target;
        std::memcpy(&target, slot, sizeof target);
        Dl_info info{};
        ASSERT_NE(dladdr(target, &info), 0) << kExports[k].name;
        EXPECT_EQ(info.dli_fbase, libInfo.dli_fbase) << kExports[k].name << " leaves the library";
        // A slot that held the address of its own stub would jump to itself forever.
        EXPECT_NE(target, stub) << kExports[k].name;
        for (const void* t : targets) EXPECT_NE(t, target) << kExports[k].name << " shares an implementation";
        targets.push_back(target);
    }
}

TEST_F(SharedLibrary, VersionQueryAnswersTheSameRecordFromEveryThread) {
    ASSERT_NE(handle_, nullptr) << dlerror();
    using Query = const vekLibVersion* (*)();
    auto query = reinterpret_cast<Query>(dlsym(handle_, "vekdxGetLibVersion"));
    ASSERT_NE(query, nullptr);
    const vekLibVersion* v = query();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(readOnly(v));
    vektest::expectVersionRecord(v);
    std::vector<std::thread> threads;
    std::vector<const vekLibVersion*> seen(8);
    // Each thread writes its own preallocated element, so no lock is needed, but the joins must
    // finish before seen is read.
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = query(); });
    for (auto& t : threads) t.join();
    for (const vekLibVersion* s : seen) EXPECT_EQ(s, v);
}

TEST_F(SharedLibrary, StatusPassesThroughTheEntryUnchanged) {
    ASSERT_NE(handle_, nullptr) << dlerror();
    using Fn = vekStatus (*)(const uint8_t*, int, uint8_t*, int, vekiRoiSize);
    auto fn = reinterpret_cast<Fn>(dlsym(handle_, "vekiRGBToYUV_8u_C3R"));
    if (!fn) GTEST_SKIP() << "vekiRGBToYUV_8u_C3R is not built";
    uint8_t px[3] = {255, 255, 255}, out[3] = {0, 0, 0};
    EXPECT_EQ(fn(nullptr, 3, out, 3, {1, 1}), vekStatusNullPointer);
    EXPECT_EQ(fn(px, 3, out, 3, {0, 1}), vekStatusBadSize);
    EXPECT_EQ(fn(px, 3, out, 3, {1, 1}), vekStatusOk);
    EXPECT_EQ(out[0], 255);
}

}  // namespace

#endif  // _WIN32
