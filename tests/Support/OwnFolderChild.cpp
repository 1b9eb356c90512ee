/*
 * Copies the running program and the neighbouring libraries it imports into a temporary folder,
 * runs the copy there with a test filter and returns its exit code. The libraries are found by
 * walking the import tables of modules already loaded in this process, starting from the program
 * itself. The child gets its instructions through the command line and one environment variable,
 * set in this process just around the start.
 */
#include "Support/OwnFolderChild.h"

#include "Support/GuardWait.h"
#include "Support/TempDir.h"
#include "WySystem/ScopedHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

std::wstring ModulePath(HMODULE hModule)
{
    wchar_t path[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(hModule, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut short; like a failure (0), it gives an empty
    // string.
    return std::wstring(path, n < MAX_PATH ? n : 0);
}

std::wstring FolderOf(const std::wstring& path)
{
    // Without a backslash, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

namespace {

// The libraries a loaded module imports at start.
std::vector<std::wstring> ImportsOf(HMODULE hModule)
{
    // A module handle is the address the image is mapped at, so the table's relative addresses are
    // simply added to it.
    auto* pBase = reinterpret_cast<const BYTE*>(hModule);
    auto* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(pBase + reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::wstring> names;
    if (!dir.VirtualAddress)
        return names;
    // A descriptor whose Name is zero ends the table.
    for (auto* pImport = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(pBase + dir.VirtualAddress); pImport->Name; ++pImport) {
        std::string name = reinterpret_cast<const char*>(pBase + pImport->Name);
        names.emplace_back(name.begin(), name.end());
    }
    return names;
}

// The libraries this program imports at start that lie beside it, and
// theirs in turn (the client's DLL needs its own neighbours).
std::vector<std::wstring> ImportedNeighbours()
{
    std::wstring folder = FolderOf(ModulePath(nullptr));
    std::vector<std::wstring> names;
    std::vector<HMODULE> pending{::GetModuleHandleW(nullptr)};
    while (!pending.empty()) {
        HMODULE hModule = pending.back();
        pending.pop_back();
        for (const std::wstring& name : ImportsOf(hModule)) {
            bool bBeside = ::GetFileAttributesW((folder + name).c_str()) != INVALID_FILE_ATTRIBUTES;
            // System libraries do not lie in the folder, so the walk stops at them. Skipping names
            // already listed also ends cycles, such as two libraries importing each other.
            if (!bBeside || std::find(names.begin(), names.end(), name) != names.end())
                continue;
            names.push_back(name);
            if (HMODULE hNeighbour = ::GetModuleHandleW(name.c_str()))
                pending.push_back(hNeighbour);
        }
    }
    return names;
}

} // namespace

DWORD RunOwnFolderChild(const stOwnFolderChild& run)
{
    CTempDir dir;
    std::wstring self = ModulePath(nullptr);
    std::wstring folder = FolderOf(self);
    std::wstring child = dir.File(L"child.exe");
    EXPECT_TRUE(::CopyFileW(self.c_str(), child.c_str(), FALSE));
    for (const std::wstring& name : ImportedNeighbours())
        EXPECT_TRUE(::CopyFileW((folder + name).c_str(), dir.File(name).c_str(), FALSE));
    // Runs after the copying, so the caller can also replace or delete a copied library.
    if (run.prepare)
        run.prepare(dir.Path());

    ::SetEnvironmentVariableW(run.variable.c_str(), run.value.c_str());
    std::wstring command = L"\"" + child + L"\" --gtest_filter=" + run.filter;
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    const std::wstring working = run.workingFolder.empty() ? dir.Path() : run.workingFolder;
    // The command must be a writable buffer, hence &command[0]. The null environment makes the
    // child inherit this process's variables, including the one just set; it is deleted right
    // after, not restored to an earlier value.
    BOOL bStarted = ::CreateProcessW(child.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, working.c_str(), &si, &pi);
    ::SetEnvironmentVariableW(run.variable.c_str(), nullptr);
    if (!bStarted) {
        ADD_FAILURE() << "child did not start: " << ::GetLastError();
        return ~0u;
    }
    CKernelHandle process(pi.hProcess);
    CKernelHandle thread(pi.hThread);
    // Stays ~0 when the wait runs out and the child is terminated.
    DWORD code = ~0u;
    if (::WaitForSingleObject(process.Get(), kGuardWaitMs) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(process.Get(), &code);
    else
        ::TerminateProcess(process.Get(), ~0u);
    return code;
}
