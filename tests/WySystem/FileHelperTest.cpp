/*
 * Pins exact results of the text conversion, formatting, replacement and file helpers, mostly at
 * their edges: buffers that just fit or do not, rounding at unit limits, and replacements that
 * contain the searched text. The conversion rows rest on the process's ANSI code page, which the
 * first test checks. The update test works on real files in a temporary folder.
 */
#include "WySystem/FileHelper.h"
#include "WySystem/StringConv.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

// If this fails, expect the GBK byte literals below to fail too.
TEST(TextConversion, TestEnvironmentUsesCodePage936)
{
    EXPECT_EQ(936u, GetACP());
}

TEST(TextConversion, GbkRoundTrip)
{
    const wchar_t* wide = L"你好，Vorna 世界";
    // The size counts the terminator: five double-byte characters make 10 bytes, "Vorna " makes 6,
    // and the null brings it to 17. The wide side is 11 units plus 1.
    uint32_t bytes = appGetSizeANSI(wide, 0xFFFFFFFF, 0);
    ASSERT_EQ(strlen("\xC4\xE3\xBA\xC3\xA3\xAC" "Vorna \xCA\xC0\xBD\xE7") + 1, bytes);
    char gbk[64];
    ASSERT_EQ(bytes, appToANSI(gbk, sizeof(gbk), wide, 0xFFFFFFFF, 0));
    EXPECT_STREQ("\xC4\xE3\xBA\xC3\xA3\xAC" "Vorna \xCA\xC0\xBD\xE7", gbk);
    EXPECT_EQ(wcslen(wide) + 1, appGetSizeUNICODE(gbk, 0xFFFFFFFF, 0));
    wchar_t back[64];
    EXPECT_EQ(wcslen(wide) + 1, appToUNICODE(back, 0xFFFFFFFF, gbk, 0xFFFFFFFF, 0));
    EXPECT_STREQ(wide, back);
    EXPECT_EQ(appAnsiToWide(gbk), std::wstring(wide));
    EXPECT_EQ(appWideToAnsi(wide), std::string(gbk));
    // 65001 is UTF-8, so the round trip also holds on a code page other than the default.
    EXPECT_EQ(appAnsiToWide(appWideToAnsi(wide, 65001), 65001), std::wstring(wide));
}

TEST(TextConversion, TooSmallOutputFails)
{
    char out[3];
    // Three characters need 6 bytes and a terminator; with room for 3 the answer is 0, not a
    // shortened text.
    EXPECT_EQ(0u, appToANSI(out, sizeof(out), L"你好吗", 0xFFFFFFFF, 0));
    char exact[4];
    // An explicit length of 2 converts just those characters, so 4 bytes fill the buffer exactly.
    EXPECT_EQ(4u, appToANSI(exact, sizeof(exact), L"你好", 2, 0));  // no terminator asked for
}

TEST(Avar, EachThreadHasItsOwnBuffer)
{
    const char* mine = avar("main %d", 1);
    std::string other;
    // The result is copied into a string inside the thread, because the buffer behind it is that
    // thread's own.
    std::thread t([&] { other = avar("worker %d", 2); });
    t.join();
    EXPECT_STREQ("main 1", mine);
    EXPECT_EQ("worker 2", other);
    std::string big(2000, 'z');
    // Longer output is cut to 1023 characters.
    EXPECT_EQ(1023u, strlen(avar("%s", big.c_str())));
}

TEST(StrReplace, CharacterWalkSkipsTheUnitAfterALead)
{
    // 0x00C1 counts as a lead, so the slash right after it is stepped over and stays; the next one
    // is replaced.
    wchar_t text[] = {L'a', L'/', 0x00C1, L'/', L'/', L'b', 0};
    str_replace(text, L'/', L'\\');
    const wchar_t expected[] = {L'a', L'\\', 0x00C1, L'/', L'\\', L'b', 0};
    EXPECT_STREQ(expected, text);
    // A lead just before the terminator must not carry the walk past the end.
    wchar_t endsAtLead[] = {L'/', 0x0081, 0};
    str_replace(endsAtLead, L'/', L'-');
    EXPECT_STREQ(L"-\x0081", endsAtLead);
}

