// The voice category's talk requests, answers and ends against recording
// windows: who may ring (black list, ignore mark, friends only), the
// throttle of one caller, the busy answer and the invisible silence; then
// the channel icons the server sends, stored in a real folder (bad names,
// short records, a zlib bomb, a failed conversion keeping the old icon),
// the uploaded icon turned into its bitmap, the system notice's kind and an
// invitation from an unknown inviter.
#include "IM/Managers/ChatWindows.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"
#include "IM/VoiceChannel/Bus/ChannelIconFiles.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/TestNetIO.h"
#include "QuietChannelWindow.h"
#include "RecordingEventLines.h"
#include "Platform/Afx/Afx.h"
#include "Support/DeflateBomb.h"
#include "Support/TempDir.h"
#include "Voice/ChannelFixture.h"
#include "Voice/VoiceManager.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

// Both ids are 32 bits wide on purpose: the invitation test copies kCaller byte for byte into a
// record, so a wider type would change that layout.
const uint32_t kCaller = 7001;
const uint32_t kOtherCaller = 7002;

// Milliseconds, moved only by the tests, so the throttle is checked without waiting. It outlives
// each test, which is why SetUp sets it back.
uint32_t g_dwNowMs = 0;
uint32_t DrivenClock()
{
    return g_dwNowMs;
}

// Each voice call becomes one text line in a shared log, so a test compares kind, arguments and
// order at once. The remaining overrides are inert and leave no trace.
class CRecordingChat : public CPrivateChatDlg2 {
public:
    CWnd* GetChatWnd() override { return nullptr; }
    bool PushMsg(const stChatMessage&) override { return true; }
    void SendGlimmerMsgToSelf() override {}
    CWnd* GetRecordView() override { return nullptr; }
    void ShowFriendInviteToEnterChannel(uint32_t, uint64_t, const std::string&) override {}
    void SetVoiceStatus(int nPage, int nState) override { Log("status " + std::to_string(nPage) + " " + std::to_string(nState)); }
    void AnswerVoiceInvite(int nAnswer) override { Log("answer " + std::to_string(nAnswer)); }
    void ShowVoiceNotify(int nKind) override { Log("notify " + std::to_string(nKind)); }
    void Log(const std::string& line) { m_log.push_back(line); }
    std::vector<std::string> m_log;
};

// The window's notices, in order.
class CNoticeWindow : public CQuietChannelWindow {
public:
    CNoticeWindow() : CQuietChannelWindow(m_lines, nullptr) {}
    void ShowSystemNotice(const std::wstring& chatText) override { m_notices.push_back(chatText); }

    // m_area has to stay declared before m_lines, because members are built in declaration order
    // and m_lines is built from it.
    CRecordingLines m_area;
    CChannelEventLines m_lines{m_area};
    std::vector<std::wstring> m_notices;
};

// Stands in for the windows the parser talks to and records what reaches them. The member tree,
// event lines and panel are null, so these tests run with only the channel window and the private
// chat present.
class CRecordingWindows : public CVoiceEventWindows {
public:
    IChannelWindowEvents* ChannelWindow() override { return &m_window; }
    CChannelMemberTree* MemberTree() override { return nullptr; }
    CChannelEventLines* EventLines() override { return nullptr; }
    IVoicePanelEvents* Panel() override { return nullptr; }
    bool IsInVoiceCall() override { return m_bInCall; }
    void PopPrivateChat(uint32_t dwUserID) override { m_popped.push_back(dwUserID); }
    // Every user id gets the same chat, so its log can't tell whose window was meant; m_popped is
    // where the ids are checked.
    CPrivateChatDlg2* PrivateChat(uint32_t) override { return &m_chat; }
    // Written into the chat's own log rather than a separate list, so its place among the chat's
    // calls can be checked.
    void BringChatForward(CPrivateChatDlg2&) override { m_chat.Log("forward"); }
    void ChannelIconChanged(uint64_t, const std::string& name) override { m_icons.push_back(name); }
    // The prefix keeps the two icon callbacks apart in one vector, so both the fact and the order
    // of the two calls show up in a single comparison.
    void CustomIconDownloaded(uint64_t, const std::string& name) override { m_icons.push_back("dialog " + name); }
    std::wstring ChannelIconFolder() override { return m_folder; }
    void AddSystemMessage(const CSystemMessageManager::SystemMessage& msg) override { m_messages.push_back(msg); }
    // Records the text and answers IDOK at once, so no modal box stops the run.
    int ShowBox(const std::wstring& text, int) override
    {
        m_boxes.push_back(text);
        return IDOK;
    }

