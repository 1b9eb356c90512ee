// The answers about custom head images against a program folder the test
// makes: which files they leave in which per-user folder, which boxes,
// requests and refreshes they cause, and the names they refuse.
#include "IM/HeadImage/HeadFiles.h"
#include "IM/HeadImage/UserDefHeadResult.h"

#include "IMLib/Protocol/MainCharCmd.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include "Support/DeflateBomb.h"
#include "Support/ScopedSeam.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Own and Friends below spell this id into their paths as "users\\1001", so the number and those
// strings have to change together.
const uint32_t kOwnID = 1001;
const uint32_t kFriendID = 2002;

// A global, because the message box hook takes a plain function that has no way to reach the
// fixture. It outlives each test, so SetUp empties it.
std::vector<std::wstring> g_boxes;

// Stands in for the real box so that no test waits for a click. Caption and flags are dropped, and
// the caller goes on as if OK had been pressed.
int RecordBox(const wchar_t* pszText, const wchar_t*, unsigned int)
{
    g_boxes.push_back(pszText);
    return IDOK;
}

// Encodes an 8 by 8 picture at 24 bits once and keeps its bytes for later calls. The temporary
// folder is needed only because CImage saves to a path; what is returned no longer depends on it.
std::string SmallJpeg()
{
    static std::string s_jpeg;
    if (!s_jpeg.empty())
        return s_jpeg;
    CTempDir folder;
    CImage image;
    image.Create(8, 8, 24);
    image.Save(folder.File(L"small.jpg").c_str(), Gdiplus::ImageFormatJPEG);
    s_jpeg = ReadWholeFile(folder.File(L"small.jpg"));
    return s_jpeg;
}

// Makes the zlib stream that the answers named .zip carry in these tests: a bare stream without
// any archive structure around it.
std::string Packed(const std::string& plain)
{
    std::string out(compressBound(plain.size()), '\0');
    uLongf nOut = out.size();
    // nOut goes in as the room in the buffer, which compressBound sized for the worst case, and
    // comes back as the bytes really written. The resize after it cuts off the unused tail, which
    // would otherwise be sent as data.
    compress(reinterpret_cast<Bytef*>(&out[0]), &nOut, reinterpret_cast<const Bytef*>(plain.data()), plain.size());
    out.resize(nOut);
    return out;
}

// Turns the refresh calls into text in one list, so a single comparison checks which views were
// refreshed, with what arguments and in what order. IsHeadPageVisible is a question and leaves no
// entry; it answers with whatever the test put in bPageVisible.
class CViewRecorder : public IUserDefHeadViews {
public:
    void ReloadHead(uint32_t dwUserID) override { calls.push_back("reload " + std::to_string(dwUserID)); }
    bool IsHeadPageVisible() override { return bPageVisible; }
    void ShowOwnHead(const std::string& fileName, bool bPreview) override
    {
        calls.push_back("own " + fileName + (bPreview ? " preview" : ""));
    }
    void RefreshHeadPage() override { calls.push_back("page"); }
    void ShowFriendHead(uint32_t dwUserID) override { calls.push_back("friend " + std::to_string(dwUserID)); }

    bool bPageVisible = false;
    std::vector<std::string> calls;
};

