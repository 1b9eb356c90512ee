// The discussion-group chat window after a real logon against the scripted
// server: the 6/79 bytes, the length limit, the send rate on the driven
// clock, the picture rules, the inline rename (6/83), the member rows with
// blocked members, the own state's changes, the member menus' commands,
// the queued display, and the cache written when the chat manager closes
// every window at quit.
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/DiscussGroup/DisGrpMenus.h"
#include "IM/DiscussGroup/DiscussGroupIds.h"
#include "IM/DiscussGroup/MutliChatMainDlg.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/DiscussGroupTable.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "ChatPictures.h"
#include "MainWindowTestBase.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/TimeCounter.h"
#include "Support/ScopedSeam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
using namespace chatpictures;

// The own user plus the three members below make four people in this group, which is where the 4
// in the title's count comes from.
const uint32_t kGroup = 7001;
// The names follow the states SetUp gives these members: 6 for kOnline, 4 for kAway, 1 for
// kOffline. The member title counts states 6 and 4 as present, so kAway belongs to the 3 in "3/4".
const uint32_t kOnline = 10001;
const uint32_t kAway = 10002;
const uint32_t kOffline = 10003;
// Counted in wide characters after the sent bytes were converted back, not in bytes. The length
// limit works on bytes, so that test measures the header a second way.
const size_t kHeaderChars = 70;

// Milliseconds. Time stands still for CTimeCounter unless a test adds to this, so an interval in a
// test is exact and does not depend on how fast the machine runs.
uint32_t g_now = 100000;
uint32_t DrivenClock()
{
    return g_now;
}

// Global because the popup seam takes a plain function, which cannot reach the fixture. SetUp
// empties it, so g_menus[0] is the first menu the running test asked for.
std::vector<stDisGrpMenu> g_menus;
void RecordMenu(const stDisGrpMenu& menu)
{
    g_menus.push_back(menu);
}

// The pictures a user picks here are of one colour.
const COLORREF kPictureColour = RGB(200, 120, 40);

