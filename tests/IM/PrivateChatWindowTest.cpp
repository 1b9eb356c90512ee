// The private chat window after a real logon against the scripted server:
// the send road's bytes, limits and refusals, the cache and the history,
// the receive road with its queue, the typing notice and the shake the
// left pane sends, the file-task limit of the right pane and the voice
// refusal it sends, the records tab as the shell makes it: the records
// viewer, and the main window's capture hot key. Time-outs read the driven
// clock.
#include "IM/CatchScreen/CatchScreen.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/FontBarDlg.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/ChatBase/HTMLFormatParser.h"
#include "IM/ChatBase/WebChatRecordDlg.h"
#include "IM/Chat/Files/FileTaskDlg.h"
#include "IM/Chat/Private/PrivateChatDlg.h"
#include "IM/Chat/Private/PrivateChatIds.h"
#include "IM/HotKeys/HotKeyRules.h"
#include "IM/Main/UserInforTipsDlg.h"
#include "IM/Managers/ChatManager.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/VoiceSettingWindow.h"
#include "IM/Managers/UserTipsWindow.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/MainCharSettings.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/TempFile/TempFileDownloadManager.h"
#include "IMLib/TempFile/TempFileUploadManager.h"
#include "ChatPictures.h"
#include "MainWindowTestBase.h"
#include "SentRecords.h"
#include "Support/MessagePump.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/VoiceManager.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace chatpictures;

const uint32_t kFriend = 10003;
const uint32_t kStranger = 20004;
const size_t kHeaderChars = 70;
// The own privacy byte "显示我的输入状态".
const int kPrivacyInputState = 2;

uint32_t g_now = 100000;
uint32_t DrivenClock()
{
    return g_now;
}

class PrivateChat : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        if (HasFatalFailure())
            return;
        g_now = 100000;
        CTimeCounter::SetClockSource(DrivenClock);
        SetUserPathRoot(m_dir.Path());
        ::CreateDirectoryW((m_dir.Path() + L"users").c_str(), nullptr);
        ::CreateDirectoryW((m_dir.Path() + L"users\\" + std::to_wstring(kOwnID)).c_str(), nullptr);
        if (!CIMTimeManager::GetSingleton())
            m_pTime = Singleton<CIMTimeManager>::NewInstance();
        CIMTimeManager::GetSingleton()->SetServerTime(1900000000);
        ASSERT_TRUE(g_historyDB.Open(Narrow(m_dir.File(L"IM.db")).c_str()));
        if (!CCommonDlgManager::GetSingleton())
            CCommonDlgManager::NewInstance();
        m_pChats = Singleton<CChatManager>::NewInstance();
        m_pChats->SetPrivateChatMaker(CPrivateChatMainDlg::Make);
        SetChatRecordTabMaker([] { return std::make_unique<CWebChatRecordDlg>(); });
        if (!CHTMLFormatParser::GetSingleton())
            m_pParser = CHTMLFormatParser::NewInstance();
        CRelationManager::GetSingleton()->AddFriend(kFriend, 1, "");
        CRelationManager::GetSingleton()->GetUser(kFriend)->m_state = 6;
        CMainCharacter::GetSingleton()->m_privacy[kPrivacyInputState] = 1;
    }
    void TearDown() override
    {
        if (m_pChats)
            m_pChats->CloseAllChatDlg();
        Singleton<CChatManager>::RemoveInstance();
        SetChatRecordTabMaker(nullptr);
        if (m_pParser)
            CHTMLFormatParser::RemoveInstance();
        g_historyDB.Close();
        if (m_pTime)
            Singleton<CIMTimeManager>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        CMainWindowTestBase::TearDown();
    }
    CPrivateChatMainDlg& Open(uint32_t dwPeer)
    {
        EXPECT_TRUE(m_pChats->OpenPrivateChatDlg(dwPeer));
        CPrivateChatMainDlg* pDlg = dynamic_cast<CPrivateChatMainDlg*>(m_pChats->FindPrivateChatDlg(dwPeer));
        EXPECT_NE(nullptr, pDlg);
        PumpPending(AfxPreTranslateMessage);
        return *pDlg;
    }
    static void Type(CPrivateChatMainDlg& chat, const std::wstring& text)
    {
        chat.m_left.m_richSend.SetSel(0, -1);
        chat.m_left.m_richSend.ReplaceSel(text.c_str());
    }
    static std::wstring Text(CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return static_cast<const wchar_t*>(text);
    }
    static std::wstring Record(CPrivateChatMainDlg& chat) { return Text(chat.m_left.m_richChat); }
    static std::wstring Input(CPrivateChatMainDlg& chat) { return Text(chat.m_left.m_richSend); }
    static bool Shows(CPrivateChatMainDlg& chat, const std::wstring& part) { return Record(chat).find(part) != std::wstring::npos; }
    // The messages (4/1) sent; typing notices go out beside them.
    std::vector<std::string> Send(CPrivateChatMainDlg& chat)
    {
        std::vector<std::string> messages;
        for (const std::string& record : SentDuring([&] { chat.SendMsg(); })) {
            if (record[0] == protocol::CHAT_CMD && record[1] == protocol::CHAT_PARA_MESSAGE)
                messages.push_back(record);
        }
        return messages;
    }
    static size_t Buffered(uint32_t dwUserID)
    {
        return CRelationManager::GetSingleton()->GetUser(dwUserID)->m_msgIndex.GetBufferedCount();
    }
    static size_t Stored(uint32_t dwUserID)
    {
        LocalMsgList list;
        LoadAllLocalMsgRecords(dwUserID, 6, list);
        return list.size();
    }
    static stChatMessage Message(uint32_t dwKey, const char* pszText)
    {
        stChatMessage msg;
        msg.key = dwKey;
        msg.senderId = kFriend;
        msg.receiverId = kOwnID;
        CHARFORMATW format = {};
        format.cbSize = sizeof(format);
        format.yHeight = 180;
        wcscpy(format.szFaceName, L"宋体");
        msg.text = appWideToAnsi(FormatChatText(format, appAnsiToWide(pszText, CP_OEMCP)), CP_OEMCP);
        msg.localTime.year = 2030;
        msg.localTime.month = 1;
        msg.localTime.day = 2;
        msg.localTime.hour = 3;
        return msg;
    }

    // The header's bytes in the system code page, from one message sent.
    size_t HeaderBytes(CPrivateChatMainDlg& chat)
    {
        Type(chat, L"x");
        const std::vector<std::string> sent = Send(chat);
        g_now += 1000;
        if (sent.size() != 1)
            return 0;
        return (static_cast<uint8_t>(sent[0][11]) | (static_cast<uint8_t>(sent[0][12]) << 8)) - 2;
    }

    // The records tab's page once its load has run.
    static CWebChatRecordDlg* RecordTab(CPrivateChatMainDlg& chat)
    {
        CWebChatRecordDlg* pTab = dynamic_cast<CWebChatRecordDlg*>(chat.m_right.GetRecordTab());
        if (pTab)
            PumpUntil([&] { return !pTab->IsLoadPending(); });
        return pTab;
    }
    // Alt and the key, as a user presses them in the tab's page edit.
    static void AltKey(CWebChatRecordDlg& tab, wchar_t key)
    {
        tab.m_edtPage.SetFocus();
        ::PostMessageW(tab.m_edtPage.m_hWnd, WM_SYSKEYDOWN, key, 1 << 29);
        PumpPending(AfxPreTranslateMessage);
        PumpPending();
    }
    static int Width(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        return rc.Width();
    }
    static int Height(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        return rc.Height();
    }

    CChatManager* m_pChats = nullptr;
    CIMTimeManager* m_pTime = nullptr;
    CHTMLFormatParser* m_pParser = nullptr;
};

