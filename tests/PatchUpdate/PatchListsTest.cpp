// The patch server table and its index, the product and file lists, the
// product version rule and the checks of file-list paths.
#include "PatchTestSupport.h"
#include "PatchUpdate/DownloadBase.h"
#include "PatchUpdate/FListHelper.h"
#include "PatchUpdate/PatchServer.h"
#include "PatchUpdate/ProductList.h"
#include "WySystem/ProductVersion.h"
#include "PatchUpdate/UpdateFileTable.h"
#include "PatchUpdate/UpdatePath.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>

namespace {
const wchar_t kOtherKey[] = L"SOFTWARE\\KestrinNet\\KestrinIM\\other";

// Gives "(none)" when the key or value is missing, is not a string or does not fit, so a test can
// compare a single string for both outcomes.
std::wstring RegistryPatchIndex()
{
    wchar_t szValue[32] = {};
    // RegGetValueW counts in bytes, so this is the size of the whole array and not its 32
    // characters.
    DWORD cb = sizeof(szValue);
    if (::RegGetValueW(HKEY_CURRENT_USER, kOtherKey, L"patchIndex", RRF_RT_REG_SZ, nullptr, szValue, &cb) != ERROR_SUCCESS)
        return L"(none)";
    return szValue;
}

// A key that cannot be opened is taken as nothing to delete, which is the normal case on a machine
// where no index was ever saved.
void DeleteRegistryPatchIndex()
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kOtherKey, 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return;
    ::RegDeleteValueW(hKey, L"patchIndex");
    ::RegCloseKey(hKey);
}
} // namespace

// A new table starts at index 0 and the accepted range is 0 to 5, so -3 becomes 0 and 9 becomes 5.
// The value 100 lies outside that range but is not clamped: it leaves the index alone.
TEST(PatchServerTable, PatchIndexOfTheSetupFileIsClampedAnd100KeepsTheIndex)
{
    struct Case {
        const char* name;
        const char* setup;  // null: no setup file
        int expected;
    };
    const Case kCases[] = {
        {"no file", nullptr, 0},
        {"no key", "[Server]\r\nOther=1\r\n", 0},
        {"100 keeps", "[Server]\r\npatchIndex=100\r\n", 0},
        {"in range", "[Server]\r\npatchIndex=3\r\n", 3},
        {"negative", "[Server]\r\npatchIndex=-3\r\n", 0},
        {"too large", "[Server]\r\npatchIndex=9\r\n", 5},
    };
    for (const Case& c : kCases) {
        // A fresh folder and table for each case keep an index read earlier from showing through
        // where the file sets none.
        CProgramFolderFixture folder;
        if (c.setup)
            folder.Write(L"imsetup.ini", c.setup);
        CPatchServerTable table;
        table.ReadPatchIndex(folder.File(L"imsetup.ini"));
        EXPECT_EQ(c.expected, table.GetIndex()) << c.name;
    }

    // In the table above, a kept index and a reset one both read 0. Reading 4 first and then 100
    // tells them apart.
    CProgramFolderFixture folder;
    CPatchServerTable table;
    folder.Write(L"imsetup.ini", "[Server]\r\npatchIndex=4\r\n");
    table.ReadPatchIndex(folder.File(L"imsetup.ini"));
    folder.Write(L"imsetup.ini", "[Server]\r\npatchIndex=100\r\n");
    table.ReadPatchIndex(folder.File(L"imsetup.ini"));
    EXPECT_EQ(4, table.GetIndex()) << "100 keeps the index read before";
}

// The value is deleted first, so one left by an earlier run cannot hide that nothing was written,
// and again at the end to leave the registry as the test found it necessary to make it.
TEST(PatchServerTable, OnlyAnotherRecordIsWrittenToTheRegistry)
{
    DeleteRegistryPatchIndex();
    CPatchServerTable table;
    // The new table already has index 0, so saving 0 changes nothing and no value appears.
    table.SavePatchIndex(0);
    EXPECT_EQ(L"(none)", RegistryPatchIndex()) << "the current record answered";
    table.SavePatchIndex(3);
    EXPECT_EQ(L"3", RegistryPatchIndex());
    EXPECT_EQ(3, table.GetIndex());
    // The index is clamped before it is stored: 9 is written as 5.
    table.SavePatchIndex(9);
    EXPECT_EQ(L"5", RegistryPatchIndex());
    DeleteRegistryPatchIndex();
}