// Runs the real chat window on a model of one group with four people. Open() gives the window,
// Type() and AppendPicture() fill its input box, and Send() returns the chat records that reached
// the scripted server meanwhile. What the window shows is read back through Record(), Input() and
// RowImage(). The clock, the menus and the user's files are replaced or redirected in SetUp and by
// m_menus.
class DiscussChat : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // A fatal failure in the base SetUp ends just that function. Without this check the code
        // below would go on with a logon that did not happen.
        if (HasFatalFailure())
            return;
        g_now = 100000;
        g_menus.clear();
        CTimeCounter::SetClockSource(DrivenClock);
        // The root has to be set before GetSRImagePath is asked below, and the directories are
        // made from the outside in because CreateDirectoryW does not create missing parents.
        SetUserPathRoot(m_dir.Path());
        ::CreateDirectoryW((m_dir.Path() + L"users").c_str(), nullptr);
        ::CreateDirectoryW((m_dir.Path() + L"users\\" + std::to_wstring(kOwnID)).c_str(), nullptr);
        ::CreateDirectoryW(GetSRImagePath(kOwnID).c_str(), nullptr);
        // m_pTime stays null when the singleton already existed, and TearDown then leaves it in
        // place.
        if (!CIMTimeManager::GetSingleton())
            m_pTime = Singleton<CIMTimeManager>::NewInstance();
        // Taken as Unix seconds this is March 2030, so the messages that Message() dates 2 January
        // 2030 belong to a past day.
        CIMTimeManager::GetSingleton()->SetServerTime(1900000000);
        // The history lives in the test's own directory. It must be open before a window is used,
        // since the buffered messages are flushed into it.
        ASSERT_TRUE(g_historyDB.Open(Narrow(m_dir.File(L"IM.db")).c_str()));
        if (!CCommonDlgManager::GetSingleton())
            CCommonDlgManager::NewInstance();
        m_pHeads->InitUserHeadLists();
        m_pChats = Singleton<CChatManager>::NewInstance();
        // The manager builds its discussion windows through this maker. The dynamic_cast in Open()
        // relies on it giving a CMutliChatMainDlg.
        m_pChats->SetMutliChatMaker(CMutliChatMainDlg::Make);
        CRelationManager& relations = *CRelationManager::GetSingleton();
        relations.AddDiscussGroup(kGroup, Narrow(L"周末开黑").c_str());
        // The model holds the own user with his presence, as the stored
        // members are loaded.
        relations.AddUserToDiscussGroup(kOwnID, kGroup)->m_state = 6;
        const struct {
            uint32_t dwID;
            uint16_t wState;
            const wchar_t* pszName;
        } kMembers[] = {{kOnline, 6, L"白鹭"}, {kAway, 4, L"青松"}, {kOffline, 1, L"远山"}};
        for (const auto& m : kMembers) {
            CIMUser* pUser = relations.AddUserToDiscussGroup(m.dwID, kGroup);
            pUser->m_state = m.wState;
            strcpy(pUser->m_nickName, Narrow(m.pszName).c_str());
        }
    }
    // Also runs when SetUp stopped early, hence the null checks. The order matters: closing the
    // windows writes their group's buffered messages, so it has to come before the history is
    // closed, and the manager goes after its windows.
    void TearDown() override
    {
        if (m_pChats)
            m_pChats->CloseAllChatDlg();
        Singleton<CChatManager>::RemoveInstance();
        g_historyDB.Close();
        if (m_pTime)
            Singleton<CIMTimeManager>::RemoveInstance();
        // Hands the clock back, so later tests in the same process do not read g_now.
        CTimeCounter::SetClockSource(nullptr);
        CMainWindowTestBase::TearDown();
    }
    // Looks the group up anew on each call and dereferences the result, so it may be used just
    // while the model holds kGroup.
    CDiscussGroup& Group() { return *CRelationManager::GetSingleton()->GetDiscussGroup(kGroup); }
    // Opens the window through the manager, as the program does, and then runs the messages
    // already waiting, so a test starts on a window that has settled. The reference is good until
    // the manager closes the window.
    CMutliChatMainDlg& Open()
    {
        EXPECT_TRUE(m_pChats->OpenMutliChatDlg(kGroup));
        CMutliChatMainDlg* pDlg = dynamic_cast<CMutliChatMainDlg*>(ChatWndOf(m_pChats->FindMutliChatDlg(kGroup)));
        EXPECT_NE(nullptr, pDlg);
        PumpPending(AfxPreTranslateMessage);
        return *pDlg;
    }
    // Selects the whole content first, so the text replaces what was there, including a refused
    // message or a picture. An empty text clears the box.
    static void Type(CMutliChatMainDlg& chat, const std::wstring& text)
    {
        chat.m_left.m_richSend.SetSel(0, -1);
        chat.m_left.m_richSend.ReplaceSel(text.c_str());
    }
    // Call it after Type(), which would wipe the picture. The assertion inside ends this helper
    // and not the calling test.
    static void AppendPicture(CMutliChatMainDlg& chat, const std::wstring& path)
    {
        chat.m_left.m_richSend.SetSel(-1, -1);
        ASSERT_GE(chat.m_left.m_richSend.InsertImage(path.c_str()), 0);
    }
    static std::wstring Text(CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return static_cast<const wchar_t*>(text);
    }
    static std::wstring Record(CMutliChatMainDlg& chat) { return Text(chat.m_left.m_richChat); }
    static std::wstring Input(CMutliChatMainDlg& chat) { return Text(chat.m_left.m_richSend); }
    static bool Shows(CMutliChatMainDlg& chat, const std::wstring& part) { return Record(chat).find(part) != std::wstring::npos; }
    // Goes on one character after each hit, so overlapping hits count too: "aa" is found twice in
    // "aaa", at 0 and at 1.
    static size_t Count(const std::wstring& text, const std::wstring& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    // The first two bytes of a record name its command. The casts are needed where char is signed:
    // a byte of 0x80 or more would otherwise turn negative and match no uint8_t.
    std::vector<std::string> Only(const std::vector<std::string>& records, uint8_t byCmd, uint8_t byPara)
    {
        std::vector<std::string> kept;
        for (const std::string& record : records) {
            if (static_cast<uint8_t>(record[0]) == byCmd && static_cast<uint8_t>(record[1]) == byPara)
                kept.push_back(record);
        }
        return kept;
    }
    // Keeps the chat records and drops other traffic from the same span. An empty result means
    // that no chat record left, not that the window sent nothing at all; tests that need the
    // stronger claim use SentDuring directly.
    std::vector<std::string> Send(CMutliChatMainDlg& chat)
    {
        return Only(SentDuring([&] { chat.SendMsg(); }), protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_CHAT);
    }
    // Low byte first. The bytes 40 1F give 0x1F40, which is 8000. Without the inner casts a byte
    // above 0x7F could be sign-extended and spoil the high half.
    static uint16_t Word(const std::string& record, size_t at)
    {
        return static_cast<uint16_t>(static_cast<uint8_t>(record[at]) | (static_cast<uint8_t>(record[at + 1]) << 8));
    }
    // Copied rather than read through a pointer, because offsets such as 6 and 10 are not aligned
    // for a 32-bit value.
    static uint32_t Dword(const std::string& record, size_t at)
    {
        uint32_t value = 0;
        memcpy(&value, record.data() + at, sizeof(value));
        return value;
    }
    // Builds a message as if another member had sent it: the text carries the same format header
    // as a sent one and is in the OEM code page. 180 twips are 9 points. Minute and second are not
    // set here, and the queue test expects them to show as 00.
    static stChatMessage Message(uint32_t dwSender, const std::wstring& text)
    {
        stChatMessage msg;
        msg.senderId = dwSender;
        msg.receiverId = kGroup;
        CHARFORMATW format = {};
        format.cbSize = sizeof(format);
        format.yHeight = 180;
        wcscpy(format.szFaceName, L"宋体");
        msg.text = appWideToAnsi(FormatChatText(format, text), CP_OEMCP);
        msg.localTime.year = 2030;
        msg.localTime.month = 1;
        msg.localTime.day = 2;
        msg.localTime.hour = 3;
        return msg;
    }
    // Reads the database alone. Messages still buffered in the group's index are not in this
    // number, which lets the quit test tell the two places apart.
    static size_t Stored()
    {
        LocalMsgList list;
        LoadAllLocalMsgRecords(kGroup, MSGKIND_DISCUSSGROUP, list);
        return list.size();
    }
    // The head index a row shows.
    static int RowImage(CMutliChatMainDlg& chat, uint32_t dwUserID)
    {
        CMultiChatUserList& list = chat.m_right.m_userList;
        const int nRow = list.LastRowOf(dwUserID);
        // A member without a row gives -1, and the check also keeps that negative row number from
        // indexing m_vecRows.
        return nRow < 0 ? -1 : list.m_vecRows[nRow]->vecCells[0]->GetImage(0);
    }
    // The expected head comes from the same manager that serves the rows, so the tests compare
    // states and do not fix image numbers.
    int HeadOf(uint32_t dwUserID, uint16_t wState) { return m_pHeads->GetUserHeadIndex(dwUserID, wState); }
    // The member command as the member menu gives it, after the list told
    // the window whom it concerns.
    static void MenuCommand(CMutliChatMainDlg& chat, uint32_t dwUserID, UINT nCommand)
    {
        // Zero means that the window accepted the menu for its own group and remembered the
        // member. The command that follows carries no user id, so without this step it would
        // concern nobody.
        ASSERT_EQ(0, chat.SendMessage(CMutliChatMainDlg::WM_MEMBER_MENU, kGroup, dwUserID));
        chat.SendMessage(WM_COMMAND, nCommand);
    }

    CChatManager* m_pChats = nullptr;
    // Set just when SetUp created the time manager; this is what tells TearDown to remove it.
    CIMTimeManager* m_pTime = nullptr;
    // Installed when the fixture is constructed, so RecordMenu is in place before SetUp runs and
    // before a window can ask for a menu.
    CScopedSeam<DisGrpMenuFn> m_menus{SetDisGrpMenuPopup, RecordMenu};
};