// Holds what survives between answers. Answer builds a new CUserDefHeadResult for each call, so
// one answer affects the next only through the files under m_program and through the own-head
// state that m_own points to.
class UserDefHeadResult : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxInitGdiplus());
        g_boxes.clear();
        m_own.dwOwnID = kOwnID;
        // m_own holds pointers to the fixture's members, so a change of current head is written
        // straight into m_byHeadType and m_szCurrentHead, where the tests read it. The size passed
        // along is 65 bytes, room for 64 characters and the terminating zero.
        m_own.pbyHeadType = &m_byHeadType;
        m_own.pszCurrentHead = m_szCurrentHead;
        m_own.nCurrentHeadSize = sizeof(m_szCurrentHead);
        m_own.addHead = [this](const std::string& name) { m_added.push_back(name); };
    }

    // Feeds one server answer through a fresh result object. The answer only points at the bytes
    // of data, which stay alive because OnResult runs before this call returns. An empty data
    // string gives length 0, which the tests use for an answer that brings no picture.
    void Answer(uint8_t byType, uint8_t byKind, uint32_t dwUserID, const std::string& name, const std::string& data)
    {
        CUserDefHeadResult result(m_program.Path(), m_own, m_views, [this](const void* pRecord, size_t nLen) {
            // Copied with its length, since a request is binary and has zero bytes in its header
            // and name field.
            m_sent.emplace_back(static_cast<const char*>(pRecord), nLen);
        });
        // Noted before the answer is handled, so that a test can reach the folders afterwards.
        // Index 1 is the temporary folder, the one
        // AFileWaitingInTheTemporaryFolderBecomesTheBitmap uses.
        m_folders = {result.OwnFolder(), result.OwnTempFolder(), result.FriendFolder()};
        const stUserDefHeadAnswer answer{byType, byKind, dwUserID, name,
                                         reinterpret_cast<const uint8_t*>(data.data()),
                                         static_cast<uint32_t>(data.size())};
        result.OnResult(answer);
    }
    // True for a directory as well as a file, so a check for absence also fails if a folder of
    // that name was made.
    static bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::wstring Own(const std::wstring& name) const { return m_program.Path() + L"users\\1001\\UserHeadImage\\" + name; }
    std::wstring Friends() const { return m_program.Path() + L"users\\1001\\FriendUserHeadImage\\"; }
    // Each friend has a folder named by his id inside the own user's folder: his.bmp from 2002 is
    // expected at users\\1001\\FriendUserHeadImage\\2002\\his.bmp.
    std::wstring Friend(const std::wstring& name, uint32_t dwFriendID = kFriendID) const
    {
        return Friends() + std::to_wstring(dwFriendID) + L"\\" + name;
    }

    CTempDir m_program;
    CViewRecorder m_views;
    stOwnHeads m_own;
    uint8_t m_byHeadType = 0;
    char m_szCurrentHead[65] = {};
    std::vector<std::string> m_added;
    std::vector<std::string> m_sent;
    std::vector<std::wstring> m_folders;
    CScopedSeam<APP_MESSAGEBOX_HOOK> m_boxes{appSetMessageBoxHook, RecordBox};
};
} // namespace

