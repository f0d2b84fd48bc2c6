// vekdx.dll as a Windows caller meets it: loaded with LoadLibrary, its
// exports resolved by name and by ordinal, its entry table and version record
// in read-only memory, its version resource read with the version API.
#include <windows.h>
#include <winver.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "image.h"
#include "export_list.h"
#include "vekdx.h"

namespace {

using vektest::ExportLine;
using vektest::kExports;
// The position in kExports carries meaning: entry i must have ordinal i + 1, so reordering or
// inserting a line changes which ordinals the tests below expect.
constexpr DWORD kExportCount = sizeof(kExports) / sizeof(kExports[0]);

// The DLL's full path: the test runs in the directory that holds it, and the
// path keeps the loader from searching anywhere else.
std::string dllPath() {
    char full[MAX_PATH];
    // GetFullPathNameA returns 0 on failure, the length without the terminator on success, and the
    // needed size when the buffer is too small. Only 0 < n < MAX_PATH therefore means that full
    // holds a path; otherwise the bare name is used.
    DWORD n = GetFullPathNameA(VEK_DLL_NAME, MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::string(full, n) : std::string(VEK_DLL_NAME);
}

// One reference to the loaded DLL for the lifetime of a test.
class Loaded {
public:
    // A failed load leaves h_ null, and base(), nt(), dir() and inImage() would then read from
    // address zero. Each test asserts handle() before it calls them.
    Loaded() : h_(LoadLibraryA(dllPath().c_str())) {}
    ~Loaded() {
        if (h_) FreeLibrary(h_);
    }
    // A copy would call FreeLibrary a second time for the one reference taken here.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    HMODULE handle() const { return h_; }
    // A module handle from LoadLibrary is the address the image is mapped at, so an RVA from the
    // headers becomes a pointer by adding it to base().
    const uint8_t* base() const { return reinterpret_cast<const uint8_t*>(h_); }
    const IMAGE_NT_HEADERS64* nt() const {
        auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base());
        return reinterpret_cast<const IMAGE_NT_HEADERS64*>(base() + dos->e_lfanew);
    }
    // The index is one of the IMAGE_DIRECTORY_ENTRY_ constants; it is not checked against the size
    // of the array.
    const IMAGE_DATA_DIRECTORY& dir(int i) const { return nt()->OptionalHeader.DataDirectory[i]; }
    // The range is half open: base() is inside, base() + SizeOfImage is the first address outside.
    bool inImage(const void* p) const {
        auto b = reinterpret_cast<const uint8_t*>(p);
        return b >= base() && b < base() + nt()->OptionalHeader.SizeOfImage;
    }

private:
    HMODULE h_;
};

// Returns the protection of the page that holds p, or 0 if the query fails or the page is not
// committed, since Protect has no meaning for reserved or free pages. 0 is no PAGE_ constant, so
// comparisons with one fail and executable() gives false.
DWORD protectionOf(const void* p) {
    MEMORY_BASIC_INFORMATION mi;
    if (VirtualQuery(p, &mi, sizeof mi) != sizeof mi) return 0;
    return mi.State == MEM_COMMIT ? mi.Protect : 0;
}

// The execute rights are separate bits rather than levels, so all four are tested. A mask also
// still matches when a modifier such as PAGE_GUARD is set.
bool executable(DWORD protect) {
    return (protect & (PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0;
}

TEST(Dll, ResolvesEveryNameAndItsOrdinalToTheSameEntry) {
    Loaded dll;
    ASSERT_NE(dll.handle(), nullptr) << "LoadLibrary failed: " << GetLastError();
    for (DWORD i = 0; i < kExportCount; ++i) {
        const ExportLine& e = kExports[i];
        FARPROC byName = GetProcAddress(dll.handle(), e.name);
        // MAKEINTRESOURCEA puts the ordinal in the pointer argument, which GetProcAddress then
        // takes as a number and not as a name.
        FARPROC byOrdinal = GetProcAddress(dll.handle(), MAKEINTRESOURCEA(i + 1));
        if (e.built) {
            EXPECT_NE(byName, nullptr) << e.name;
            EXPECT_EQ(byName, byOrdinal) << e.name << " @" << i + 1;
        } else {
            // A line not yet built keeps its ordinal reserved: neither the name nor the number may
            // resolve, and later entries do not move up to fill the gap.
            EXPECT_EQ(byName, nullptr) << e.name << " is exported before it is built";
            EXPECT_EQ(byOrdinal, nullptr) << "ordinal " << i + 1 << " of unbuilt " << e.name;
        }
    }
    // The ordinal just past the list must be empty, which catches an export added to the DLL but
    // not to kExports.
    EXPECT_EQ(GetProcAddress(dll.handle(), MAKEINTRESOURCEA(kExportCount + 1)), nullptr);
}

TEST(Dll, ExportDirectoryHasBaseOneAndOnlyTheBuiltNames) {
    Loaded dll;
    ASSERT_NE(dll.handle(), nullptr);
    const IMAGE_DATA_DIRECTORY& d = dll.dir(IMAGE_DIRECTORY_ENTRY_EXPORT);
    ASSERT_NE(d.VirtualAddress, 0u);
    auto ex = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(dll.base() + d.VirtualAddress);
    EXPECT_EQ(ex->Base, 1u);
    // The function table may be shorter than the list, because unbuilt entries at its end need no
    // slot.
    EXPECT_LE(ex->NumberOfFunctions, kExportCount);
    auto functions = reinterpret_cast<const DWORD*>(dll.base() + ex->AddressOfFunctions);
    auto names = reinterpret_cast<const DWORD*>(dll.base() + ex->AddressOfNames);
    // names and ordinals run in parallel: names[k] belongs to functions[ordinals[k]]. The name
    // table is sorted by name, so k itself is not the ordinal.
    auto ordinals = reinterpret_cast<const WORD*>(dll.base() + ex->AddressOfNameOrdinals);
    std::set<std::string> want, got;
    for (const ExportLine& e : kExports)
        if (e.built) want.insert(e.name);
    for (DWORD k = 0; k < ex->NumberOfNames; ++k) {
        const char* name = reinterpret_cast<const char*>(dll.base() + names[k]);
        got.insert(name);
        DWORD index = ordinals[k];  // ordinal minus the base
        // These two must stop the test, since index is used next to read kExports and functions.
        ASSERT_LT(index, ex->NumberOfFunctions) << name;
        ASSERT_LT(index, kExportCount) << name;
        EXPECT_STREQ(kExports[index].name, name) << "ordinal " << index + 1;
        // A function address inside the export directory would be a forwarder.
        DWORD rva = functions[index];
        EXPECT_FALSE(rva >= d.VirtualAddress && rva < d.VirtualAddress + d.Size) << name << " is forwarded";
        EXPECT_TRUE(executable(protectionOf(dll.base() + rva))) << name << " is not code";
    }
    // Comparing whole sets finds both a built name that is missing and an exported name that is
    // not marked as built.
    EXPECT_EQ(got, want);
}

TEST(Dll, ImportsOnlyFromSystemDlls) {
    Loaded dll;
    ASSERT_NE(dll.handle(), nullptr);
    const IMAGE_DATA_DIRECTORY& d = dll.dir(IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE(d.VirtualAddress, 0u);
    auto imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(dll.base() + d.VirtualAddress);
    // The import table has no count; a descriptor with a zero Name ends it.
    for (; imp->Name != 0; ++imp) {
        std::string name = reinterpret_cast<const char*>(dll.base() + imp->Name);
        // Import names may be stored in any case, such as KERNEL32.dll, so they are lowered before
        // comparing. The cast to unsigned char is needed because tolower is undefined for negative
        // values.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The C runtime may come as several api-ms-win-crt- DLLs, so these are matched by prefix:
        // rfind with position 0 can only match at the start.
        bool system = name == "kernel32.dll" || name == "msvcrt.dll" || name == "ucrtbase.dll" ||
                      name.rfind("api-ms-win-crt-", 0) == 0;
        EXPECT_TRUE(system) << "imports from " << name;
    }
}

// Each entry is one indirect jump through its own slot; the slots form one
// table in read-only memory, slot k at 8 k bytes, each holding the address of
// code inside the library.
TEST(Dll, EntriesJumpThroughReadOnlySlotsOfOneTable) {
    Loaded dll;
    ASSERT_NE(dll.handle(), nullptr);
    const uint8_t* table = nullptr;
    for (DWORD i = 0; i < kExportCount; ++i) {
        if (!kExports[i].built) continue;
        auto entry = reinterpret_cast<const uint8_t*>(GetProcAddress(dll.handle(), kExports[i].name));
        ASSERT_NE(entry, nullptr) << kExports[i].name;
        ASSERT_EQ(entry[0], 0xff) << kExports[i].name;  // jmp *disp32(%rip)
        ASSERT_EQ(entry[1], 0x25) << kExports[i].name;
        // The displacement sits at offset 2, which need not be aligned for an int32_t, hence the
        // memcpy.
        int32_t disp;
        std::memcpy(&disp, entry + 2, 4);
        // The displacement counts from the end of the instruction, which is 2 opcode bytes plus 4
        // displacement bytes long. A disp of 0x100 thus means the slot at entry + 0x106.
        const uint8_t* slot = entry + 6 + disp;
        // The first built entry fixes where the table starts, and later ones must agree with it.
        // If that entry is i = 2, the table begins 16 bytes before its slot, and entry 5 must then
        // use table + 40.
        if (!table) table = slot - 8 * ptrdiff_t(i);
        EXPECT_EQ(slot, table + 8 * ptrdiff_t(i)) << kExports[i].name;
        EXPECT_TRUE(dll.inImage(slot)) << kExports[i].name;
        EXPECT_EQ(protectionOf(slot), DWORD(PAGE_READONLY)) << kExports[i].name;
        const void* target;
        std::memcpy(&target, slot, sizeof target);
        EXPECT_TRUE(dll.inImage(target)) << kExports[i].name;
        EXPECT_TRUE(executable(protectionOf(target))) << kExports[i].name;
        // A slot that held its own entry's address would make the jump loop forever.
        EXPECT_NE(target, entry) << kExports[i].name;
    }
}

TEST(Dll, VersionQueryReturnsTheConstantRecord) {
    Loaded dll;
    ASSERT_NE(dll.handle(), nullptr);
    // decltype only takes the type from the header, so the call goes through the address found at
    // run time and the test needs no import of the function.
    auto query = reinterpret_cast<decltype(&vekdxGetLibVersion)>(
        reinterpret_cast<void*>(GetProcAddress(dll.handle(), "vekdxGetLibVersion")));
    ASSERT_NE(query, nullptr);
    const vekLibVersion* v = query();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(query(), v);
    const vekLibVersion* fromThread = nullptr;
    // join() must come before fromThread is read. The same pointer from a second thread shows that
    // the record is not kept per thread.
    std::thread([&] { fromThread = query(); }).join();
    EXPECT_EQ(fromThread, v);
    vektest::expectVersionRecord(v);
    // The three texts are checked as well as the record, since a read-only record could still
    // point to writable or outside memory.
    for (const void* p : {static_cast<const void*>(v), static_cast<const void*>(v->nameText),
                          static_cast<const void*>(v->versionText), static_cast<const void*>(v->dateText)}) {
        EXPECT_TRUE(dll.inImage(p));
        EXPECT_EQ(protectionOf(p), DWORD(PAGE_READONLY));
    }
}

std::string versionString(const std::vector<char>& info, const char* key) {
    std::string path = std::string("\\StringFileInfo\\040904b0\\") + key;
    char* text = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &len) || !text) return "<none>";
    return std::string(text);
}

TEST(Dll, VersionResourceCarriesTheLibraryVersion) {
    Loaded dll;
    ASSERT_NE(dll.handle(), nullptr);
    char file[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(dll.handle(), file, MAX_PATH), 0u);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(file, &ignored);
    ASSERT_GT(size, 0u) << GetLastError();
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(file, 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
    ASSERT_GE(len, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each DWORD packs two 16-bit parts, the higher one first, so MS and LS together read
    // 2018.0.1.992.
    EXPECT_EQ(fixed->dwFileVersionMS, (2018u << 16) | 0u);
    EXPECT_EQ(fixed->dwFileVersionLS, (1u << 16) | 992u);
    EXPECT_EQ(fixed->dwProductVersionMS, (2018u << 16) | 0u);
    EXPECT_EQ(fixed->dwProductVersionLS, (1u << 16) | 992u);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_DLL));

    struct Translation {
        WORD language, codePage;
    }* tr = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&tr), &len));
    // Equality with the 4-byte struct means that exactly one language and code page pair is
    // listed. It has to match the table name used in versionString().
    ASSERT_EQ(len, sizeof(Translation));
    EXPECT_EQ(tr->language, 0x0409);
    EXPECT_EQ(tr->codePage, 1200);

    EXPECT_EQ(versionString(info, "FileVersion"), "2018,0,1,992");
    EXPECT_EQ(versionString(info, "ProductVersion"), "2018.0.1 (r56998)");
    EXPECT_EQ(versionString(info, "OriginalFilename"), VEK_DLL_NAME);
}