    bool m_bInCall = false;
    CNoticeWindow m_window;
    CRecordingChat m_chat;
    std::vector<uint32_t> m_popped;
    std::vector<std::wstring> m_boxes;
    std::vector<std::string> m_icons;
    std::vector<CSystemMessageManager::SystemMessage> m_messages;
    // SetUp points this at the temporary folder; a test may redirect it later to provoke a failed
    // write.
    std::wstring m_folder;
};

class VoiceNoticeEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock singleton may already exist. m_pClock is set only when it is created here, and
        // TearDown removes it only in that case.
        if (!CTimeCounter::GetSingleton())
            m_pClock = Singleton<CTimeCounter>::NewInstance();
        CTimeCounter::SetClockSource(DrivenClock);
        g_dwNowMs = 5000000;
        m_pRelations = Singleton<CRelationManager>::NewInstance();
        m_pVoice = Singleton<CVoiceManager>::NewInstance();
        // The manager sends into the same m_net as the parser, so m_sent holds the traffic of
        // both.
        m_pVoice->m_pNetIO = &m_net;
        m_windows.m_folder = m_folder.Path();
        m_fixture.MainChar().m_state = IMSTATE_ONLINE;
    }
    void TearDown() override
    {
        // The singletons outlive the fixture object, so whatever stayed behind (friends, noted
        // requests, a pointer to this fixture's m_net) would leak into the next test.
        m_pVoice->m_pNetIO = nullptr;
        Singleton<CVoiceManager>::RemoveInstance();
        Singleton<CRelationManager>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        if (m_pClock)
            Singleton<CTimeCounter>::RemoveInstance();
    }
    bool Ring(uint32_t dwCaller) { return m_parser.Parse(VOICEEVT_P2P_TALK_REQUEST, dwCaller, 0); }
    bool RaiseBytes(unsigned nSubId, const std::string& bytes, LPARAM lParam = 0)
    {
        // The event record holds only a pointer and a size, so the bytes are copied into a member
        // first. They stay valid for the whole Parse call and until the next RaiseBytes, even when
        // the caller passed a temporary.
        m_record = bytes;
        m_event = stAppEventRecord{m_record.data(), m_record.size()};
        return m_parser.Parse(nSubId, reinterpret_cast<WPARAM>(&m_event), lParam);
    }
    // 13/191 with the name and the data, its length field nLength.
    static std::string IconRecord(const std::string& name, const std::string& data, uint32_t nLength)
    {
        // The fixed part is 84 bytes: channel id from 6, name from 15 to 79, data length from 80
        // to 83, then the data. The zero fill ends any name shorter than its 65 bytes. nLength is
        // passed apart from the data so that a test can make the two disagree.
        std::string rec(84, '\0');
        rec[0] = 0x0D;
        rec[1] = static_cast<char>(protocol::VOICE_PARA_CHANNEL_ICON_DOWNLOAD);
        memcpy(&rec[6], &kChannelID, sizeof(kChannelID));
        memcpy(&rec[15], name.data(), name.size() < 65 ? name.size() : 65);
        memcpy(&rec[80], &nLength, sizeof(nLength));
        return rec + data;
    }
    static std::string Packed(const std::string& plain)
    {
        // compressBound gives the worst-case size; compress then writes the real size to nOut and
        // the string is cut to it. The result is a bare zlib stream, not a zip archive, even
        // though the tests send it under .zip names.
        std::string out(compressBound(plain.size()), '\0');
        uLongf nOut = out.size();
        compress(reinterpret_cast<Bytef*>(&out[0]), &nOut, reinterpret_cast<const Bytef*>(plain.data()), plain.size());
        out.resize(nOut);
        return out;
    }
    std::string SmallJpeg()
    {
        // Saving needs GDI+, so callers run AfxInitGdiplus first. The picture goes through
        // m_scratch, which keeps the icon folder free of files the parser didn't put there.
        CImage image;
        image.Create(8, 8, 24);
        image.Save(m_scratch.File(L"small.jpg").c_str(), Gdiplus::ImageFormatJPEG);
        return ReadWholeFile(m_scratch.File(L"small.jpg"));
    }
    bool Exists(const wchar_t* pszName) const
    {
        // The name is appended without a separator, so Path() has to end in one. A directory of
        // that name counts as existing too.
        return ::GetFileAttributesW((m_folder.Path() + pszName).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // The talk answers sent, as their answer bytes.
    std::vector<int> Answers() const
    {
        std::vector<int> answers;
        for (const std::string& rec : m_net.m_sent) {
            // m_sent can hold other commands, so a record counts only if both its size and its sub
            // id match. The casts to uint8_t stop a byte above 127 from turning negative.
            if (rec.size() == sizeof(stP2PTalkAnswerCmd) && static_cast<uint8_t>(rec[1]) == protocol::VOICE_PARA_P2P_TALK_ANSWER)
                answers.push_back(static_cast<uint8_t>(rec[10]));
        }
        return answers;
    }

    CTimeCounter* m_pClock = nullptr;
    CChannelFixture m_fixture;
    CRelationManager* m_pRelations = nullptr;
    CVoiceManager* m_pVoice = nullptr;
    CRecordingNetIO m_net;
    CRecordingWindows m_windows;
    // Declared after m_windows and m_net, whose addresses it takes, so it is built after them and
    // destroyed before them.
    CAppCommandParser_Voice m_parser{&m_windows, &m_net};
    CTempDir m_folder, m_scratch;
    std::string m_record;
    stAppEventRecord m_event{};
};

TEST_F(VoiceNoticeEvents, OnlyKnownCallersTheInvitationRulesAdmitRing)
{
    m_pRelations->AddFriend(kCaller, RELATIONGROUPID_SYSTEM_FRIEND, "friends");
    m_pRelations->AddFriend(kOtherCaller, RELATIONGROUPID_SYSTEM_BLACKLIST, "black");
    // Connection id 77 is noted before the refused ring, so that the end of the test can show the
    // refusal dropped it.
    m_pVoice->NoteP2PTalkRequest(kOtherCaller, 77);
    EXPECT_FALSE(Ring(kOtherCaller)) << "black-listed";
    m_pRelations->GetUser(kCaller)->m_blockInvite = 1;
    EXPECT_FALSE(Ring(kCaller)) << "his invitations ignored";
    m_pRelations->GetUser(kCaller)->m_blockInvite = 0;
    m_fixture.MainChar().m_byFriendsOnly = 1;
    EXPECT_FALSE(Ring(8001)) << "a stranger while I take friends only";
    EXPECT_TRUE(m_windows.m_popped.empty());
    EXPECT_TRUE(m_windows.m_chat.m_log.empty());
    EXPECT_TRUE(m_net.m_sent.empty()) << "a refused caller hears nothing";

    EXPECT_TRUE(Ring(kCaller));
    m_fixture.MainChar().m_byFriendsOnly = 0;
    EXPECT_FALSE(Ring(8001)) << "nobody the client knows: a ring alone would open a window for any id";
    // Refusing an unknown id must not leave an entry for it either, or a later ring would find it
    // known.
    EXPECT_EQ(nullptr, m_pRelations->GetUser(8001));
    m_pRelations->AddFriend(8002, RELATIONGROUPID_SYSTEM_STRANGER, "strangers");
    EXPECT_TRUE(Ring(8002)) << "a stranger who spoke to me before";
    EXPECT_EQ((std::vector<uint32_t>{kCaller, 8002}), m_windows.m_popped);
    EXPECT_EQ((std::vector<std::string>{"status 1 1", "status 1 1"}), m_windows.m_chat.m_log) << "the accept page rings";

    // The refused caller's offered connection went with his request.
    m_pVoice->AckP2PTalkRequest(protocol::P2P_TALK_ACCEPTED, kOtherCaller);
    EXPECT_EQ(nullptr, m_pVoice->FindP2PVoiceSession(kOtherCaller));
}

TEST_F(VoiceNoticeEvents, ACallerRingsThreeTimesAMinuteAndDuringACallHearsBusyUnlessIAmInvisible)
{
    m_pRelations->AddFriend(kCaller, RELATIONGROUPID_SYSTEM_FRIEND, "friends");
    m_pRelations->AddFriend(kOtherCaller, RELATIONGROUPID_SYSTEM_FRIEND, "friends");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Ring(kCaller)) << i;
        // The rings fall at 0, 1000 and 2000 ms from the start, which leaves the clock at 3000 for
        // the fourth.
        g_dwNowMs += 1000;
    }
    m_pVoice->NoteP2PTalkRequest(kCaller, 78);
    EXPECT_FALSE(Ring(kCaller)) << "the fourth within the minute";
    m_pVoice->AckP2PTalkRequest(protocol::P2P_TALK_ACCEPTED, kCaller);
    EXPECT_EQ(nullptr, m_pVoice->FindP2PVoiceSession(kCaller)) << "its connection id was dropped";
    // Clears whatever the acknowledgement above may have sent, so the answers counted later come
    // from the rings alone.
    m_net.m_sent.clear();
    EXPECT_TRUE(Ring(kOtherCaller)) << "another caller has his own count";
    // From 3000 the clock moves to kWindowMs + 1000. The ring at 0 is then older than the window,
    // while the one at 2000 is still inside it, so a place is free without the whole count having
    // expired.
    g_dwNowMs += CTalkRequestThrottle::kWindowMs - 2000;
    EXPECT_TRUE(Ring(kCaller)) << "the first left the minute";
    // Three first rings, one from the other caller and one after the window moved; the refused
    // fourth opened nothing.
    EXPECT_EQ(5u, m_windows.m_popped.size());

    m_windows.m_bInCall = true;
    m_windows.m_popped.clear();
    // A full window further on, the throttle can't be what decides the next rings; only the call
    // and the invisible state can.
    g_dwNowMs += CTalkRequestThrottle::kWindowMs;
    // The busy case counts as handled and returns true although no window opens. The invisible
    // case below returns false and adds no second answer.
    EXPECT_TRUE(Ring(kCaller));
    EXPECT_EQ(std::vector<int>{protocol::P2P_TALK_REFUSED}, Answers());
    m_fixture.MainChar().m_state = IMSTATE_INVISIBLE;
    EXPECT_FALSE(Ring(kOtherCaller));
    EXPECT_EQ(1u, Answers().size()) << "invisible, nothing tells him I am here";
    EXPECT_TRUE(m_windows.m_popped.empty());
}

