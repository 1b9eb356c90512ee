// The file-transfer rules: the table decides by level, side and extension,
// extensions compare as Windows names files, and received files fail
// closed when the level or the table says nothing safe.
#include "IM/Helpers/FileTransSecurityHelper.h"

#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

namespace {
// The rules take the level as narrow text in the OEM code page, so the tests write it wide and
// convert it here, the same way for the table and for the question.
std::string Oem(const wchar_t* pszText)
{
    return appWideToAnsi(pszText, CP_OEMCP);
}

// Odd rows on purpose. ".bat" has both marks, and refuse wins. ".doc" is listed twice and ends as
// a rename. ".js" counts although its element is not "ext". The second "中" level adds ".txt" to
// the first instead of replacing it. An empty side, such as the receiver of "高" or the sender of
// "低", refuses everything asked of it, while "低" has no receiver side and lets files in.
const wchar_t kRules[] =
    L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
    L"<Rules>\n"
    L"  <level name=\"低\"><sender/></level>\n"
    L"  <level name=\"中\">\n"
    L"    <recver>\n"
    L"      <ext name=\".exe\" rename=\"true\"/>\n"
    L"      <ext name=\".bat\" refuse=\"true\" rename=\"true\"/>\n"
    L"      <ext name=\".doc\" refuse=\"TRUE\"/>\n"
    L"      <ext name=\".doc\" rename=\"true\"/>\n"
    L"      <other name=\".js\" refuse=\"true\"/>\n"
    L"      <ext name=\"\" rename=\"true\"/>\n"
    L"      <ext rename=\"true\"/>\n"
    L"    </recver>\n"
    L"    <sender><ext name=\".exe\" refuse=\"true\"/></sender>\n"
    L"  </level>\n"
    L"  <level name=\"高\"><recver/><sender><ext name=\".bat\" refuse=\"true\"/></sender></level>\n"
    L"  <level name=\"中\"><recver><ext name=\".txt\" refuse=\"true\"/></recver></level>\n"
    L"</Rules>\n";

struct Case {
    const wchar_t* pszLevel;
    bool bSending;
    const char* pszExt;
    int nResult;
};

// Puts level, side and extension into the failure text, since the line number alone would not tell
// which row of a table failed.
void Expect(const CFileTransRules& rules, const Case& c)
{
    EXPECT_EQ(c.nResult, rules.Check(c.pszExt, Oem(c.pszLevel), c.bSending))
        << Oem(c.pszLevel) << (c.bSending ? " sending " : " receiving ") << "\"" << c.pszExt << "\"";
}
} // namespace

TEST(FileTransRules, LevelSideAndExtensionDecide)
{
    CTempDir dir;
    WriteWholeFile(dir.File(L"rules.xml"), Oem(kRules));
    const CFileTransRules rules(dir.File(L"rules.xml"));
    // Stops here if the table was not read; the rows below would otherwise test the fallback used
    // without a table.
    ASSERT_TRUE(rules.IsRead());
    // Windows drops trailing dots and spaces from file names, so ".Exe. ." must meet the ".exe"
    // rule. A colon, slash, backslash or tab inside the extension is refused whatever the table
    // says, on the sending side too. The unknown level "最高" refuses received files but lets files
    // be sent.
    const Case kCases[] = {
        {L"中", false, ".exe", FILERULE_RENAME},   {L"中", false, ".EXE", FILERULE_RENAME},
        {L"中", false, ".exe.", FILERULE_RENAME},  {L"中", false, ".exe ", FILERULE_RENAME},
        {L"中", false, ".Exe. .", FILERULE_RENAME}, {L"中", false, ".exe:x", FILERULE_REFUSE},
        {L"中", false, ".e\\x", FILERULE_REFUSE},  {L"中", false, ".e/x", FILERULE_REFUSE},
        {L"中", false, ".e\tx", FILERULE_REFUSE},  {L"中", false, "", FILERULE_RENAME},
        {L"中", false, "exe", FILERULE_RENAME},    {L"中", false, ".bat", FILERULE_REFUSE},
        {L"中", false, ".doc", FILERULE_RENAME},   {L"中", false, ".js", FILERULE_REFUSE},
        {L"中", false, ".txt", FILERULE_REFUSE},   {L"中", false, ".png", FILERULE_ALLOW},
        {L"中", true, ".exe", FILERULE_REFUSE},    {L"中", true, ".EXE", FILERULE_REFUSE},
        {L"中", true, ".png", FILERULE_ALLOW},     {L"中", true, ".exe:x", FILERULE_REFUSE},
        {L"高", false, ".png", FILERULE_REFUSE},   {L"高", true, ".bat", FILERULE_REFUSE},
        {L"高", true, ".png", FILERULE_ALLOW},     {L"低", false, ".exe", FILERULE_ALLOW},
        {L"低", true, ".png", FILERULE_REFUSE},    {L"最高", false, ".png", FILERULE_REFUSE},
        {L"最高", true, ".png", FILERULE_ALLOW},
        // What the table lets through is still renamed at "中" unless it
        // is plain data.
        {L"中", false, ".msc", FILERULE_RENAME},   {L"中", false, ".appref-ms", FILERULE_RENAME},
        {L"中", false, ".docm", FILERULE_RENAME},  {L"中", false, ".JPG", FILERULE_ALLOW},
        {L"中", false, ".docx", FILERULE_ALLOW},   {L"低", false, ".msc", FILERULE_ALLOW},
        {L"中", true, ".msc", FILERULE_ALLOW},
    };
    for (const Case& c : kCases)
        Expect(rules, c);
}

