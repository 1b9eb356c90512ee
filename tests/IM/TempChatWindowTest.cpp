// The temporary chat window after a real logon against the scripted server:
// the 4/10 it sends, the checks that come before anything is shown or sent
// (length, send gap, pictures), the add-friend request and its refusals,
// the titles by source, the date of an older received message and the
// history written when the window closes. Time-outs read the driven clock.
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/Chat/Temp/TempChatDlg.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "ChatPictures.h"
#include "IMLib/Net/BBNetWorkIOManager.h"
#include "IMLib/P2P/P2PHost.h"
#include "IMLib/TempFileRig.h"
#include "MainWindowTestBase.h"
#include "SentRecords.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace chatpictures;

// The id is spelled out again further down: 20004 is 0x4E24, which the add-friend test expects as
// the bytes 24 4E 00 00, and the title test expects it in brackets after the name. Change all
// three together.
const uint32_t kStranger = 20004;
const uint32_t kFlock = 5;
const uint32_t kDiscuss = 77;
const uint32_t kFriend = 10003;
// Counted in wide characters, not bytes. The formatting header that precedes the typed text is cut
// off by this number once the text is wide again; its length in bytes may be larger, so
// HeaderBytes measures that.
const size_t kHeaderChars = 70;

// The time stands still unless a test adds to it, so every gap between two sends is exactly what
// the test wrote.
uint32_t g_now = 100000;
uint32_t DrivenClock()
{
    return g_now;
}