TEST_F(PrivateChat, ATextGoesOutAs4Slash1InTheSystemCodePageWithTheRelationFlag)
{
    struct Case {
        const char* name;
        uint32_t dwPeer;
        uint8_t byFlag;
    };
    const Case kCases[] = {{"friend", kFriend, 0}, {"stranger", kStranger, protocol::CHAT_RELATION_NOT_FRIEND}};
    for (const Case& c : kCases) {
        CPrivateChatMainDlg& chat = Open(c.dwPeer);
        Type(chat, L"你好，Vorna");
        const std::vector<std::string> sent = Send(chat);
        ASSERT_EQ(1u, sent.size()) << c.name;
        const std::string& record = sent[0];
        const std::string body = Narrow(L"你好，Vorna");
        ASSERT_GE(record.size(), 13 + kHeaderChars + body.size() + 1) << c.name;
        stSendChatMsgChatUserCmd head;
        memcpy(&head, record.data(), sizeof(head));
        EXPECT_EQ(protocol::CHAT_CMD, head.cmd) << c.name;
        EXPECT_EQ(protocol::CHAT_PARA_MESSAGE, head.para) << c.name;
        EXPECT_EQ(c.dwPeer, head.dwPeerID) << c.name;
        EXPECT_EQ(c.byFlag, head.byRelation) << c.name;
        const std::string text(record.data() + 13, head.wTextLen - 1);
        EXPECT_EQ(strlen(text.c_str()), text.size()) << c.name << ": the length counts the text and its NUL";
        EXPECT_EQ(body, text.substr(text.size() - body.size())) << c.name;
        EXPECT_EQ(L"你好，Vorna", appAnsiToWide(text, CP_OEMCP).substr(kHeaderChars)) << c.name;
        EXPECT_EQ('\0', record[13 + head.wTextLen - 1]) << c.name;
        EXPECT_TRUE(Input(chat).empty()) << c.name;
        EXPECT_TRUE(Shows(chat, L"你好，Vorna")) << c.name;
        EXPECT_TRUE(Shows(chat, L"晨风")) << c.name << ": the own name heads the message";
        CIMUser* pPeer = CRelationManager::GetSingleton()->GetUser(c.dwPeer);
        ASSERT_NE(nullptr, pPeer) << c.name;
        ASSERT_EQ(1u, pPeer->m_msgIndex.GetBufferedCount()) << c.name;
        EXPECT_EQ(text, pPeer->m_msgIndex.GetMessages().front().text) << c.name;
        EXPECT_EQ(kOwnID, pPeer->m_msgIndex.GetMessages().front().senderId) << c.name;
    }
    EXPECT_NE(nullptr, CRelationManager::GetSingleton()->GetUserInGroup(kStranger, 2)) << "a stranger written to joins group 2";
}

TEST_F(PrivateChat, TheLengthLimitAndTheSendGapKeepTheInput)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    const size_t nHeader = HeaderBytes(chat);
    ASSERT_GE(nHeader, kHeaderChars);
    // 7999 bytes of text with the header are sent, 8000 are not.
    Type(chat, std::wstring(7999 - nHeader, L'a'));
    std::vector<std::string> sent = Send(chat);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(8000, static_cast<uint8_t>(sent[0][11]) | (static_cast<uint8_t>(sent[0][12]) << 8));
    g_now += 1000;
    Type(chat, std::wstring(8000 - nHeader, L'a'));
    EXPECT_TRUE(Send(chat).empty());
    EXPECT_EQ(8000 - nHeader, Input(chat).size()) << "the refused text stays";
    EXPECT_TRUE(Shows(chat, L" 消息太长, 请截短消息。 ("));
    // Within 500 ms of the last send nothing happens at all.
    g_now += 1000;
    Type(chat, L"one");
    ASSERT_EQ(1u, Send(chat).size());
    g_now += 499;
    Type(chat, L"two");
    EXPECT_TRUE(Send(chat).empty());
    EXPECT_EQ(L"two", Input(chat));
    g_now += 1;
    EXPECT_EQ(1u, Send(chat).size());
    EXPECT_TRUE(Input(chat).empty());
    // A press on an empty box starts the gap too.
    g_now += 1000;
    EXPECT_TRUE(Send(chat).empty());
    g_now += 499;
    Type(chat, L"three");
    EXPECT_TRUE(Send(chat).empty());
    g_now += 1;
    EXPECT_EQ(1u, Send(chat).size());
}

// Emptying the box for the send may raise a typing notice: it leaves
// before the message, and the next keystroke raises one again.
TEST_F(PrivateChat, TheTypingNoticeNeverFollowsTheMessage)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    Type(chat, L"hello");
    g_now += 7000;
    const std::vector<std::string> sent = SentDuring([&] { chat.SendMsg(); });
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(std::string("\x04\x01", 2), sent.back().substr(0, 2)) << "the message goes last";
    g_now += 1000;
    const std::vector<std::string> typed = SentDuring([&] { chat.m_left.OnRichSendInput(); });
    ASSERT_EQ(1u, typed.size());
    EXPECT_EQ(std::string("\x04\x02", 2), typed[0].substr(0, 2));
}

TEST_F(PrivateChat, TenPicturesOfOneMegabyteInAllWaitForTheirUploadsMoreAreRefused)
{
    ::CreateDirectoryW(GetSRImagePath(kOwnID).c_str(), nullptr);
    CPrivateChatMainDlg& chat = Open(kFriend);
    auto picture = [&](const std::wstring& name, int cx, LONGLONG nBytes) {
        const std::wstring path = m_dir.File(name);
        EXPECT_TRUE(WritePicture(path, RGB(20 * cx, 90, 160), cx));
        if (nBytes) {
            EXPECT_TRUE(SetFileSize(path, nBytes));
        }
        chat.m_left.m_richSend.SetSel(-1, -1);
        EXPECT_GE(chat.m_left.m_richSend.InsertImage(path.c_str()), 0) << Narrow(name);
    };
    struct Case {
        const char* name;
        int nPictures;
        // The size of the last picture (0: as written); the others are small.
        LONGLONG nLastBytes;
        const wchar_t* pszRefusal;
        // The count is checked before the box is emptied for the send,
        // the bytes after it.
        bool bInputKept;
    };
    const Case kCases[] = {
        {"eleven pictures", 11, 0, L" 一次发送的图片数量超过10张，请减少数量。 (", true},
        {"one byte over 1 MiB", 1, CPrivateChatMainDlg::kMaxPictureBytes + 1, L" 您发送的图片超过1M，发送失败。 (", false},
        {"ten pictures", 10, 0, nullptr, false},
        {"1 MiB exactly", 1, CPrivateChatMainDlg::kMaxPictureBytes, nullptr, false},
    };
    int nSeries = 0;
    for (const Case& c : kCases) {
        g_now += 1000;
        ++nSeries;
        Type(chat, L"看图");
        for (int i = 0; i < c.nPictures; ++i) {
            const bool bLast = i + 1 == c.nPictures;
            picture(L"s" + std::to_wstring(nSeries) + L"p" + std::to_wstring(i) + L".png", 2 + i, bLast ? c.nLastBytes : 0);
        }
        const size_t nPending = chat.m_sendStrategy.GetPendingCount();
        const size_t nShown = Record(chat).size();
        EXPECT_TRUE(Send(chat).empty()) << c.name << ": nothing goes out before its pictures are uploaded";
        if (c.pszRefusal) {
            EXPECT_NE(std::wstring::npos, Record(chat).find(c.pszRefusal, nShown)) << c.name;
            EXPECT_EQ(nPending, chat.m_sendStrategy.GetPendingCount()) << c.name;
        } else {
            EXPECT_EQ(nPending + 1, chat.m_sendStrategy.GetPendingCount()) << c.name << ": the record waits for its uploads";
        }
        EXPECT_EQ(c.bInputKept, !Input(chat).empty()) << c.name;
        chat.m_left.m_richSend.SetWindowText(L"");
    }
}

