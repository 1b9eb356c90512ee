// A manager's discipline dialogs, the kicked user's notices and the
// broadcast window after a real logon against the scripted gateway: the
// bytes they send, their refusals, their texts and their pictures.
#include "IM/VoiceChannel/Chat/ChannelBoardDlg.h"
#include "IM/VoiceChannel/Admin/ChannelDisciplineDlgs.h"
#include "IM/VoiceChannel/Admin/ChannelDisciplineIds.h"
#include "IM/VoiceChannel/Admin/MemberBeKickedDlg.h"
#include "Voice/VoiceChannel.h"
#include "DrivenDialog.h"
#include "MainWindowTestBase.h"
#include "QuietChannelWindow.h"
#include "RecordingEventLines.h"
#include "StandInChannelWindow.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// The id needs more than 32 bits, so the Field<uint64_t> checks below would catch a record that
// cut it short. SetUp passes the sub-channels its low half, 0x00015B81, by a cast.
const uint64_t kChannel = 0x0000000500015B81ull;
const uint32_t kBob = 10002;
const uint32_t kAbsent = 10077;
const uint16_t kRoom = 7, kInnerRoom = 8;
const stImageTolerance kTolerance = {8, 40};

// Copies the bytes out instead of casting the pointer, as a 64-bit field at offset 6 need not be
// aligned. The offset is not checked against the length, so IsRecordOf must have passed first.
template <class T>
T Field(const std::string& record, size_t nOffset)
{
    T value{};
    memcpy(&value, record.data() + nOffset, sizeof(value));
    return value;
}

::testing::AssertionResult IsRecordOf(const std::string& got, size_t nSize)
{
    // A longer message passes if everything after nSize is zero: 25 bytes followed by 7 zeros
    // still count as a record of 25, while a nonzero byte further on fails.
    if (got.size() < nSize || got.find_first_not_of('\0', nSize) != std::string::npos)
        return ::testing::AssertionFailure() << got.size() << " bytes, not " << nSize << " and padding";
    return ::testing::AssertionSuccess();
}

// The model's names and the broadcast text are narrow OEM bytes, so expected strings are converted
// the same way. On a double-byte code page such as 936 each Chinese character used here takes two
// bytes.
std::string Oem(const std::wstring& text)
{
    return appWideToAnsi(text, CP_OEMCP);
}

// The channel window as the broadcast window finds it: open, keeping the
// echoed broadcasts.
class CEchoChannelWindow : public CStandInChannelWindow, private CQuietChannelWindow {
public:
    CEchoChannelWindow() : CStandInChannelWindow(IDD_MEMBER_BE_KICKED), CQuietChannelWindow(m_eventLines, nullptr) {}
    IChannelWindowEvents* BusEvents() override { return this; }
    void RecvChannelBoardTextMsg(uint32_t dwUserID, const char* pszText, uint16_t wLength) override
    {
        // wLength counts the terminating zero, which is dropped here: 551 leaves 550 bytes of
        // text. It must be at least 1, since 0 would wrap to a huge length.
        m_echoes.push_back(std::to_string(dwUserID) + ":" + std::string(pszText, wLength - 1u));
    }
    std::vector<std::string> m_echoes;

private:
    // Must stay above m_eventLines, whose initializer takes it; members are built in the order
    // they are declared.
    CRecordingLines m_area;
    CChannelEventLines m_eventLines{m_area};
};

