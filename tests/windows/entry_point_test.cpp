// The DLL entry point of the library's objects, called directly: it returns
// TRUE for each of the four notifications.
#include <windows.h>

#include <gtest/gtest.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

namespace {

TEST(EntryPoint, ReturnsTrueForEveryReason) {
    for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
        int reserved = 0;
        EXPECT_EQ(DllMain(GetModuleHandleA(nullptr), reason, nullptr), TRUE) << reason;
        EXPECT_EQ(DllMain(nullptr, reason, &reserved), TRUE) << reason;
    }
}

}  // namespace