// Each test gets a logged-on client from the base class and, on top of it, a history database in
// the temporary directory, a chat manager that makes real temporary chat windows, and three
// people: the user, a stranger known from a flock, and a friend. The helpers type, send and read
// back through the window's own controls.
class TempChat : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // A fatal failure inside the base SetUp only leaves that function. Without this check the
        // lines below would go on with a logon that did not happen.
        if (HasFatalFailure())
            return;
        // The variable is global and keeps what the previous test added, so it is set back before
        // the clock is handed over.
        g_now = 100000;
        CTimeCounter::SetClockSource(DrivenClock);
        // User files go below the temporary directory. The two folders are then made parent first,
        // because CreateDirectoryW makes one level at a time.
        SetUserPathRoot(m_dir.Path());
        ::CreateDirectoryW((m_dir.Path() + L"users").c_str(), nullptr);
        ::CreateDirectoryW((m_dir.Path() + L"users\\" + std::to_wstring(kOwnID)).c_str(), nullptr);
        // m_pTime is set only when this fixture made the manager. TearDown removes it on that
        // condition and leaves one that was already there alone.
        if (!CIMTimeManager::GetSingleton())
            m_pTime = Singleton<CIMTimeManager>::NewInstance();
        // This is a moment in March 2030, so the messages that Received dates to January 2030
        // belong to an earlier day and are shown with their date.
        CIMTimeManager::GetSingleton()->SetServerTime(1900000000);
        // If this fails, SetUp ends with m_pChats still null, and TearDown runs all the same;
        // hence its null check.
        ASSERT_TRUE(g_historyDB.Open(Narrow(m_dir.File(L"IM.db")).c_str()));
        // TearDown does not remove this manager, so a later test in the same process finds it
        // already made.
        if (!CCommonDlgManager::GetSingleton())
            CCommonDlgManager::NewInstance();
        m_pChats = Singleton<CChatManager>::NewInstance();
        // The manager builds its temporary chat windows through this function. Open relies on it
        // when it casts the found window to CTempChatDlg.
        m_pChats->SetTempChatMaker(CTempChatDlg::Make);
        CRelationManager* pRelations = CRelationManager::GetSingleton();
        pRelations->AddFlock(kFlock, Narrow(L"星河小队").c_str());
        pRelations->AddUserToFlock(kFlock, kStranger, 0, Narrow(L"路人甲").c_str(), true);
        // Records where the stranger was met. The window's title and the group and kind in the
        // 4/10 come from this entry, and a later call for the same person replaces it.
        pRelations->AddUserToTempChat(kStranger, kFlock, TEMPCHAT_FROM_FLOCK);
        pRelations->AddFriend(kFriend, 1, "");
    }
    void TearDown() override
    {
        // Closing a window writes its buffered messages to the history, so the windows have to go
        // while the manager and the database are still there.
        if (m_pChats)
            m_pChats->CloseAllChatDlg();
        Singleton<CChatManager>::RemoveInstance();
        g_historyDB.Close();
        if (m_pTime)
            Singleton<CIMTimeManager>::RemoveInstance();
        // Takes the driven clock away again, so that tests of other fixtures do not run on a time
        // that stands still.
        CTimeCounter::SetClockSource(nullptr);
        CMainWindowTestBase::TearDown();
    }
    // Opens the window by way of the manager and lets the messages posted meanwhile run, so the
    // caller gets a window that has settled. The window is not the caller's to delete; after Close
    // the reference must not be used.
    CTempChatDlg& Open(uint32_t dwPeer)
    {
        EXPECT_TRUE(m_pChats->OpenTempChatDlg(dwPeer));
        CTempChatDlg* pDlg = dynamic_cast<CTempChatDlg*>(m_pChats->FindTempChatDlg(dwPeer));
        EXPECT_NE(nullptr, pDlg);
        PumpPending(AfxPreTranslateMessage);
        return *pDlg;
    }
    static void Type(CTempChatDlg& chat, const std::wstring& text)
    {
        // Selecting everything first makes the new text replace the old, including text or
        // pictures that a refused send left in the input.
        chat.m_left.m_richSend.SetSel(0, -1);
        chat.m_left.m_richSend.ReplaceSel(text.c_str());
    }
    static std::wstring Text(CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return static_cast<const wchar_t*>(text);
    }
    static std::wstring Record(CTempChatDlg& chat) { return Text(chat.m_left.m_richChat); }
    static std::wstring Input(CTempChatDlg& chat) { return Text(chat.m_left.m_richSend); }
    static bool Shows(CTempChatDlg& chat, const std::wstring& part) { return Record(chat).find(part) != std::wstring::npos; }
    // Gives the records that went out while SendMsg ran. An empty result means that nothing was
    // sent during the call, not that nothing will follow: a message with a picture leaves later.
    std::vector<std::string> Send(CTempChatDlg& chat)
    {
        return SentDuring([&] { chat.SendMsg(); });
    }
    // Counts the messages held in memory for this user, which are not in the database until the
    // window closes. The user must be known to the relation manager.
    static size_t Buffered(uint32_t dwUserID)
    {
        return CRelationManager::GetSingleton()->GetUser(dwUserID)->m_msgIndex.GetBufferedCount();
    }
    // Reads the database itself, so together with Buffered it shows on which side of the write a
    // message is.
    static size_t Stored(uint32_t dwUserID)
    {
        LocalMsgList list;
        LoadAllLocalMsgRecords(dwUserID, 6, list);
        return list.size();
    }
    static uint16_t TextLength(const std::string& record)
    {
        // The length lies at bytes 14 and 15, low byte first: 8000 is 0x1F40, so 40 1F gives 0x40
        // | 0x1F00. The casts to uint8_t keep a byte of 0x80 or more from becoming a negative
        // number before the shift.
        return static_cast<uint16_t>(static_cast<uint8_t>(record[14]) | (static_cast<uint8_t>(record[15]) << 8));
    }
    // The header's bytes in the system code page, from one message sent.
    size_t HeaderBytes(CTempChatDlg& chat)
    {
        Type(chat, L"x");
        const std::vector<std::string> sent = Send(chat);
        // Moves past the send gap, so the caller can send at once.
        g_now += 1000;
        // The length counts the header, the one byte of "x" and the closing NUL, so two are taken
        // off. Zero stands for a send that failed, which the caller's check against kHeaderChars
        // catches.
        return sent.size() == 1 ? TextLength(sent[0]) - 2 : 0;
    }

    CChatManager* m_pChats = nullptr;
    CIMTimeManager* m_pTime = nullptr;
};