// The rows share one fixture and are not isolated from each other: added names, boxes and the
// current head pile up over the loop and are checked once after it. Changing the order of the rows
// can change those last checks.
TEST_F(UserDefHeadResult, AnswersLeaveTheirFilesInTheRightFolder)
{
    struct stCase {
        const char* pszCase;
        uint8_t byType;
        uint8_t byKind;
        uint32_t dwUserID;
        const char* pszName;
        bool bPacked;
        std::vector<std::wstring> exist;
        std::vector<std::wstring> absent;
        std::vector<std::string> calls;
    };
    // Type 1 is an upload and 2 a download; kind 0 is success. A packed JPEG must end as a .bmp
    // with no .jpg left beside it. The failed row still carries a good picture, so only its kind
    // can be what keeps the files away.
    const stCase cases[] = {
        {"own upload, packed", 1, 0, kOwnID, "up.zip", true, {L"own:up.bmp"}, {L"own:up.jpg"},
         {"reload 1001", "own up.zip preview"}},
        {"own download, plain", 2, 0, kOwnID, "mine.bmp", false, {L"own:mine.bmp"}, {}, {"reload 1001", "page"}},
        {"other user, packed", 2, 0, kFriendID, "his.zip", true, {L"friend:his.bmp"}, {L"friend:his.jpg"},
         {"reload 2002", "friend 2002"}},
        {"other user, plain", 2, 0, kFriendID, "his.bmp", false, {L"friend:his.bmp"}, {}, {"reload 2002", "friend 2002"}},
        {"other user, download failed", 2, 2, kFriendID, "gone.zip", true, {}, {L"friend:gone.bmp", L"friend:gone.jpg"},
         {}},
    };
    for (const stCase& c : cases) {
        // Cleared for each row because the refreshes are compared row by row. m_sent is left
        // alone, since it has to stay empty through the whole loop.
        m_views.calls.clear();
        const std::string data = c.bPacked ? Packed(SmallJpeg()) : SmallJpeg();
        Answer(c.byType, c.byKind, c.dwUserID, c.pszName, data);
        for (const std::wstring& file : c.exist) {
            // The prefix picks the folder and is then cut off: "own:up.bmp" loses 4 characters and
            // "friend:his.bmp" loses 7, leaving up.bmp and his.bmp.
            const bool bOwn = file.compare(0, 4, L"own:") == 0;
            const std::wstring path = bOwn ? Own(file.substr(4)) : Friend(file.substr(7));
            EXPECT_TRUE(Exists(path)) << c.pszCase;
        }
        for (const std::wstring& file : c.absent) {
            const bool bOwn = file.compare(0, 4, L"own:") == 0;
            const std::wstring path = bOwn ? Own(file.substr(4)) : Friend(file.substr(7));
            EXPECT_FALSE(Exists(path)) << c.pszCase;
        }
        EXPECT_EQ(c.calls, m_views.calls) << c.pszCase;
        EXPECT_TRUE(m_sent.empty()) << c.pszCase;
    }
    // The upload made the custom head the current one and said so.
    EXPECT_EQ(1, m_byHeadType);
    // Still the uploaded head although mine.bmp was downloaded after it: a download joins the list
    // of own heads without becoming the current one.
    EXPECT_STREQ("up.zip", m_szCurrentHead);
    EXPECT_EQ((std::vector<std::string>{"up.zip", "mine.bmp"}), m_added);
    // One box for five answers: the upload speaks up, while the downloads, among them the friend's
    // failed one, stay silent.
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ(L"上传自定义头像成功，您的头像已修改。", g_boxes[0]);
}

TEST_F(UserDefHeadResult, APackedOwnHeadArrivingAgainIsNotWrittenAgain)
{
    Answer(2, 0, kOwnID, "again.zip", Packed(SmallJpeg()));
    ASSERT_TRUE(Exists(Own(L"again.bmp")));
    // The second answer brings the same picture, so a rewrite would produce the same bitmap and go
    // unnoticed. Replacing the content with a marker makes any rewrite visible.
    WriteWholeFile(Own(L"again.bmp"), "kept");
    // With type 1 and this name the arriving head is the current one, which is why the list below
    // expects "own again.zip". A head that is not current refreshes the page instead, as mine.bmp
    // does in the first test.
    m_byHeadType = 1;
    strcpy(m_szCurrentHead, "again.zip");
    m_views.calls.clear();
    Answer(2, 0, kOwnID, "again.zip", Packed(SmallJpeg()));
    EXPECT_EQ("kept", ReadWholeFile(Own(L"again.bmp")));
    EXPECT_EQ((std::vector<std::string>{"reload 1001", "own again.zip"}), m_views.calls);
}

// An answer without data, for a head that is not on disk either, leads to a request to the server
// for that file, and nothing is refreshed yet.
TEST_F(UserDefHeadResult, AMissingFileIsAskedForOnce)
{
    Answer(2, 0, kOwnID, "missing.zip", "");
    ASSERT_EQ(1u, m_sent.size());
    const std::string& request = m_sent[0];
    // The 75 bytes are 6 of header, 4 of user id at offset 6 and a 65 byte name field from offset
    // 10 to 74.
    ASSERT_EQ(75u, request.size());
    EXPECT_EQ(3, request[0]);
    EXPECT_EQ(19, request[1]);
    uint32_t dwUserID = 0;
    // Copied out because offset 6 is not aligned for a 32-bit read.
    memcpy(&dwUserID, request.data() + 6, 4);
    EXPECT_EQ(kOwnID, dwUserID);
    EXPECT_EQ("missing.zip", std::string(request.data() + 10));
    // The last byte of the name field; the name before it is padded with zeros.
    EXPECT_EQ('\0', request[74]);
    EXPECT_TRUE(m_views.calls.empty());
}