// Takes the record apart by offset: group at 6, sender at 10, text length at 14, text from 16. The
// same header size then serves to build texts that land exactly on both sides of the limit.
TEST_F(DiscussChat, AChineseTextGoesOutAs6Slash79AndTheLengthLimitHolds)
{
    CMutliChatMainDlg& chat = Open();
    EXPECT_EQ(L"周末开黑", Text(chat));
    Type(chat, L"今晚八点，Vorna见");
    const std::vector<std::string> sent = Send(chat);
    ASSERT_EQ(1u, sent.size());
    const std::string& record = sent[0];
    EXPECT_EQ(kGroup, Dword(record, 6));
    EXPECT_EQ(kOwnID, Dword(record, 10));
    const uint16_t wLength = Word(record, 14);
    // At least, not exactly, since a frame may be longer than its content. The check has to stop
    // the test, because the lines below read up to this offset.
    ASSERT_GE(record.size(), 16u + wLength);
    const std::string text(record.data() + 16, wLength - 1);
    EXPECT_EQ('\0', record[16 + wLength - 1]) << "the length counts the NUL";
    // No NUL may sit inside the text; a receiver that treats it as a C string would lose the rest.
    EXPECT_EQ(strlen(text.c_str()), text.size());
    EXPECT_EQ(L"今晚八点，Vorna见", appAnsiToWide(text, CP_OEMCP).substr(kHeaderChars));
    // The header's size in bytes is what remains after taking off the typed text. Filling up with
    // the one-byte letter a then makes the total exact.
    const size_t nHeaderBytes = text.size() - Narrow(L"今晚八点，Vorna见").size();
    EXPECT_TRUE(Input(chat).empty());
    EXPECT_TRUE(Shows(chat, L"晨风(" + std::to_wstring(kOwnID) + L") ("));
    EXPECT_TRUE(Shows(chat, L"今晚八点，Vorna见"));
    // A sent message is also kept in the group's index, with the same bytes that went out. It
    // stays buffered there until a flush.
    ASSERT_EQ(1u, Group().m_msgIndex.GetBufferedCount());
    EXPECT_EQ(text, Group().m_msgIndex.GetMessages().front().text);
    EXPECT_EQ(Narrow(L"讨论组：周末开黑"), Group().m_msgIndex.GetMessages().front().receiverName);

    // 7999 bytes with the header go out, 8000 are refused with a box and kept.
    g_now += 5000;
    Type(chat, std::wstring(7999 - nHeaderBytes, L'a'));
    // 7999 bytes of header and text plus the closing NUL make the 8000 in the length field.
    const std::vector<std::string> longest = Send(chat);
    ASSERT_EQ(1u, longest.size());
    EXPECT_EQ(8000, Word(longest[0], 14));
    // Five seconds between sends keep the rate limit out of play, so the refusal below can come
    // from the length alone.
    g_now += 5000;
    Type(chat, std::wstring(8000 - nHeaderBytes, L'a'));
    // Answers the modal box with OK. Without it the test would hang in the box's own message loop.
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    EXPECT_TRUE(Send(chat).empty());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"消息太长, 请截短消息。", boxes.Shown()[0].text);
    EXPECT_EQ(L"Vorna提示", boxes.Shown()[0].caption);
    EXPECT_EQ(8000 - nHeaderBytes, Input(chat).size());
}