TEST_F(TempChat, A4Slash10CarriesPeerGroupLengthKindAndTheText)
{
    struct Case {
        const char* name;
        uint8_t byKind;
        uint32_t dwGroup;
    };
    const Case kCases[] = {{"flock", TEMPCHAT_FROM_FLOCK, kFlock}, {"discussion group", TEMPCHAT_FROM_DISCUSS, kDiscuss}};
    for (const Case& c : kCases) {
        // Replaces the source before the window opens, so the second round runs with the
        // discussion group although SetUp registered the flock.
        CRelationManager::GetSingleton()->AddUserToTempChat(kStranger, c.dwGroup, c.byKind);
        CTempChatDlg& chat = Open(kStranger);
        Type(chat, L"你好，群友");
        const std::vector<std::string> sent = Send(chat);
        ASSERT_EQ(1u, sent.size()) << c.name;
        const std::string& record = sent[0];
        stTempChatMsgChatUserCmd head;
        ASSERT_GE(record.size(), sizeof(head)) << c.name;
        // Copied rather than cast, because the bytes of a string need not be aligned for the
        // struct. The size was checked just above.
        memcpy(&head, record.data(), sizeof(head));
        EXPECT_EQ(protocol::CHAT_CMD, head.cmd) << c.name;
        EXPECT_EQ(protocol::CHAT_PARA_TEMP_MESSAGE, head.para) << c.name;
        // In an outgoing message the field named for the sender holds the person it is meant for.
        EXPECT_EQ(kStranger, head.dwSenderID) << c.name << ": the peer";
        EXPECT_EQ(c.dwGroup, head.dwGroupID) << c.name;
        EXPECT_EQ(c.byKind, head.byChatType) << c.name;
        // The text begins at byte 17, and wTextLen includes its NUL, so the whole record takes at
        // least 17 + wTextLen bytes.
        ASSERT_GE(record.size(), 17u + head.wTextLen) << c.name;
        const std::string text(record.data() + 17, head.wTextLen - 1);
        // An earlier NUL inside the text would make strlen stop short of the size.
        EXPECT_EQ(strlen(text.c_str()), text.size()) << c.name << ": the length counts the text and its NUL";
        EXPECT_EQ('\0', record[17 + head.wTextLen - 1]) << c.name;
        // The header is skipped after the conversion to wide characters, since 70 counts
        // characters. What remains has to be the typed text and nothing more.
        EXPECT_EQ(L"你好，群友", appAnsiToWide(text, CP_OEMCP).substr(kHeaderChars)) << c.name;
        EXPECT_EQ(Narrow(L"你好，群友"), text.substr(text.size() - Narrow(L"你好，群友").size())) << c.name;
        EXPECT_TRUE(Input(chat).empty()) << c.name;
        EXPECT_TRUE(Shows(chat, L"你好，群友")) << c.name;
        // The echo begins with the user's own name and id; the open bracket after them starts the
        // time, which is left out of the comparison.
        EXPECT_TRUE(Shows(chat, L"晨风(" + std::to_wstring(kOwnID) + L") (")) << c.name;
        ASSERT_EQ(1u, Buffered(kStranger)) << c.name;
        // The buffer keeps the text as it was sent, formatting header included, but without the
        // closing NUL.
        EXPECT_EQ(text, CRelationManager::GetSingleton()->GetUser(kStranger)->m_msgIndex.GetMessages().front().text);
        // Closing empties the buffer and lets the next round build a new window. Otherwise
        // Buffered would be 2 in the second round.
        chat.Close(0);
        g_now += 1000;
    }
}