TEST_F(VoiceNoticeEvents, TheAnswerAndTheEndReachThePeersChatWindow)
{
    // The two events carry their arguments in opposite order: the answer has the peer in lParam,
    // the end has him in wParam. The log and the popped id would show a swap.
    EXPECT_TRUE(m_parser.Parse(VOICEEVT_P2P_TALK_ANSWER, protocol::P2P_TALK_DECLINED, kCaller));
    EXPECT_TRUE(m_parser.Parse(VOICEEVT_P2P_TALK_NOTIFY, kCaller, protocol::P2P_TALK_HUNG_UP));
    EXPECT_EQ((std::vector<std::string>{"answer 0", "notify 1", "forward"}), m_windows.m_chat.m_log);
    // Two events but a single pop, so only one of them opens the peer's window.
    EXPECT_EQ(std::vector<uint32_t>{kCaller}, m_windows.m_popped);
}

TEST_F(VoiceNoticeEvents, ChannelIconDataIsStoredOnlyUnderABareNameWithinItsRecordAndItsSize)
{
    ASSERT_TRUE(AfxInitGdiplus());
    const std::string jpeg = SmallJpeg();
    const std::string packed = Packed(jpeg);
    // Data and length are valid in every round, so the name alone can cause the refusal: parent
    // paths, both slashes, a drive prefix, an empty name, a wrong or doubled extension and an
    // extension with no dot.
    for (const char* pszName : {"..\\up.zip", "a/b.zip", "c:x.zip", "", "icon.exe", "icon.zip.scr", "zip"}) {
        EXPECT_FALSE(RaiseBytes(VOICEEVT_CUSTOM_ICON_DATA, IconRecord(pszName, packed, static_cast<uint32_t>(packed.size()))))
            << pszName;
    }
    // 83 bytes, one less than the fixed part, so the length field itself is incomplete.
    EXPECT_FALSE(RaiseBytes(VOICEEVT_CUSTOM_ICON_DATA, IconRecord("short.zip", packed, 0).substr(0, 83))) << "short of its fixed part";
    EXPECT_FALSE(RaiseBytes(VOICEEVT_CUSTOM_ICON_DATA, IconRecord("long.zip", packed, static_cast<uint32_t>(packed.size() + 1))))
        << "its length runs past the record";
    // The packed bytes are few and their length is honest; only the inflated size, one byte over
    // the limit, can refuse it. Neither the picture nor its .part file may remain.
    const std::string bomb = Packed(std::string(CChannelIconFiles::kMaxIconBytes + 1, 'x'));
    EXPECT_FALSE(RaiseBytes(VOICEEVT_CUSTOM_ICON_DATA, IconRecord("bomb.zip", bomb, static_cast<uint32_t>(bomb.size()))));
    EXPECT_FALSE(Exists(L"bomb.jpg"));
    EXPECT_FALSE(Exists(L"bomb.jpg.part"));
    // 1ull << 30 is 1073741824 zero bytes once inflated, far past the limit, where the case above
    // is only one byte past it.
    const std::string gigabyte = ZlibZeros(1ull << 30);
    EXPECT_FALSE(RaiseBytes(VOICEEVT_CUSTOM_ICON_DATA, IconRecord("giant.zip", gigabyte, static_cast<uint32_t>(gigabyte.size()))));
    EXPECT_FALSE(Exists(L"giant.jpg"));
    EXPECT_FALSE(Exists(L"giant.jpg.part"));
    // The limit holds for data that isn't packed as well, again tested one byte over.
    const std::string big(CChannelIconFiles::kMaxIconBytes + 1, 'x');
    EXPECT_FALSE(RaiseBytes(VOICEEVT_CUSTOM_ICON_DATA, IconRecord("big.jpg", big, static_cast<uint32_t>(big.size()))));
    EXPECT_FALSE(Exists(L"big.jpg"));
    for (const wchar_t* pszName : {L"icon.exe", L"icon.zip.scr", L"zip"})
        EXPECT_FALSE(Exists(pszName));
    EXPECT_TRUE(m_windows.m_icons.empty());

    EXPECT_TRUE(RaiseBytes(VOICEEVT_CUSTOM_ICON_DATA, IconRecord("guild.zip", packed, static_cast<uint32_t>(packed.size()))));
    // guild.zip is inflated to guild.jpg and converted to guild.bmp, yet both callbacks get the
    // name as the server sent it.
    EXPECT_TRUE(Exists(L"guild.bmp"));
    EXPECT_FALSE(Exists(L"guild.jpg")) << "the picture goes once its bitmap is saved";
    EXPECT_EQ((std::vector<std::string>{"guild.zip", "dialog guild.zip"}), m_windows.m_icons);
    EXPECT_TRUE(RaiseBytes(VOICEEVT_CUSTOM_ICON_DATA, IconRecord("plain.jpg", jpeg, static_cast<uint32_t>(jpeg.size()))));
    EXPECT_EQ(jpeg, ReadWholeFile(m_folder.File(L"plain.jpg"))) << "plain data is written as it came";
}