TEST_F(UserDefHeadResult, AFileWaitingInTheTemporaryFolderBecomesTheBitmap)
{
    // This answer is only a preparation: it fills m_folders and leaves the parent folders in
    // place, which CreateDirectoryW needs because it makes just the last part of a path.
    Answer(2, 0, kOwnID, "probe.bmp", "x");
    ASSERT_TRUE(::CreateDirectoryW(m_folders[1].c_str(), nullptr));
    WriteWholeFile(m_folders[1] + L"wait.jpg", SmallJpeg());
    m_views.calls.clear();
    // Empty data again, but now wait.jpg lies in the temporary folder. It is used in place of a
    // request: the bitmap appears in the own folder, the JPEG is gone and the views are refreshed
    // as for a normal download.
    Answer(2, 0, kOwnID, "wait.zip", "");
    EXPECT_TRUE(m_sent.empty());
    EXPECT_TRUE(Exists(Own(L"wait.bmp")));
    EXPECT_FALSE(Exists(m_folders[1] + L"wait.jpg"));
    EXPECT_EQ((std::vector<std::string>{"reload 1001", "page"}), m_views.calls);
}

// Failed uploads report themselves whether or not the head page is visible, while a failed
// download shows its box only when the page is visible.
TEST_F(UserDefHeadResult, FailuresShowOneBoxOrNone)
{
    struct stCase {
        uint8_t byType;
        uint8_t byKind;
        bool bPageVisible;
        const wchar_t* pszBox;
    };
    const stCase cases[] = {
        {1, 2, false, L"上传自定义头像失败！"},
        {1, 3, false, L"您上传的自定头像已经达到上限，请删除部分自定义头像后再上传!"},
        {2, 2, true, L"自定义头像下载失败！"},
        {2, 2, false, nullptr},
    };
    for (const stCase& c : cases) {
        g_boxes.clear();
        m_views.bPageVisible = c.bPageVisible;
        // The data is a good picture in each row, so a file or refresh found after the loop would
        // mean the failure kind had been ignored.
        Answer(c.byType, c.byKind, kOwnID, "f.zip", Packed(SmallJpeg()));
        if (c.pszBox) {
            ASSERT_EQ(1u, g_boxes.size());
            EXPECT_EQ(c.pszBox, g_boxes[0]);
        } else {
            EXPECT_TRUE(g_boxes.empty());
        }
    }
    EXPECT_FALSE(Exists(Own(L"f.bmp")));
    EXPECT_TRUE(m_views.calls.empty());
}

// Data that does not unpack must leave neither the .jpg nor the .bmp made from it, and must not
// refresh a view. It is tried for a friend and for the own user because their heads go to
// different folders.
TEST_F(UserDefHeadResult, ABrokenStreamLeavesNoFile)
{
    Answer(2, 0, kFriendID, "broken.zip", "not a zlib stream at all");
    Answer(2, 0, kOwnID, "broken.zip", "not a zlib stream at all");
    EXPECT_FALSE(Exists(Friend(L"broken.jpg")));
    EXPECT_FALSE(Exists(Friend(L"broken.bmp")));
    EXPECT_FALSE(Exists(Own(L"broken.jpg")));
    EXPECT_FALSE(Exists(Own(L"broken.bmp")));
    EXPECT_TRUE(m_views.calls.empty());
}