// A picture that could not be uploaded: its message, already shown to the
// sender, never goes, and the sender reads under it that it failed.
TEST_F(PrivateChat, AMessageWhosePictureFailedToUploadShowsAsNotSent)
{
    ::CreateDirectoryW(GetSRImagePath(kOwnID).c_str(), nullptr);
    CPrivateChatMainDlg& chat = Open(kFriend);
    ASSERT_TRUE(TypeWithPicture(chat.m_left.m_richSend, L"看这张", m_dir.File(L"refused.png"), RGB(200, 60, 60)));
    ASSERT_TRUE(Send(chat).empty());
    ASSERT_EQ(1u, chat.m_sendStrategy.GetPendingCount());
    EXPECT_TRUE(Shows(chat, L"看这张"));
    EXPECT_FALSE(Shows(chat, L"消息发送失败"));

    // The copy the message names, in the own pictures folder, as the upload
    // reports it.
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((GetSRImagePath(kOwnID) + L"*.img").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
    ::FindClose(hFind);
    const std::wstring copy = GetSRImagePath(kOwnID) + found.cFileName;
    std::vector<std::string> messages;
    for (const std::string& record : SentDuring([&] { chat.m_sendStrategy.OnUploadComplete(copy.c_str(), TEMPFILE_STATUS_FAILED); })) {
        if (record[0] == protocol::CHAT_CMD && record[1] == protocol::CHAT_PARA_MESSAGE)
            messages.push_back(record);
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(0u, chat.m_sendStrategy.GetPendingCount());
    const std::wstring shown = Record(chat);
    const size_t nFailed = shown.find(L"消息发送失败(");
    ASSERT_NE(std::wstring::npos, nFailed) << Narrow(shown);
    EXPECT_LT(shown.find(L"看这张"), nFailed);
}

// The palette hands a chat window the scheme and then its children: the
// header's bar, the left pane with its own controls and the right pane.
TEST_F(PrivateChat, TheColourSchemeReachesTheToolBarsAndBothPanes)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    CFreeUIDialog& dlg = chat;
    dlg.SetShiftRGB(12, -8, 30);
    dlg.SetChildrenShiftRGB(12, -8, 30);
    ExpectShiftReached({{"header bar", chat.m_topToolBar.m_colorizeParam},
                        {"left pane", chat.m_left.m_colorizeParam},
                        {"middle bar", chat.m_left.m_midToolBar.m_colorizeParam},
                        {"record view", chat.m_left.m_richChat.m_colorizeParam},
                        {"input", chat.m_left.m_richSend.m_colorizeParam}},
                       12, -8, 30);
}

TEST_F(PrivateChat, TheCacheIsStoredAtTenAndWhenTheWindowCloses)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    for (int i = 0; i < 9; ++i) {
        g_now += 600;
        Type(chat, L"line " + std::to_wstring(i));
        ASSERT_EQ(1u, Send(chat).size());
    }
    EXPECT_EQ(9u, Buffered(kFriend));
    EXPECT_EQ(0u, Stored(kFriend));
    g_now += 600;
    Type(chat, L"tenth");
    ASSERT_EQ(1u, Send(chat).size());
    EXPECT_EQ(0u, Buffered(kFriend));
    EXPECT_EQ(10u, Stored(kFriend));
    for (int i = 0; i < 3; ++i) {
        g_now += 600;
        Type(chat, L"after " + std::to_wstring(i));
        ASSERT_EQ(1u, Send(chat).size());
    }
    chat.Close(0);
    EXPECT_EQ(nullptr, m_pChats->FindPrivateChatDlg(kFriend));
    EXPECT_EQ(0u, Buffered(kFriend));
    EXPECT_EQ(13u, Stored(kFriend));
}

TEST_F(PrivateChat, QueuedMessagesShowInOrderAfterTheDeferredPopAndTheShake)
{
    CIMUser* pFriend = CRelationManager::GetSingleton()->GetUser(kFriend);
    // One message only in the history, two still in memory.
    LoadMsgIndexInfo(kFriend, 6);
    pFriend->m_msgIndex.AddMsg(Message(0, "stored one"));
    FlushMsgCacheToLocalDB(kFriend, 6);
    pFriend->m_msgIndex.AddMsg(Message(0, "second"));
    pFriend->m_msgIndex.AddMsg(Message(0, "third"));
    CPrivateChatMainDlg& chat = Open(kFriend);
    ASSERT_EQ(1u, pFriend->m_msgIndex.GetMessages().front().key);
    chat.QueueMsg(0);
    chat.SendMessage(WM_CHAT_SHOW_PENDING);
    EXPECT_FALSE(chat.IsReady());
    chat.PushMsg(pFriend->m_msgIndex.GetMessages().front());
    chat.PushMsg(pFriend->m_msgIndex.GetMessages().back());
    EXPECT_FALSE(Shows(chat, L"second"));
    ASSERT_TRUE(logontest::Pump([&] { return chat.IsReady(); }));
    const std::wstring shown = Record(chat);
    const size_t nStored = shown.find(L"stored one"), nSecond = shown.find(L"second"), nThird = shown.find(L"third");
    ASSERT_NE(std::wstring::npos, nStored) << "a key only in the history is read from it";
    ASSERT_NE(std::wstring::npos, nSecond) << Narrow(shown);
    ASSERT_NE(std::wstring::npos, nThird);
    EXPECT_LT(nStored, nSecond);
    EXPECT_LT(nSecond, nThird);

    // A deferred shake also shows what came while it waited.
    chat.SendMessage(WM_CHAT_DEFERRED_SHAKE);
    pFriend->m_msgIndex.AddMsg(Message(0, "during the shake"));
    chat.PushMsg(pFriend->m_msgIndex.GetMessages().back());
    ASSERT_TRUE(logontest::Pump([&] { return chat.IsReady(); }));
    EXPECT_TRUE(Shows(chat, L" 对方给您发送了一次窗口抖动。 ("));
    EXPECT_TRUE(Shows(chat, L"during the shake"));
    EXPECT_TRUE(chat.GetPendingMsgs().empty());
}

TEST_F(PrivateChat, TheTypingNoticeComesAndGoesWithAMessage)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    chat.ShowInputNotify();
    EXPECT_EQ(chat.GetPeerName() + L" - 正在输入...", Text(chat));
    EXPECT_TRUE(chat.m_left.m_inputNotify.IsShowing());
    chat.RecvChatMessage(Message(1, "hello there"));
    EXPECT_EQ(L"和" + chat.GetPeerName() + L"聊天中", Text(chat));
    EXPECT_FALSE(chat.m_left.m_inputNotify.IsShowing());
    EXPECT_TRUE(Shows(chat, L"hello there"));
}

// A message older than the logon carries its date; a newer one only its time.
TEST_F(PrivateChat, OnlyMessagesFromBeforeTheLogonShowTheirDate)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    chat.RecvChatMessage(Message(1, "old"));
    stChatMessage fresh = Message(2, "new");
    fresh.localTime.year = 2031;
    chat.RecvChatMessage(fresh);
    EXPECT_TRUE(Shows(chat, L"(2030-1-2  03:00:00)"));
    EXPECT_TRUE(Shows(chat, L"(03:00:00)"));
    EXPECT_FALSE(Shows(chat, L"(2031-"));
}