TEST_F(VoiceNoticeEvents, ABrokenPictureKeepsTheIconThereWasAndAFolderThatCannotBeWrittenSaysSo)
{
    ASSERT_TRUE(AfxInitGdiplus());
    WriteWholeFile(m_folder.File(L"guild.bmp"), "old icon");
    // Inflates without error but isn't an image, so the failure comes at the conversion, after
    // guild.jpg has been written.
    const std::string broken = Packed("no picture at all");
    EXPECT_FALSE(RaiseBytes(VOICEEVT_CUSTOM_ICON_DATA, IconRecord("guild.zip", broken, static_cast<uint32_t>(broken.size()))));
    EXPECT_EQ("old icon", ReadWholeFile(m_folder.File(L"guild.bmp")));
    EXPECT_TRUE(Exists(L"guild.jpg")) << "kept, since no bitmap replaced it";
    EXPECT_TRUE(m_windows.m_icons.empty());

    // "file" is made an ordinary file, so no path below it can be created and the write must fail
    // whatever rights the user has.
    m_windows.m_folder = m_folder.Path() + L"file\\";
    WriteWholeFile(m_folder.File(L"file"), "a file where the folder should be");
    EXPECT_FALSE(RaiseBytes(VOICEEVT_CUSTOM_ICON_DATA, IconRecord("x.jpg", "abc", 3)));
    // Exactly one box: the failed write reports itself, while the failed conversion before it
    // stayed silent.
    EXPECT_EQ(std::vector<std::wstring>{L"保存文件失败！"}, m_windows.m_boxes);
}