class ChannelDiscipline : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // An ASSERT in the base SetUp leaves only that function, so without this test the model
        // would be built on a start that failed.
        if (HasFatalFailure())
            return;
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        pModel->m_hall.qwChannelID = kChannel;
        pModel->m_hall.byLevel = 1;
        strcpy(pModel->m_hall.szName, Oem(L"Vorna演示频道").c_str());
        pModel->AddSubChannel(SubChannel(Oem(L"一号房").c_str(), 2, static_cast<uint32_t>(kChannel), 5, 0, kRoom, 0), false);
        pModel->AddSubChannel(SubChannel("", 3, static_cast<uint32_t>(kChannel), 5, 0, kInnerRoom, kRoom), false);
        // Members come after the rooms because Place uses the room's record without testing it for
        // null.
        Place(kOwnID, 0, 1, "alice");
        Place(kBob, kRoom, 8, Oem(L"鲍勃").c_str());
    }
    // Runs after a failed ASSERT as well, when a test may have stopped with its windows open, so
    // each window is looked for first. The windows go before the model, and the model before the
    // base class winds up.
    void TearDown() override
    {
        if (CMemberBeKickedDlg* pNotice = CMemberBeKickedDlg::GetInstance())
            pNotice->DestroyWindow();
        if (CChannelBoardDlg* pBoard = CChannelBoardDlg::GetInstance())
            pBoard->DestroyWindow();
        if (m_window.GetSafeHwnd())
            m_window.DestroyWindow();
        CMainVoiceChannel::RemoveInstance();
        CMainWindowTestBase::TearDown();
    }
    static void Place(uint32_t dwUserID, uint16_t wSub, uint8_t byPower, const char* pszNick)
    {
        SubChannel* pRecord = CMainVoiceChannel::GetSingleton()->FindSubChannel(wSub);
        ChannelMember member(dwUserID, pszNick, pRecord->byLevel, wSub, 0, byPower, 0);
        pRecord->AddMember(member);
    }
    static void Move(uint32_t dwUserID, uint16_t wSub)
    {
        CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
        ChannelMember* pMember = pModel->FindMember(dwUserID);
        pMember->wSubChannelID = wSub;
        pMember->byLevel = pModel->FindSubChannel(wSub)->byLevel;
    }
    void OpenChannelWindow() { ASSERT_TRUE(m_window.Create(IDD_MEMBER_BE_KICKED, CWnd::GetDesktopWindow())); }
    // Sends the dialog the message its button would send, so the handler has finished on return.
    // The button itself is bypassed: a disabled one would not stop the command.
    static void Press(CWnd& dlg, UINT nID) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }
    // Goes through the edit control's own character handling, where its text limit applies;
    // SetWindowText is not held to that limit.
    static void Type(CWnd& edit, const std::wstring& text)
    {
        for (wchar_t ch : text)
            edit.SendMessage(WM_CHAR, ch, 0);
    }
    static std::wstring Text(CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return static_cast<LPCWSTR>(text);
    }
    // Queued messages are handled first so that pending changes reach the controls. The window and
    // its children are then repainted at once, and the second pump takes whatever the repaint
    // queued.
    static CPixelBuffer Shot(CWnd& wnd)
    {
        PumpPending();
        wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(wnd.m_hWnd);
    }

    CEchoChannelWindow m_window;
};

// ---- kick for a time and freeze ----

typedef CDrivenDialog<CKickOutChannelDlg> CDrivenKick;
// The first argument of a driven dialog runs while DoModal is under way, with m_shot already
// taken. Tests copy what they need from the controls there, because the windows are gone once
// DoModal returns.
typedef CDrivenDialog<CChannelLockIDAndMacDlg> CDrivenLock;