TEST(FileTransRules, AMissingOrBadTableFailsClosedForReceivedFilesAndIsLogged)
{
    CTempDir dir;
    WriteWholeFile(dir.File(L"norules.xml"), "<Levels><level name=\"x\"/></Levels>");
    WriteWholeFile(dir.File(L"broken.xml"), "<Rules><level name=");
    // Three ways to have no table: no file, well-formed XML with the wrong root, and XML that
    // breaks off. All must give the same answers and the same log text.
    for (const wchar_t* pszFile : {L"missing.xml", L"norules.xml", L"broken.xml"}) {
        SCOPED_TRACE(Oem(pszFile));
        std::unique_ptr<CFileTransRules> pRules;
        // The table is read in the constructor, so the object has to be built inside the capture
        // for its message to be caught. The pointer outside keeps it alive for the checks that
        // follow.
        const std::string log = LoggedBy([&] { pRules.reset(new CFileTransRules(dir.File(pszFile))); });
        EXPECT_FALSE(pRules->IsRead());
        EXPECT_NE(std::string::npos, log.find("cannot be read")) << log;
        // Without a table "高" still refuses and "中" still renames what is not plain data, while
        // sending stays allowed. An empty extension passes here, whereas kRules renames it through
        // its row with an empty name.
        const Case kCases[] = {
            {L"高", false, ".txt", FILERULE_REFUSE}, {L"中", false, ".exe", FILERULE_RENAME},
            {L"中", false, ".EXE.", FILERULE_RENAME}, {L"中", false, ".scr", FILERULE_RENAME},
            {L"中", false, ".txt", FILERULE_ALLOW},  {L"低", false, ".exe", FILERULE_ALLOW},
            {L"中", false, ".msc", FILERULE_RENAME}, {L"中", false, ".search-ms", FILERULE_RENAME},
            {L"中", false, ".xll", FILERULE_RENAME}, {L"中", false, "", FILERULE_ALLOW},
            {L"中", false, ".jpg", FILERULE_ALLOW},
            {L"中", true, ".exe", FILERULE_ALLOW},   {L"中", false, ".a:b", FILERULE_REFUSE},
        };
        for (const Case& c : kCases)
            Expect(*pRules, c);
    }
}

TEST(FileTransSecurityHelper, NamesGiveTheExtensionOfTheirLastComponent)
{
    struct NameCase {
        const wchar_t* pszName;
        const char* pszExt;
    };
    // Only the part after the last slash or backslash counts, so the dot in "dir.x\\readme" gives
    // no extension. Trailing dots and spaces are cut, but case is kept because the rules fold it
    // themselves. In "a.exe:x" the colon stays in the result, so that the rules can see and refuse
    // it.
    const NameCase kCases[] = {
        {L"a.exe", ".exe"},       {L"a.EXE", ".EXE"},         {L"a.exe.", ".exe"},     {L"a.exe . .", ".exe"},
        {L"a.tar.gz", ".gz"},     {L"readme", ""},            {L"dir.x\\readme", ""},  {L"C:/t.d/a.exe ", ".exe"},
        {L"a.exe:x", ".exe:x"},   {L"...", ""},
    };
    for (const NameCase& c : kCases)
        EXPECT_EQ(c.pszExt, CFileTransSecurityHelper::ExtensionOf(c.pszName)) << Oem(c.pszName);
    EXPECT_EQ(Oem(L"低"), CFileTransSecurityHelper::LevelName(1));
    EXPECT_EQ(Oem(L"中"), CFileTransSecurityHelper::LevelName(2));
    EXPECT_EQ(Oem(L"高"), CFileTransSecurityHelper::LevelName(3));
    // A level outside 1 to 3 takes the strictest name, so a damaged setting does not loosen the
    // rules.
    EXPECT_EQ(Oem(L"高"), CFileTransSecurityHelper::LevelName(0));
}

// The table the build ships in the program folder, beside the test.
TEST(FileTransSecurityHelper, TheShippedTableRenamesRiskyTypesAtMediumAndReceivesNothingAtHigh)
{
    // Unlike kRules, the shipped table renames ".bat" at "中" instead of refusing it, and it lets
    // ".exe" be sent at all three levels. A change to the shipped table has to be matched here.
    const Case kCases[] = {
        {L"中", false, ".exe", FILERULE_RENAME}, {L"中", false, ".EXE", FILERULE_RENAME},
        {L"中", false, ".bat", FILERULE_RENAME}, {L"中", false, ".txt", FILERULE_ALLOW},
        {L"中", false, "", FILERULE_ALLOW},      {L"高", false, ".txt", FILERULE_REFUSE},
        {L"低", false, ".exe", FILERULE_ALLOW},  {L"中", true, ".exe", FILERULE_ALLOW},
        {L"高", true, ".exe", FILERULE_ALLOW},   {L"低", true, ".exe", FILERULE_ALLOW},
        {L"中", false, ".msc", FILERULE_RENAME}, {L"中", false, ".application", FILERULE_RENAME},
        {L"中", false, ".wsc", FILERULE_RENAME}, {L"中", false, ".jpg", FILERULE_ALLOW},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.nResult, CFileTransSecurityHelper::CheckFileExt(c.pszExt, Oem(c.pszLevel), c.bSending))
            << Oem(c.pszLevel) << (c.bSending ? " sending " : " receiving ") << c.pszExt;
}