// The peer's card a second after the pointer came on his head, beside the
// window; it goes a second after the pointer left.
TEST_F(PrivateChat, ThePeersCardFollowsThePointerOnHisHead)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CPrivateChatMainDlg& chat = Open(kFriend);
    chat.SetWindowPos(nullptr, 400, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CRect rcHead, rcChat;
    chat.m_headButton.GetWindowRect(&rcHead);
    chat.GetWindowRect(&rcChat);
    ::SetCursorPos(rcHead.CenterPoint().x, rcHead.CenterPoint().y);
    MSG move = {chat.m_headButton.m_hWnd, WM_MOUSEMOVE, 0, 0};
    chat.PreTranslateMessage(&move);
    IUserTipsWindow& tips = GetUserTipsWindow();
    EXPECT_FALSE(tips.IsTipsVisible(false));
    chat.SendMessage(WM_TIMER, CPrivateChatMainDlg::TIMER_HEAD_TIPS, 0);
    ASSERT_TRUE(tips.IsTipsVisible(false));
    CUserInforTipsDlg* pCard = CSingleDialog<CUserInforTipsDlg>::s_tSingleDialog;
    ASSERT_NE(nullptr, pCard);
    EXPECT_EQ(kFriend, pCard->GetUserID());
    CRect rcCard;
    pCard->GetWindowRect(&rcCard);
    EXPECT_EQ(CPoint(rcChat.left - 263, rcHead.top), rcCard.TopLeft());

    ::SetCursorPos(5, 5);
    MSG leave = {chat.m_headButton.m_hWnd, WM_MOUSELEAVE, 0, 0};
    chat.PreTranslateMessage(&leave);
    EXPECT_TRUE(tips.IsTipsVisible(false));
    chat.SendMessage(WM_TIMER, CPrivateChatMainDlg::TIMER_HIDE_HEAD_TIPS, 0);
    EXPECT_FALSE(tips.IsTipsVisible(false));
}

// The main window's capture hot key with the chat window active captures
// into its input box; with the main window active the picture only goes to
// the clipboard.
TEST_F(PrivateChat, TheCaptureHotKeyCapturesIntoTheActiveChatWindow)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CPrivateChatMainDlg& chat = Open(kFriend);
    auto capture = [&](CWnd& active, const CRect& selection) {
        active.SetForegroundWindow();
        ASSERT_EQ(active.m_hWnd, ::GetForegroundWindow());
        Buddy().SendMessage(WM_HOTKEY, HOTKEY_ID_CATCH_SCREEN, 0);
        ASSERT_TRUE(PumpUntil([] {
            CCatchScreen* pEngine = CCatchScreen::GetSingleton();
            return pEngine && pEngine->GetState() == CCatchScreen::STATE_SELECTING;
        }));
        CCatchScreen::GetSingleton()->CatchRectTool().m_rect = selection;
        CCatchScreen::GetSingleton()->Finish();
        ASSERT_TRUE(PumpUntil([] { return CCatchScreen::GetSingleton() == nullptr; }));
    };
    capture(chat, CRect(10, 10, 110, 60));
    ASSERT_EQ(1u, chat.m_left.m_richSend.m_mapImages.size());
    const std::wstring path = chat.m_left.m_richSend.m_mapImages.begin()->second;
    EXPECT_EQ(0u, path.find(m_dir.Path() + L"users\\" + std::to_wstring(kOwnID) + L"\\CatchScreen\\{")) << Narrow(path);
    CImage picture;
    ASSERT_TRUE(SUCCEEDED(picture.Load(path.c_str())));
    EXPECT_EQ(CSize(100, 50), CSize(picture.GetWidth(), picture.GetHeight()));

    capture(*CIMMainDlg::GetSingleton(), CRect(10, 10, 70, 40));
    EXPECT_EQ(1u, chat.m_left.m_richSend.m_mapImages.size()) << "nothing more in the input box";
    ASSERT_TRUE(::OpenClipboard(nullptr));
    BITMAP bm = {};
    ::GetObjectW(::GetClipboardData(CF_BITMAP), sizeof(bm), &bm);
    ::CloseClipboard();
    EXPECT_EQ(CSize(60, 30), CSize(bm.bmWidth, bm.bmHeight));
}

TEST_F(PrivateChat, TypingNoticesAndShakesAreThrottled)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    // "显示我的输入状态" off: no notice at all.
    CMainCharacter::GetSingleton()->m_privacy[kPrivacyInputState] = 0;
    EXPECT_TRUE(SentDuring([&] { chat.m_left.OnRichSendInput(); }).empty());
    CMainCharacter::GetSingleton()->m_privacy[kPrivacyInputState] = 1;
    const std::string typing = SentCmd(4, 2, std::string("\x13\x27\x00\x00\x01", 5));
    const std::string shake = SentCmd(4, 4, std::string("\x13\x27\x00\x00", 4));
    auto kinds = [](const std::vector<std::string>& records) {
        std::vector<std::string> out;
        for (const std::string& record : records)
            out.push_back(record.substr(0, 2) + record.substr(6, 5));
        return out;
    };
    auto body = [](const std::string& record) { return record.substr(0, 2) + record.substr(6); };
    EXPECT_EQ(std::vector<std::string>{body(typing)}, kinds(SentDuring([&] { chat.m_left.OnRichSendInput(); })));
    g_now += 6000;
    EXPECT_TRUE(SentDuring([&] { chat.m_left.OnRichSendInput(); }).empty());
    g_now += 1;
    EXPECT_EQ(1u, SentDuring([&] { chat.m_left.OnRichSendInput(); }).size());

    std::vector<std::string> sent = SentDuring([&] { chat.m_left.OnShakeWindow(); });
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(body(shake), sent[0].substr(0, 2) + sent[0].substr(6, 4));
    EXPECT_TRUE(Shows(chat, L" 您给对方发送了一次窗口抖动。("));
    g_now += 9999;
    EXPECT_TRUE(SentDuring([&] { chat.m_left.OnShakeWindow(); }).empty());
    EXPECT_TRUE(Shows(chat, L" 手累了吧，请休息一会儿。"));
    CRelationManager::GetSingleton()->GetUser(kFriend)->m_state = 1;
    g_now += 20000;
    EXPECT_TRUE(SentDuring([&] { chat.m_left.OnShakeWindow(); }).empty());
    EXPECT_TRUE(Shows(chat, L" 您的好友不在线或隐身，因此您不能发送窗口抖动。"));
    CPrivateChatMainDlg& stranger = Open(kStranger);
    EXPECT_TRUE(SentDuring([&] { stranger.m_left.OnShakeWindow(); }).empty());
    EXPECT_TRUE(Shows(stranger, L" 对方不是您的好友，因此您不能发送窗口抖动。("));
}

// Each shake the peer sends moves the window and brings it back; the
// second one too, after the first worker has ended.
TEST_F(PrivateChat, EveryReceivedShakeMovesTheWindow)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    for (int nShake = 0; nShake < 2; ++nShake) {
        g_now += 6001;
        CRect rcStart, rc;
        chat.GetWindowRect(&rcStart);
        chat.RecvWindowShake();
        EXPECT_TRUE(logontest::Pump([&] {
            chat.GetWindowRect(&rc);
            return rc.TopLeft() != rcStart.TopLeft();
        })) << "shake " << nShake << " moved nothing";
        EXPECT_TRUE(logontest::Pump([&] { return !chat.IsShaking(); }));
        chat.GetWindowRect(&rc);
        EXPECT_EQ(rcStart.TopLeft(), rc.TopLeft()) << "shake " << nShake << " left the window moved";
    }
}

