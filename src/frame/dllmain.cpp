// The DLL's entry point, which the runtime's start-up calls for every process
// and thread attach and detach: it passes the notification to the library's
// attach/detach routine and reports success, so loading never fails here.
#ifdef _WIN32
#include <windows.h>

#include "vek_internal.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    vek::vekAttachDetach(module, reason, reserved);
    return TRUE;
}
#endif