// 13/193: the uploaded picture becomes its bitmap, and goes only once the
// bitmap is saved.
TEST_F(VoiceNoticeEvents, AnUploadedIconIsDeletedOnlyAfterItsBitmapIsSaved)
{
    ASSERT_TRUE(AfxInitGdiplus());
    std::string upload(80, '\0');
    upload[0] = 0x0D;
    upload[1] = static_cast<char>(protocol::VOICE_PARA_CUSTOM_ICON_UPLOADED);
    // The record names the .zip, while the file on disk is the .jpg of the same base name. The
    // copy takes no terminator, since the zero fill supplies it.
    memcpy(&upload[15], "mine.zip", 8);
    WriteWholeFile(m_folder.File(L"mine.jpg"), "no picture");
    EXPECT_FALSE(RaiseBytes(VOICEEVT_CUSTOM_ICON_UPLOADED, upload));
    EXPECT_TRUE(Exists(L"mine.jpg")) << "kept while no bitmap was saved";
    EXPECT_TRUE(m_windows.m_boxes.empty());
    // Only the file's content changes; the same record is raised again, so the picture alone turns
    // the failure into success.
    WriteWholeFile(m_folder.File(L"mine.jpg"), SmallJpeg());
    EXPECT_TRUE(RaiseBytes(VOICEEVT_CUSTOM_ICON_UPLOADED, upload));
    EXPECT_TRUE(Exists(L"mine.bmp"));
    EXPECT_FALSE(Exists(L"mine.jpg"));
    EXPECT_EQ(std::vector<std::wstring>{L"上传公会自定义图标成功，您现在可以把它设置为公会图标了！"}, m_windows.m_boxes);
}