// Ten empty sends come first. They are more than the seven that are allowed, so if they counted,
// the first step of the table would already be refused.
TEST_F(DiscussChat, SevenSendsInThreeSecondsThenTwoSecondsOfSilence)
{
    CMutliChatMainDlg& chat = Open();
    // Formatting alone sends nothing and counts nothing.
    for (int i = 0; i < 10; ++i) {
        Type(chat, L"");
        EXPECT_TRUE(Send(chat).empty());
    }
    // dwAdvance is the time since the previous step, not since the start. Summed up, the seven
    // sends fall at 0 to 600 ms and the eighth is refused at 700. At 2699 the block still holds,
    // and at 2700, exactly 2000 ms after the refusal, sending works again. The last step comes one
    // full window after that send.
    struct Step {
        uint32_t dwAdvance;
        bool bSent;
        size_t nNotices;  // " 太快了吧，请休息一会儿。" shown so far
    };
    const Step kSteps[] = {
        {0, true, 0},   {100, true, 0}, {100, true, 0}, {100, true, 0}, {100, true, 0}, {100, true, 0},
        {100, true, 0},                                   // seven in 600 ms
        {100, false, 1},                                  // the eighth: refused, told
        {1999, false, 1},                                 // blocked, silently
        {1, true, 1},                                     // 2 s later: a new window
        {CChatSendRate::kWindowMs, true, 1},              // a window that ran out starts afresh
    };
    int nStep = 0;
    for (const Step& step : kSteps) {
        g_now += step.dwAdvance;
        // A text of its own for each step shows that the input box holds this refused message and
        // not one left from the step before.
        Type(chat, L"m" + std::to_wstring(nStep));
        EXPECT_EQ(step.bSent ? 1u : 0u, Send(chat).size()) << "step " << nStep;
        // The count runs over the whole record, so the second refusal has to leave it at 1: the
        // user is told once per block.
        EXPECT_EQ(step.nNotices, Count(Record(chat), L" 太快了吧，请休息一会儿。")) << "step " << nStep;
        if (!step.bSent) {
            EXPECT_EQ(L"m" + std::to_wstring(nStep), Input(chat)) << "a refused message stays in the input box";
        }
        ++nStep;
    }
}

// Checks the number of pictures first, then the size at one byte over the limit and exactly on it.
// A message with a picture is not sent at once, so a silent server does not prove a refusal; the
// pending count does.
TEST_F(DiscussChat, OnePictureOfAtMostOneMegabyte)
{
    const std::wstring picture = m_dir.File(L"orange.png"), other = m_dir.File(L"wide.png");
    ASSERT_TRUE(WritePicture(picture, kPictureColour, 8));
    ASSERT_TRUE(WritePicture(other, kPictureColour, 12));
    CMutliChatMainDlg& chat = Open();

    Type(chat, L"两张");
    AppendPicture(chat, picture);
    AppendPicture(chat, other);
    EXPECT_TRUE(Send(chat).empty());
    EXPECT_TRUE(Shows(chat, L" 一次发送的图片数量超过1张，请减少数量。 ("));
    // Nothing may be parked for an upload either, or the refused message would go out later.
    EXPECT_EQ(0u, chat.m_sendStrategy.GetPendingCount());

    // Pictures of the sizes around the limit; the decoder stops at the
    // picture's end, the size counts the whole file.
    const std::wstring over = m_dir.File(L"over.png"), limit = m_dir.File(L"limit.png");
    // The two files differ by a single byte in length, one just over the limit and one on it, so
    // the test fixes which side the limit itself belongs to.
    ASSERT_TRUE(WritePicture(over, kPictureColour, 8) && SetFileSize(over, CMutliChatMainDlg::kMaxPictureBytes + 1));
    ASSERT_TRUE(WritePicture(limit, kPictureColour, 9) && SetFileSize(limit, CMutliChatMainDlg::kMaxPictureBytes));
    Type(chat, L"太大");
    AppendPicture(chat, over);
    g_now += 5000;
    // Unfiltered on purpose: a refused picture must not cause any request, an upload included.
    EXPECT_TRUE(SentDuring([&] { chat.SendMsg(); }).empty());
    EXPECT_TRUE(Shows(chat, L" 您发送的图片超过1M，发送失败。 ("));
    EXPECT_EQ(0u, chat.m_sendStrategy.GetPendingCount());
    EXPECT_FALSE(Input(chat).empty());

    Type(chat, L"正好");
    AppendPicture(chat, limit);
    g_now += 5000;
    // Called directly because no chat record is expected yet. An accepted message shows by its
    // pending entry and by the emptied input box.
    chat.SendMsg();
    EXPECT_EQ(1u, chat.m_sendStrategy.GetPendingCount()) << "the record waits for its upload";
    EXPECT_TRUE(Input(chat).empty());
}