TEST(StrReplace, TextReplacement)
{
    wchar_t dest[64];
    str_replace(L"a-b-c--", dest, L"-", L"+=");
    EXPECT_STREQ(L"a+=b+=c+=+=", dest);
    wchar_t inPlace[64] = L"aaaa";
    // Matches do not overlap: "aaaa" holds two, giving "bb".
    str_replace(inPlace, L"aa", L"b");
    EXPECT_STREQ(L"bb", inPlace);
    wchar_t grow[64] = L"x.y";
    // The replacement contains the searched text, so inserted dots must not be searched again.
    str_replace(grow, L".", L"...");
    EXPECT_STREQ(L"x...y", grow);
}

TEST(Paths, ModuleDirEndsWithBackslash)
{
    wchar_t dir[MAX_PATH];
    CFileHelper::GetModuleDir(dir, MAX_PATH);
    size_t n = wcslen(dir);
    ASSERT_GT(n, 3u);
    EXPECT_EQ(L'\\', dir[n - 1]);
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    EXPECT_EQ(0, _wcsnicmp(exe, dir, n));
    wchar_t tiny[4];
    // A path too long for the buffer is cut to 3 characters plus the terminator.
    CFileHelper::GetModuleDir(tiny, 4);
    EXPECT_EQ(3u, wcslen(tiny));
}

TEST(Paths, Splitting)
{
    struct Case { const wchar_t* path; const wchar_t* dir; const wchar_t* name; const wchar_t* ext; };
    // The extension runs from the last dot, so "archive.tar.gz" gives ".gz"; a path without a
    // backslash has an empty folder.
    const Case kCases[] = {
        {L"C:\\Program Files\\App\\Vorna.exe", L"C:\\Program Files\\App\\", L"Vorna.exe", L".exe"},
        {L"C:\\a\\archive.tar.gz", L"C:\\a\\", L"archive.tar.gz", L".gz"},
        {L"C:\\a\\README", L"C:\\a\\", L"README", L""},
        {L"plain.txt", L"", L"plain.txt", L".txt"},
    };
    for (const Case& c : kCases) {
        wchar_t out[MAX_PATH];
        CFileHelper::GetDirFromFileName(c.path, out, MAX_PATH);
        EXPECT_STREQ(c.dir, out);
        CFileHelper::GetFileNameFromPath(c.path, out, MAX_PATH);
        EXPECT_STREQ(c.name, out);
        CFileHelper::GetExtFromFileName(c.path, out, MAX_PATH);
        EXPECT_STREQ(c.ext, out);
    }
}

TEST(Paths, ByteCountsAsText)
{
    struct Case { uint32_t bytes; const wchar_t* text; };
    // The byte count picks the unit before rounding, so 1048575 stays in K and rounds up to
    // "1024K". K shows no decimals (1536 / 1024 = 1.5 becomes "2K"), M one and G two.
    const Case kCases[] = {
        {0, L"0B"}, {1023, L"1023B"}, {1024, L"1K"}, {1536, L"2K"}, {1048575, L"1024K"},
        {1048576, L"1.0M"}, {1073741823, L"1024.0M"}, {1073741824, L"1.00G"}, {0xFFFFFFFF, L"4.00G"},
    };
    for (const Case& c : kCases) {
        wchar_t out[32];
        CFileHelper::ConvertBinToString(c.bytes, out, 32);
        EXPECT_STREQ(c.text, out) << c.bytes;
    }
}

TEST(Paths, UpdateFileReplacesReadOnlyTargets)
{
    CTempDir dir;
    std::wstring src = dir.File(L"new.exe"), dst = dir.File(L"old.exe");
    WriteWholeFile(src, "new");
    WriteWholeFile(dst, "old");
    SetFileAttributesW(dst.c_str(), FILE_ATTRIBUTE_READONLY);
    // Success consumes the source, as the check below shows, so it is written again before the
    // last case.
    EXPECT_EQ(1, CFileHelper::UpdateFile(src.c_str(), dst.c_str()));
    EXPECT_EQ("new", ReadWholeFile(dst));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(src.c_str()));

    // A missing source, like a folder given as source below, answers 0; here the target keeps its
    // content.
    EXPECT_EQ(0, CFileHelper::UpdateFile(dir.File(L"missing").c_str(), dst.c_str()));
    EXPECT_EQ("new", ReadWholeFile(dst));
    EXPECT_EQ(0, CFileHelper::UpdateFile(dir.Path().c_str(), dst.c_str()));

    WriteWholeFile(src, "fresh");
    EXPECT_EQ(1, CFileHelper::UpdateFile(src.c_str(), dir.File(L"brand-new.exe").c_str()));
    EXPECT_EQ("fresh", ReadWholeFile(dir.File(L"brand-new.exe")));
}