TEST_F(ChannelDiscipline, TheKickTimeGoesAsSecondsAndLeavesOutOfRangeRefused)
{
    struct Case {
        const wchar_t* text;
        uint32_t dwSeconds;  // 0: refused
    };
    // Minutes become seconds, so 999 gives 999 * 60 = 59940. Zero can mark a refusal because the
    // smallest accepted time is 60 seconds.
    const Case kCases[] = {{L"1", 60}, {L"999", 59940}, {L"0", 0}, {L"", 0}};
    for (const Case& c : kCases) {
        // A fresh answerer for each case keeps the expected count at one box. It has to exist
        // before DoModal, or the refusal's box would wait for a user.
        CMessageBoxAnswerer boxes;
        boxes.Always(IDOK);
        std::vector<std::string> sent;
        std::wstring typed;
        bool bStayed = false;
        CDrivenKick dlg(
            [&](CDrivenKick& d) {
                if (c.dwSeconds == 60) {
                    EXPECT_TRUE(MatchesReference(d.m_shot, L"ChannelKickOut_dialog", kTolerance));
                    EXPECT_EQ(L"1", Text(d.m_edtMinutes));
                    d.m_edtMinutes.SetWindowText(L"");
                    Type(d.m_edtMinutes, L"1234");
                    typed = Text(d.m_edtMinutes);
                }
                d.m_edtMinutes.SetWindowText(c.text);
                sent = SentDuring([&] { Press(d, IDOK); });
                // Asked inside the callback, since after DoModal the window is gone whether the
                // time was refused or not.
                bStayed = ::IsWindow(d.m_hWnd) != FALSE;
            },
            nullptr);
        dlg.SetTarget(kBob, kChannel);
        const INT_PTR nResult = dlg.DoModal();
        if (c.dwSeconds == 60) {
            EXPECT_EQ(L"123", typed) << "a fourth digit cannot be typed";
        }
        if (!c.dwSeconds) {
            EXPECT_EQ(IDCANCEL, nResult);
            EXPECT_TRUE(bStayed);
            EXPECT_TRUE(sent.empty());
            ASSERT_EQ(1u, boxes.Shown().size());
            EXPECT_EQ(L"限制时间应该在1 ~ 999之间", boxes.Shown()[0].text);
            continue;
        }
        EXPECT_EQ(IDOK, nResult);
        ASSERT_EQ(1u, sent.size());
        const std::string& got = sent[0];
        // The fields fill the record to its end: channel at 6, a 16-bit number at 14, member at
        // 16, seconds at 20 and one byte at 24, which makes 25.
        ASSERT_TRUE(IsRecordOf(got, 25));
        EXPECT_EQ(0x0D, got[0]);
        // Plain char is signed by default in Visual C++, so this byte reads as -48 and would not
        // equal the int 0xD0 without the cast.
        EXPECT_EQ(static_cast<char>(0xD0), got[1]);
        EXPECT_EQ(kChannel, Field<uint64_t>(got, 6));
        EXPECT_EQ(0, Field<uint16_t>(got, 14));
        EXPECT_EQ(kBob, Field<uint32_t>(got, 16));
        EXPECT_EQ(c.dwSeconds, Field<uint32_t>(got, 20));
        EXPECT_EQ(1, got[24]);
    }
}

// OK is pressed without touching the field, so the 1800 seconds at offset 26 are the dialog's
// preset 30 minutes times 60. The second dialog then checks that 0 is refused here too, with its
// own wording.
TEST_F(ChannelDiscipline, AFreezeOpenedUnchangedLocksForThirtyMinutes)
{
    std::vector<std::string> sent;
    CDrivenLock dlg(
        [&](CDrivenLock& d) {
            EXPECT_TRUE(MatchesReference(d.m_shot, L"ChannelLockIDAndMac_dialog", kTolerance));
            sent = SentDuring([&] { Press(d, IDOK); });
        },
        nullptr);
    dlg.SetTarget(kBob, kChannel);
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(1u, sent.size());
    const std::string& got = sent[0];
    // Unlike the kick record this one has no 16-bit number: the member follows the channel at 14,
    // then come two 32-bit zeros, the seconds at 26 and a byte at 30, which makes 31.
    ASSERT_TRUE(IsRecordOf(got, 31));
    EXPECT_EQ(0x0D, got[0]);
    EXPECT_EQ(static_cast<char>(0xCB), got[1]);
    EXPECT_EQ(kChannel, Field<uint64_t>(got, 6));
    EXPECT_EQ(kBob, Field<uint32_t>(got, 14));
    EXPECT_EQ(0u, Field<uint32_t>(got, 18));
    EXPECT_EQ(0u, Field<uint32_t>(got, 22));
    EXPECT_EQ(1800u, Field<uint32_t>(got, 26));
    EXPECT_EQ(1, got[30]);

    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    CDrivenLock refused(
        [&](CDrivenLock& d) {
            d.m_edtMinutes.SetWindowText(L"0");
            EXPECT_TRUE(SentDuring([&] { Press(d, IDOK); }).empty());
        },
        nullptr);
    refused.SetTarget(kBob, kChannel);
    EXPECT_EQ(IDCANCEL, refused.DoModal());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"冻结时间应该在1 ~ 999之间", boxes.Shown()[0].text);
}