TEST_F(UserDefHeadResult, NamesThatAreNotBareFileNamesAreRefused)
{
    for (const char* pszName : {"..\\evil.bmp", "..\\..\\evil.zip", "sub/evil.bmp", "c:evil.bmp", "con.bmp", "..", "x.exe",
                                "x.bmp.exe", "x.zip.hta", "x.lnk", "zip"}) {
        // The friend's answer carries data and would end in a written file; the own one is empty
        // and would end in a request, as in AMissingFileIsAskedForOnce. A refused name has to stop
        // both.
        Answer(2, 0, kFriendID, pszName, SmallJpeg());
        Answer(2, 0, kOwnID, pszName, "");
    }
    EXPECT_TRUE(m_sent.empty());
    EXPECT_TRUE(m_views.calls.empty());
    for (const wchar_t* pszName : {L"x.exe", L"x.bmp.exe", L"x.zip.hta", L"x.lnk", L"zip"}) {
        EXPECT_FALSE(Exists(Friend(pszName))) << appWideToAnsi(pszName);
        EXPECT_FALSE(Exists(Own(pszName))) << appWideToAnsi(pszName);
    }
    // Where the names with "..\\" would land: from the own folder one step up is users\\1001 and
    // two steps up is users. From a friend's folder, which lies one level deeper, two steps up is
    // users\\1001.
    EXPECT_FALSE(Exists(m_program.File(L"users\\1001\\evil.bmp")));
    EXPECT_FALSE(Exists(m_program.File(L"users\\evil.bmp")));
    EXPECT_FALSE(Exists(m_program.File(L"evil.bmp")));
}

// The limit counts for the bytes as they arrive and for what they unpack to. A refused head leaves
// no file, no half-written one and no refresh.
TEST_F(UserDefHeadResult, AHeadLargerThanAHeadIsRefusedPackedOrPlain)
{
    const size_t nMax = CUserDefHeadResult::kMaxHeadBytes;
    const std::string bomb = ZlibZeros(1ull << 30);
    struct stCase {
        const char* pszCase;
        const char* pszName;
        std::string data;
        const wchar_t* pszLeft;  // the file it leaves, or none
    };
    // The rows sit on both sides of the limit: nMax bytes are kept and nMax + 1 are not. A run of
    // one letter packs to a small fraction of its size, so the packed rows arrive small and pass
    // the limit only while unpacking.
    const stCase cases[] = {
        {"plain, one byte over", "big.bmp", std::string(nMax + 1, 'x'), nullptr},
        {"packed 1 GiB", "bomb.zip", bomb, nullptr},
        {"packed, one byte over", "over.zip", Packed(std::string(nMax + 1, 'x')), nullptr},
        {"plain, at the limit", "full.bmp", std::string(nMax, 'x'), L"full.bmp"},
    };
    for (const stCase& c : cases) {
        for (uint32_t dwUserID : {kFriendID, kOwnID}) {
            m_views.calls.clear();
            Answer(2, 0, dwUserID, c.pszName, c.data);
            const std::wstring name = appAnsiToWide(c.pszName);
            const std::wstring folder = dwUserID == kOwnID ? Own(L"") : Friend(L"");
            // Each name ends in a dot and three letters, so dropping 4 characters gives the stem:
            // "bomb.zip" becomes "bomb.jpg".
            const std::wstring jpeg = folder + name.substr(0, name.size() - 4) + L".jpg";
            // A refused row has no expected name, so the name it was sent under is looked for and
            // must be absent.
            EXPECT_EQ(c.pszLeft != nullptr, Exists(folder + (c.pszLeft ? c.pszLeft : name))) << c.pszCase << " " << dwUserID;
            EXPECT_FALSE(Exists(jpeg)) << c.pszCase << " " << dwUserID;
            EXPECT_FALSE(Exists(jpeg + L".part")) << c.pszCase << " " << dwUserID;
            EXPECT_EQ(c.pszLeft != nullptr, !m_views.calls.empty()) << c.pszCase << " " << dwUserID;
        }
    }
    // The exact size shows that a head at the limit is stored whole and not cut.
    EXPECT_EQ(nMax, ReadWholeFile(Friend(L"full.bmp")).size());
}