TEST_F(VoiceNoticeEvents, OnlyTheLineKindOfTheSystemNoticeShowsAndAnUnknownInviterIsStoredWithoutText)
{
    // Nine fixed bytes with the kind at 6, then the text in the ANSI code page with no terminator,
    // so its end comes from the record's size.
    std::string notice(9, '\0');
    notice[0] = 0x0D;
    notice += appWideToAnsi(L"今晚维护");
    notice[6] = 2;
    // A kind that isn't shown still counts as handled: Parse returns true and the window gets
    // nothing.
    EXPECT_TRUE(RaiseBytes(VOICEEVT_SYSTEM_NOTICE, notice));
    EXPECT_TRUE(m_windows.m_window.m_notices.empty());
    notice[6] = 3;
    EXPECT_TRUE(RaiseBytes(VOICEEVT_SYSTEM_NOTICE, notice));
    // An ASSERT, because the next line indexes the first notice and would read past an empty
    // vector.
    ASSERT_EQ(1u, m_windows.m_window.m_notices.size());
    // The first 70 characters are a lead-in before the message itself. substr throws if the notice
    // is shorter than that.
    EXPECT_EQ(L"系统公告：今晚维护", m_windows.m_window.m_notices[0].substr(70));

    // Channel id from 6, inviter from 14. The first two bytes stay zero and the record is still
    // handled, as the sub id passed to Parse picks the handler.
    std::string invitation(69, '\0');
    memcpy(&invitation[6], &kChannelID, sizeof(kChannelID));
    memcpy(&invitation[14], &kCaller, sizeof(kCaller));
    EXPECT_TRUE(RaiseBytes(VOICEEVT_INVITATION, invitation));
    ASSERT_EQ(1u, m_windows.m_messages.size());
    EXPECT_EQ(202, m_windows.m_messages[0].type);
    EXPECT_EQ(kCaller, m_windows.m_messages[0].sourceId);
    EXPECT_TRUE(m_windows.m_messages[0].text.empty());
    // The whole record is kept as payload, so the channel and inviter ids stay available even
    // though there is no text.
    EXPECT_EQ(69u, m_windows.m_messages[0].payload.size());
    // The same record raised again now yields a text, because the inviter can be found among the
    // relations.
    m_pRelations->AddFriend(kCaller, RELATIONGROUPID_SYSTEM_FRIEND, "friends");
    EXPECT_TRUE(RaiseBytes(VOICEEVT_INVITATION, invitation));
    ASSERT_EQ(2u, m_windows.m_messages.size());
    EXPECT_NE(std::string::npos, appAnsiToWide(m_windows.m_messages[1].text).find(L"您的好友 ")) << m_windows.m_messages[1].text;
}
} // namespace
