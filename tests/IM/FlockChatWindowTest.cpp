// The flock chat window after a real logon against the scripted server:
// the 6/8 bytes, the length limit, the send rate on the driven clock, the
// picture rules and the daily allowance, the requests made on opening, the
// queued display, the member notices, the member count of the right pane,
// the announcement, and the cache written when the chat manager closes
// every window at quit.
#include "FreeUI/windowlessre/WyGifProcesser.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/ChatBase/WYIMRichEditBase.h"
#include "IM/ChatBase/WebChatRecordDlg.h"
#include "IM/Flock/Chat/FlockChatMainDlg.h"
#include "IM/Flock/FlockHeadImageManager.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/TempFile/ImageSendFacade.h"
#include "ChatPictures.h"
#include "MainWindowTestBase.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
using namespace chatpictures;

const uint32_t kFlock = 20001;
const uint32_t kCreator = 10001;
const uint32_t kAdmin = 10002;
// SetUp does not put this user into the flock. The tests use it as a sender, or as the one who
// joins and leaves, so it is not among the five members the header test counts.
const uint32_t kMember = 10003;
const uint32_t kOffline1 = 10004;
const uint32_t kOffline2 = 10005;
// Counted in wide characters, not bytes: the format header is cut off after conversion from the
// code page, where a character of the font name may have taken two bytes.
const size_t kHeaderChars = 70;

// Milliseconds, moved only by the tests. Being a global it outlives a test, so SetUp puts it back
// to the same start.
uint32_t g_now = 100000;
uint32_t DrivenClock()
{
    return g_now;
}

// The pictures a user picks here are of one colour.
const COLORREF kPictureColour = RGB(30, 160, 40);

// Faces stay on their first frame, so pictures of them compare.
class CStillClock : public IGifAnimationClock {
public:
    // The endless wait returns when the stop event is set, so no tick ever passes and no second
    // frame is drawn, yet the waiting thread can still be ended.
    bool WaitTick(HANDLE hStop) override { return ::WaitForSingleObject(hStop, INFINITE) == WAIT_OBJECT_0; }
};