// ---- the black list ----

TEST_F(ChannelDiscipline, TheFourConfirmationModesAndAnAbsentTargetNamedByHisID)
{
    struct Case {
        int nMode;
        const wchar_t* text;
        const wchar_t* link;
        UINT nIcon;
        bool bAsks;
    };
    // Each sentence is split where the link begins, so the link text starts with the id. Modes 0
    // and 1 ask a question; modes 2 and 3 only state a refusal and carry the other icon.
    const Case kCases[] = {
        {0, L"您确定将【鲍勃】", L"10002加入黑名单？", 472, true},
        {1, L"【鲍勃】", L"10002有管理员身份，确定拉入黑名单吗？", 472, true},
        {2, L"您没有权限将【鲍勃】", L"10002加入黑名单", 473, false},
        {3, L"【鲍勃】", L"10002具有管理员权限，您不能将他拉入黑名单。", 473, false},
    };
    for (const Case& c : kCases) {
        const stLockConfirmText text = LockConfirmText(c.nMode, MemberNameOrID(kBob), kBob);
        EXPECT_EQ(c.text, text.text) << c.nMode;
        EXPECT_EQ(c.link, text.link) << c.nMode;
        EXPECT_EQ(c.nIcon, text.nIcon) << c.nMode;
        EXPECT_EQ(c.bAsks, text.bAsks) << c.nMode;
    }
    // The brackets are added by LockConfirmText and not by MemberNameOrID, so an id used in place
    // of a name gets them too.
    EXPECT_EQ(L"10077", MemberNameOrID(kAbsent));
    EXPECT_EQ(L"【10077】", LockConfirmText(3, MemberNameOrID(kAbsent), kAbsent).text);
}

typedef CDrivenDialog<CChannelLockIDConfirmDlg> CDrivenConfirm;

// OK ends the dialog with IDOK in all four modes, so a caller cannot tell from the result whether
// a request went out. Only the record sent, or its absence, shows the difference.
TEST_F(ChannelDiscipline, TheConfirmationSendsInModesZeroAndOneOnlyAndAnswersOkInAll)
{
    for (int nMode = 0; nMode <= 3; ++nMode) {
        std::vector<std::string> sent;
        bool bCancelShown = false;
        CDrivenConfirm dlg(
            [&](CDrivenConfirm& d) {
                if (nMode == 0 || nMode == 3) {
                    EXPECT_TRUE(MatchesReference(d.m_shot, L"ChannelLockConfirm_mode" + std::to_wstring(nMode), kTolerance));
                }
                EXPECT_EQ(LockConfirmText(nMode, L"10077", kAbsent).text, Text(d.m_stcText));
                ASSERT_EQ(1u, d.m_stcLink.m_vecItems.size());
                EXPECT_EQ(0, d.m_stcLink.m_vecItems[0].nStart);
                // The link covers the five digits of 10077 and not the words after them.
                EXPECT_EQ(5, d.m_stcLink.m_vecItems[0].nLength);
                bCancelShown = d.m_btnCancel.IsWindowVisible() != FALSE;
                sent = SentDuring([&] { Press(d, IDOK); });
            },
            nullptr);
        dlg.SetTarget(kAbsent, nMode);
        EXPECT_EQ(IDOK, dlg.DoModal()) << nMode;
        EXPECT_EQ(nMode < 2, bCancelShown) << nMode;
        if (nMode >= 2) {
            EXPECT_TRUE(sent.empty()) << nMode;
            continue;
        }
        ASSERT_EQ(1u, sent.size()) << nMode;
        ASSERT_TRUE(IsRecordOf(sent[0], 18));
        EXPECT_EQ(0x0D, sent[0][0]);
        EXPECT_EQ(static_cast<char>(0xA5), sent[0][1]);
        EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
        EXPECT_EQ(kAbsent, Field<uint32_t>(sent[0], 14));
    }
}

