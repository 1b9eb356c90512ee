// The one check for names from outside that become part of a path, and the
// run-time library binding.
#include "WySystem/DllBase.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

TEST(FileNameCheck, Cases)
{
    // Rows down to com10 pass because a device name counts only as a whole: CONSOLE and com10
    // merely begin like CON and COM1. An extension, or spaces before it, does not hide a device
    // name, so "con.txt" and "Nul  .doc" are refused in either case.
    struct Case {
        // A std::wstring and not a pointer, because one row holds nine characters with a nul in
        // fourth place; a pointer would end that name after three.
        std::wstring name;
        bool bAccepted;
    };
    const Case kCases[] = {
        {L"report.doc", true},
        {L"照片 2010.jpg", true},
        {L"a.b.c", true},
        {L"noext", true},
        {L"CONSOLE.txt", true},
        {L"com10", true},
        {L"", false},
        {L"..", false},
        {L".", false},
        {L" . ", false},
        {L"a..b", false},
        {L"..\\evil.exe", false},
        {L"dir/file", false},
        {L"C:evil", false},
        {L"file:stream", false},
        {L"\\\\server\\share", false},
        {L"tab\tname", false},
        {L"bell\x7f", false},
        {std::wstring(L"nul\0after", 9), false},
        {L"CON", false},
        {L"con.txt", false},
        {L"Nul  .doc", false},
        {L"COM1", false},
        {L"lpt9.log", false},
        {L"conout$", false},
        // Marks that show the name in another order or hide part of it.
        {L"photo\u202Egpj.exe", false},
        {L"a\u200Bb.txt", false},
        {L"\uFEFFreport.doc", false},
        {L"x\u2066y\u2069.txt", false},
        {L"r\u200Fl.txt", false},
        {L"\u061Cnote.txt", false},
        {L"dash\u2010ok.txt", true},
        {std::wstring(255, L'x'), true},
        {std::wstring(256, L'x'), false},
    };
    // EXPECT and not ASSERT, so a failing row does not keep the later ones from running.
    for (const Case& c : kCases)
        EXPECT_EQ(c.bAccepted, appIsBareFileName(c.name)) << appWideToAnsi(c.name);
}

TEST(FileNameCheck, EightBitNamesConvertFirst)
{
    // The Chinese name becomes code page 936 bytes here and must pass once it is turned back into
    // wide characters.
    EXPECT_TRUE(appIsBareFileNameA(appWideToAnsi(L"文件.txt", 936).c_str(), 936));
    EXPECT_FALSE(appIsBareFileNameA("..\\x", 936));
    EXPECT_FALSE(appIsBareFileNameA(nullptr));
    EXPECT_FALSE(appIsBareFileNameA(""));
    // A lead byte with no trail byte is no character of code page 936.
    EXPECT_FALSE(appIsBareFileNameA("bad\xB0", 936));
    // E2 80 AE is U+202E in UTF-8, which no single byte gives away, so the check has to look at
    // the converted name.
    EXPECT_FALSE(appIsBareFileNameA("photo\xE2\x80\xAEgpj.exe", 65001)) << "the mark survives the conversion";
}

namespace {
class CKernelDll : public CDllBase {
public:
    typedef DWORD(WINAPI* GetTick)();
    bool Load(const wchar_t* pszFileName) override
    {
        // Cleared before the load, so a failed one cannot leave a pointer into the library held
        // before.
        m_pGetTickCount = nullptr;
        if (!LoadSystemModule(pszFileName))
            return false;
        // The result is dropped on purpose: the missing export must leave its pointer null without
        // making Load fail.
        Resolve(m_pMissing, "NoSuchExport");
        return Resolve(m_pGetTickCount, "GetTickCount");
    }
    GetTick m_pGetTickCount = nullptr;
    GetTick m_pMissing = nullptr;
};
} // namespace

TEST(DllBase, ResolvesExportsAndFreesTheLibrary)
{
    CKernelDll dll;
    EXPECT_FALSE(dll.Load(L"no-such-library.dll"));
    EXPECT_FALSE(dll.IsLoaded());
    ASSERT_TRUE(dll.Load(L"kernel32.dll"));
    EXPECT_TRUE(dll.IsLoaded());
    EXPECT_NE(nullptr, dll.m_pGetTickCount);
    EXPECT_EQ(nullptr, dll.m_pMissing);
    // A failed load on an object that holds a library leaves it with none, not with the old one.
    EXPECT_FALSE(dll.Load(L"no-such-library.dll"));
    EXPECT_FALSE(dll.IsLoaded());
}