// SetUp builds a private world for each test: a driven clock, a user folder and history file under
// the test's own directory, the managers, and a flock of five members. Tests then open the real
// window through the chat manager, act on it, and read back either the records it sent or the text
// it shows.
class FlockChat : public CMainWindowTestBase {
protected:
    // The face library, which start-up loads beside the program: without
    // it no face code can become its picture.
    static void SetUpTestSuite()
    {
        CMainWindowTestBase::SetUpTestSuite();
        wchar_t sz[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
        std::wstring folder = sz;
        // Keeps the trailing backslash: C:\bin\tests.exe gives C:\bin\. With no backslash at all,
        // npos + 1 wraps to 0 and the folder is empty, leaving the bare file name to load.
        folder = folder.substr(0, folder.find_last_of(L'\\') + 1);
        ::LoadLibraryW((folder + L"Smileset.dll").c_str());
    }
    void SetUp() override
    {
        // The suite set-up ignores the result of the load, so a missing library is caught here,
        // before a face test fails for a less obvious reason.
        ASSERT_NE(nullptr, ::GetModuleHandleW(L"Smileset.dll"));
        WyGifProcesser::SetAnimationClock(&m_clock);
        CMainWindowTestBase::SetUp();
        // A failed ASSERT in the base returns from the base function alone. Without this check the
        // rest would run on a half-made application.
        if (HasFatalFailure())
            return;
        g_now = 100000;
        CTimeCounter::SetClockSource(DrivenClock);
        // The folders below are made parent first, because CreateDirectoryW creates just the last
        // level of a path.
        SetUserPathRoot(m_dir.Path());
        ::CreateDirectoryW((m_dir.Path() + L"users").c_str(), nullptr);
        ::CreateDirectoryW((m_dir.Path() + L"users\\" + std::to_wstring(kOwnID)).c_str(), nullptr);
        ::CreateDirectoryW(GetSRImagePath(kOwnID).c_str(), nullptr);
        // m_pTime is set only when the instance is made here, so TearDown removes it only in that
        // case and leaves one made elsewhere alone.
        if (!CIMTimeManager::GetSingleton())
            m_pTime = Singleton<CIMTimeManager>::NewInstance();
        CIMTimeManager::GetSingleton()->SetServerTime(1900000000);
        // The history has to be open before a window is used: opening and queued display read it,
        // and closing writes the cached messages into it.
        ASSERT_TRUE(g_historyDB.Open(Narrow(m_dir.File(L"IM.db")).c_str()));
        if (!CCommonDlgManager::GetSingleton())
            CCommonDlgManager::NewInstance();
        // The member list's pictures, as the application makes them.
        m_pFlockHeads = Singleton<CFlockHeadImageManager>::NewInstance();
        m_pChats = Singleton<CChatManager>::NewInstance();
        // The manager gets the window's maker from outside, so this must come before
        // OpenFlockChatDlg is called.
        m_pChats->SetFlockChatMaker(CFlockChatMainDlg::Make);
        CRelationManager& relations = *CRelationManager::GetSingleton();
        relations.AddFlock(kFlock, Narrow(L"Vorna玩家群").c_str());
        // In these calls state 2 stands for invisible, 6 for online and 1 for offline. The member
        // header test depends on this mix.
        relations.AddUserToFlock(kFlock, kOwnID, 0, "", false)->m_state = 2;
        relations.AddUserToFlock(kFlock, kCreator, FLOCKMASK_CREATOR, "", false)->m_state = 6;
        relations.AddUserToFlock(kFlock, kAdmin, FLOCKMASK_ADMIN, "", false)->m_state = 2;
        relations.AddUserToFlock(kFlock, kOffline1, 0, "", false)->m_state = 1;
        relations.AddUserToFlock(kFlock, kOffline2, 0, "", false)->m_state = 1;
    }
    void TearDown() override
    {
        // The windows go first, while the history and the managers still exist, since closing them
        // flushes their messages to the history. The pointer is null when SetUp stopped early, as
        // gtest runs TearDown even after a fatal failure there.
        if (m_pChats)
            m_pChats->CloseAllChatDlg();
        Singleton<CChatManager>::RemoveInstance();
        if (m_pFlockHeads)
            Singleton<CFlockHeadImageManager>::RemoveInstance();
        g_historyDB.Close();
        if (m_pTime)
            Singleton<CIMTimeManager>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        CMainWindowTestBase::TearDown();
        // Detached after the base tear-down, so the clock stays in place as long as the
        // application does, but before the fixture dies, because m_clock is its member.
        WyGifProcesser::SetAnimationClock(nullptr);
    }
    CFlock& Flock() { return *CRelationManager::GetSingleton()->GetFlock(kFlock); }
    // The manager hands out a more general type, hence the dynamic_cast. ASSERT macros return
    // void, so a function returning a reference has to use EXPECT. The pump at the end lets
    // messages posted during opening be handled before a test looks at the window.
    CFlockChatMainDlg& Open()
    {
        EXPECT_TRUE(m_pChats->OpenFlockChatDlg(kFlock));
        CFlockChatMainDlg* pDlg = dynamic_cast<CFlockChatMainDlg*>(m_pChats->FindFlockChatDlg(kFlock));
        EXPECT_NE(nullptr, pDlg);
        PumpPending(AfxPreTranslateMessage);
        return *pDlg;
    }
    // The window opened, with the records it sent on opening.
    CFlockChatMainDlg& OpenRecording(std::vector<std::string>& sent)
    {
        // A pointer, because a reference could not be bound inside the lambda and carried out of
        // it.
        CFlockChatMainDlg* pDlg = nullptr;
        sent = SentDuring([&] { pDlg = &Open(); });
        return *pDlg;
    }
    static void Type(CFlockChatMainDlg& chat, const std::wstring& text)
    {
        // Selects everything, so the new text replaces what a refused send left in the box instead
        // of being added to it.
        chat.m_left.m_richSend.SetSel(0, -1);
        chat.m_left.m_richSend.ReplaceSel(text.c_str());
    }
    static void AppendPicture(CFlockChatMainDlg& chat, const std::wstring& path)
    {
        // Drops any selection first; otherwise the picture would replace the selected text.
        chat.m_left.m_richSend.SetSel(-1, -1);
        ASSERT_GE(chat.m_left.m_richSend.InsertImage(path.c_str()), 0);
    }
    static std::wstring Text(CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return static_cast<const wchar_t*>(text);
    }
    // The face numbers of the view's embedded objects, in order.
    static std::vector<uint32_t> Faces(CFreeRichEdit& view)
    {
        std::vector<uint32_t> faces;
        // The interface comes with a reference of its own, which the Release at the end gives
        // back.
        IRichEditOle* pOle = view.GetIRichEditOle();
        if (!pOle)
            return faces;
        for (int i = 0; i < pOle->GetObjectCount(); ++i) {
            REOBJECT reobj = {};
            reobj.cbStruct = sizeof(reobj);
            // Without interfaces the call fills in plain data, so there is nothing in reobj to
            // release.
            if (FAILED(pOle->GetObject(i, &reobj, REO_GETOBJ_NO_INTERFACES)))
                continue;
            // The object's dwUser is not the tag itself but leads to it. The tag holds the kind in
            // the bits outside the mask and the number inside it: kChatObjectFace combined with 14
            // is face 14.
            const DWORD dwTag = view.GetOleUserData(reobj.dwUser);
            if ((dwTag & ~kChatObjectNumberMask) == kChatObjectFace)
                faces.push_back(dwTag & kChatObjectNumberMask);
        }
        pOle->Release();
        return faces;
    }
    static std::wstring Record(CFlockChatMainDlg& chat) { return Text(chat.m_left.m_richChat); }
    static std::wstring Input(CFlockChatMainDlg& chat) { return Text(chat.m_left.m_richSend); }
    static bool Shows(CFlockChatMainDlg& chat, const std::wstring& part) { return Record(chat).find(part) != std::wstring::npos; }
    static size_t Count(const std::wstring& text, const std::wstring& part)
    {
        size_t n = 0;
        // Moves on by one character, so overlapping matches count too: "aa" is found twice in
        // "aaa".
        for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    // The records of one kind sent while the window sends.
    std::vector<std::string> Send(CFlockChatMainDlg& chat, uint8_t para = protocol::GROUPUSER_PARA_CHAT)
    {
        return Only(SentDuring([&] { chat.SendMsg(); }), para);
    }
    static std::vector<std::string> Only(const std::vector<std::string>& records, uint8_t para)
    {
        std::vector<std::string> kept;
        for (const std::string& record : records) {
            // The first byte is the command and the second the kind within it, so a record must
            // have at least two bytes. The casts matter because char may be signed, and a value
            // above 127 would then compare as negative.
            if (static_cast<uint8_t>(record[0]) == protocol::GROUPUSER_CMD && static_cast<uint8_t>(record[1]) == para)
                kept.push_back(record);
        }
        return kept;
    }
    static uint16_t Word(const std::string& record, size_t at)
    {
        // Low byte first: 0x40 0x1F gives 0x1F40, which is 8000. Both bytes must lie inside the
        // record.
        return static_cast<uint16_t>(static_cast<uint8_t>(record[at]) | (static_cast<uint8_t>(record[at + 1]) << 8));
    }
    static uint32_t Dword(const std::string& record, size_t at)
    {
        uint32_t value = 0;
        // Copied rather than read through a cast pointer, since the fields stand at offsets such
        // as 6 that are not aligned for a 32-bit value.
        memcpy(&value, record.data() + at, sizeof(value));
        return value;
    }
    // Builds a message as it would arrive, with the format header in front of the text. pszText is
    // read as CP_OEMCP bytes, so callers pass plain ASCII or the result of Narrow(). The key stays
    // unset until the message index takes the message.
    static stChatMessage Message(uint32_t dwSender, const char* pszText)
    {
        stChatMessage msg;
        msg.senderId = dwSender;
        // As the parser names a member who has neither card nor nickname.
        msg.senderName = std::to_string(dwSender);
        msg.receiverId = kFlock;
        CHARFORMATW format = {};
        format.cbSize = sizeof(format);
        // Rich edit heights are in twips, 20 to a point, so 180 is 9 points.
        format.yHeight = 180;
        wcscpy(format.szFaceName, L"宋体");
        msg.text = appWideToAnsi(FormatChatText(format, appAnsiToWide(pszText, CP_OEMCP)), CP_OEMCP);
        msg.localTime.year = 2030;
        msg.localTime.month = 1;
        msg.localTime.day = 2;
        msg.localTime.hour = 3;
        return msg;
    }
    static size_t Stored()
    {
        // Reads back from the history, not from the cache. The 7 has to be the same value the
        // tests give to LoadMsgIndexInfo and FlushMsgCacheToLocalDB.
        LocalMsgList list;
        LoadAllLocalMsgRecords(kFlock, 7, list);
        return list.size();
    }

    CChatManager* m_pChats = nullptr;
    CStillClock m_clock;
    CIMTimeManager* m_pTime = nullptr;
    CFlockHeadImageManager* m_pFlockHeads = nullptr;
};

TEST_F(FlockChat, OpeningAsksForTheFlockDataAndTodaysPictureCount)
{
    std::vector<std::string> sent;
    CFlockChatMainDlg& chat = OpenRecording(sent);
    const std::vector<std::string> data = Only(sent, protocol::GROUPUSER_PARA_REQUEST_FLOCK_DATA_27);
    ASSERT_EQ(1u, data.size());
    // Frames pad records to whole cipher blocks.
    ASSERT_GE(data[0].size(), 10u);
    EXPECT_EQ(kFlock, Dword(data[0], 6));
    const std::vector<std::string> count = Only(sent, protocol::GROUPUSER_PARA_FORWARD_91);
    ASSERT_EQ(1u, count.size());
    // 13 bytes are the least that hold the flock number at 6, the word at 10 and the byte at 12,
    // so the reads below stay inside the record.
    ASSERT_GE(count[0].size(), 13u);
    EXPECT_EQ(kFlock, Dword(count[0], 6));
    EXPECT_EQ(0, Word(count[0], 10));
    EXPECT_EQ(0, count[0][12]) << "a query, not a count";
    EXPECT_EQ(L"Vorna玩家群", chat.GetTitleText());
    EXPECT_EQ(L"Vorna玩家群", Text(chat));
}

TEST_F(FlockChat, AChineseTextGoesOutAs6Slash8AndTheLengthLimitHolds)
{
    CFlockChatMainDlg& chat = Open();
    Type(chat, L"大家好，Vorna");
    const std::vector<std::string> sent = Send(chat);
    ASSERT_EQ(1u, sent.size());
    const std::string& record = sent[0];
    const std::string body = Narrow(L"大家好，Vorna");
    EXPECT_EQ(kFlock, Dword(record, 6));
    EXPECT_EQ(kOwnID, Dword(record, 10));
    // The record carries the flock at 6, the sender at 10, the text length at 14 and the text from
    // 16.
    const uint16_t wLength = Word(record, 14);
    ASSERT_GE(record.size(), 16u + wLength);
    const std::string text(record.data() + 16, wLength - 1);
    EXPECT_EQ('\0', record[16 + wLength - 1]) << "the length counts the NUL";
    // Equal lengths show there is no NUL inside the text, which would cut it short for a reader
    // that stops at the first one.
    EXPECT_EQ(strlen(text.c_str()), text.size());
    EXPECT_EQ(body, text.substr(text.size() - body.size()));
    EXPECT_EQ(L"大家好，Vorna", appAnsiToWide(text, CP_OEMCP).substr(kHeaderChars));
    // Measured from a real send, so the limit below does not depend on how many bytes the header
    // takes in this code page.
    const size_t nHeaderBytes = text.size() - body.size();
    EXPECT_TRUE(Input(chat).empty());
    EXPECT_TRUE(Shows(chat, L"大家好，Vorna"));
    EXPECT_TRUE(Shows(chat, std::to_wstring(kOwnID) + L") ("));
    ASSERT_EQ(1u, Flock().m_msgIndex.GetBufferedCount());
    // The user's own message enters the flock's cache exactly as it was sent, header included.
    EXPECT_EQ(text, Flock().m_msgIndex.GetMessages().front().text);

    // 7999 bytes with the header are sent, 8000 refused and kept.
    g_now += 5000;
    // The header's bytes plus this filler make 7999, and the closing NUL brings the length word to
    // 8000. The clock moved by 5000 ms first, so the send rate cannot be what refuses a message
    // here.
    Type(chat, std::wstring(7999 - nHeaderBytes, L'a'));
    const std::vector<std::string> longest = Send(chat);
    ASSERT_EQ(1u, longest.size());
    EXPECT_EQ(8000, Word(longest[0], 14));
    g_now += 5000;
    Type(chat, std::wstring(8000 - nHeaderBytes, L'a'));
    EXPECT_TRUE(Send(chat).empty());
    EXPECT_TRUE(Shows(chat, L" 消息太长, 请截短消息。"));
    EXPECT_EQ(8000 - nHeaderBytes, Input(chat).size());

    // The header alone sends nothing and shows nothing.
    g_now += 5000;
    Type(chat, L"");
    const std::wstring before = Record(chat);
    EXPECT_TRUE(Send(chat).empty());
    EXPECT_EQ(before, Record(chat));
}

// The sender's line stands 100 twips in, the message under it 325, for a
// received message and for the user's own.
TEST_F(FlockChat, AMessageBodyStandsFurtherInThanItsSendersLine)
{
    CFlockChatMainDlg& chat = Open();
    chat.RecvChatMessage(Message(kMember, Narrow(L"我来了").c_str()));
    Type(chat, L"欢迎你");
    ASSERT_EQ(1u, Send(chat).size());
    CWYIMShowRichEdit& view = chat.m_left.m_richChat;
    // Puts an empty selection at the found text and asks for the format of the paragraph around
    // it. The search takes the first match, so the part must not occur earlier in the view.
    const auto indentAt = [&](const std::wstring& part) {
        const size_t at = Record(chat).find(part);
        EXPECT_NE(std::wstring::npos, at) << appWideToAnsi(part, CP_OEMCP);
        view.SetSel(static_cast<long>(at), static_cast<long>(at));
        PARAFORMAT2 pf = {};
        pf.cbSize = sizeof(pf);
        view.SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
        return pf.dxStartIndent;
    };
    EXPECT_EQ(100, indentAt(std::to_wstring(kMember) + L"("));
    EXPECT_EQ(325, indentAt(L"我来了"));
    EXPECT_EQ(100, indentAt(std::to_wstring(kOwnID) + L") ("));
    EXPECT_EQ(325, indentAt(L"欢迎你"));
}

TEST_F(FlockChat, SevenSendsInThreeSecondsThenTwoSecondsOfSilence)
{
    // The seven sends fall at 100100 to 100700 and the eighth at 100800, inside the three seconds.
    // The block counts from that refusal: at 102799 it still holds, at 102800 it is over.
    CFlockChatMainDlg& chat = Open();
    for (int i = 0; i < 7; ++i) {
        g_now += 100;
        Type(chat, L"m" + std::to_wstring(i));
        ASSERT_EQ(1u, Send(chat).size()) << i;
    }
    g_now += 100;
    Type(chat, L"eighth");
    EXPECT_TRUE(Send(chat).empty());
    EXPECT_EQ(1u, Count(Record(chat), L" 太快了吧，请休息一会儿。"));
    EXPECT_EQ(L"eighth", Input(chat)) << "a refused message stays in the input box";
    // Blocked for 2 s: dropped without a notice.
    g_now += 1999;
    // The refused text is still in the box, so this is a real attempt to send; the unchanged count
    // of notices shows it was dropped silently.
    EXPECT_TRUE(Send(chat).empty());
    EXPECT_EQ(1u, Count(Record(chat), L" 太快了吧，请休息一会儿。"));
    // Then a new window of seven.
    g_now += 1;
    // The clock stands still here, so all seven share one instant and use up the new window at
    // once.
    for (int i = 0; i < 7; ++i) {
        Type(chat, L"n" + std::to_wstring(i));
        ASSERT_EQ(1u, Send(chat).size()) << i;
    }
    // A window that ran out starts afresh.
    g_now += CFlockChatMainDlg::kSendWindowMs;
    Type(chat, L"later");
    EXPECT_EQ(1u, Send(chat).size());
}

TEST_F(FlockChat, PicturesFollowTheFlocksRuleTheCountAndTheDailyAllowance)
{
    // Both files have the same colour but different sizes, so they are two distinct pictures, not
    // one inserted twice.
    const std::wstring picture = m_dir.File(L"green.png"), other = m_dir.File(L"wide.png");
    ASSERT_TRUE(WritePicture(picture, kPictureColour, 8));
    ASSERT_TRUE(WritePicture(other, kPictureColour, 12));
    CFlockChatMainDlg& chat = Open();

    // The flock refuses pictures: 533, and a text alone still goes.
    Flock().m_flag = 0;
    Type(chat, L"看图");
    AppendPicture(chat, picture);
    std::vector<std::string> sent = SentDuring([&] { chat.SendMsg(); });
    // The whole message is held back: the text beside the picture does not go out alone.
    EXPECT_TRUE(Only(sent, protocol::GROUPUSER_PARA_CHAT).empty());
    EXPECT_TRUE(Shows(chat, L" 该群不允许发送图片，发送失败。("));
    Type(chat, L"只有字");
    EXPECT_EQ(1u, Send(chat).size());
    Flock().m_flag = 1;

    // Two pictures: 534 naming one.
    g_now += 5000;
    Type(chat, L"两张");
    AppendPicture(chat, picture);
    AppendPicture(chat, other);
    EXPECT_TRUE(SentDuring([&] { chat.SendMsg(); }).empty());
    EXPECT_TRUE(Shows(chat, L" 一次发送的图片数量超过1张，请减少数量。 ("));

    // One counted picture goes to the strategy, and 6/91 counts it.
    g_now += 5000;
    Type(chat, L"一张");
    AppendPicture(chat, picture);
    sent = SentDuring([&] { chat.SendMsg(); });
    EXPECT_EQ(1u, chat.m_sendStrategy.GetPendingCount()) << "the record waits for its upload";
    std::vector<std::string> counted = Only(sent, protocol::GROUPUSER_PARA_FORWARD_91);
    ASSERT_EQ(1u, counted.size());
    // The byte at 12 tells a count from a query: 1 here, 0 in the request made on opening.
    EXPECT_EQ(1, counted[0][12]);
    EXPECT_TRUE(Input(chat).empty());

    // With 19 of 20 used, a counted picture is refused, an own custom face is not.
    chat.SetTodayPictureCount(19);
    EXPECT_TRUE(chat.IsDayTimerArmed());
    g_now += 5000;
    Type(chat, L"再一张");
    AppendPicture(chat, other);
    sent = SentDuring([&] { chat.SendMsg(); });
    EXPECT_TRUE(Only(sent, protocol::GROUPUSER_PARA_FORWARD_91).empty());
    EXPECT_TRUE(Shows(chat, L"您今日的图片发送数量已达上限，图片发送失败。("));
    EXPECT_EQ(1u, chat.m_sendStrategy.GetPendingCount());
    std::vector<CWYIMSendRichEdit::stSendImageInfo> pictures;
    // The refused message is still in the input box, so its picture can be read back from there.
    // The file name after the last backslash is registered as the user's own face, and the same
    // message is then sent again unchanged.
    chat.m_left.m_richSend.GetSendUBB(&pictures);
    ASSERT_EQ(1u, pictures.size());
    const std::wstring faceName = pictures[0].strPath.substr(pictures[0].strPath.find_last_of(L'\\') + 1);
    ASSERT_EQ(USERFACE_ADD_OK, Me().AddUserFace(Narrow(faceName).c_str(), "", 0));
    g_now += 5000;
    sent = SentDuring([&] { chat.SendMsg(); });
    // One record from the earlier send is still waiting, and this one makes two.
    EXPECT_EQ(2u, chat.m_sendStrategy.GetPendingCount()) << "an own custom face is sent";
    EXPECT_TRUE(Only(sent, protocol::GROUPUSER_PARA_FORWARD_91).empty()) << "and not counted";

    // The server clock's midnight gives the day back.
    stIMDateTime evening;
    evening.hour = 23;
    evening.minute = 59;
    evening.second = 30;
    // From 23:59:30 to midnight is 30 seconds, or 30000 ms.
    EXPECT_EQ(30000u, CFlockChatMainDlg::MsUntilMidnight(evening));
    // Sent directly to the window, so the test need not wait for a real timer to run out.
    chat.SendMessage(WM_TIMER, CFlockChatMainDlg::TIMER_DAY);
    EXPECT_EQ(0u, chat.GetTodayPictureCount());
    EXPECT_FALSE(chat.IsDayTimerArmed());
}

TEST_F(FlockChat, QueuedNumbersShowOnceInAscendingOrder)
{
    CFlock& flock = Flock();
    LoadMsgIndexInfo(kFlock, 7);
    flock.m_msgIndex.AddMsg(Message(kMember, "stored first"));
    // AddMsg gives the number, so it is read back from the newest cached message.
    const uint32_t dwFirst = flock.m_msgIndex.GetMessages().back().key;
    // Moves the first message out of the cache into the history. That is why front() below is the
    // second message and not this one.
    FlushMsgCacheToLocalDB(kFlock, 7);
    flock.m_msgIndex.AddMsg(Message(kCreator, "cached second"));
    flock.m_msgIndex.AddMsg(Message(kAdmin, "cached third"));
    const uint32_t dwSecond = flock.m_msgIndex.GetMessages().front().key, dwThird = flock.m_msgIndex.GetMessages().back().key;
    CFlockChatMainDlg& chat = Open();
    // Puts the window into its queued mode, where PushMsg returns false and keeps the number for
    // later instead of showing the message.
    chat.SendMessage(WM_CHAT_SHOW_PENDING);
    EXPECT_FALSE(chat.IsShowingAtOnce());
    EXPECT_FALSE(chat.PushMsg(flock.m_msgIndex.GetMessages().back()));
    // Queued as third, 9999, second, first, to prove the sorting. 9999 is in neither the cache nor
    // the history; it must be passed over without holding up the rest.
    chat.QueueMsg(dwThird);
    chat.QueueMsg(9999);
    chat.QueueMsg(dwSecond);
    chat.QueueMsg(dwFirst);
    EXPECT_FALSE(Shows(chat, L"cached third"));
    // The queue is worked off while messages are pumped, and the window returns to showing at once
    // when it is empty.
    ASSERT_TRUE(logontest::Pump([&] { return chat.IsShowingAtOnce(); }));
    const std::wstring shown = Record(chat);
    const size_t nFirst = shown.find(L"stored first"), nSecond = shown.find(L"cached second"),
                 nThird = shown.find(L"cached third");
    ASSERT_NE(std::wstring::npos, nFirst) << "a number only in the history is read from it";
    ASSERT_NE(std::wstring::npos, nSecond);
    ASSERT_NE(std::wstring::npos, nThird);
    EXPECT_LT(nFirst, nSecond);
    EXPECT_LT(nSecond, nThird);
    EXPECT_EQ(1u, Count(shown, L"cached third")) << "queued twice, shown once";
    EXPECT_TRUE(chat.GetPendingMsgs().empty());
    EXPECT_TRUE(chat.PushMsg(Message(kMember, "at once")));
    EXPECT_TRUE(Shows(chat, L"at once"));
}

TEST_F(FlockChat, MemberNoticesTellManagersActsOnly)
{
    CFlockChatMainDlg& chat = Open();
    struct Case {
        const char* name;
        std::function<void()> act;
        std::wstring expected;
    };
    // None of these users has a card or nickname, so the notices name them by their numbers.
    const std::wstring u = std::to_wstring(kMember), c = std::to_wstring(kCreator), a = std::to_wstring(kAdmin);
    const Case kCases[] = {
        {"invited by the creator", [&] { chat.AddUser(kMember, true, kCreator); }, L" 用户" + u + L"已被管理员" + c + L"邀请加入本群。("},
        {"joined", [&] { chat.AddUser(kMember, false, 0); }, L" 用户" + u + L"已经加入本群。("},
        {"removed by an administrator", [&] { chat.RemoveUser(kMember, true, kAdmin); }, L" 用户" + u + L"已被管理员" + a + L"移出本群。("},
        {"left", [&] { chat.RemoveUser(kMember, false, 0); }, L" 用户" + u + L"已经退出群。("},
        {"became administrator", [&] { chat.OnUserChange(kMember, CFlockChatMainDlg::USER_BECAME_ADMIN); }, L" 用户" + u + L"已成为本群的管理员。("},
        {"became creator", [&] { chat.OnUserChange(kMember, CFlockChatMainDlg::USER_BECAME_CREATOR); }, L" 用户" + u + L"已成为本群的群主。("},
        {"lost the role", [&] { chat.OnUserChange(kMember, CFlockChatMainDlg::USER_ADMIN_REMOVED); }, L" 用户" + u + L"被取消本群的管理员身份。("},
    };
    // The lines pile up in one view and Shows searches all of it, so each expected text must be
    // unlike the others; otherwise an earlier case could satisfy a later one.
    for (const Case& item : kCases) {
        item.act();
        EXPECT_TRUE(Shows(chat, item.expected)) << item.name;
    }
    // An operator who manages nothing: the line carries no text.
    const std::wstring before = Record(chat);
    chat.RemoveUser(kOffline1, true, kOffline2);
    chat.AddUser(kOffline2, true, kOffline1);
    const std::wstring after = Record(chat);
    EXPECT_EQ(std::wstring::npos, after.find(L"移出本群", before.size()));
    EXPECT_EQ(std::wstring::npos, after.find(L"邀请加入本群", before.size()));
    chat.SetEnableSendPic(kAdmin, false);
    EXPECT_TRUE(Shows(chat, L"管理员("));
    EXPECT_TRUE(Shows(chat, L")将该群设置为：不允许该群发图片。"));
}

TEST_F(FlockChat, TheMemberHeaderCountsOnlineMembersAndTheOwnInvisibleUser)
{
    CFlockChatMainDlg& chat = Open();
    // Own invisible, the administrator invisible, two offline, the creator online.
    EXPECT_EQ(L" 成员列表(2/5)", chat.m_right.m_members.GetHeaderText());
    EXPECT_EQ(5, chat.m_right.m_members.m_userList.GetItemCount());
    // A member gone from the model leaves the list at the next count.
    CRelationManager::GetSingleton()->DelUserFromFlock(kOffline1, kFlock);
    // Removing a member from the model does not touch the list by itself; this call brings the two
    // together.
    chat.m_right.UpdateUserOnlineStatus();
    EXPECT_EQ(L" 成员列表(2/4)", chat.m_right.m_members.GetHeaderText());
    EXPECT_EQ(4, chat.m_right.m_members.m_userList.GetItemCount());
}

TEST_F(FlockChat, TheAnnouncementShowsItsFirst128CharactersWithFaces)
{
    CFlockChatMainDlg& chat = Open();
    std::wstring text = L"公告";
    while (text.size() < 130)
        text += static_cast<wchar_t>(L'a' + text.size() % 26);
    chat.SetAnnouncement(Narrow(text).c_str());
    EXPECT_EQ(text.substr(0, 128), Text(chat.m_right.m_announcement));
    chat.SetAnnouncement("");
    EXPECT_EQ(L"", Text(chat.m_right.m_announcement));
    // A face code becomes its picture, as in chat.
    chat.SetAnnouncement(Narrow(L"欢迎【/5】").c_str());
    const std::wstring shown = Text(chat.m_right.m_announcement);
    EXPECT_EQ(0u, shown.find(L"欢迎"));
    EXPECT_EQ(std::wstring::npos, shown.find(L"【/5】"));
    // With braces this is a list holding the single number 5, not five zeros.
    EXPECT_EQ(std::vector<uint32_t>{5}, Faces(chat.m_right.m_announcement));
    chat.SetAnnouncement(Narrow(L"周末晚上八点一起开黑【/14】").c_str());
    EXPECT_EQ(std::vector<uint32_t>{14}, Faces(chat.m_right.m_announcement));
}

TEST_F(FlockChat, AReceivedFaceCodeShowsAsItsFace)
{
    CFlockChatMainDlg& chat = Open();
    chat.RecvChatMessage(Message(kCreator, Narrow(L"晚上好【/14】【/5】").c_str()));
    EXPECT_TRUE(Shows(chat, L"晚上好"));
    EXPECT_FALSE(Shows(chat, L"【/14】"));
    // After the notice icons of the view and of the sender's line, the
    // message's two faces.
    std::vector<uint32_t> faces = Faces(chat.m_left.m_richChat);
    ASSERT_GE(faces.size(), 2u);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ((std::vector<uint32_t>{14, 5}), std::vector<uint32_t>(faces.end() - 2, faces.end()));
    faces.resize(faces.size() - 2);
    for (uint32_t nIcon : faces)
        EXPECT_GE(nIcon, 2050u);
}

TEST_F(FlockChat, ClosingEveryWindowAtQuitWritesTheCachedMessages)
{
    CFlockChatMainDlg& chat = Open();
    for (int i = 0; i < 9; ++i) {
        // Steps of 5000 ms keep the nine sends clear of the rate limit.
        g_now += 5000;
        Type(chat, L"line " + std::to_wstring(i));
        ASSERT_EQ(1u, Send(chat).size()) << i;
    }
    EXPECT_EQ(9u, Flock().m_msgIndex.GetBufferedCount());
    EXPECT_EQ(0u, Stored());
    // This destroys the window, so chat must not be used below. TearDown calls the same function
    // again, which then finds no window left.
    m_pChats->CloseAllChatDlg();
    EXPECT_EQ(nullptr, m_pChats->FindFlockChatDlg(kFlock));
    EXPECT_EQ(0u, Flock().m_msgIndex.GetBufferedCount());
    EXPECT_EQ(9u, Stored());
}

TEST_F(FlockChat, TheRecordsViewWidensTheWindowBy160)
{
    CFlockChatMainDlg& chat = Open();
    CRect before;
    chat.GetWindowRect(&before);
    // Swaps the member list for the records view, and the second call swaps back. The window must
    // return to exactly its old width, or it would creep wider with repeated use.
    chat.m_right.ToggleChatRecordView();
    ASSERT_TRUE(chat.m_right.IsRecordsShown());
    CRect during;
    chat.GetWindowRect(&during);
    EXPECT_EQ(before.Width() + 160, during.Width());
    EXPECT_EQ(350, chat.m_right.GetPaneWidth());
    EXPECT_FALSE(chat.m_right.m_members.IsWindowVisible());
    chat.m_right.ToggleChatRecordView();
    CRect after;
    chat.GetWindowRect(&after);
    EXPECT_EQ(before.Width(), after.Width());
    EXPECT_TRUE(chat.m_right.m_members.IsWindowVisible());
}

// A member's picture that never arrives: the window hands the failure to
// its record view, which gives up every place of that picture.
TEST_F(FlockChat, AReceivedPictureThatFailsIsGivenUp)
{
    CFlockChatMainDlg& chat = Open();
    const std::wstring name = L"0123456789abcdef0123456789abcdef.img";
    chat.RecvChatMessage(Message(kCreator, Narrow(L"看【i" + name + L"?5】").c_str()));
    ASSERT_EQ(1u, chat.m_left.m_richChat.WaitingImages().size());
    // SendMessage returns after the handler has run, so the pointer to the local name stays valid
    // for as long as it is needed.
    chat.SendMessage(WM_IM_WAIT_IMAGE_FAIL, 0, reinterpret_cast<LPARAM>(name.c_str()));
    EXPECT_TRUE(chat.m_left.m_richChat.WaitingImages().empty());
}

// The records viewer posts its Alt+S and Alt+C to the top-level window,
// as a user presses them in its page edit.
TEST_F(FlockChat, AltSAndAltCInTheRecordsViewSendAndClose)
{
    CFlockChatMainDlg& chat = Open();
    // Bit 29 of the posted key's lParam is the flag Windows sets while Alt is held. The first pump
    // runs the pre-translation in which the viewer catches the key; the second delivers what it
    // posted to the chat window.
    const auto altKey = [&](wchar_t key) {
        CWebChatRecordDlg* pRecords = chat.m_right.GetRecords();
        ASSERT_NE(nullptr, pRecords);
        pRecords->m_edtPage.SetFocus();
        ::PostMessageW(pRecords->m_edtPage.m_hWnd, WM_SYSKEYDOWN, key, 1 << 29);
        PumpPending(AfxPreTranslateMessage);
        PumpPending();
    };
    chat.m_right.ToggleChatRecordView();
    ASSERT_TRUE(chat.m_right.IsRecordsShown());
    g_now += 5000;
    Type(chat, L"从记录页发送");
    const std::vector<std::string> sent = Only(SentDuring([&] { altKey(L'S'); }), protocol::GROUPUSER_PARA_CHAT);
    EXPECT_EQ(1u, sent.size());
    EXPECT_TRUE(Input(chat).empty());
    // The window is gone after this, so the check asks the manager and does not touch chat.
    altKey(L'C');
    EXPECT_EQ(nullptr, m_pChats->FindFlockChatDlg(kFlock));
}
TEST_F(FlockChat, AManagersMarkTellsHisRoleUnderTheMouse)
{
    CFlockChatMainDlg& chat = Open();
    chat.RecvChatMessage(Message(kCreator, Narrow(L"大家晚上好").c_str()));
    chat.RecvChatMessage(Message(kMember, Narrow(L"我来了").c_str()));
    chat.RecvChatMessage(Message(kAdmin, Narrow(L"欢迎").c_str()));
    chat.ShowWindow(SW_SHOW);
    PumpPending(AfxPreTranslateMessage);
    CWYIMShowRichEdit& view = chat.m_left.m_richChat;
    // Every character's place, a little inside it: only the two marks tip.
    std::vector<std::wstring> tips;
    for (long n = 0; n < view.GetTextLength(); ++n) {
        // Positions are a character's top left corner: one at (10, 20) is probed at (14, 26),
        // which falls on the icon instead of its edge.
        const CPoint pt = view.PosFromChar(n) + CPoint(4, 6);
        const std::wstring tip = view.IconTipAt(pt);
        if (!tip.empty())
            tips.push_back(tip);
    }
    // The order follows the messages, creator before administrator. The plain member between them
    // adds nothing, and neither mark may answer at a second character.
    EXPECT_EQ((std::vector<std::wstring>{L"创建者", L"管理员"}), tips);
    EXPECT_EQ(L"", view.IconTipAt(CPoint(300, 5)));
}

TEST_F(FlockChat, TheWindowWithMembersMessagesAndItsRecordsView)
{
    // Stored as the receiving parser stores them, for the records view.
    LoadMsgIndexInfo(kFlock, 7);
    const stChatMessage messages[] = {Message(kCreator, Narrow(L"大家晚上好【/14】").c_str()), Message(kMember, Narrow(L"我来了").c_str()),
                                      Message(kAdmin, Narrow(L"欢迎").c_str())};
    for (const stChatMessage& msg : messages)
        Flock().m_msgIndex.AddMsg(msg);
    // Written before the window opens, so the records view finds these messages in the history.
    // The window itself gets them separately through RecvChatMessage.
    FlushMsgCacheToLocalDB(kFlock, 7);
    CFlockChatMainDlg& chat = Open();
    chat.SetAnnouncement(Narrow(L"周末晚上八点一起开黑【/14】").c_str());
    for (const stChatMessage& msg : messages)
        chat.RecvChatMessage(msg);
    chat.ShowWindow(SW_SHOW);
    // Redraws the window with its children at once, then pumps until the capture reports success,
    // so a half-painted window is not compared. A failed ASSERT leaves just this lambda, not the
    // test.
    const auto shot = [&](const wchar_t* pszName) {
        chat.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        CSettledCapture capture;
        ASSERT_TRUE(PumpUntil([&] { return capture.Take(chat.m_hWnd); }, kPumpWaitMs, AfxPreTranslateMessage));
        EXPECT_TRUE(MatchesReference(capture.Shot(), pszName, {8, 60}));
    };
    shot(L"FlockChatMembers");
    chat.m_right.ToggleChatRecordView();
    ASSERT_TRUE(chat.m_right.IsRecordsShown());
    // The records load after the view is shown; a picture taken earlier could catch the page
    // without them.
    ASSERT_TRUE(PumpUntil([&] { return !chat.m_right.GetRecords()->IsLoadPending(); }, kPumpWaitMs, AfxPreTranslateMessage));
    shot(L"FlockChatRecords");
}
} // namespace