TEST(PatchServerTable, AddressesComeFromTheSetupFileAndKeepPathsAndPorts)
{
    CProgramFolderFixture folder;
    // Three forms of address are tried: with a port, without one, which gives 80, and with a port
    // that is not a number, which also gives 80. Records 0, 1 and 3 have no key here and keep
    // their built-in addresses.
    folder.Write(L"imsetup.ini", "[Server]\r\nPatchServer2=127.0.0.1:8123\r\nPatchServer4=mirror.vorna.example\r\n"
                                 "PatchServer5=bad.vorna.example:port\r\n");
    CPatchServerTable table;
    table.LoadAddresses(folder.File(L"imsetup.ini"));
    EXPECT_STREQ("127.0.0.1", table.GetEntry(2).address);
    EXPECT_EQ(8123u, table.GetEntry(2).port);
    EXPECT_STREQ("mirror.vorna.example", table.GetEntry(4).address);
    EXPECT_EQ(80u, table.GetEntry(4).port);
    EXPECT_EQ(80u, table.GetEntry(5).port) << "a port that is no number is not taken";
    EXPECT_STREQ(table.GetEntry(1).address, table.GetEntry(3).address) << "records 1 and 3 name one server";
    EXPECT_STRNE(table.GetEntry(0).address, table.GetEntry(1).address);
    // The setup file replaces only address and port. Records 4 and 5 got new addresses above, yet
    // their list paths are still those of the table.
    EXPECT_STREQ("/autopatchimsrvlist/productlist.xml", table.GetEntry(3).listPath);
    EXPECT_STREQ("/IM/Orvane/KestrinIM/version/RenewerCenter/productlist.xml", table.GetEntry(4).listPath);
    EXPECT_STREQ("/IM/Orvane/KestrinIM/version/RenewerCenter2/productlist.xml", table.GetEntry(5).listPath);
}

namespace {
// Turns each callback into one line of text in order of arrival, so a single vector comparison
// checks the content, the order and the absence of extra calls. The text is copied, so nothing
// depends on the pointers once a callback has returned.
class CRecordingSink : public IVersionHistorySink {
public:
    std::vector<std::string> m_calls;
    void OnVersionBegin(const char* pszName) override { m_calls.push_back(std::string("begin ") + pszName); }
    void OnVersionText(const char* pszText) override { m_calls.push_back(std::string("text ") + pszText); }
    void OnVersionEnd(const char* pszName) override { m_calls.push_back(std::string("end ") + pszName); }
    void OnHistoryEnd() override { m_calls.push_back("show"); }
};
} // namespace

TEST(ProductList, TheFirstKestrinIMProductGivesTheValuesAndTheHistory)
{
    CProgramFolderFixture folder;
    // The product without a name and the one in lower case are passed over, since the name must
    // match exactly. The second KestrinIM shows that reading stops at the first match. The port "
    // +8080x" is read as 8080: leading space and sign are accepted and the digits end at the x.
    folder.Write(L"srvproductlist.xml",
                 "<ProductList><Other/>"
                 "<Product version=\"9.9\" addr=\"unnamed\"/>"
                 "<Product name=\"kestrinim\" version=\"8.8\"/>"
                 "<Product name=\"KestrinIM\" version=\"2.1.0\" addr=\"files.vorna.example\" reserveaddr=\"10.0.0.9\""
                 " port=\" +8080x\" path=\"/IM/2.1.0\">"
                 "<VersionHistory name=\"2.1.0\"><Text name=\"line a\"/><Text name=\"line b\"/></VersionHistory>"
                 "<VersionHistory name=\"2.0.0\"/>"
                 "</Product>"
                 "<Product name=\"KestrinIM\" version=\"3.0\" addr=\"second\"/></ProductList>");
    stProductInfo info;
    CRecordingSink sink;
    ASSERT_TRUE(ReadProductList(folder.File(L"srvproductlist.xml"), info, sink));
    EXPECT_EQ("2.1.0", info.version);
    EXPECT_EQ("files.vorna.example", info.addr);
    EXPECT_EQ("10.0.0.9", info.reserveAddr);
    EXPECT_EQ("/IM/2.1.0", info.path);
    EXPECT_EQ(8080, info.port);
    // Each VersionHistory is closed before the next begins, one without text still gives its begin
    // and end, and "show" comes once, after the last.
    EXPECT_EQ((std::vector<std::string>{"begin 2.1.0", "text line a", "text line b", "end 2.1.0", "begin 2.0.0", "end 2.0.0", "show"}),
              sink.m_calls);
}

