// Files fetched from the file server (python's http.server of httpd.sh):
// raw DEFLATE into ".dl", inflated into ".tmp", checked and moved.
#include "PatchTestSupport.h"
#include "PatchUpdate/DownloadBase.h"
#include "PatchUpdate/PatchUpdateException.h"
#include "PatchUpdate/UpdateFileTable.h"
#include "Support/DeflateBomb.h"

#include <gtest/gtest.h>

namespace {
// Each test publishes under m_root, fetches through m_download and looks at the result in
// m_folder. m_folder is declared before m_download, so the program folder is already the fixture's
// own when the downloader is built, and still is when it is destroyed.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // HttpPort() gives 0 when its environment variable is unset or not a number. A skip here
        // keeps the test body from running, but TearDown still runs, so Disconnect is then called
        // without a Connect before it.
        if (!HttpPort())
            GTEST_SKIP() << "needs the server of httpd.sh";
        // Each case serves its files under a folder of its own.
        m_root = std::string("/") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_download.SetProductPath(m_root);
        m_download.GetHttp().Connect(L"127.0.0.1", HttpPort(), nullptr, nullptr);
    }
    void TearDown() override { m_download.GetHttp().Disconnect(); }

    // Fetches path into temp\ of the program folder.
    bool Fetch(const std::string& path, const std::wstring& local, int64_t nSize, const FileDigest* pDigest)
    {
        // 0xFF is neither 0 nor 1, so a test that later reads one of these knows that DownloadFile
        // wrote it.
        m_downloaded = 0xFF;
        return m_download.DownloadFile(path, m_folder.File(local), nSize, pDigest, m_downloaded);
    }
    bool LeftoversOf(const std::wstring& local) const
    {
        return FileExists(m_folder.File(local + L".dl")) || FileExists(m_folder.File(local + L".tmp"));
    }

    CProgramFolderFixture m_folder;
    CDownloadBase m_download;
    std::string m_root;
    uint8_t m_downloaded = 0;
};
} // namespace

TEST_F(DownloadTest, AStreamWithTrailingBytesInflatesToItsContent)
{
    const std::string kContent(100000, 'v');
    // The local name data\big.dat is asked for as data/big.dat.gzf below m_root. The inflation has
    // to stop at the end of the stream, because the bytes behind it would otherwise fail the fetch
    // or end up in the file.
    Publish(m_root + "/data/big.dat.gzf", RawDeflate(kContent, "trailing bytes after the stream"));
    FileDigest digest = DigestOf(kContent);
    ASSERT_TRUE(Fetch("data\\big.dat", L"temp\\data\\big.dat", static_cast<int64_t>(kContent.size()), &digest));
    EXPECT_EQ(1, m_downloaded);
    EXPECT_EQ(kContent, ReadWholeFile(m_folder.File(L"temp\\data\\big.dat")));
    EXPECT_FALSE(LeftoversOf(L"temp\\data\\big.dat"));
}

TEST_F(DownloadTest, ADigestMismatchFailsAndLeavesNothing)
{
    // "served" and "listed" are both six bytes long, so the length check passes and only the
    // digest can refuse the file.
    Publish(m_root + "/a.ini.gzf", RawDeflate("served"));
    FileDigest digest = DigestOf("listed");
    EXPECT_FALSE(Fetch("a.ini", L"temp\\a.ini", 6, &digest));
    EXPECT_EQ(0, m_downloaded);
    // The logged name ends in .tmp: the check runs on the inflated copy before it is moved, so a
    // bad file never gets its final name.
    EXPECT_EQ(1, CountInLog(L"md5校验错误！" + m_folder.File(L"temp\\a.ini.tmp")));
    EXPECT_FALSE(FileExists(m_folder.File(L"temp\\a.ini")));
    EXPECT_FALSE(LeftoversOf(L"temp\\a.ini"));
}

TEST_F(DownloadTest, AMissingFileIsAskedForFourTimes)
{
    FileDigest digest = DigestOf("never served");
    EXPECT_FALSE(Fetch("missing.dll", L"temp\\missing.dll", 12, &digest));
    // One line is logged for each of the four requests. Test names are plain ASCII, so widening
    // m_root character by character is enough, and the closing \n matches because ReadRenewerLog
    // drops carriage returns.
    EXPECT_EQ(4, CountInLog(L"\t服务器上文件不存在\t" + std::wstring(m_root.begin(), m_root.end()) + L"/missing.dll.gzf\n"));
    EXPECT_FALSE(LeftoversOf(L"temp\\missing.dll"));
}