typedef CDrivenDialog<CLockedUserAddVoiceReturnDlg> CDrivenLocked;

TEST_F(ChannelDiscipline, TheBlockedUserLearnsWhichManagerBlockedHim)
{
    // When pszName has no first character the id fills the brackets, so 10001 appears in both the
    // text and the link.
    for (const char* pszName : {"", "alice"}) {
        std::wstring text, link;
        CDrivenLocked dlg(
            [&](CDrivenLocked& d) {
                if (*pszName) {
                    EXPECT_TRUE(MatchesReference(d.m_shot, L"LockedUserReturn_dialog", kTolerance));
                }
                text = Text(d.m_stcText);
                link = Text(d.m_stcLink);
                EXPECT_EQ(0, d.m_stcLink.m_vecItems.at(0).nStart);
                Press(d, IDCANCEL);
            },
            nullptr);
        dlg.SetManager(10001, pszName);
        dlg.DoModal();
        EXPECT_EQ(*pszName ? L"您被【alice】" : L"您被【10001】", text);
        EXPECT_EQ(L"10001拉入黑名单，无法进入此频道。", link);
    }
}

typedef CDrivenDialog<CChannelKickMemberDlg> CDrivenReason;

TEST_F(ChannelDiscipline, TheKickReasonComesBackAsTyped)
{
    CDrivenReason dlg(
        [&](CDrivenReason& d) {
            EXPECT_TRUE(MatchesReference(d.m_shot, L"ChannelKickMember_dialog", kTolerance));
            d.m_edtReason.SetWindowText(L"刷屏");
            Press(d, IDOK);
        },
        nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    // Read after the window is gone, so OK must have copied the text out of the edit control.
    EXPECT_EQ(L"刷屏", dlg.GetReason());
}

// ---- the kicked notice ----

TEST_F(ChannelDiscipline, TheKickedNoticeRoundsUpToWholeMinutesWithTheKickerAsItsLink)
{
    struct Case {
        uint32_t dwSeconds;
        const wchar_t* text;
    };
    // Seconds are rounded up to minutes, so 59 still announces 1 minute and 600 exactly 10. Zero
    // leaves the ban clause out altogether.
    const Case kCases[] = {
        {0, L"您被管理员【爱丽丝】10001踢出了【Vorna演示频道】频道。"},
        {59, L"您被管理员【爱丽丝】10001踢出了【Vorna演示频道】频道，[1]分钟内无法进入。"},
        {600, L"您被管理员【爱丽丝】10001踢出了【Vorna演示频道】频道，[10]分钟内无法进入。"},
    };
    HWND hFirst = nullptr;
    for (const Case& c : kCases) {
        CMemberBeKickedDlg* pDlg = ShowMemberBeKickedDlg();
        ASSERT_NE(nullptr, pDlg);
        if (!hFirst)
            hFirst = pDlg->m_hWnd;
        EXPECT_EQ(hFirst, pDlg->m_hWnd) << "a second kick refills the same notice";
        pDlg->SetKickInfo(10001, L"Vorna演示频道", L"【爱丽丝】", c.dwSeconds);
        EXPECT_EQ(c.text, Text(pDlg->m_view)) << c.dwSeconds;
        // Still one link after a refill: the links of the previous text must not pile up.
        ASSERT_EQ(1u, pDlg->m_view.Links().size());
        const CWYIMShowRichEdit::stLinkInfo& link = pDlg->m_view.Links().begin()->second;
        EXPECT_EQ(L"10001", link.strText);
        EXPECT_EQ(10001u, link.dwParam);
        if (c.dwSeconds == 600) {
            EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"MemberBeKicked_dialog", kTolerance));
        }
    }
    EXPECT_EQ(0u, KickBanMinutes(0));
    EXPECT_EQ(1u, KickBanMinutes(60));
    EXPECT_EQ(2u, KickBanMinutes(61));
    Press(*CMemberBeKickedDlg::GetInstance(), IDOK);
    EXPECT_FALSE(::IsWindow(hFirst));
    EXPECT_EQ(nullptr, CMemberBeKickedDlg::GetInstance());
}