// The return value tells only whether the list could be read. A caller has to look at the version
// to learn whether the product was in it.
TEST(ProductList, AListNeedsItsRootButNotTheProduct)
{
    struct Case {
        const char* name;
        const char* xml;
        bool bRead;
    };
    const Case kCases[] = {
        {"other root", "<Products><Product name=\"KestrinIM\"/></Products>", false},
        {"not XML", "<ProductList><Product", false},
        {"no product of that name", "<ProductList><Product name=\"Glimmer\" version=\"1\"/></ProductList>", true},
    };
    for (const Case& c : kCases) {
        CProgramFolderFixture folder;
        folder.Write(L"srvproductlist.xml", c.xml);
        stProductInfo info;
        // A value from before must not survive a successful read that finds no product, or an old
        // version could pass for the server's.
        info.version = "stale";
        CRecordingSink sink;
        EXPECT_EQ(c.bRead, ReadProductList(folder.File(L"srvproductlist.xml"), info, sink)) << c.name;
        if (c.bRead) {
            EXPECT_TRUE(info.version.empty() && info.addr.empty() && info.path.empty() && info.port == 0) << c.name;
            // Without a product not even OnHistoryEnd is called, so there is no "show".
            EXPECT_TRUE(sink.m_calls.empty()) << c.name;
        }
    }
}

