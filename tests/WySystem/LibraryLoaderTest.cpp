// Where the programs' libraries come from: the search of a process that
// limited it, and the loads by full path from the program and system
// folders.
#include "WySystem/FileHelper.h"
#include "WySystem/LibraryLoader.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

namespace {
// Windows ignores case in paths and its calls may spell one folder differently, so both sides are
// lowered before they are compared.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = towlower(c);
    return text;
}

// The folder of the module's file, in lower case, ending in a backslash.
std::wstring FolderOfModule(HMODULE hModule)
{
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(hModule, szPath, MAX_PATH);
    std::wstring path = szPath;
    // The + 1 keeps the backslash. For an empty path npos + 1 wraps to 0, and the result is empty
    // and matches no expected folder.
    return Lower(path.substr(0, path.find_last_of(L'\\') + 1));
}

std::wstring SystemFolder()
{
    wchar_t szFolder[MAX_PATH] = {};
    ::GetSystemDirectoryW(szFolder, MAX_PATH);
    // GetSystemDirectoryW gives the folder without a closing backslash, so one is added to match
    // FolderOfModule.
    return Lower(std::wstring(szFolder) + L"\\");
}

// A library of the build that runs no code at all (resources only), to
// lie where a stranger could have put one.
void Plant(const CTempDir& folder, const wchar_t* pszName)
{
    // A failed ASSERT leaves only this function and not the test that called it; the test goes on
    // with the failure recorded.
    ASSERT_TRUE(::CopyFileW((CFileHelper::GetModuleDir() + L"Cameo.dll").c_str(), folder.File(pszName).c_str(), FALSE));
}

// Makes a folder the process's current one for as long as the object lives, then returns to the
// one before. The current folder belongs to the whole process, not to a thread.
class CWorkingFolder {
public:
    explicit CWorkingFolder(const std::wstring& folder)
    {
        ::GetCurrentDirectoryW(MAX_PATH, m_szPrevious);
        ::SetCurrentDirectoryW(folder.c_str());
    }
    ~CWorkingFolder() { ::SetCurrentDirectoryW(m_szPrevious); }

private:
    wchar_t m_szPrevious[MAX_PATH] = {};
};
} // namespace

TEST(LibraryLoader, ALimitedSearchLeavesTheWorkingFolderOut)
{
    CTempDir work;
    Plant(work, L"VornaPlanted.dll");
    // Declared after the temporary folder and so destroyed before it: Windows does not remove a
    // folder that is still a process's current one.
    CWorkingFolder inWork(work.Path());
    // The same load has to work before the limit is set, or the null further down would prove
    // nothing.
    HMODULE hBefore = ::LoadLibraryW(L"VornaPlanted.dll");
    ASSERT_NE(nullptr, hBefore) << "the usual search looks in the working folder";
    ::FreeLibrary(hBefore);

    // The library had to be freed first, because LoadLibraryW returns a module already loaded
    // under that name without any search. Nothing here lifts the limit again, so the usual search
    // can only be tried before this call.
    ASSERT_TRUE(appLimitLibrarySearch());
    EXPECT_EQ(nullptr, ::LoadLibraryW(L"VornaPlanted.dll"));
    HMODULE hOurs = ::LoadLibraryW(L"Cameo.dll");
    EXPECT_NE(nullptr, hOurs) << "the program's own folder stays in the search";
    ::FreeLibrary(hOurs);
}

TEST(LibraryLoader, LibrariesComeByFullPathFromTheirOwnFolder)
{
    const std::wstring program = CFileHelper::GetModuleDir();
    struct Case {
        const char* name;
        // std::function, because some rows use lambdas that capture the program folder and others
        // capture nothing.
        std::function<HMODULE()> load;
        std::wstring folder;  // empty: refused
    };
    // Cameo.dll does lie in the program folder, so where it is refused, as a system library or by
    // a relative path, the cause is the way it was asked for and not a missing file.
    const Case kCases[] = {
        {"ours, from the program folder", [] { return appLoadProgramLibrary(L"Cameo.dll"); }, Lower(program)},
        {"the system's, from the system folder", [] { return appLoadSystemLibrary(L"psapi.dll"); }, SystemFolder()},
        {"from a folder named in full", [&] { return appLoadLibraryAt(program + L"Cameo.dll"); }, Lower(program)},
        {"ours is not the system's", [] { return appLoadSystemLibrary(L"Cameo.dll"); }, L""},
        {"a relative path", [] { return appLoadLibraryAt(L"Cameo.dll"); }, L""},
        {"a name that climbs out", [&] { return appLoadLibraryFrom(program, L"..\\bin\\Cameo.dll"); }, L""},
        {"a name with a folder", [&] { return appLoadLibraryFrom(program, L"standin\\Easel.dll"); }, L""},
        {"a folder without its backslash", [&] { return appLoadLibraryFrom(program.substr(0, program.size() - 1), L"Cameo.dll"); }, L""},
        {"a device", [] { return appLoadProgramLibrary(L"NUL"); }, L""},
        {"no name", [] { return appLoadProgramLibrary(nullptr); }, L""},
    };
    for (const Case& c : kCases) {
        HMODULE hModule = c.load();
        if (c.folder.empty()) {
            EXPECT_EQ(nullptr, hModule) << c.name;
            continue;
        }
        // Must stop here on null: GetModuleFileNameW takes a null module as the program itself,
        // and its folder could then pass for the expected one.
        ASSERT_NE(nullptr, hModule) << c.name;
        EXPECT_EQ(c.folder, FolderOfModule(hModule)) << c.name;
        ::FreeLibrary(hModule);
    }
}