// Each case opens the edit, types a name and moves the focus away. The record that may follow
// holds the group at 6, the name in 33 bytes from 10 and four zero bytes from 43, which makes 47.
TEST_F(DiscussChat, TheInlineRenameShowsAtOnceAndSends47Bytes)
{
    CMutliChatMainDlg& chat = Open();
    struct Case {
        const char* name;
        std::wstring typed;
        std::wstring sent;   // empty: nothing is sent
        std::wstring shown;  // the title afterwards
    };
    const Case kCases[] = {
        {"unchanged", L"周末开黑", L"", L"周末开黑"},
        {"trailing blanks only", L"周末开黑   ", L"", L"周末开黑"},
        {"blanks only", L"   ", L"", L"周末开黑"},
        {"a new name, trimmed", L"周日爬山  ", L"周日爬山", L"周日爬山"},
    };
    for (const Case& c : kCases) {
        // Puts the old title back, so that a case does not depend on the name left by the one
        // before it.
        chat.SetDisGrpName(Narrow(L"周末开黑").c_str());
        // Sends the notification a click on the name link produces, so the window's own command
        // handling opens the edit.
        chat.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DISGRP_NAME_LINK, BN_CLICKED), reinterpret_cast<LPARAM>(chat.m_lnkName.m_hWnd));
        ASSERT_TRUE(chat.IsEditingName()) << c.name;
        EXPECT_EQ(L"周末开黑", Text(chat.m_edtName)) << c.name;
        chat.m_edtName.SetWindowText(c.typed.c_str());
        // The edit commits when it loses the focus, so the focus change has to happen inside
        // SentDuring for the record to be caught.
        const std::vector<std::string> sent = Only(SentDuring([&] { chat.m_left.m_richSend.SetFocus(); }), protocol::GROUPUSER_CMD,
                                                   protocol::GROUPUSER_PARA_DISCUSS_PUBLIC);
        EXPECT_FALSE(chat.IsEditingName()) << c.name << ": losing the focus commits";
        EXPECT_TRUE(chat.m_lnkName.IsWindowVisible()) << c.name;
        EXPECT_EQ(c.shown, chat.GetShownName()) << c.name;
        EXPECT_EQ(c.shown, Text(chat)) << c.name;
        EXPECT_EQ(L"讨论组：" + c.shown, Text(chat.m_stcCaption)) << c.name << ": the caption row names the group";
        // The new name is shown at once, but the group keeps its stored one, even in the case that
        // sent a record.
        EXPECT_EQ(Narrow(L"周末开黑"), Group().m_name) << c.name << ": the model waits for the server";
        if (c.typed == L"   ") {
            EXPECT_EQ(L"周末开黑", Text(chat.m_edtName)) << "blanks put the old name back";
        }
        if (c.sent.empty()) {
            EXPECT_TRUE(sent.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(1u, sent.size()) << c.name;
        ASSERT_EQ(47u, sent[0].size());
        EXPECT_EQ(kGroup, Dword(sent[0], 6));
        // strnlen stops at the field's 33 bytes, so a name that filled the field without a NUL
        // would not run on into the bytes behind it.
        EXPECT_EQ(Narrow(c.sent), std::string(sent[0].data() + 10, strnlen(sent[0].data() + 10, 33)));
        EXPECT_EQ(std::string(4, '\0'), sent[0].substr(43, 4));
    }
    // Esc gives the edit up and sends nothing.
    chat.SetDisGrpName(Narrow(L"周末开黑").c_str());
    chat.BeginEditName();
    chat.m_edtName.SetWindowText(L"作废");
    EXPECT_TRUE(SentDuring([&] {
        ::PostMessageW(chat.m_edtName.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        // The key is posted and pumped rather than sent, because PreTranslateMessage sees messages
        // taken from the queue; a sent WM_KEYDOWN would go straight to the edit.
        PumpPending(AfxPreTranslateMessage);
    }).empty());
    EXPECT_FALSE(chat.IsEditingName());
    EXPECT_EQ(L"周末开黑", Text(chat.m_edtName));
    EXPECT_TRUE(::IsWindow(chat.m_hWnd)) << "Esc in the edit does not close the window";
}

// Compares each row's head with the one expected for the member's state, through blocking,
// unblocking, changes of the own state and a member's leaving. The steps build on each other, so
// their order matters.
TEST_F(DiscussChat, MemberRowsFollowBlockingAndTheOwnState)
{
    CMutliChatMainDlg& chat = Open();
    CMultiChatUserList& list = chat.m_right.m_userList;
    ASSERT_EQ(4, list.GetItemCount());
    // Present are the own user and kOnline with state 6 and kAway with state 4; kOffline with
    // state 1 counts just towards the total.
    EXPECT_EQ(L"成员列表(3/4)", chat.m_right.GetMemberTitle());
    EXPECT_EQ(L"晨风(" + std::to_wstring(kOwnID) + L")", std::wstring(list.GetItemText(list.LastRowOf(kOwnID), 0)));
    EXPECT_EQ(L"白鹭(10001)", std::wstring(list.GetItemText(list.LastRowOf(kOnline), 0)));
    EXPECT_EQ(kOwnID, list.UserAt(0)) << "the own user leads among the online";

    // Blocking: state 8 present, 9 absent; the member row reaches the history.
    struct Case {
        uint32_t dwUserID;
        uint16_t wBlockedHead;
        uint16_t wPlainHead;
    };
    const Case kCases[] = {{kOnline, 8, 6}, {kAway, 8, 4}, {kOffline, 9, 1}};
    for (const Case& c : kCases) {
        // The command toggles: this first pass blocks the three members, and the same command in
        // the later loop releases them.
        MenuCommand(chat, c.dwUserID, ID_DISGRP_MASK_OFF);
        EXPECT_TRUE(Group().HasUser(c.dwUserID)) << c.dwUserID;
        EXPECT_EQ(HeadOf(c.dwUserID, c.wBlockedHead), RowImage(chat, c.dwUserID)) << c.dwUserID;
        // The remembered member is used up by the command, so a second command needs a new
        // WM_MEMBER_MENU first.
        EXPECT_EQ(0u, chat.GetMenuUserID());
    }
    // Clears the mask in memory alone. When the load below brings it back, it must have come from
    // the database.
    Group().m_members[kAway].dwMask = 0;
    ASSERT_TRUE(LoadDiscussUsersFromTable(kDiscussUserTable, kGroup, false));
    EXPECT_TRUE(Group().HasUser(kAway)) << "the stored row keeps the block";
    for (const Case& c : kCases)
        MenuCommand(chat, c.dwUserID, ID_DISGRP_MASK_OFF);
    for (const Case& c : kCases)
        EXPECT_EQ(HeadOf(c.dwUserID, c.wPlainHead), RowImage(chat, c.dwUserID)) << "unblocked " << c.dwUserID;

    // Going offline recomputes every row; another own change only the own row.
    CRelationManager::GetSingleton()->GetUser(kOnline)->m_state = 1;
    Me().m_state = 4;
    // kOnline is already offline in the model, but the window was not told. A change from 6 to 4
    // must leave his row as it was; the later change to 1 picks up his new state along with the
    // own one.
    chat.OnMainCharStateChange(6, 4);
    EXPECT_EQ(HeadOf(kOwnID, 4), RowImage(chat, kOwnID));
    EXPECT_EQ(HeadOf(kOnline, 6), RowImage(chat, kOnline)) << "the others keep their rows";
    Me().m_state = 1;
    chat.OnMainCharStateChange(4, 1);
    EXPECT_EQ(HeadOf(kOwnID, 1), RowImage(chat, kOwnID));
    EXPECT_EQ(HeadOf(kOnline, 1), RowImage(chat, kOnline));

    // A member who left loses his row and the title its count.
    Me().m_state = 6;
    // The model drops the member first and the window follows. RemoveUser takes away the row and
    // counts again.
    CRelationManager::GetSingleton()->DelUserFromDiscussGroup(kAway, kGroup);
    chat.RemoveUser(kAway);
    EXPECT_EQ(-1, list.LastRowOf(kAway));
    // The own user is back at 6, while kOnline was set to 1 above and kOffline is 1, so one of the
    // remaining three is present.
    EXPECT_EQ(L"成员列表(1/3)", chat.m_right.GetMemberTitle());
}

// Follows the menus from the click to the command. RecordMenu notes which menu was asked for, with
// its mark and greyed entries, and the commands are then sent to the window by hand.
TEST_F(DiscussChat, MenusAndMemberCommands)
{
    CMutliChatMainDlg& chat = Open();
    EXPECT_EQ(1, chat.SendMessage(CMutliChatMainDlg::WM_MEMBER_MENU, kGroup + 1, kOnline)) << "another group's menu";
    EXPECT_EQ(0u, chat.GetMenuUserID());

    // A right click on a row: the member menu, the window told whom it concerns.
    CMultiChatUserList& list = chat.m_right.m_userList;
    CRelationManager::GetSingleton()->GetUser(kOnline);
    Group().m_members[kAway].dwMask = 1;
    // The mask was set directly in the model, so the rows are built again before one is clicked.
    chat.LoadUserList();
    CRect rc;
    list.GetItemRect(list.LastRowOf(kAway), &rc);
    // GetItemRect gives client coordinates, which is what a mouse message carries. Five pixels
    // inwards keep the point inside the row.
    list.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(rc.left + 5, rc.top + 5));
    ASSERT_EQ(1u, g_menus.size());
    EXPECT_EQ(static_cast<UINT>(IDR_DISGRP_MEMBER_MENU), g_menus[0].nMenu);
    EXPECT_EQ(5, g_menus[0].nMarkPosition) << "the blocked mark";
    EXPECT_TRUE(g_menus[0].grayed.empty());
    EXPECT_EQ(kAway, chat.GetMenuUserID());
    list.GetItemRect(list.LastRowOf(kOwnID), &rc);
    list.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(rc.left + 5, rc.top + 5));
    ASSERT_EQ(2u, g_menus.size());
    EXPECT_EQ(static_cast<UINT>(IDR_DISGRP_SELF_MENU), g_menus[1].nMenu);
    // Offline greys the member menu; a friend cannot be added again.
    Me().m_state = 1;
    // Asks for the menu's description directly, without a click, so g_menus does not grow and the
    // indexes used below still hold.
    EXPECT_EQ(4u, MemberMenuFor(kGroup, kOnline, false).grayed.size());
    EXPECT_EQ(2u, OwnMenu().grayed.size());
    Me().m_state = 6;

    // The message-setting menu marks the group's mode.
    Group().m_msgSetting = 3;
    chat.SendMessage(WM_COMMAND, ID_DISGRP_MSG_SETTING);
    ASSERT_EQ(3u, g_menus.size());
    EXPECT_EQ(static_cast<UINT>(IDR_DISGRP_MSG_MENU), g_menus[2].nMenu);
    EXPECT_EQ(3, g_menus[2].nMarkPosition);
    // The group stands at mode 3 when the loop starts, and each command asks for a mode other than
    // the current one (3 to 1, 2, 3, 4), so a command that did nothing would be noticed.
    const struct {
        UINT nCommand;
        uint32_t dwMode;
    } kModes[] = {{ID_DISGRP_RECV_NOTIFY, 1}, {ID_DISGRP_RECV_NO_NOTICE, 2}, {ID_DISGRP_COUNT_ONLY, 3}, {ID_DISGRP_BLOCK_ALL, 4}};
    for (const auto& m : kModes) {
        chat.SendMessage(WM_COMMAND, m.nCommand);
        EXPECT_EQ(m.dwMode, Group().m_msgSetting) << m.nCommand;
    }

    // "加为好友": 5/10 for another member, a box for oneself.
    std::vector<std::string> sent = SentDuring([&] { MenuCommand(chat, kOnline, ID_DISGRP_ADD_FRIEND); });
    const std::vector<std::string> requests = Only(sent, 5, 10);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(kOnline, Dword(requests[0], 6));
    EXPECT_EQ(0u, Dword(requests[0], 10));
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    // The answerer above must exist before this command, since adding oneself opens a modal box
    // instead of sending a request.
    sent = SentDuring([&] { MenuCommand(chat, kOwnID, ID_DISGRP_ADD_FRIEND); });
    EXPECT_TRUE(Only(sent, 5, 10).empty());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"不能添加自己为好友。", boxes.Shown()[0].text);
}