TEST_F(TempChat, ATooLongTextIsRefusedBeforeItIsShownAndTheGapKeepsTheInput)
{
    CTempChatDlg& chat = Open(kStranger);
    const size_t nHeader = HeaderBytes(chat);
    ASSERT_GE(nHeader, kHeaderChars);
    const size_t nShownBefore = Record(chat).size();
    // The longest text that passes. With a header of 74 bytes, for example, 7925 letters and the
    // NUL make 74 + 7925 + 1 = 8000. Each letter is one byte, so characters and bytes agree here.
    Type(chat, std::wstring(7999 - nHeader, L'a'));
    std::vector<std::string> sent = Send(chat);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(8000, TextLength(sent[0]));
    g_now += 1000;
    const size_t nBuffered = Buffered(kStranger);
    const size_t nShown = Record(chat).size();
    EXPECT_GT(nShown, nShownBefore);
    // One letter more than before, which makes 8001 with header and NUL.
    Type(chat, std::wstring(8000 - nHeader, L'b'));
    {
        // The answer has to be lined up before the send, because the message box holds up SendMsg
        // until someone closes it.
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        EXPECT_TRUE(Send(chat).empty());
        const std::vector<stShownBox> shown = boxes.Shown();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(L"消息太长, 请截短消息。", shown[0].text);
        EXPECT_EQ(L"Vorna提示", shown[0].caption);
    }
    EXPECT_EQ(8000 - nHeader, Input(chat).size()) << "the refused text stays";
    EXPECT_EQ(nShown, Record(chat).size()) << "a refused message is never shown as sent";
    EXPECT_EQ(nBuffered, Buffered(kStranger)) << "nor stored";

    g_now += 1000;
    Type(chat, L"one");
    ASSERT_EQ(1u, Send(chat).size());
    // The gap is 500: at 499 after "one" the send is refused, and one step later the same input
    // goes out. This also shows that the refused attempt did not start the gap anew.
    g_now += 499;
    Type(chat, L"two");
    EXPECT_TRUE(Send(chat).empty());
    EXPECT_EQ(L"two", Input(chat));
    g_now += 1;
    EXPECT_EQ(1u, Send(chat).size());
    EXPECT_TRUE(Input(chat).empty());
}

TEST_F(TempChat, ElevenPicturesAreRefusedWithTheNoticeOfTen)
{
    CTempChatDlg& chat = Open(kStranger);
    Type(chat, L"看图");
    // One more than the ten allowed, each from a file of its own. The red part runs from 0 to 200
    // and so stays within a colour byte.
    for (int i = 0; i < 11; ++i) {
        const std::wstring path = m_dir.File(L"p" + std::to_wstring(i) + L".png");
        ASSERT_TRUE(WritePicture(path, RGB(20 * i, 40, 200)));
        ASSERT_GE(chat.m_left.m_richSend.InsertImage(path.c_str()), 0) << i;
    }
    const size_t nShown = Record(chat).size();
    EXPECT_TRUE(Send(chat).empty());
    // This refusal is written into the chat record as a notice, with the time after the open
    // bracket, and not shown in a message box like the one for length.
    EXPECT_TRUE(Shows(chat, L" 一次发送的图片数量超过10张，请减少数量。 (")) << Narrow(Record(chat));
    // Only the part added since nShown is searched, so that earlier text in the record cannot
    // count.
    EXPECT_FALSE(Record(chat).substr(nShown).find(L"看图") != std::wstring::npos) << "the message is not echoed";
    EXPECT_FALSE(Input(chat).empty());
    EXPECT_EQ(0u, Buffered(kStranger));
}