TEST_F(PrivateChat, ASixthFileTaskGetsNoPanel)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    for (uint32_t dwTask = 1; dwTask <= 5; ++dwTask) {
        const stFileTransEventInfo info{kFriend, dwTask, 100, 0, 0, "a.txt"};
        EXPECT_TRUE(chat.AddRecvTask(info)) << dwTask;
    }
    const stFileTransEventInfo sixth{kFriend, 6, 100, 0, 0, "f.txt"};
    EXPECT_FALSE(chat.AddRecvTask(sixth));
    EXPECT_FALSE(chat.HasRecvTask(6));
    EXPECT_FALSE(chat.SetRecvProgress(sixth, L"f.txt")) << "no call reaches a missing panel";
    EXPECT_FALSE(chat.m_right.AddSendFileTask(7));
    EXPECT_EQ(5, chat.m_right.GetFileTaskCount());
    chat.SendMessage(WM_CHAT_DROP_RECV_TASK, 3);
    EXPECT_EQ(4, chat.m_right.GetFileTaskCount());
    EXPECT_TRUE(chat.AddRecvTask(sixth));
    for (uint32_t dwTask : {1u, 2u, 4u, 5u, 6u})
        chat.SendMessage(WM_CHAT_DROP_RECV_TASK, dwTask);
    EXPECT_EQ(0, chat.m_right.GetFileTaskCount());
    EXPECT_FALSE(chat.m_right.m_transFile.GetSafeHwnd()) << "the last panel takes the tab with it";
    EXPECT_TRUE(chat.m_right.m_personalShow.IsWindowVisible());
}

TEST_F(PrivateChat, StoppingAWaitingRequestOfThePeerRefusesIt)
{
    CVoiceManager* pVoice = Singleton<CVoiceManager>::NewInstance();
    pVoice->m_pNetIO = CClientNetService::GetSingleton();
    CPrivateChatMainDlg& chat = Open(kFriend);
    EXPECT_TRUE(SentDuring([&] { chat.m_right.StopVoice(); }).empty()) << "no voice state sends nothing";
    chat.SetVoiceStatus(CPrivateChatRight::VOICE_PEER_REQUEST, 1);
    EXPECT_TRUE(chat.IsInVoice());
    EXPECT_EQ(1, m_pChats->m_inVoiceCall);
    const std::vector<std::string> sent = SentDuring([&] { chat.StopVoice(); });
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(SentCmd(13, 2, std::string("\x13\x27\x00\x00\x00", 5)).substr(6), sent[0].substr(6, 5));
    EXPECT_EQ(13, sent[0][0]);
    EXPECT_EQ(2, sent[0][1]);
    EXPECT_FALSE(chat.IsInVoice());
    EXPECT_EQ(0, m_pChats->m_inVoiceCall);
    EXPECT_EQ(CPrivateChatRight::VOICE_NONE, chat.m_right.GetVoiceState());
    pVoice->m_pNetIO = nullptr;
    Singleton<CVoiceManager>::RemoveInstance();
}

TEST_F(PrivateChat, TheRecordsTabShowsTheConversationAndPassesOnTheWindowKeys)
{
    strcpy(CRelationManager::GetSingleton()->GetUser(kFriend)->m_signature, Narrow(L"今晚八点开黑").c_str());
    CPrivateChatMainDlg& chat = Open(kFriend);
    ::SetWindowPos(chat.m_hWnd, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    for (const wchar_t* pszText : {L"第一句", L"第二句"}) {
        g_now += 600;
        Type(chat, pszText);
        ASSERT_EQ(1u, Send(chat).size());
    }
    const int nNarrow = Width(chat);
    const int nShowWidth = Width(chat.m_right.m_personalShow);
    const int nLeftWidth = Width(chat.m_left);
    // The window as it opens: the peer's name in the strip beside his head,
    // both big heads apart with their level rows under them, the buttons'
    // captions in the middle of the buttons.
    chat.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(chat.m_hWnd), L"PrivateChat_window", {40, 400}));

    chat.m_left.SendMessage(WM_COMMAND, ID_CHAT_RECORDS);
    ASSERT_TRUE(PumpUntil([&] { return chat.m_right.HasRecordTab(); })) << "the tool bar's button opens it";
    CWebChatRecordDlg* pTab = RecordTab(chat);
    ASSERT_NE(nullptr, pTab) << "the shell's maker makes the records viewer";
    EXPECT_TRUE(pTab->IsWindowVisible());
    EXPECT_FALSE(chat.m_right.m_personalShow.IsWindowVisible());
    EXPECT_EQ(nNarrow + CPrivateChatRight::kRecordPaneWidth - nShowWidth, Width(chat));
    EXPECT_EQ(1, pTab->GetRenderCount());
    const std::wstring shown = pTab->m_display.GetLayout().text;
    EXPECT_NE(std::wstring::npos, shown.find(L"第一句")) << Narrow(shown);
    EXPECT_NE(std::wstring::npos, shown.find(L"第二句")) << Narrow(shown);
    chat.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(chat.m_hWnd), L"PrivateChat_records_tab", {40, 400}));

    // Alt+S in the tab sends what the window's input box holds.
    g_now += 600;
    Type(chat, L"从记录页发送");
    std::vector<std::string> sent;
    for (const std::string& record : SentDuring([&] { AltKey(*pTab, L'S'); })) {
        if (record[0] == protocol::CHAT_CMD && record[1] == protocol::CHAT_PARA_MESSAGE)
            sent.push_back(record);
    }
    EXPECT_EQ(1u, sent.size());
    EXPECT_TRUE(Input(chat).empty());

    // The second toggle takes the tab away and the window back to its width
    // and its panes to theirs: the message area and the input box are as
    // wide as before.
    chat.m_right.ToggleChatRecordTab();
    EXPECT_FALSE(chat.m_right.HasRecordTab());
    EXPECT_TRUE(chat.m_right.m_personalShow.IsWindowVisible());
    EXPECT_EQ(nNarrow, Width(chat));
    EXPECT_EQ(nLeftWidth, Width(chat.m_left));
    EXPECT_EQ(nShowWidth, Width(chat.m_right.m_personalShow));
    chat.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(chat.m_hWnd), L"PrivateChat_records_tab_closed", {40, 400}));

    // Alt+C in the tab closes the window.
    chat.m_right.ToggleChatRecordTab();
    pTab = RecordTab(chat);
    ASSERT_NE(nullptr, pTab);
    AltKey(*pTab, L'C');
    EXPECT_EQ(nullptr, m_pChats->FindPrivateChatDlg(kFriend));
}