// Two refusals that differ in how they are told: offline by a line in the chat record, a full
// group by a message box.
TEST_F(DiscussChat, InvitingRefusesOfflineAndAFullGroup)
{
    CMutliChatMainDlg& chat = Open();
    Me().m_state = 1;
    chat.SendMessage(WM_COMMAND, ID_DISGRP_INVITE);
    EXPECT_TRUE(Shows(chat, L" 您目前处于离线状态，无法发起邀请，请上线后再次尝试。"));
    Me().m_state = 6;
    CRelationManager& relations = *CRelationManager::GetSingleton();
    // The group starts with four people, so sixteen are added, 20001 to 20016. These ids do not
    // meet those of the other members.
    for (uint32_t dwID = 20001; relations.GetDiscussGroup(kGroup)->GetMembers().size() < 20; ++dwID)
        relations.AddUserToDiscussGroup(dwID, kGroup);
    chat.LoadUserList();
    ASSERT_EQ(20, chat.m_right.m_userList.GetItemCount());
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    chat.SendMessage(WM_COMMAND, ID_DISGRP_INVITE);
    ASSERT_EQ(1u, boxes.Shown().size()) << "the full message, and no selection dialog";
    EXPECT_EQ(L"讨论组人数已满20人, 无法继续邀请用户加入讨论组。", boxes.Shown()[0].text);
}