TEST_F(TempChat, APictureOfAtMostOneMegabyteInAllWaitsForItsUpload)
{
    ::CreateDirectoryW(GetSRImagePath(kOwnID).c_str(), nullptr);
    CTempChatDlg& chat = Open(kStranger);
    const std::wstring over = m_dir.File(L"over.png"), limit = m_dir.File(L"limit.png");
    // The picture is written first and then brought to the wanted size; && keeps that order. One
    // file is a single byte over the limit, the other lies exactly on it.
    ASSERT_TRUE(WritePicture(over, RGB(200, 60, 60)) && SetFileSize(over, CTempChatDlg::kMaxPictureBytes + 1));
    ASSERT_TRUE(WritePicture(limit, RGB(60, 200, 60)) && SetFileSize(limit, CTempChatDlg::kMaxPictureBytes));

    Type(chat, L"太大");
    // Leaves nothing selected, so the picture is added to the typed text and does not take its
    // place.
    chat.m_left.m_richSend.SetSel(-1, -1);
    ASSERT_GE(chat.m_left.m_richSend.InsertImage(over.c_str()), 0);
    size_t nShown = Record(chat).size();
    EXPECT_TRUE(Send(chat).empty());
    EXPECT_NE(std::wstring::npos, Record(chat).find(L" 您发送的图片超过1M，发送失败。 (", nShown));
    EXPECT_EQ(std::wstring::npos, Record(chat).find(L"太大", nShown)) << "the message is not echoed";
    // A picture that is too large is turned away before the message is queued for an upload.
    EXPECT_EQ(0u, chat.m_sendStrategy.GetPendingCount());
    EXPECT_FALSE(Input(chat).empty());

    // Steps past the send gap, so that the next result depends on the picture's size alone.
    g_now += 1000;
    Type(chat, L"正好");
    chat.m_left.m_richSend.SetSel(-1, -1);
    ASSERT_GE(chat.m_left.m_richSend.InsertImage(limit.c_str()), 0);
    // Nothing sent, yet the input is emptied: the message has been taken over and waits as the one
    // pending entry. In the refusal above the input stayed and nothing was pending.
    EXPECT_TRUE(Send(chat).empty()) << "nothing goes out before the upload";
    EXPECT_EQ(1u, chat.m_sendStrategy.GetPendingCount());
    EXPECT_TRUE(Input(chat).empty());
}

TEST_F(TempChat, TheMessageGoesOutOnlyAfterTheServerTookItsPicture)
{
    ::CreateDirectoryW(GetSRImagePath(kOwnID).c_str(), nullptr);
    // The worker's requests pass through the main frame to the connection.
    m_pRig->m_frame.On(WM_IM_SEND_NET_COMMAND, [](WPARAM, LPARAM) {
        // Empties the frame's queue onto the connection. Without this the request for a file
        // server would stay in the queue and the scripted gateway would wait in vain.
        FrameSendQueue::Drain(CClientApplication::GetSingleton()->GetMainFrame(), [](const stNullUserCmd* pCmd, int nLen) {
            CClientNetService::GetSingleton()->NetSendCommand(pCmd, nLen);
        });
        return LRESULT(0);
    });
    // A second server plays the file service. It must be running before the gateway's script is
    // written, because the gateway's reply contains its port.
    CFakeServer files;
    ASSERT_TRUE(files.Start());
    // The gateway expects the question for an upload server, answers with the port, and only then
    // expects the chat message.
    m_gateway.Expect(15, 3)
        .Reply(rig::ServerRet(protocol::TEMPFILE_SERVICE_UPLOAD, protocol::TEMPFILE_SERVER_GIVEN, files.GetPort()))
        .Expect(4, 10);
    bool bUploaded = false;
    // The file server expects the logon and then two 15/10 records before it answers 15/14. The
    // length of 6 is passed because the answer contains NUL bytes that would otherwise end it.
    files.Expect(15, 1)
        .Reply(rig::LogonRet(protocol::TEMPFILE_SERVICE_UPLOAD))
        .Expect(15, 10)
        .Expect(15, 10)
        .Reply(rig::Record("\x0f\x0e\0\0\0\0", 6))
        .Do([&] { bUploaded = true; });

    CTempChatDlg& chat = Open(kStranger);
    const std::wstring path = m_dir.File(L"blue.png");
    ASSERT_TRUE(TypeWithPicture(chat.m_left.m_richSend, L"看这张", path, RGB(40, 80, 220)));
    // The gateway already holds the records of the logon. Their count is remembered so that they
    // can be cut off below.
    const size_t nBefore = m_gateway.Received().size();
    // SendMsg is called directly, since the record is not sent during the call but while the
    // messages are pumped below.
    chat.SendMsg();
    EXPECT_EQ(1u, chat.m_sendStrategy.GetPendingCount());
    ASSERT_TRUE(PumpUntil([&] {
        // The upload has its own connection, whose events are handed out here on each pass. It may
        // not exist yet on the first passes, hence the null check.
        if (CBBNetWorkIOManager* pSecondary = CBBNetWorkIOManager::GetSingleton())
            pSecondary->DispatchAll();
        return chat.m_sendStrategy.GetPendingCount() == 0;
    }));
    EXPECT_TRUE(bUploaded);
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    EXPECT_TRUE(files.WaitDone()) << files.GetError();
    std::vector<std::string> sent = m_gateway.Received();
    sent.erase(sent.begin(), sent.begin() + static_cast<long>(nBefore));
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(15, sent[0][0]) << "the picture's server is asked first";
    ASSERT_EQ(4, sent[1][0]);
    ASSERT_EQ(10, sent[1][1]);
    const std::string text = sent[1].substr(17, TextLength(sent[1]) - 1);
    EXPECT_NE(std::string::npos, text.find(Narrow(L"看这张")));
    const std::vector<std::string> got = files.Received();
    ASSERT_GE(got.size(), 3u);
    // Record 0 is the logon, so record 1 is the first 15/10, and the file name is read from it.
    const stTempFileChunkCmd chunk = rig::As<stTempFileChunkCmd>(got[1]);
    EXPECT_NE(std::string::npos, text.find(FieldText(chunk.szFileName))) << "the message names the uploaded picture";
}