// The tips the window answers, asked as the tool bar and the tip control
// ask: by command id, or by the control's window.
TEST_F(PrivateChat, TipsOfTheCaptionAndTheTopToolBar)
{
    CIMUser* pPeer = CRelationManager::GetSingleton()->GetUser(kFriend);
    strcpy(pPeer->m_signature, Narrow(L"今晚八点开黑").c_str());
    CPrivateChatMainDlg& chat = Open(kFriend);
    chat.UpdateUserInfo();
    const auto Tip = [&](UINT_PTR idFrom, UINT uFlags) {
        NMTTDISPINFOW info = {};
        info.hdr.hwndFrom = chat.m_topToolBar.m_hWnd;
        info.hdr.idFrom = idFrom;
        info.hdr.code = TTN_NEEDTEXTW;
        info.uFlags = uFlags;
        chat.SendMessage(WM_NOTIFY, idFrom, reinterpret_cast<LPARAM>(&info));
        return std::wstring(info.lpszText ? info.lpszText : L"");
    };
    const struct {
        UINT nID;
        const wchar_t* pszTip;
    } kToolBar[] = {{ID_CHAT_INVITE, L"邀请好友加入聊天"}, {ID_CHAT_SEND_FILE, L"传送文件"}, {ID_CHAT_VOICE, L"语音聊天"},
                    {ID_CHAT_MASS_MESSAGE, L"群发消息"},   {ID_CHAT_REPORT, L"举报"},       {ID_CHAT_NOTHING, L""}};
    for (const auto& c : kToolBar)
        EXPECT_EQ(c.pszTip, Tip(c.nID, 0)) << c.nID;
    const struct {
        UINT nID;
        const wchar_t* pszTip;
    } kCaption[] = {{CChatMainBaseDlg::IDC_MIN_BUTTON, L"最小化窗口"},
                    {CChatMainBaseDlg::IDC_CLOSE_BUTTON, L"关闭聊天窗口"},
                    {CChatMainBaseDlg::IDC_MAX_BUTTON, L"最大化"},
                    {CChatMainBaseDlg::IDC_CAPTION_LABEL, L"今晚八点开黑"}};
    for (const auto& c : kCaption) {
        CWnd* pControl = chat.GetDlgItem(c.nID);
        ASSERT_NE(nullptr, pControl) << c.nID;
        EXPECT_EQ(c.pszTip, Tip(reinterpret_cast<UINT_PTR>(pControl->m_hWnd), TTF_IDISHWND)) << c.nID;
    }
    chat.ShowWindow(SW_MAXIMIZE);
    EXPECT_EQ(L"向下还原", Tip(reinterpret_cast<UINT_PTR>(chat.GetDlgItem(CChatMainBaseDlg::IDC_MAX_BUTTON)->m_hWnd), TTF_IDISHWND));
}

TEST_F(PrivateChat, AMessageSentWhileTheConnectionIsMadeAgainCarriesTheBusyNotice)
{
    const wchar_t kBusy[] = L"当前由于网络繁忙，消息发送可能失败，请稍后再试。";
    CPrivateChatMainDlg& chat = Open(kFriend);
    Type(chat, L"平常");
    ASSERT_EQ(1u, Send(chat).size());
    EXPECT_FALSE(Shows(chat, kBusy));
    CMainCharacter::GetSingleton()->m_reconnectState = CMainCharacter::RECONNECT_RUNNING;
    g_now += 600;
    Type(chat, L"重连中");
    EXPECT_EQ(1u, Send(chat).size()) << "the message still goes out";
    CMainCharacter::GetSingleton()->m_reconnectState = CMainCharacter::RECONNECT_IDLE;
    const std::wstring shown = Record(chat);
    EXPECT_LT(shown.find(L"重连中"), shown.find(kBusy)) << Narrow(shown);
}

// The pointer on the mood label brings the whole mood as a tip half a
// second later; leaving takes it away.
TEST_F(PrivateChat, TheMoodTipFollowsThePointerOnTheMood)
{
    CIMUser* pPeer = CRelationManager::GetSingleton()->GetUser(kFriend);
    strcpy(pPeer->m_signature, Narrow(L"周末组队刷副本，缺一个治疗，有意者私聊").c_str());
    CPrivateChatMainDlg& chat = Open(kFriend);
    chat.UpdateUserInfo();
    CWnd* pLabel = chat.GetDlgItem(IDC_MOOD_LABEL);
    ASSERT_NE(nullptr, pLabel);
    pLabel->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    PumpPending(AfxPreTranslateMessage);
    const HWND hTip = chat.m_moodTip.m_hWnd;
    ASSERT_NE(nullptr, hTip) << "made on the first entry";
    EXPECT_FALSE(::IsWindowVisible(hTip)) << "not before the half second";
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(hTip) != FALSE; }, kPumpWaitMs, AfxPreTranslateMessage));
    EXPECT_EQ(L"周末组队刷副本，缺一个治疗，有意者私聊", std::wstring(static_cast<const wchar_t*>(chat.m_moodTip.m_strText)));
    EXPECT_LE(Width(chat.m_moodTip), CPrivateChatMainDlg::kMoodTipWidth + 10);
    pLabel->PostMessage(WM_MOUSELEAVE);
    PumpPending(AfxPreTranslateMessage);
    EXPECT_FALSE(::IsWindowVisible(hTip));
}
} // namespace

// -- the voice tab's pages ---------------------------------------------------
namespace {
// The chat window's voice tab over a voice manager that sends through the
// logged-on connection; the peer's request handle is noted as the parser
// of 13/1 does.
class VoiceTalk : public PrivateChat {
protected:
    void SetUp() override
    {
        PrivateChat::SetUp();
        if (HasFatalFailure())
            return;
        m_pVoice = Singleton<CVoiceManager>::NewInstance();
        m_pVoice->m_pNetIO = CClientNetService::GetSingleton();
        // The pages draw both heads at 100 pixels, from the client's head library.
        m_hHeadpack = ::LoadLibraryW(L"Headpack.dll");
        if (!CHeadImageManager::GetSingleton())
            m_pHeads = Singleton<CHeadImageManager>::NewInstance();
    }
    void TearDown() override
    {
        if (m_pChats)
            m_pChats->CloseAllChatDlg();
        if (m_pVoice) {
            m_pVoice->m_pNetIO = nullptr;
            Singleton<CVoiceManager>::RemoveInstance();
        }
        if (m_pHeads)
            Singleton<CHeadImageManager>::RemoveInstance();
        if (m_hHeadpack)
            ::FreeLibrary(m_hHeadpack);
        PrivateChat::TearDown();
    }
    static CVoiceConversationDlg& Tab(CPrivateChatMainDlg& chat) { return chat.m_right.m_voice; }
    static std::wstring ItemText(CWnd& page, UINT nID)
    {
        CWnd* pItem = page.GetDlgItem(nID);
        return pItem ? Text(*pItem) : std::wstring();
    }
    static void Slide(CInVoiceConversationDlg& page, CSkinSliderCtrl& slider, int nPos)
    {
        slider.SetPos(nPos);
        page.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, nPos), reinterpret_cast<LPARAM>(slider.m_hWnd));
    }
    // 13/3 as sent: the reason byte, then the peer.
    static std::string EndRecord(uint8_t byReason)
    {
        std::string body(1, static_cast<char>(byReason));
        body.append(reinterpret_cast<const char*>(&kFriend), 4);
        return body;
    }
    CVoiceManager* m_pVoice = nullptr;
    CHeadImageManager* m_pHeads = nullptr;
    HMODULE m_hHeadpack = nullptr;
};
} // namespace

TEST_F(VoiceTalk, TheTalkClockDropsWholeDaysAndHangingUpWritesTheTwoEndLines)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    chat.SetVoiceStatus(CPrivateChatRight::VOICE_TALKING, 1);
    CInVoiceConversationDlg& talk = Tab(chat).GetTalkPage();
    ASSERT_EQ(&talk, Tab(chat).GetCurrentPage());
    EXPECT_TRUE(talk.IsWindowVisible());
    EXPECT_EQ(L"通话时间:00时00分00秒", ItemText(talk, IDC_VOICE_TALK_TIME));
    g_now += ((24 + 1) * 3600 + 60 + 1) * 1000;
    talk.SendMessage(WM_TIMER, CInVoiceConversationDlg::TIMER_CLOCK);
    EXPECT_EQ(L"通话时间:01时01分01秒", ItemText(talk, IDC_VOICE_TALK_TIME)) << "a whole day is dropped";

    const std::vector<std::string> sent = SentDuring([&] { talk.SendMessage(WM_COMMAND, IDCANCEL); });
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(std::string("\x0D\x03", 2), sent[0].substr(0, 2));
    EXPECT_EQ(EndRecord(protocol::P2P_TALK_HUNG_UP), sent[0].substr(6, 5));
    EXPECT_TRUE(Shows(chat, L" 您中断了语音会话。("));
    EXPECT_TRUE(Shows(chat, L" 通话时间:01时01分01秒。"));
    EXPECT_FALSE(chat.IsInVoice());
    EXPECT_EQ(0, m_pChats->m_inVoiceCall);
    EXPECT_FALSE(Tab(chat).GetSafeHwnd()) << "the last page takes the tab with it";
}