// The entry point accepts every notification: the load succeeds (process
// attach), a thread starts and ends while it is loaded (thread attach and
// detach), the last FreeLibrary unloads it (process detach), and it loads again.
TEST(Dll, EntryPointAcceptsEveryNotification) {
    const std::string path = dllPath();
    // GetModuleHandleA adds no reference, so the check leaves the count alone. The test needs a
    // count of zero here, or the FreeLibrary below would not be the last one; a Loaded that
    // outlived its test would break this.
    ASSERT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "loaded before the test";
    HMODULE h = LoadLibraryA(path.c_str());
    ASSERT_NE(h, nullptr) << GetLastError();
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(h);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(reinterpret_cast<const uint8_t*>(h) + dos->e_lfanew);
    EXPECT_NE(nt->OptionalHeader.AddressOfEntryPoint, 0u);
    EXPECT_TRUE(nt->FileHeader.Characteristics & IMAGE_FILE_DLL);
    // join() waits for the thread to end, so both its start and its end fall while the DLL is
    // still loaded.
    std::thread([] {}).join();
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "still loaded after the last FreeLibrary";
    h = LoadLibraryA(path.c_str());
    EXPECT_NE(h, nullptr);
    if (h) FreeLibrary(h);
}

// The guard-page buffer of the test support ends right before a page that
// no access may touch, so that an over-read crashes.
TEST(GuardPageBuffer, EndsAtAnInaccessiblePage) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    // The sizes cover less than a page, exactly one page, and one that crosses a page boundary.
    // With 4096-byte pages the last is 4099 bytes, so data() must start 3 bytes before a boundary
    // for the end to fall on one.
    for (size_t n : {size_t(1), size_t(100), size_t(si.dwPageSize), size_t(si.dwPageSize) + 3}) {
        vektest::GuardPageBuffer buf(n);
        uint8_t* p = buf.data();
        std::memset(p, 0xa5, n);
        EXPECT_EQ(p[0], 0xa5);
        EXPECT_EQ(p[n - 1], 0xa5);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p + n) % si.dwPageSize, 0u) << n;
        // The last byte is writable while the one after it is not, so the boundary lies exactly at
        // n and even an over-read of one byte faults.
        EXPECT_EQ(protectionOf(p + n - 1), DWORD(PAGE_READWRITE)) << n;
        MEMORY_BASIC_INFORMATION mi;
        ASSERT_EQ(VirtualQuery(p + n, &mi, sizeof mi), sizeof mi);
        EXPECT_EQ(mi.Protect, DWORD(PAGE_NOACCESS)) << n;
    }
}

}  // namespace