TEST_F(DownloadTest, ADamagedStreamFailsTheInflation)
{
    // In the first 0xFF the low three bits are the final-block flag and block type 3, which
    // DEFLATE reserves, so inflation fails at the block header. The length 17 includes the null
    // that ends the literal.
    Publish(m_root + "/bad.dll.gzf", std::string("\xff\xff\xff\xff not deflate", 17));
    FileDigest digest = DigestOf("x");
    EXPECT_FALSE(Fetch("bad.dll", L"temp\\bad.dll", 1, &digest));
    EXPECT_EQ(1, CountInLog(L"解压缩文件失败\t"));
    EXPECT_FALSE(LeftoversOf(L"temp\\bad.dll"));
}

TEST_F(DownloadTest, AnEmptyFileIsMadeWithoutARequestWhenItsDigestSaysEmpty)
{
    FileDigest empty = EmptyDigest();
    // Nothing is published for this name, so success and a log without a missing-file line show
    // that the file was made locally.
    ASSERT_TRUE(Fetch("sub\\empty.txt", L"temp\\sub\\empty.txt", 0, &empty));
    EXPECT_EQ(1, m_downloaded);
    EXPECT_TRUE(FileExists(m_folder.File(L"temp\\sub\\empty.txt")));
    EXPECT_EQ("", ReadWholeFile(m_folder.File(L"temp\\sub\\empty.txt")));
    EXPECT_EQ(0, CountInLog(L"服务器上文件不存在"));

    FileDigest other = DigestOf("not empty");
    EXPECT_FALSE(Fetch("other.txt", L"temp\\other.txt", 0, &other)) << "size 0 with another digest is not made";
    EXPECT_FALSE(FileExists(m_folder.File(L"temp\\other.txt")));
}

TEST_F(DownloadTest, AVerifiedTemporaryCopyIsTakenWithoutFetching)
{
    // No server copy exists, so the fetch can succeed only by taking this .tmp, which has the
    // listed 14 bytes and digest. It is moved, not copied, as no leftover remains.
    m_folder.Write(L"temp\\kept.dll.tmp", "fetched before");
    FileDigest digest = DigestOf("fetched before");
    ASSERT_TRUE(Fetch("kept.dll", L"temp\\kept.dll", 14, &digest));
    EXPECT_EQ("fetched before", ReadWholeFile(m_folder.File(L"temp\\kept.dll")));
    EXPECT_FALSE(LeftoversOf(L"temp\\kept.dll"));
}

TEST_F(DownloadTest, ALeadingBackslashIsDroppedFromTheAddress)
{
    Publish(m_root + "/data/a.ini.gzf", RawDeflate("[a]"));
    FileDigest digest = DigestOf("[a]");
    ASSERT_TRUE(Fetch("\\data\\a.ini", L"temp\\data\\a.ini", 3, &digest));
    EXPECT_EQ("[a]", ReadWholeFile(m_folder.File(L"temp\\data\\a.ini")));
}

TEST_F(DownloadTest, WithoutADigestTheListIsTakenUnchecked)
{
    Publish(m_root + "/flist.xml.gzf", RawDeflate("<files/>"));
    // Size -1 and a null digest switch off both checks. The list goes straight into the program
    // folder, not into temp\.
    ASSERT_TRUE(Fetch("flist.xml", L"srvflist.xml", -1, nullptr));
    EXPECT_EQ("<files/>", ReadWholeFile(m_folder.File(L"srvflist.xml")));
}