// Puts one message in the database and two in the buffer, announces them out of order while the
// window is not ready, and then lets the message loop run until it is.
TEST_F(DiscussChat, QueuedNumbersShowOnceInAscendingOrder)
{
    CDiscussGroup& group = Group();
    LoadMsgIndexInfo(kGroup, MSGKIND_DISCUSSGROUP);
    group.m_msgIndex.AddMsg(Message(kOnline, L"stored first"));
    const uint32_t dwFirst = group.m_msgIndex.GetMessages().back().key;
    // Moves the first message out of the buffer, so the front of the buffer is afterwards the
    // second one. That is how dwSecond is read below.
    FlushMsgCacheToLocalDB(kGroup, MSGKIND_DISCUSSGROUP);
    group.m_msgIndex.AddMsg(Message(kAway, L"cached second"));
    group.m_msgIndex.AddMsg(Message(kOffline, L"cached third"));
    const uint32_t dwSecond = group.m_msgIndex.GetMessages().front().key;
    CMutliChatMainDlg& chat = Open();
    chat.SendMessage(WM_CHAT_SHOW_PENDING);
    EXPECT_FALSE(chat.IsReady());
    // False says that the message was not shown now. It is not lost: the same text appears once
    // after the window has become ready.
    EXPECT_FALSE(chat.PushMsg(group.m_msgIndex.GetMessages().back()));
    // None of the three messages has this number. It must neither show anything nor hold up the
    // real numbers queued after it.
    chat.QueueMsg(9999);
    chat.QueueMsg(dwSecond);
    chat.QueueMsg(dwFirst);
    EXPECT_FALSE(Shows(chat, L"cached third"));
    ASSERT_TRUE(logontest::Pump([&] { return chat.IsReady(); }));
    const std::wstring shown = Record(chat);
    const size_t nFirst = shown.find(L"stored first"), nSecond = shown.find(L"cached second"), nThird = shown.find(L"cached third");
    ASSERT_NE(std::wstring::npos, nFirst) << "a number only in the history is read from it";
    ASSERT_NE(std::wstring::npos, nSecond);
    ASSERT_NE(std::wstring::npos, nThird);
    EXPECT_LT(nFirst, nSecond);
    EXPECT_LT(nSecond, nThird);
    EXPECT_EQ(1u, Count(shown, L"cached third"));
    EXPECT_TRUE(Shows(chat, L"白鹭(10001) (2030-1-2  03:00:00)")) << "a past day shows its date";
    // An unknown sender shows nothing.
    const std::wstring before = Record(chat);
    // True although nothing is shown: the message counts as dealt with, so the result does not
    // tell whether the record changed.
    EXPECT_TRUE(chat.PushMsg(Message(55555, L"ghost")));
    EXPECT_EQ(before, Record(chat));
}