// ---- the broadcast window ----

TEST_F(ChannelDiscipline, ABroadcastEchoesToThoseItReaches)
{
    struct Case {
        const char* name;
        uint8_t byTargetLevel;
        uint16_t wTarget;
        uint8_t byMyLevel;
        uint16_t wMine, wMyParent;
        bool bReaches;
    };
    // A level 1 target reaches everyone. A level 2 target reaches members of that room and of
    // rooms inside it: target 7 reaches me in room 8 because my parent is 7, but not in room 9. A
    // level 3 target is matched with my own room. From the hall, room 7 is neither mine nor my
    // parent.
    const Case kCases[] = {
        {"the hall reaches all", 1, 0, 3, kInnerRoom, kRoom, true},
        {"my own first-level room", 2, kRoom, 2, kRoom, 0, true},
        {"another first-level room", 2, kRoom, 2, 9, 0, false},
        {"the parent of my inner room", 2, kRoom, 3, kInnerRoom, kRoom, true},
        {"my inner room itself", 3, kInnerRoom, 3, kInnerRoom, kRoom, true},
        {"a room, from the hall", 2, kRoom, 1, 0, 0, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.bReaches, BoardReachesMember(c.byTargetLevel, c.wTarget, c.byMyLevel, c.wMine, c.wMyParent)) << c.name;
}

// The 275 characters take two OEM bytes each, 550 in all. The terminating zero makes the length
// field 551, and the 22 bytes before the text bring the record to 573.
TEST_F(ChannelDiscipline, ATextBroadcastOfTwoHundredSeventyFiveWideCharactersIs573Bytes)
{
    // The board disables this window while it is open, and the echo arrives here, so it must exist
    // first.
    OpenChannelWindow();
    CChannelBoardDlg* pBoard = ShowChannelBoardDlg(&m_window);
    ASSERT_NE(nullptr, pBoard);
    pBoard->RefreshInfor(0);
    EXPECT_EQ(L"频道广播--Vorna演示频道", Text(*pBoard));
    EXPECT_FALSE(m_window.IsWindowEnabled()) << "the caller waits";
    EXPECT_TRUE(MatchesReference(Shot(*pBoard), L"ChannelBoard_window", kTolerance));
    const std::wstring text(275, L'好');
    // The trailing blanks and the line break must be trimmed: left in, they would change both the
    // length at offset 20 and the echo.
    pBoard->m_edtText.SetWindowText((text + L"  \r\n").c_str());
    const std::vector<std::string> sent = SentDuring([&] { Press(*pBoard, IDC_BOARD_SEND); });
    ASSERT_EQ(1u, sent.size());
    const std::string& got = sent[0];
    ASSERT_TRUE(IsRecordOf(got, 573));
    EXPECT_EQ(0x0D, got[0]);
    EXPECT_EQ(0x72, got[1]);
    EXPECT_EQ(kChannel, Field<uint64_t>(got, 6));
    EXPECT_EQ(0, Field<uint16_t>(got, 14));
    EXPECT_EQ(kOwnID, Field<uint32_t>(got, 16));
    EXPECT_EQ(551, Field<uint16_t>(got, 20));
    EXPECT_EQ(Oem(text), got.substr(22, 550));
    EXPECT_EQ(0, got[572]);
    EXPECT_EQ(L"", Text(pBoard->m_edtText));
    EXPECT_EQ((std::vector<std::string>{std::to_string(kOwnID) + ":" + Oem(text)}), m_window.m_echoes);

    // Blanks and line breaks alone trim to nothing. The refusal appears in the board's own tip and
    // not in a message box, so no answerer is set up.
    pBoard->m_edtText.SetWindowText(L"   \r\n \r\n");
    EXPECT_TRUE(SentDuring([&] { Press(*pBoard, IDC_BOARD_SEND); }).empty());
    EXPECT_EQ(L"频道广播的内容不能为空！", Text(pBoard->m_tip));

    // To a room without a name, from the hall: sent, not echoed.
    pBoard->RefreshInfor(kInnerRoom);
    EXPECT_EQ(L"频道广播--8", Text(*pBoard));
    pBoard->m_edtText.SetWindowText(L"hi");
    ASSERT_EQ(1u, SentDuring([&] { Press(*pBoard, IDC_BOARD_SEND); }).size());
    EXPECT_EQ(1u, m_window.m_echoes.size());
}

// However the voice broadcast ends, one 0x74 record goes out for the room that 0x73 opened, and my
// broadcast flag returns to 0. Escape and Enter close the board as well; the timer and the failure
// notice leave it open and ready to begin again.
TEST_F(ChannelDiscipline, AVoiceBroadcastEndsByTimerEscapeEnterAndTheFailureNotice)
{
    enum { BY_TIMER, BY_ESCAPE, BY_ENTER, BY_FAILURE };
    OpenChannelWindow();
    for (int nEnd : {BY_TIMER, BY_ESCAPE, BY_ENTER, BY_FAILURE}) {
        CChannelBoardDlg* pBoard = ShowChannelBoardDlg(&m_window);
        ASSERT_NE(nullptr, pBoard);
        pBoard->RefreshInfor(kRoom);
        // Kept apart from pBoard, whose window is gone after Escape or Enter.
        const HWND hBoard = pBoard->m_hWnd;
        const std::vector<std::string> begun = SentDuring([&] { Press(*pBoard, IDC_BOARD_BEGIN); });
        ASSERT_EQ(1u, begun.size()) << nEnd;
        ASSERT_TRUE(IsRecordOf(begun[0], 16));
        EXPECT_EQ(0x73, begun[0][1]);
        EXPECT_EQ(kChannel, Field<uint64_t>(begun[0], 6));
        EXPECT_EQ(kRoom, Field<uint16_t>(begun[0], 14));
        EXPECT_EQ(1, Me().m_byVoiceBroadcast);
        EXPECT_FALSE(pBoard->m_btnBegin.IsWindowEnabled());
        EXPECT_TRUE(pBoard->m_btnEnd.IsWindowEnabled());
        const std::vector<std::string> ended = SentDuring([&] {
            switch (nEnd) {
            // Sent directly, so the test need not wait for the limit to run out.
            case BY_TIMER: pBoard->SendMessage(WM_TIMER, CChannelBoardDlg::TIMER_VOICE_LIMIT); break;
            case BY_ESCAPE: pBoard->SendMessage(WM_COMMAND, IDCANCEL, 0); break;
            case BY_ENTER: pBoard->SendMessage(WM_COMMAND, IDOK, 0); break;
            default: EndChannelVoiceBoard(); break;
            }
        });
        ASSERT_EQ(1u, ended.size()) << nEnd;
        ASSERT_TRUE(IsRecordOf(ended[0], 16));
        EXPECT_EQ(0x74, ended[0][1]) << nEnd;
        EXPECT_EQ(kRoom, Field<uint16_t>(ended[0], 14));
        EXPECT_EQ(0, Me().m_byVoiceBroadcast);
        // Holds after the timer and the failure notice too, when the board itself is still open.
        EXPECT_TRUE(m_window.IsWindowEnabled()) << nEnd;
        // The board's buttons no longer exist here, so the checks below must be skipped.
        if (nEnd == BY_ESCAPE || nEnd == BY_ENTER) {
            EXPECT_FALSE(::IsWindow(hBoard)) << nEnd;
            continue;
        }
        EXPECT_TRUE(pBoard->m_btnBegin.IsWindowEnabled());
        EXPECT_FALSE(pBoard->m_btnEnd.IsWindowEnabled());
        EXPECT_TRUE(SentDuring([&] { pBoard->SendMessage(WM_COMMAND, IDCANCEL, 0); }).empty()) << "nothing runs any more";
    }
}
} // namespace