TEST_F(TempChat, AddFriendSendsFiveSlashTenOrSaysWhyNot)
{
    CTempChatDlg& chat = Open(kStranger);
    const std::vector<std::string> sent = SentDuring([&] { chat.OnClickedAddFriendBar(); });
    ASSERT_EQ(1u, sent.size());
    // The id 20004 with its low byte first, then four zero bytes. The length of 8 keeps the zeros,
    // at which a plain literal would end.
    const std::string body("\x24\x4e\x00\x00\x00\x00\x00\x00", 8);
    EXPECT_GE(sent[0].size(), 14u);
    EXPECT_EQ(5, sent[0][0]);
    EXPECT_EQ(10, sent[0][1]);
    EXPECT_EQ(body, sent[0].substr(6, 8)) << "the peer's id and a zero";

    struct Case {
        const char* name;
        uint32_t dwPeer;
        const wchar_t* pszText;
    };
    CRelationManager::GetSingleton()->AddUserToTempChat(kFriend, kFlock, TEMPCHAT_FROM_FLOCK);
    CRelationManager::GetSingleton()->AddUserToTempChat(kOwnID, kFlock, TEMPCHAT_FROM_FLOCK);
    const Case kCases[] = {{"a friend", kFriend, L"对方已经是您的好友，不需要再添加。"},
                           {"oneself", kOwnID, L"不能添加自己为好友。"}};
    for (const Case& c : kCases) {
        CTempChatDlg& other = Open(c.dwPeer);
        // Made anew for each case, so Shown holds only the box of this click.
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        EXPECT_TRUE(SentDuring([&] { other.OnClickedAddFriendBar(); }).empty()) << c.name;
        const std::vector<stShownBox> shown = boxes.Shown();
        ASSERT_EQ(1u, shown.size()) << c.name;
        EXPECT_EQ(c.pszText, shown[0].text) << c.name;
        EXPECT_EQ(L"Vorna提示", shown[0].caption) << c.name;
    }
}

TEST_F(TempChat, TheTitleNamesTheSource)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // Only discussion group 77 and flock 5 have names. Groups 78 and 6 are not added, so their
    // titles fall back to the number.
    pRelations->AddDiscussGroup(kDiscuss, Narrow(L"周末开黑").c_str());
    struct Case {
        const char* name;
        uint8_t byKind;
        uint32_t dwGroup;
        std::wstring title;
    };
    const Case kCases[] = {
        {"known flock", TEMPCHAT_FROM_FLOCK, kFlock, L"群临时会话，来自群：星河小队"},
        {"unknown flock", TEMPCHAT_FROM_FLOCK, 6, L"群临时会话，来自群：6"},
        {"discussion group", TEMPCHAT_FROM_DISCUSS, kDiscuss, L"讨论组临时会话，来自讨论组：周末开黑"},
        {"unknown discussion group", TEMPCHAT_FROM_DISCUSS, 78, L"讨论组临时会话，来自讨论组：78"},
        {"another kind", 2, kFlock, L""},
    };
    for (const Case& c : kCases) {
        pRelations->AddUserToTempChat(kStranger, c.dwGroup, c.byKind);
        CTempChatDlg& chat = Open(kStranger);
        EXPECT_EQ(c.title, chat.GetTitleText()) << c.name;
        EXPECT_EQ(c.title, Text(chat)) << c.name;
        // The next round needs a new window, built after the source has been changed.
        chat.Close(0);
    }
    pRelations->AddUserToTempChat(kStranger, kFlock, TEMPCHAT_FROM_FLOCK);
    // The stranger has no friend entry. The name comes from the flock card given in SetUp,
    // followed by the id.
    EXPECT_EQ(L"路人甲(20004)", Open(kStranger).GetNameText()) << "a member is named by his flock card";
}