// Nine messages go out and stay in the buffer until the manager closes the windows, which moves
// them to the database.
TEST_F(DiscussChat, ClosingEveryWindowAtQuitWritesTheCachedMessages)
{
    CMutliChatMainDlg& chat = Open();
    for (int i = 0; i < 9; ++i) {
        // Nine sends in quick succession would run into the limit of seven; the five seconds avoid
        // that.
        g_now += 5000;
        Type(chat, L"line " + std::to_wstring(i));
        ASSERT_EQ(1u, Send(chat).size()) << i;
    }
    EXPECT_EQ(9u, Group().m_msgIndex.GetBufferedCount());
    EXPECT_EQ(0u, Stored());
    // The window is gone from the manager after this call, so the checks below ask the group and
    // the database and no longer use chat.
    m_pChats->CloseAllChatDlg();
    EXPECT_EQ(nullptr, m_pChats->FindMutliChatDlg(kGroup));
    EXPECT_EQ(0u, Group().m_msgIndex.GetBufferedCount());
    EXPECT_EQ(9u, Stored());
}

TEST_F(DiscussChat, TheRecordsViewWidensTheWindowBy188)
{
    CMutliChatMainDlg& chat = Open();
    CRect before;
    chat.GetWindowRect(&before);
    // The same call switches the records view on and off again. While it is on, the member list is
    // hidden; the second call has to bring back both the list and the exact old width.
    chat.m_right.SwitchRecordView();
    ASSERT_TRUE(chat.m_right.IsRecordsShown());
    CRect during;
    chat.GetWindowRect(&during);
    EXPECT_EQ(before.Width() + 188, during.Width());
    EXPECT_FALSE(chat.m_right.m_userList.IsWindowVisible());
    chat.m_right.SwitchRecordView();
    CRect after;
    chat.GetWindowRect(&after);
    EXPECT_EQ(before.Width(), after.Width());
    EXPECT_TRUE(chat.m_right.m_userList.IsWindowVisible());
}

// Compares the window as drawn with two stored images, one with the member rows and two received
// messages, one with the name edit open.
TEST_F(DiscussChat, TheWindowWithMembersMessagesAndTheRenameEdit)
{
    CMutliChatMainDlg& chat = Open();
    chat.RecvChatMessage(Message(kOnline, L"大家晚上好"));
    chat.RecvChatMessage(Message(kAway, L"我晚点到"));
    chat.ShowWindow(SW_SHOW);
    const auto shot = [&](const wchar_t* pszName) {
        chat.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        CSettledCapture capture;
        // Take is tried again, with messages pumped in between, until it reports success or the
        // wait runs out, so a window still being painted is not compared.
        ASSERT_TRUE(PumpUntil([&] { return capture.Take(chat.m_hWnd); }, kPumpWaitMs, AfxPreTranslateMessage));
        EXPECT_TRUE(MatchesReference(capture.Shot(), pszName, {8, 60}));
    };
    shot(L"DiscussChatMembers");
    chat.BeginEditName();
    shot(L"DiscussChatRename");
}
} // namespace