TEST_F(DownloadTest, AnEntryIsFetchedOnlyWhenItsInstalledCopyDiffers)
{
    m_folder.Write(L"current.ini", "same");
    m_folder.Write(L"old.ini", "old");
    Publish(m_root + "/old.ini.gzf", RawDeflate("new"));
    UpdateFileTable table;
    // The references stay in use after further FindOrAdd calls and BuildOrder, so this relies on
    // the table not moving its entries.
    FListEntry& current = table.FindOrAdd("current.ini");
    current.size = 4;
    current.digest = DigestOf("same");
    FListEntry& old = table.FindOrAdd("old.ini");
    old.size = 3;
    old.digest = DigestOf("new");
    FListEntry& missing = table.FindOrAdd("missing.ini");
    missing.size = 3;
    missing.digest = DigestOf("abc");
    table.BuildOrder();

    // The installed copy has the listed length and digest, so the entry counts as downloaded with
    // nothing to install, though no current.ini.gzf is served.
    m_download.UpdateEntry(current, table);
    EXPECT_EQ(1, current.downloaded);
    EXPECT_EQ(0, current.needsInstall);
    m_download.UpdateEntry(old, table);
    EXPECT_EQ(1, old.downloaded);
    EXPECT_EQ(1, old.needsInstall);
    EXPECT_EQ("new", ReadWholeFile(m_folder.File(L"temp\\old.ini")));
    EXPECT_EQ("old", ReadWholeFile(m_folder.File(L"old.ini"))) << "installing is the window's part";
    // With neither an installed copy nor a served one the entry cannot be had, and UpdateEntry
    // throws instead of returning a result.
    EXPECT_THROW(m_download.UpdateEntry(missing, table), PatchUpdateException::force_exit);
    EXPECT_EQ(0, missing.downloaded);
}

TEST_F(DownloadTest, ABombOrAnOversizedBodyIsRefusedBeforeTheFolderGrowsPastItsListedSize)
{
    const uint64_t kGiB = 1ull << 30;
    const int64_t kTwoMiB = 2 << 20;
    const std::string bomb = DeflatedZeros(kGiB);
    std::string noise(100000, '\0');
    uint32_t nSeed = 7;
    // A fixed seed gives the same bytes on every run. They are served as they are, 100000 bytes
    // for a file listed with 1000.
    for (char& c : noise) {
        nSeed = nSeed * 1103515245u + 12345u;
        c = static_cast<char>(nSeed >> 16);
    }
    // The first 2 MiB of the bomb have exactly this digest, so an inflater that merely cut its
    // output at the listed size would pass the check. Only refusing the stream makes this case
    // fail as it should.
    const FileDigest zeros = DigestOf(std::string(kTwoMiB, '\0'));
    const FileDigest small = DigestOf(std::string(1000, 'n'));
    struct Case {
        const char* name;
        std::string path;
        std::wstring local;
        int64_t nSize;
        const FileDigest* pDigest;
        const std::string& served;
        const wchar_t* log;
        int nLogged;
    };
    const Case kCases[] = {
        {"a 1 GiB bomb as the file list", "flist.xml", L"srvflist.xml", -1, nullptr, bomb, L"unpacks to more than 16777216 bytes", 1},
        {"a 1 GiB bomb as a file of 2 MiB whose zeros match its digest", "data\\big.dat", L"temp\\data\\big.dat", kTwoMiB,
         &zeros, bomb, L"unpacks to more than 2097152 bytes", 1},
        {"a body larger than its file can be packed", "noise.dat", L"temp\\noise.dat", 1000, &small, noise,
         L"HTTP 文件过大。", 4},
    };
    for (const Case& c : kCases) {
        std::string object = m_root + "/" + c.path + ".gzf";
        for (char& ch : object) {
            if (ch == '\\')
                ch = '/';
        }
        Publish(object, c.served);
        // The cases share one log, so each counts only the lines added since this point.
        const int nLoggedBefore = CountInLog(c.log);
        CFolderGrowth growth(m_folder.Path());
        EXPECT_FALSE(Fetch(c.path, c.local, c.nSize, c.pDigest)) << c.name;
        // A negative size means the file list, whose bound is kMaxListBytes. For the noise case
        // the bound below is 1000 + 100000 = 101000 bytes.
        const uint64_t nListed = c.nSize < 0 ? CDownloadBase::kMaxListBytes : c.nSize;
        EXPECT_LE(growth.Peak(), nListed + c.served.size()) << c.name << ": beside the packed body it fetched";
        EXPECT_EQ(0, m_downloaded) << c.name;
        EXPECT_EQ(c.nLogged, CountInLog(c.log) - nLoggedBefore) << c.name;
        EXPECT_FALSE(FileExists(m_folder.File(c.local))) << c.name;
        EXPECT_FALSE(LeftoversOf(c.local)) << c.name;
    }
}