TEST_F(VoiceTalk, TheMuteButtonsShowTheirSlidersInTheIconTable)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    chat.SetVoiceStatus(CPrivateChatRight::VOICE_TALKING, 1);
    CInVoiceConversationDlg& talk = Tab(chat).GetTalkPage();
    uint32_t& bits = Me().m_sysSet.voiceChannelSet.dwOptionBits;
    const struct {
        int nPos;
        bool bBoost;
        UINT nIcon;
    } cases[] = {{340, false, 661}, {340, true, 711}, {350, false, 662}, {350, true, 712}, {0, false, 515}, {710, true, 713}};
    for (const auto& c : cases) {
        bits = c.bBoost ? (bits | kVoiceOptionMicBoost) : (bits & ~kVoiceOptionMicBoost);
        Slide(talk, talk.m_sldCapture, c.nPos);
        EXPECT_EQ(c.nIcon, talk.GetMicIcon()) << c.nPos << (c.bBoost ? " with boost" : "");
    }
    bits &= ~kVoiceOptionMicBoost;
    Slide(talk, talk.m_sldOutput, 0);
    EXPECT_EQ(546u, talk.GetSpeakerIcon()) << "a speaker at 0 is not muted";
    EXPECT_EQ(L"开启静音", talk.GetSpeakerTip());

    talk.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VOICE_MIC_MUTE, BN_CLICKED), reinterpret_cast<LPARAM>(talk.m_btnMicMute.m_hWnd));
    EXPECT_EQ(491u, talk.GetMicIcon());
    EXPECT_EQ(L"开启麦克风", talk.GetMicTip());
    talk.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VOICE_SPEAKER_MUTE, BN_CLICKED), reinterpret_cast<LPARAM>(talk.m_btnSpeakerMute.m_hWnd));
    EXPECT_EQ(492u, talk.GetSpeakerIcon());
    EXPECT_EQ(L"关闭静音", talk.GetSpeakerTip());
    talk.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VOICE_MIC_MUTE, BN_CLICKED), reinterpret_cast<LPARAM>(talk.m_btnMicMute.m_hWnd));
    EXPECT_EQ(L"关闭麦克风", talk.GetMicTip());
}

TEST_F(VoiceTalk, DecliningAnswersZeroAndMakesNoTalkAcceptingMakesIt)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    m_pVoice->NoteP2PTalkRequest(kFriend, 77);
    chat.SetVoiceStatus(CPrivateChatRight::VOICE_PEER_REQUEST, 1);
    CAcceptVoiceDlg& accept = Tab(chat).GetAcceptPage();
    ASSERT_EQ(&accept, Tab(chat).GetCurrentPage());
    EXPECT_EQ(L"对方呼叫中...", ItemText(accept, IDC_VOICE_STATUS));

    std::vector<std::string> sent = SentDuring([&] { accept.SendMessage(WM_COMMAND, IDCANCEL); });
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(std::string("\x0D\x02", 2), sent[0].substr(0, 2));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kFriend), 4) + std::string(1, '\0'), sent[0].substr(6, 5));
    EXPECT_EQ(nullptr, m_pVoice->FindP2PVoiceSession(kFriend)) << "declining makes no talk";
    EXPECT_FALSE(chat.IsInVoice());

    m_pVoice->NoteP2PTalkRequest(kFriend, 78);
    chat.SetVoiceStatus(CPrivateChatRight::VOICE_PEER_REQUEST, 1);
    sent = SentDuring([&] { Tab(chat).GetAcceptPage().SendMessage(WM_COMMAND, IDOK); });
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kFriend), 4) + std::string(1, '\1'), sent[0].substr(6, 5));
    EXPECT_NE(nullptr, m_pVoice->FindP2PVoiceSession(kFriend));
    EXPECT_EQ(&Tab(chat).GetTalkPage(), Tab(chat).GetCurrentPage());
    EXPECT_TRUE(chat.IsInVoice());
}

TEST_F(VoiceTalk, FiveMinutesWithoutAnswerWithdrawTheRequestAsTheButtonDoes)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    for (bool bTimeOut : {false, true}) {
        chat.SetVoiceStatus(CPrivateChatRight::VOICE_OWN_REQUEST, 1);
        CRequestVoiceDlg& request = Tab(chat).GetRequestPage();
        ASSERT_EQ(&request, Tab(chat).GetCurrentPage());
        EXPECT_TRUE(request.IsWaiting());
        EXPECT_EQ(L"等待对方回应", ItemText(request, IDC_VOICE_STATUS));
        const std::vector<std::string> sent = SentDuring([&] {
            if (bTimeOut)
                request.SendMessage(WM_TIMER, CRequestVoiceDlg::TIMER_WAIT);
            else
                request.SendMessage(WM_COMMAND, IDC_VOICE_HOLD_ON);
        });
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(std::string("\x0D\x03", 2), sent[0].substr(0, 2));
        EXPECT_EQ(EndRecord(protocol::P2P_TALK_WITHDRAWN), sent[0].substr(6, 5));
        EXPECT_FALSE(request.IsWaiting());
        EXPECT_FALSE(chat.IsInVoice());
        EXPECT_EQ(bTimeOut, Shows(chat, L" 对方没有回应，请稍后再试。(")) << "only the time-out says so";
    }
}

TEST_F(VoiceTalk, TheAudioSettingsStayClosedDuringATalk)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    chat.SetVoiceStatus(CPrivateChatRight::VOICE_TALKING, 1);
    chat.SendMessage(WM_COMMAND, ID_MENU_VOICE_SETTINGS);
    EXPECT_EQ(nullptr, CVoiceSettingDlg::GetOpen());
}

TEST_F(VoiceTalk, TheThreePagesLookRight)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    const struct {
        int nState;
        const wchar_t* pszName;
    } pages[] = {{CPrivateChatRight::VOICE_OWN_REQUEST, L"VoiceTalk_request"},
                 {CPrivateChatRight::VOICE_PEER_REQUEST, L"VoiceTalk_accept"},
                 {CPrivateChatRight::VOICE_TALKING, L"VoiceTalk_talk"}};
    for (const auto& page : pages) {
        chat.SetVoiceStatus(page.nState, 1);
        CVoicePage* pPage = Tab(chat).GetCurrentPage();
        ASSERT_NE(nullptr, pPage);
        pPage->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        EXPECT_TRUE(MatchesReference(CaptureWindow(chat.m_right.m_hWnd), page.pszName, {8, 40})) << page.pszName;
    }
}

TEST_F(VoiceTalk, ThePeersHangingUpEndsTheTalkWithItsLengthOnTheTalkClock)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    chat.SetVoiceStatus(CPrivateChatRight::VOICE_TALKING, 1);
    g_now += (2 * 60 + 5) * 1000;
    EXPECT_TRUE(SentDuring([&] { chat.ShowVoiceNotify(1); }).empty()) << "the peer already ended it";
    EXPECT_TRUE(Shows(chat, L" 对方中断了语音会话或网络中断。("));
    EXPECT_TRUE(Shows(chat, L" 通话时间:00时02分05秒。"));
    EXPECT_FALSE(chat.IsInVoice());
    EXPECT_FALSE(Tab(chat).GetSafeHwnd());
}