TEST(ProductVersion, OnlyANumericallyNewerVersionCounts)
{
    struct Case {
        const char* candidate;
        const char* installed;
        bool bNewer;
    };
    const Case kCases[] = {
        {"2.0.1", "2.0.0", true},
        {"2.0.10", "2.0.9", true},  // numbers, not text
        {"10.0", "9.9.9", true},
        {"1.0.0.1", "1.0", true},
        {"2.0", "2.0.0", false},
        {"2.0.0", "2.0.0", false},
        {"1.9", "2.0", false},  // no rolling back
        {"2.0.0", "", true},
        {"2.0.0", "unknown", true},
        {"", "1.0", false},
        {"2.x", "1.0", false},
        {"2..0", "1.0", false},
        {"-2.0", "1.0", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.bNewer, IsNewerVersion(c.candidate, c.installed)) << c.candidate << " over " << c.installed;
}

TEST(FListHelper, ReadsAcceptableEntriesAndRefusesTheOthers)
{
    CProgramFolderFixture folder;
    const std::string kDigest = DigestAttributes("content");
    // Both digests are joined to be put in upper case in one pass, then split again at 32, the
    // number of hexadecimal digits of an MD5. The other 64 are the SHA-256.
    std::string upper = Md5Hex("content") + Sha256Hex("content");
    for (char& ch : upper)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    const std::string kLongPath(300, 'a');
    // Apart from the folder element, each refused entry has one defect: no path, a path of 300
    // characters, a digest that is missing or short, or a path that leaves the folder. The short
    // digests have 31 of 32 and 62 of 64 digits.
    folder.Write(L"srvflist.xml",
                 "<files>"
                 "<file path=\"data\\lower.ini\" size=\"7\" " + kDigest + "/>"
                 "<file path=\"data\\upper.ini\" size=\"7\" md5=\"" + upper.substr(0, 32) + "\" sha256=\"" + upper.substr(32) + "\"/>"
                 "<file size=\"7\" " + kDigest + "/>"
                 "<file path=\"" + kLongPath + "\" size=\"7\" " + kDigest + "/>"
                 "<file path=\"no-digest.dll\" size=\"7\"/>"
                 "<file path=\"short-digest.dll\" size=\"7\" md5=\"" + Md5Hex("content").substr(1) + "\" sha256=\"" + Sha256Hex("content") + "\"/>"
                 "<file path=\"md5-only.dll\" size=\"7\" md5=\"" + Md5Hex("content") + "\"/>"
                 "<file path=\"short-sha256.dll\" size=\"7\" md5=\"" + Md5Hex("content") + "\" sha256=\"" + Sha256Hex("content").substr(2) + "\"/>"
                 "<file path=\"..\\outside.dll\" size=\"7\" " + kDigest + "/>"
                 "<folder path=\"not-a-file\" size=\"7\" " + kDigest + "/>"
                 "<file path=\"nosize.txt\" " + kDigest + "/>"
                 "<file path=\"twice.txt\" size=\"1\" " + DigestAttributes("x") + "/>"
                 "<file path=\"twice.txt\" size=\"7\" " + kDigest + "/>"
                 "</files>");
    UpdateFileTable table;
    ASSERT_TRUE(CFListHelper::LoadFList(folder.File(L"srvflist.xml"), table));
    table.BuildOrder();
    std::map<std::string, const FListEntry*> read;
    for (const FListEntry* pEntry : table.GetOrder())
        read[pEntry->path] = pEntry;
    // Four paths remain: lower.ini, upper.ini, nosize.txt and twice.txt. This is an ASSERT because
    // operator[] yields a null pointer for a path that was not read, and the next lines
    // dereference what they get.
    ASSERT_EQ(4u, read.size());
    EXPECT_TRUE(DigestOf("content") == read["data\\lower.ini"]->digest);
    EXPECT_TRUE(DigestOf("content") == read["data\\upper.ini"]->digest) << "hexadecimal digits of either case";
    EXPECT_EQ(7u, read["data\\upper.ini"]->size);
    // A missing size is read as 0 and does not refuse the entry.
    EXPECT_EQ(0u, read["nosize.txt"]->size);
    // The first entry had size 1 and the digest of "x". Size and digest are both taken from the
    // second, so the two stay a pair.
    EXPECT_EQ(7u, read["twice.txt"]->size) << "a repeated path overwrites";
    EXPECT_TRUE(DigestOf("content") == read["twice.txt"]->digest);
    // Either digest missing or of the wrong length is enough for refusal, and each refused path is
    // logged exactly once.
    for (const wchar_t* pszRefused : {L"no-digest.dll", L"short-digest.dll", L"md5-only.dll", L"short-sha256.dll"})
        EXPECT_EQ(1, CountInLog(std::wstring(L"Refused file-list entry without a digest: ") + pszRefused)) << pszRefused;
    EXPECT_EQ(1, CountInLog(L"Refused file-list path: ..\\outside.dll"));
}

TEST(FListHelper, AListNeedsItsRoot)
{
    CProgramFolderFixture folder;
    UpdateFileTable table;
    folder.Write(L"other.xml", "<list><file path=\"a\" " + DigestAttributes("") + "/></list>");
    EXPECT_FALSE(CFListHelper::LoadFList(folder.File(L"other.xml"), table));
    EXPECT_FALSE(CFListHelper::LoadFList(folder.File(L"missing.xml"), table));
    // The root alone makes a list valid, so success does not mean that there are entries.
    folder.Write(L"empty.xml", "<files><folder/></files>");
    EXPECT_TRUE(CFListHelper::LoadFList(folder.File(L"empty.xml"), table));
    // One table went through all three loads, so this also shows that the two failed ones added
    // nothing.
    EXPECT_TRUE(table.IsEmpty());
}

TEST(UpdatePath, ListPathsThatLeaveTheProgramFolderAreRefused)
{
    struct Case {
        const char* path;
        const wchar_t* relative;  // null: refused
    };
    // One leading separator is dropped, but two are refused because they begin a network path. The
    // cases with a colon cover drives and named streams. Device names are refused even with an
    // extension, as in nul.txt. Empty parts, control characters and parts made only of dots and
    // spaces are refused as well. Forward slashes are kept as written.
    const Case kCases[] = {
        {"data\\a.ini", L"data\\a.ini"},
        {"\\data\\a.ini", L"data\\a.ini"},
        {"/data/a.ini", L"data/a.ini"},
        {"renewer.exe", L"renewer.exe"},
        {"..\\vorna.exe", nullptr},
        {"data\\..\\..\\vorna.exe", nullptr},
        {"data/../../vorna.exe", nullptr},
        {"C:\\Windows\\evil.dll", nullptr},
        {"C:evil.dll", nullptr},
        {"\\\\server\\share\\evil.dll", nullptr},
        {"//server/share/evil.dll", nullptr},
        {"vorna.exe:stream", nullptr},
        {"data\\CON", nullptr},
        {"data\\nul.txt", nullptr},
        {"", nullptr},
        {"\\", nullptr},
        {"data\\", nullptr},
        {"data\\\\a.ini", nullptr},
        {"data\\a\tb.ini", nullptr},
        {"data\\ . ", nullptr},
    };
    for (const Case& c : kCases) {
        std::wstring relative;
        bool bAccepted = ListPathToRelative(c.path, relative);
        EXPECT_EQ(c.relative != nullptr, bAccepted) << c.path;
        if (c.relative && bAccepted) {
            EXPECT_EQ(c.relative, relative) << c.path;
        }
    }
    std::wstring relative;
    // One character over kMaxListPath is too long, even though the name itself is harmless.
    EXPECT_FALSE(ListPathToRelative(std::string(kMaxListPath + 1, 'a'), relative));
    // The name goes to the system code page and back, so this check needs a code page that has
    // these characters.
    EXPECT_TRUE(ListPathToRelative(appWideToAnsi(L"数据\\说明.txt"), relative)) << "names in the system code page";
    EXPECT_EQ(L"数据\\说明.txt", relative);
}

TEST(UpdatePath, ResolvedPathsStayInsideTheirFolder)
{
    CProgramFolderFixture folder;
    std::wstring full;
    EXPECT_TRUE(ResolveInside(folder.Path(), L"data\\a.ini", full));
    EXPECT_EQ(folder.File(L"data\\a.ini"), full);
    EXPECT_FALSE(ResolveInside(folder.Path(), L"..\\a.ini", full));
    EXPECT_FALSE(ResolveInside(folder.Path() + L"temp\\", L"..\\vorna.exe", full)) << "temp\\ is a folder of its own";
    EXPECT_FALSE(ResolveInside(folder.Path(), L"", full));
    EXPECT_TRUE(DownloadPath("\\data\\a.ini", full));
    EXPECT_EQ(folder.File(L"temp\\data\\a.ini"), full);
    EXPECT_TRUE(InstalledPath("data/a.ini", full));
    EXPECT_EQ(folder.File(L"data\\a.ini"), full);
}

// Size -1 skips the length check but not the digest. For size 0 an empty file passes whatever the
// digest is, as the digest of "whatever" shows. "contenT" has the length of "content", so that
// case can fail only on the digest.
TEST(CDownloadBase, AValidFileHasTheLengthAndTheDigest)
{
    CProgramFolderFixture folder;
    folder.Write(L"a.bin", "content");
    folder.Write(L"empty.bin", "");
    struct Case {
        const char* name;
        const wchar_t* file;
        int64_t nSize;
        std::string digestOf;
        bool bValid;
    };
    const Case kCases[] = {
        {"length and digest", L"a.bin", 7, "content", true},
        {"any length", L"a.bin", -1, "content", true},
        {"other length", L"a.bin", 8, "content", false},
        {"other digests", L"a.bin", 7, "contenT", false},
        {"empty for size 0", L"empty.bin", 0, "whatever", true},
        {"missing", L"none.bin", 7, "content", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.bValid, CDownloadBase::IsValidFile(c.nSize, folder.File(c.file), DigestOf(c.digestOf))) << c.name;
    // The MD5 alone, as a colliding file would match it, does not pass.
    FileDigest md5Only = DigestOf("content");
    // The MD5 stays right and only the SHA-256 is another file's, so the result depends on both
    // being compared.
    md5Only.sha256 = DigestOf("contenT").sha256;
    EXPECT_FALSE(CDownloadBase::IsValidFile(7, folder.File(L"a.bin"), md5Only));
}