// Builds a message as it would arrive: the text carries the formatting header in the system code
// page, and the time is fixed at 03:04:05 on the given day of January 2030, so what is shown does
// not depend on when the test runs.
stChatMessage Received(uint32_t dwSender, uint32_t dwReceiver, const wchar_t* pszText, int nDay)
{
    CHARFORMATW format = {};
    format.cbSize = sizeof(format);
    // In twips, twenty to a point, so this is a 9-point font.
    format.yHeight = 180;
    wcscpy(format.szFaceName, L"宋体");
    stChatMessage msg;
    msg.senderId = dwSender;
    msg.receiverId = dwReceiver;
    msg.text = appWideToAnsi(FormatChatText(format, pszText), CP_OEMCP);
    msg.localTime.year = 2030;
    msg.localTime.month = 1;
    msg.localTime.day = static_cast<uint8_t>(nDay);
    msg.localTime.hour = 3;
    msg.localTime.minute = 4;
    msg.localTime.second = 5;
    return msg;
}

TEST_F(TempChat, AnOlderReceivedMessageCarriesItsDate)
{
    CTempChatDlg& chat = Open(kStranger);
    chat.RecvChatMessage(Received(kStranger, kOwnID, L"早上好", 2));
    // Month and day are shown without a leading zero, the time with one, and two spaces stand
    // between them.
    EXPECT_TRUE(Shows(chat, L"(2030-1-2  03:04:05)")) << Narrow(Record(chat));
    EXPECT_TRUE(Shows(chat, L"早上好"));
}

TEST_F(TempChat, AWindowFromAFlockWithItsMessagesLooksAsItShould)
{
    CTempChatDlg& chat = Open(kStranger);
    chat.RecvChatMessage(Received(kStranger, kOwnID, L"你好，我们在星河小队见过", 2));
    // The user's own id as sender gives a line from the other side of the talk. Both messages have
    // fixed dates, so the picture is the same on each run.
    chat.RecvChatMessage(Received(kOwnID, kStranger, L"是的，晚上一起下副本吧", 3));
    chat.m_left.m_richSend.SetWindowText(L"好的");
    ::SetWindowPos(chat.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    // The window's messages are worked off before and after the forced redraw, so the capture does
    // not catch it half drawn.
    PumpPending(AfxPreTranslateMessage);
    ::RedrawWindow(chat.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending(AfxPreTranslateMessage);
    EXPECT_TRUE(MatchesReference(CaptureWindow(chat.m_hWnd), L"TempChat_flock", {8, 300}));
}

TEST_F(TempChat, ClosingWritesTheBufferedMessages)
{
    CTempChatDlg& chat = Open(kStranger);
    for (int i = 0; i < 9; ++i) {
        // More than the gap of 500, so all nine messages are accepted.
        g_now += 600;
        Type(chat, L"line " + std::to_wstring(i));
        ASSERT_EQ(1u, Send(chat).size());
    }
    EXPECT_EQ(9u, Buffered(kStranger));
    // Nothing reaches the database while the window is open; the nine move there from memory when
    // it closes.
    EXPECT_EQ(0u, Stored(kStranger));
    chat.Close(0);
    EXPECT_EQ(nullptr, m_pChats->FindTempChatDlg(kStranger));
    EXPECT_EQ(0u, Buffered(kStranger));
    EXPECT_EQ(9u, Stored(kStranger));
}
} // namespace