// The server names heads for what they show, not for whose they are: two
// friends' pictures of one name are kept apart, and a head kept from
// before in the friends' folder is read until his own arrives.
TEST_F(UserDefHeadResult, TwoFriendsHeadsOfOneNameAreKeptApart)
{
    const uint32_t kOtherID = 3003;
    // Plain data under a .bmp name is stored as it comes, so short texts can serve as pictures
    // that are easy to tell apart.
    Answer(2, 0, kFriendID, "same.bmp", "his picture");
    Answer(2, 0, kOtherID, "same.bmp", "the other's picture");
    EXPECT_EQ("his picture", ReadWholeFile(Friend(L"same.bmp")));
    EXPECT_EQ("the other's picture", ReadWholeFile(Friend(L"same.bmp", kOtherID)));
    EXPECT_EQ(Friend(L"same.bmp"), FriendHeadFile(Friends(), kFriendID, L"same.bmp"));
    EXPECT_EQ(Friend(L"same.bmp", kOtherID), FriendHeadFile(Friends(), kOtherID, L"same.bmp"));

    // Placed directly in the friends' folder, without an id folder. FriendHeadFile falls back to
    // it as long as the friend's own folder has no file of that name.
    WriteWholeFile(Friends() + L"kept.bmp", "from before");
    EXPECT_EQ(Friends() + L"kept.bmp", FriendHeadFile(Friends(), kFriendID, L"kept.bmp"));
    Answer(2, 0, kFriendID, "kept.bmp", "his own now");
    EXPECT_EQ(Friend(L"kept.bmp"), FriendHeadFile(Friends(), kFriendID, L"kept.bmp"));
    // With no file in either place the answer is the path in the friend's own folder, so a
    // returned path does not prove that the file exists.
    EXPECT_EQ(Friend(L"none.bmp"), FriendHeadFile(Friends(), kFriendID, L"none.bmp")) << "where it will come";
}

TEST(UserDefHeadRecord, ReadsTheFieldsAndRefusesShortRecords)
{
    // The fixed part is 81 bytes: type at 6, kind at 7, user id at 8, a 65 byte name field at 12
    // and the data length at 77. The picture follows at 81.
    std::string record(81, '\0');
    record[0] = 3;
    record[1] = 20;
    record[6] = 2;
    record[7] = 0;
    const uint32_t dwUserID = 2002;
    memcpy(&record[8], &dwUserID, 4);
    // Copies 7 characters without a terminator; the zeros the record was filled with end the name.
    memcpy(&record[12], "his.zip", 7);
    const std::string data = "0123456789";
    const uint32_t nLength = static_cast<uint32_t>(data.size());
    memcpy(&record[77], &nLength, 4);
    record += data;

    stUserDefHeadAnswer answer{};
    ASSERT_TRUE(ReadUserDefHeadAnswer(record.data(), record.size(), answer));
    EXPECT_EQ(2, answer.byType);
    EXPECT_EQ(0, answer.byKind);
    EXPECT_EQ(dwUserID, answer.dwUserID);
    EXPECT_EQ("his.zip", answer.fileName);
    EXPECT_EQ(data, std::string(reinterpret_cast<const char*>(answer.pData), answer.nLength));
    // A length beyond the record, and a record cut inside its fixed part.
    EXPECT_FALSE(ReadUserDefHeadAnswer(record.data(), record.size() - 1, answer));
    // 80 bytes is one short of the fixed part, so the length field itself is incomplete and must
    // not be read.
    EXPECT_FALSE(ReadUserDefHeadAnswer(record.data(), 80, answer));
}