// The record view keeps its height when it fills and its scroll bar comes
// (the pane is laid out again from inside its own layout then), and a
// picture sent last sits at its bottom, with the messages before it above.
TEST_F(PrivateChat, ASentPictureEndsTheFullRecordViewAtItsBottom)
{
    ::CreateDirectoryW(GetSRImagePath(kOwnID).c_str(), nullptr);
    CPrivateChatMainDlg& chat = Open(kFriend);
    ::SetWindowPos(chat.m_hWnd, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    const int nViewHeight = Height(chat.m_left.m_richChat);
    for (int i = 0; i < 12; ++i) {
        g_now += 600;
        Type(chat, L"第" + std::to_wstring(i) + L"句");
        ASSERT_EQ(1u, Send(chat).size());
        EXPECT_EQ(nViewHeight, Height(chat.m_left.m_richChat)) << "after message " << i;
    }
    g_now += 600;
    ASSERT_TRUE(TypeWithPicture(chat.m_left.m_richSend, L"", m_dir.File(L"sent.png"), RGB(200, 40, 40), 96));
    ASSERT_TRUE(Send(chat).empty()) << "the message waits for its upload";
    EXPECT_EQ(nViewHeight, Height(chat.m_left.m_richChat));
    PumpPending();
    EXPECT_TRUE(chat.m_left.m_richChat.m_vBar.m_bVisible) << "the view overflows";
    chat.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    // The bar itself is left out: whether it is painted yet when the picture
    // is taken depends on what ran before.
    CPixelBuffer shot = CaptureWindow(chat.m_hWnd);
    CRect rcBar = chat.m_left.m_richChat.m_vBar.m_rcBar;
    chat.m_left.m_richChat.ClientToScreen(&rcBar);
    CRect rcChat;
    chat.GetWindowRect(&rcChat);
    rcBar.OffsetRect(-rcChat.left, -rcChat.top);
    for (int y = std::max(0, static_cast<int>(rcBar.top)); y < rcBar.bottom && y < shot.Height(); ++y) {
        for (int x = std::max(0, static_cast<int>(rcBar.left)); x < rcBar.right && x < shot.Width(); ++x)
            shot.At(x, y) = 0xFFFFFF;
    }
    EXPECT_TRUE(MatchesReference(shot, L"PrivateChat_picture_sent", {40, 400}));
}

// A colour, a size and italic chosen in the open window's font bar reach
// the next message's header, its echo and the input; the bold button keeps
// its place beside the size list.
TEST_F(PrivateChat, AFontChosenInTheOpenWindowGoesWithTheNextMessage)
{
    CPrivateChatMainDlg& chat = Open(kFriend);
    ::SetWindowPos(chat.m_hWnd, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    chat.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending(AfxPreTranslateMessage);
    chat.m_left.SendMessage(WM_COMMAND, ID_CHAT_FONT);
    PumpPending(AfxPreTranslateMessage);
    chat.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const CPixelBuffer painted = CaptureWindow(chat.m_left.m_hWnd);
    chat.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending(AfxPreTranslateMessage);
    const CPixelBuffer fresh = CaptureWindow(chat.m_left.m_hWnd);
    ASSERT_EQ(fresh.Width(), painted.Width());
    // Above the bar: the input's caret blinks below it.
    CRect rcBar;
    chat.m_left.m_pFontBar->GetWindowRect(&rcBar);
    chat.m_left.ScreenToClient(&rcBar);
    int nStale = 0;
    for (int y = 0; y < rcBar.top && y < fresh.Height(); ++y) {
        for (int x = 0; x < fresh.Width(); ++x)
            nStale += painted.At(x, y) != fresh.At(x, y) ? 1 : 0;
    }
    EXPECT_EQ(0, nStale) << "opening the bar leaves no old pixels in the pane";
    ASSERT_TRUE(chat.m_left.m_pFontBar && chat.m_left.m_pFontBar->IsWindowVisible());
    CFontBarDlg& bar = *chat.m_left.m_pFontBar;
    const COLORREF kRed = RGB(220, 0, 0);
    CFontBarDlg::SetColorDialog([](CWnd*, COLORREF& cr) {
        cr = RGB(220, 0, 0);
        return true;
    });
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FONT_COLOR, BN_CLICKED), reinterpret_cast<LPARAM>(bar.m_btnColor.m_hWnd));
    CFontBarDlg::SetColorDialog(nullptr);
    bar.m_cboSize.SetCurSel(14 - CFontBarDlg::kMinPoints);
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FONT_SIZE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(bar.m_cboSize.m_hWnd));
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FONT_ITALIC, BN_CLICKED), reinterpret_cast<LPARAM>(bar.m_btnItalic.m_hWnd));
    PumpPending(AfxPreTranslateMessage);
    EXPECT_TRUE(bar.m_btnBold.IsWindowVisible());
    CRect rcBold, rcSize;
    bar.m_btnBold.GetWindowRect(&rcBold);
    bar.m_cboSize.GetWindowRect(&rcSize);
    EXPECT_GE(rcBold.left, rcSize.right) << "the size list stays left of B";

    Type(chat, L"现在是红色");
    const std::vector<std::string> sent = Send(chat);
    ASSERT_EQ(1u, sent.size());
    const CHARFORMATW header = ReadChatTextHeader(appAnsiToWide(sent[0].substr(13), CP_OEMCP));
    EXPECT_EQ(kRed, header.crTextColor);
    EXPECT_EQ(14 * 20, header.yHeight);
    EXPECT_TRUE(header.dwEffects & CFE_ITALIC);
    CHARFORMATW input = {};
    input.cbSize = sizeof(input);
    chat.m_left.m_richSend.GetDefaultCharFormat(input);
    EXPECT_EQ(kRed, input.crTextColor) << "the input keeps the font";
    CWYIMShowRichEdit& view = chat.m_left.m_richChat;
    const std::wstring all = Record(chat);
    const size_t nAt = all.rfind(L"现在是红色");
    ASSERT_NE(std::wstring::npos, nAt);
    view.SetSel(static_cast<long>(nAt), static_cast<long>(nAt) + 1);
    CHARFORMATW shown = {};
    shown.cbSize = sizeof(shown);
    view.GetSelectionCharFormat(shown);
    EXPECT_EQ(kRed, shown.crTextColor) << "the echo is red";
    EXPECT_TRUE(shown.dwEffects & CFE_ITALIC);
}

// A picture wider than the record view leaves every line where it starts:
// the view does not scroll sideways by itself.
TEST_F(PrivateChat, AWidePictureLeavesTheFirstLineWhereItStarts)
{
    ::CreateDirectoryW(GetSRImagePath(kOwnID).c_str(), nullptr);
    CPrivateChatMainDlg& chat = Open(kFriend);
    ::SetWindowPos(chat.m_hWnd, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    CWYIMShowRichEdit& view = chat.m_left.m_richChat;
    Type(chat, L"我在打字呢");
    ASSERT_EQ(1u, Send(chat).size());
    PumpPending();
    const long nFirst = static_cast<long>(Record(chat).find(L"我在打字呢"));
    ASSERT_GE(nFirst, 0);
    const int x = view.PosFromChar(nFirst).x;
    ASSERT_LT(Width(view), 380) << "the picture is wider than the view";
    g_now += 600;
    ASSERT_TRUE(TypeWithPicture(chat.m_left.m_richSend, L"", m_dir.File(L"wide.png"), RGB(40, 120, 200), 380));
    Send(chat);
    PumpPending();
    chat.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_EQ(x, view.PosFromChar(nFirst).x) << "the first line's first character keeps its place";
}
