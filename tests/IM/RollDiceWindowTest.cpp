// The dice windows on the screen, sending through a real main connection to
// the scripted server: the activity window's pictures, its one roll per
// result and its close rule; the manager's pages, its prize checks, timer
// 105 and the launch that the check's answer lets go; the history's query
// and the winners window; the chat dice's range dialog.
#include "FakeServer/FakeServer.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/SysMsgCanDelDlg.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_Application.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceSecondary.h"
#include "IM/VoiceChannel/Dice/ChannelDiceCommands.h"
#include "IM/VoiceChannel/Dice/DiceRangeDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceActivityDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceCheckDetail.h"
#include "IM/VoiceChannel/Dice/RollDiceMgrDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceRequests.h"
#include "IM/VoiceChannel/Dice/RollDiceWindows.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Application.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PointerDrag.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/MainConnectionRig.h"
#include "Voice/VoiceChannel.h"
#include "DiceChannel.h"
#include "RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace dice_channel;

// The four zero bytes after the command pair stand where the time stamp goes, so a record built on
// this matches a received one after Unstamped has cleared bytes 2 to 5.
CBytes Head(uint8_t byCmd, uint8_t byPara) { return CBytes().U8(byCmd).U8(byPara).U32(0); }

// The network service stamps the time at bytes 2 to 5; the rest is golden.
std::string Unstamped(std::string record)
{
    // A record shorter than 6 bytes is left as it is; clearing the stamp there would write past
    // its end.
    if (record.size() >= 6)
        memset(&record[2], 0, 4);
    return record;
}

// The frame pads a record with zeros; what the client wrote comes first.
::testing::AssertionResult IsRecord(const std::string& expected, const std::string& actual)
{
    // A received record shorter than the expected one fails here, so the padding search below
    // starts inside the record or right at its end.
    if (actual.compare(0, expected.size(), expected) != 0 || actual.size() < expected.size())
        return ::testing::AssertionFailure() << "another record of " << actual.size() << " bytes";
    // The total length is not compared: 110 expected bytes match a longer record as long as each
    // byte from index 110 on is zero.
    if (actual.find_first_not_of('\0', expected.size()) != std::string::npos)
        return ::testing::AssertionFailure() << "more than padding after the record";
    return ::testing::AssertionSuccess();
}

// SendMessage returns after the window has handled the message, so a caller can check the result
// on its next line. The point is in client coordinates, as button messages carry it.
void Press(CWnd& wnd, CPoint pt)
{
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

// Takes the middle of the control. Where two controls overlap there, use the overload with a point
// instead.
void Press(CWnd& wnd, const CRect& rc)
{
    Press(wnd, rc.CenterPoint());
}

// Each test gets a fresh channel and a started server, but no connection: a test that sends adds
// its script with Expect first and then calls Connect. Tests that only look at windows leave the
// connection out.
class RollDiceWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        MakeDiceChannel();
        ASSERT_TRUE(m_server.Start());
    }
    // The windows are found through global getters, so one left open would be handed to the next
    // test with its old state. They go before the channel and the character are removed.
    void TearDown() override
    {
        DestroyRollDiceActivityDlg();
        DestroyRollDiceMgrDlg();
        // The getter gives null when the window is not open, which is the usual case here.
        if (CChannelUserRollDiceCheckDetail* pDetail = GetRollDiceCheckDetail())
            pDetail->DestroyWindow();
        if (CRollDiceSettingDlg* pRange = GetRollDiceSettingDlg())
            pRange->DestroyWindow();
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
    }
    // The port is known once SetUp has started the server.
    bool Connect() { return m_rig.Connect(m_server.GetPort()); }
    // What the server received, unstamped, after its script ran.
    std::vector<std::string> Received()
    {
        // Waits until the script has run to its end, so call this after the sends that the script
        // expects. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(m_server.WaitDone()) << m_server.GetError();
        std::vector<std::string> out;
        for (const std::string& record : m_server.Received())
            out.push_back(Unstamped(record));
        return out;
    }
    // Puts the window straight into a running activity, with no join or launch answer. The id 9
    // comes back in the expected records. ShowRollDiceActivityDlg returns a window that is already
    // open, so earlier state stays unless the caller destroys the window first.
    static CChannelUserRollDiceActivityDlg* OpenActivity(bool bInitiator)
    {
        CChannelUserRollDiceActivityDlg* pDlg = ShowRollDiceActivityDlg();
        pDlg->m_nActivityId = 9;
        if (bInitiator) {
            pDlg->m_nInitiatorId = kMe;
            pDlg->m_bIsInitiator = true;
            // The layout runs after the role flag is set, because the dice stands elsewhere for
            // the initiator.
            pDlg->LayoutDice();
        } else {
            // This branch does not clear m_bIsInitiator. A window that was the initiator's must be
            // destroyed before it is opened for a participant.
            pDlg->m_nInitiatorId = kOther;
        }
        return pDlg;
    }
    // Fills both lists through the handlers for received data. The names are multibyte here and
    // are read back from the lists as wide text, so the checks cover the conversion too.
    static void FillLists(CChannelUserRollDiceActivityDlg& dlg)
    {
        std::vector<stRollDicePrize> prizes(2);
        prizes[0].dwPoints = 6;
        prizes[0].wCount = 1;
        strcpy(prizes[0].szName, "\xB1\xAD\xD7\xD3");  // 杯子
        prizes[1].dwPoints = 42;
        prizes[1].wCount = 3;
        strcpy(prizes[1].szName, "\xCA\xE9");  // 书
        dlg.OnRecvPrizeList(prizes);
        // One roll with a prize and one without, 60 s apart, so the list has both kinds of row.
        std::vector<stRollDiceRollEntry> rolls(2);
        rolls[0].dwTime = 1700000000;
        rolls[0].dwUserID = kOther;
        strcpy(rolls[0].szNickName, "bob");
        strcpy(rolls[0].szPrize, "\xCA\xE9");
        rolls[1].dwTime = 1700000060;
        rolls[1].dwUserID = kMe;
        strcpy(rolls[1].szNickName, "abc");
        dlg.OnRecvRollRecords(rolls);
    }
    // Raises the window so that others do not cover it, repaints it with its children at once, and
    // compares the picture with the stored one of that name.
    static ::testing::AssertionResult Shows(CWnd& wnd, const wchar_t* pszName)
    {
        ::SetWindowPos(wnd.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // Declared outside the lambda so that each poll goes to the same capture object. If no
        // picture settles, the failure says so instead of reporting a mismatch.
        CSettledCapture capture;
        if (!PumpUntil([&] { return capture.Take(wnd.m_hWnd); }))
            return ::testing::AssertionFailure() << "no settled picture";
        return MatchesReference(capture.Shot(), pszName, {8, 40});
    }

    // Members are destroyed in reverse order, so after TearDown the server goes first and the rig
    // last.
    CMainConnectionRig m_rig;
    CFakeServer m_server;
};

TEST_F(RollDiceWindow, TheActivityWindowShowsThePromptTheResultAndTheInitiatorsEnd)
{
    // A participant's window first; the same window is later turned into the initiator's.
    CChannelUserRollDiceActivityDlg* pDlg = OpenActivity(false);
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    EXPECT_EQ(pDlg, ShowRollDiceActivityDlg()) << "one window at most";
    CRect rc;
    pDlg->GetWindowRect(&rc);
    EXPECT_EQ(CSize(592, 333), rc.Size());
    EXPECT_STREQ(L"摇骰子—活动进行中", pDlg->CaptionText());
    FillLists(*pDlg);
    ASSERT_EQ(2, pDlg->PrizeList().GetItemCount());
    EXPECT_STREQ(L"6点", pDlg->PrizeList().GetItemText(0, 0));
    EXPECT_STREQ(L"杯子", pDlg->PrizeList().GetItemText(0, 1));
    EXPECT_STREQ(L"3个", pDlg->PrizeList().GetItemText(1, 2));
    ASSERT_EQ(2, pDlg->RollList().GetItemCount());
    // A user is shown as name and id together: "bob" with kOther gives "bob(10002)".
    EXPECT_STREQ(L"bob(10002)", pDlg->RollList().GetItemText(0, 1));
    EXPECT_STREQ(L"书", pDlg->RollList().GetItemText(0, 2));
    EXPECT_TRUE(Shows(*pDlg, L"RollDiceActivity_prompt"));

    // 42 is the points of the second prize that FillLists put in, so the winning picture agrees
    // with the prize list beside it.
    pDlg->SetRollResult(42);
    pDlg->SetRollState(true);
    EXPECT_FALSE(pDlg->m_bCanRoll);
    EXPECT_TRUE(pDlg->m_bShowResult && pDlg->m_bResultShown && pDlg->m_bWon);
    EXPECT_TRUE(Shows(*pDlg, L"RollDiceActivity_result"));

    // The window was not destroyed, so this returns the same one with the initiator's role. The
    // third picture therefore depends on the steps before it.
    pDlg = OpenActivity(true);
    pDlg->SetActivityEnded();
    pDlg->OnRollFinished();
    // The count goes into the caption: 3 gives "共有3人中奖". The call comes after the activity has
    // ended and the roll has finished.
    pDlg->ShowActivityEnd(3);
    EXPECT_TRUE(pDlg->m_bInitiatorEnded);
    EXPECT_STREQ(L"摇骰子—活动已结束，共有3人中奖", pDlg->CaptionText());
    // Checks the place that LayoutDice gave the dice for the initiator.
    EXPECT_EQ(CPoint(362, 275), pDlg->ControlRect(CChannelUserRollDiceActivityDlg::CONTROL_DICE).TopLeft());
    EXPECT_TRUE(Shows(*pDlg, L"RollDiceActivity_initiatorended"));
}

// A press away from the controls, with the button held, drags the window
// by the pointer's travel; one handled after its release moves nothing.
TEST_F(RollDiceWindow, APressAwayFromTheControlsDragsTheWindow)
{
    CChannelUserRollDiceActivityDlg* pDlg = OpenActivity(false);
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    const POINT at = {450, 50};
    // The call returns the window itself when no visible child lies under the point. A child there
    // would take the press and the window would not be dragged. If the layout changes, choose
    // another free point.
    ASSERT_EQ(pDlg->m_hWnd, ::ChildWindowFromPointEx(pDlg->m_hWnd, at, CWP_SKIPINVISIBLE));
    const SIZE moved = DragWithPointer(pDlg->m_hWnd, at, {30, 20});
    EXPECT_EQ(30, moved.cx);
    EXPECT_EQ(20, moved.cy);
    EXPECT_TRUE(LatePressLetsTheQuitThrough(pDlg->m_hWnd, at));
}

// Every click used to send another roll until the result came.
TEST_F(RollDiceWindow, TheDiceSendsOneRollUntilTheResultOrANewJoin)
{
    // Five presses follow, but the script has two rolls with a join between them. An extra roll
    // from the first three presses would arrive where the join is expected.
    m_server.Expect(0x7A, 0x08).Expect(0x7A, 0x05).Expect(0x7A, 0x08);
    ASSERT_TRUE(Connect());
    CChannelUserRollDiceActivityDlg* pDlg = OpenActivity(false);
    const CRect rcDice = pDlg->ControlRect(CChannelUserRollDiceActivityDlg::CONTROL_DICE);
    ASSERT_FALSE(rcDice.IsRectEmpty());
    // The first press sends the roll and clears m_bCanRoll; the other two find it cleared and send
    // nothing.
    for (int i = 0; i < 3; ++i)
        Press(*pDlg, rcDice);
    EXPECT_FALSE(pDlg->m_bCanRoll) << "the dice waits for the result";
    // The join goes out as a real record, which marks the place between the two rolls. Its answer
    // is then fed to the windows directly on the next line.
    SendRollDiceJoin(*CClientNetService::GetSingleton(), 9);
    ClientRollDiceWindows().OpenJoined(9, false, 0, false);
    EXPECT_TRUE(pDlg->m_bCanRoll) << "a join without my roll gives the dice back";
    Press(*pDlg, rcDice);
    // A lost roll with 17 points. The press after it must send nothing: the result ends the wait
    // but does not give the dice back.
    ClientRollDiceWindows().ShowRollResult(17, false);
    Press(*pDlg, rcDice);
    const std::vector<std::string> sent = Received();
    ASSERT_EQ(3u, sent.size());
    // The record is the activity id, the channel, my id and my name in a field of 33 bytes.
    EXPECT_TRUE(IsRecord(Head(0x7A, 0x08).U32(9).U64(kChannel).U32(kMe).Text("abc", 33).Str(), sent[0]));
    EXPECT_TRUE(IsRecord(Head(0x7A, 0x05).U32(9).U64(kChannel).U32(kMe).Str(), sent[1]));
    EXPECT_TRUE(pDlg->m_bShowResult && pDlg->m_bResultShown && !pDlg->m_bWon) << "a lost roll shows its frame";
}

// An initiator's close ends a running activity and destroys the window. A participant's close just
// hides it while the activity runs, so it can come back. Once the activity has ended, both close
// without a question.
TEST_F(RollDiceWindow, TheCloseRuleAsksByRoleAndState)
{
    struct Case {
        const char* pszName;
        bool bInitiator;
        bool bRunning;
        bool bRolled;
        int nAnswer;  // 0: no question
        bool bGone;
        // Read only when bGone is false, since a destroyed window has no visibility to check.
        bool bVisible;
    };
    const Case kCases[] = {
        {"initiator running, OK", true, true, false, IDOK, true, false},
        {"initiator running, Cancel", true, true, false, IDCANCEL, false, true},
        {"initiator ended", true, false, false, 0, true, false},
        {"participant before rolling, OK", false, true, false, IDOK, false, false},
        {"participant before rolling, Cancel", false, true, false, IDCANCEL, false, true},
        {"participant who rolled", false, true, true, 0, false, false},
        {"participant ended", false, false, true, 0, true, false},
    };
    // The one stop of the table, then a marker: a second stop breaks the order.
    m_server.Expect(0x7A, 0x0A).Expect(0x7A, 0x0C);
    ASSERT_TRUE(Connect());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // Each case needs a new window, or the role, the result and the ended state of the case
        // before would carry over.
        DestroyRollDiceActivityDlg();
        CChannelUserRollDiceActivityDlg* pDlg = OpenActivity(c.bInitiator);
        // The result alone is enough to count as having rolled; the case needs no press and no
        // record.
        if (c.bRolled)
            pDlg->SetRollResult(5);
        if (!c.bRunning)
            pDlg->SetActivityEnded();
        // An answer is queued only where a question is expected. The count of shown boxes then
        // catches both a missing question and one too many.
        CMessageBoxAnswerer boxes;
        if (c.nAnswer)
            boxes.Then(c.nAnswer);
        // The question is asked and answered inside this call, so the window is already closed,
        // hidden or kept when it returns.
        pDlg->SendMessage(WM_CLOSE);
        EXPECT_EQ(c.nAnswer ? 1u : 0u, boxes.Shown().size());
        EXPECT_EQ(c.bGone, GetRollDiceActivityDlg() == nullptr);
        // After a destroying close pDlg must not be used; the getter above is the check that works
        // in both cases.
        if (!c.bGone) {
            EXPECT_EQ(c.bVisible, pDlg->IsWindowVisible() != FALSE);
        }
    }
    DestroyRollDiceActivityDlg();
    CChannelUserRollDiceActivityDlg* pHidden = OpenActivity(false);
    pHidden->ShowWindow(SW_HIDE);
    EXPECT_EQ(pHidden, ShowRollDiceActivityDlg()) << "a hidden window comes back";
    EXPECT_TRUE(pHidden->IsWindowVisible());
    // The marker record. A second stop sent by the table would reach the server ahead of it and
    // take its place in the script.
    SendRollDiceHistoryQuery(*CClientNetService::GetSingleton(), DICE_HISTORY_ACTIVITIES, 0);
    const std::vector<std::string> sent = Received();
    ASSERT_EQ(2u, sent.size());
    EXPECT_TRUE(IsRecord(Head(0x7A, 0x0A).U32(9).U64(kChannel).U32(kSub).U32(kMe).U32(0).U8(0).U8(0).Str(), sent[0]));
    EXPECT_TRUE(IsRecord(Head(0x7A, 0x0C).U32(0).U64(kChannel).U8(0).U32(kMe).U32(kSub).U32(0).Str(), sent[1]))
        << "the history of kind 0 carries activity id 0";
}

TEST_F(RollDiceWindow, TheStopControlActsOnlyForTheInitiatorOfARunningActivity)
{
    m_server.Expect(0x7A, 0x0A).Expect(0x7A, 0x0C);
    ASSERT_TRUE(Connect());
    CChannelUserRollDiceActivityDlg* pDlg = OpenActivity(false);
    {
        // The participant's stop lies under his dice but for its right end.
        const CRect rcStop = pDlg->ControlRect(CChannelUserRollDiceActivityDlg::CONTROL_STOP);
        ASSERT_FALSE(rcStop.IsRectEmpty());
        CMessageBoxAnswerer boxes;
        // Three pixels in from the right edge lies beyond the dice. The middle of the control,
        // which the other Press takes, would hit the dice and roll.
        Press(*pDlg, CPoint(rcStop.right - 3, rcStop.CenterPoint().y));
        EXPECT_TRUE(boxes.Shown().empty()) << "a participant's stop asks nothing";
        EXPECT_TRUE(pDlg->m_bCanRoll) << "nor rolls";
    }
    // Opening as the initiator again needs a new window, so that nothing from the participant's
    // part stays.
    DestroyRollDiceActivityDlg();
    pDlg = OpenActivity(true);
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        // For the initiator the middle of the stop control is free, because her dice is laid out
        // in another place.
        Press(*pDlg, pDlg->ControlRect(CChannelUserRollDiceActivityDlg::CONTROL_STOP));
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"您确定要结束活动吗？", boxes.Shown()[0].text);
    }
    EXPECT_EQ(pDlg, GetRollDiceActivityDlg()) << "the window waits for the answer";
    // The OK only sent the stop; the activity still counts as running until this answer comes in
    // and clears m_bRunning.
    ClientRollDiceWindows().StopAnswered(2);
    EXPECT_FALSE(pDlg->m_bRunning);
    EXPECT_TRUE(pDlg->m_bShowStopHint);
    {
        CMessageBoxAnswerer boxes;
        Press(*pDlg, pDlg->ControlRect(CChannelUserRollDiceActivityDlg::CONTROL_STOP));
        EXPECT_TRUE(boxes.Shown().empty()) << "an ended activity is not stopped again";
    }
    // Closes the script: two records in all mean that three presses on the stop control sent one
    // stop, the initiator's first.
    SendRollDiceHistoryQuery(*CClientNetService::GetSingleton(), DICE_HISTORY_ACTIVITIES, 0);
    EXPECT_EQ(2u, Received().size());
}

TEST_F(RollDiceWindow, TheManagerShowsItsPagesByMode)
{
    CChannelUserRollDiceMgrDlg* pMgr = ShowRollDiceMgrDlg();
    ASSERT_TRUE(pMgr && pMgr->GetSafeHwnd());
    CRect rc;
    pMgr->GetWindowRect(&rc);
    EXPECT_EQ(CSize(525, 430), rc.Size());
    EXPECT_EQ(2, pMgr->Tabs().GetTabCount());
    EXPECT_TRUE(pMgr->SettingPage().IsWindowVisible());
    EXPECT_TRUE(pMgr->LaunchButton().IsWindowVisible());
    EXPECT_FALSE(pMgr->DetailButton().IsWindowVisible());
    EXPECT_FALSE(pMgr->JoinLink().IsWindowVisible()) << "no activity runs";
    // The setting page starts with all five prize rows in use.
    EXPECT_EQ(5u, pMgr->SettingPage().Kinds());
    EXPECT_TRUE(Shows(*pMgr, L"RollDiceManager"));

    // Stands for a click on the second tab, index 1. The launch button belongs to the setting page
    // and the detail button to the history page, so they change with the tab.
    pMgr->SendMessage(WM_SKINTAB_CLICKED, 0, 1);
    EXPECT_TRUE(pMgr->HistoryPage().IsWindowVisible());
    EXPECT_FALSE(pMgr->SettingPage().IsWindowVisible());
    EXPECT_TRUE(pMgr->DetailButton().IsWindowVisible());

    // Setting the room's field does not move the link by itself; UpdateJoinLink has to run after
    // it.
    Room()->diceRunning = 1;
    pMgr->UpdateJoinLink();
    EXPECT_TRUE(pMgr->JoinLink().IsWindowVisible()) << "an activity runs in my sub-channel";

    // Takes the window out of manager mode, which leaves the history as the one tab. Its index is
    // then 0 instead of 1, so a tab index means nothing without the mode.
    pMgr->ResetPages();
    EXPECT_FALSE(pMgr->IsManagerMode());
    EXPECT_EQ(1, pMgr->Tabs().GetTabCount());
    EXPECT_STREQ(L"历史记录", pMgr->Tabs().GetText(0));
    EXPECT_FALSE(pMgr->LaunchButton().IsWindowVisible());
    EXPECT_TRUE(pMgr->DetailButton().IsWindowVisible());
}

TEST_F(RollDiceWindow, ThePrizeChecksShowTheirBalloonAndStopTheLaunch)
{
    struct Case {
        const char* pszName;
        int nKinds;
        // Rows that a case leaves out are filled with empty edits, so they would fail if the check
        // read past nKinds.
        std::vector<std::vector<const wchar_t*>> rows;  // points, name, number
        const wchar_t* pszBalloon;                       // empty: passes
    };
    const Case kCases[] = {
        {"two kinds ignore rows 3-5", 2, {{L"1", L"a", L"1"}, {L"2", L"b", L"2"}, {L"", L"", L""}, {L"x", L"", L"999"}, {L"", L"", L""}}, L""},
        {"100 and 255 pass", 1, {{L"100", L"a", L"255"}}, L""},
        {"points 0", 1, {{L"0", L"a", L"1"}}, L"中奖点数1必须在1—100，请重新输入。"},
        {"points 101", 1, {{L"101", L"a", L"1"}}, L"中奖点数1必须在1—100，请重新输入。"},
        {"number 256", 1, {{L"5", L"a", L"256"}}, L"中奖数量1必须在1—255，请重新输入。"},
        {"row 3 without a name", 3, {{L"5", L"a", L"1"}, {L"7", L"b", L"1"}, {L"9", L"", L"1"}}, L"奖品3输入不能为空，请重新输入。"},
        {"points 5, 7, 5 after row 3 passed its own checks", 3, {{L"5", L"a", L"1"}, {L"7", L"b", L"1"}, {L"5", L"c", L"1"}},
         L"中奖点数不能相同，请重新输入。"},
    };
    CChannelUserRollDiceMgrDlg* pMgr = ShowRollDiceMgrDlg();
    CChannelUserRollDiceSettingDlg& page = pMgr->SettingPage();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // The combo's index is one less than the number of kinds: index 0 means one prize, index 4
        // means five.
        page.KindsCombo().SetCurSel(c.nKinds - 1);
        // The same page serves all the cases, so every row is rewritten each time; otherwise text
        // from the case before would stay in the edits.
        for (int i = 0; i < CChannelUserRollDiceSettingDlg::ROWS; ++i) {
            const bool bGiven = static_cast<size_t>(i) < c.rows.size();
            page.PointsEdit(i).SetWindowText(bGiven ? c.rows[i][0] : L"");
            page.NameEdit(i).SetWindowText(bGiven ? c.rows[i][1] : L"");
            page.CountEdit(i).SetWindowText(bGiven ? c.rows[i][2] : L"");
        }
        // Validate passes exactly when the case expects no balloon text.
        EXPECT_EQ(*c.pszBalloon == 0, page.Validate());
        EXPECT_EQ(std::wstring(c.pszBalloon), page.BalloonText());
        // Validate only checks. The wait for an answer starts from the launch button.
        EXPECT_FALSE(pMgr->IsLaunchTimerRunning());
    }
}

// A launch waits 5 s for the check's answer; the answer ends the wait and,
// when it allows, sends the launch with its ticket.
TEST_F(RollDiceWindow, TimerLaunchWaitsForTheCheckAndTheAnswerLaunches)
{
    // Three presses give three checks, but the first gets no answer and so no launch: check,
    // check, launch, check, launch.
    m_server.Expect(0x1C, 0x06).Expect(0x1C, 0x06).Expect(0x7A, 0x01).Expect(0x1C, 0x06).Expect(0x7A, 0x01);
    ASSERT_TRUE(Connect());
    CChannelUserRollDiceMgrDlg* pMgr = ShowRollDiceMgrDlg();
    CChannelUserRollDiceSettingDlg& page = pMgr->SettingPage();
    const wchar_t* kNames[] = {L"a", L"b", L"c", L"d", L"e"};
    const wchar_t* kPoints[] = {L"5", L"7", L"9", L"11", L"100"};
    // All five rows are valid and their points differ, so the checks pass with one kind and with
    // five. The last row sits on both upper bounds, 100 and 255.
    for (int i = 0; i < CChannelUserRollDiceSettingDlg::ROWS; ++i) {
        page.PointsEdit(i).SetWindowText(kPoints[i]);
        page.NameEdit(i).SetWindowText(kNames[i]);
        page.CountEdit(i).SetWindowText(i == 4 ? L"255" : L"1");
    }
    page.KindsCombo().SetCurSel(0);

    pMgr->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ROLLDICE_LAUNCH, BN_CLICKED), 0);
    EXPECT_TRUE(pMgr->IsLaunchTimerRunning());
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        // The timer message is sent by hand, so the test does not wait the 5 s.
        pMgr->SendMessage(WM_TIMER, CChannelUserRollDiceMgrDlg::TIMER_LAUNCH);
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"网络异常，活动发起失败。\n请稍后再进行尝试。", boxes.Shown()[0].text);
    }
    EXPECT_FALSE(pMgr->IsLaunchTimerRunning());

    pMgr->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ROLLDICE_LAUNCH, BN_CLICKED), 0);
    // With the activity window open the time-out ends the wait silently, as the launch has
    // evidently worked.
    OpenActivity(true);
    {
        CMessageBoxAnswerer boxes;
        pMgr->SendMessage(WM_TIMER, CChannelUserRollDiceMgrDlg::TIMER_LAUNCH);
        EXPECT_TRUE(boxes.Shown().empty()) << "the activity window opened meanwhile";
    }
    DestroyRollDiceActivityDlg();

    CAppCommandParser_VoiceNormal normal;
    // Builds the check's answer and passes it through the parser. The record points at local data,
    // which lasts until Parse returns. The ticket 77 must come back in the launch records.
    auto answer = [&](uint8_t byAllowed) {
        stRollDiceLaunchCheckCmd check;
        check.qwChannelID = kChannel;
        check.dwTicket = 77;
        check.byAllowed = byAllowed;
        stAppEventRecord record{&check, sizeof(check)};
        normal.Parse(VOICENORMALEVT_DICE_LAUNCHED, reinterpret_cast<WPARAM>(&record), 0);
    };
    // The second wait is already over here, yet the answer still sends a launch. It is the answer
    // that launches, not the timer.
    answer(1);
    pMgr->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ROLLDICE_LAUNCH, BN_CLICKED), 0);
    // Changed after the press and before the answer. The launch that follows carries five prizes,
    // so the rows are read when the answer arrives, not when the button is pressed.
    page.KindsCombo().SetCurSel(4);
    answer(1);
    EXPECT_FALSE(pMgr->IsLaunchTimerRunning()) << "the answer ended the wait";
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        // A refusal shows its message and sends no launch; the count of five records below
        // confirms that.
        answer(0);
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"摇骰子活动发起失败，频道内有还未结束的活动。请在本次活动结束后再尝试。", boxes.Shown()[0].text);
    }

    const std::vector<std::string> sent = Received();
    ASSERT_EQ(5u, sent.size());
    EXPECT_TRUE(IsRecord(Head(0x1C, 0x06).U64(kChannel).U32(0).U8(0).U32(kSub).U32(0).U32(0).Str(), sent[0]));
    // The fixed part is 6 + 4 + 8 + 4 + 4 + 4 + 33 = 63 bytes. A prize adds 4 + 2 + 41 = 47, so
    // one prize makes 110.
    CBytes one = Head(0x7A, 0x01).U32(77).U64(kChannel).U32(kSub).U32(kMe).U32(1).Text("abc", 33);
    one.U32(5).U16(1).Text("a", 41);
    EXPECT_EQ(110u, one.Str().size());
    EXPECT_TRUE(IsRecord(one.Str(), sent[2]));
    CBytes five = Head(0x7A, 0x01).U32(77).U64(kChannel).U32(kSub).U32(kMe).U32(5).Text("abc", 33);
    // The expected points come from the same texts that were typed, and the names run from "a" to
    // "e". Five prizes give 63 + 5 * 47 = 298 bytes.
    for (int i = 0; i < 5; ++i) {
        const char szName[2] = {static_cast<char>('a' + i), 0};
        five.U32(static_cast<uint32_t>(_wtoi(kPoints[i]))).U16(i == 4 ? 255 : 1).Text(szName, 41);
    }
    EXPECT_EQ(298u, five.Str().size());
    EXPECT_TRUE(IsRecord(five.Str(), sent[4]));
}

TEST_F(RollDiceWindow, TheLaunchWithoutMySubChannelIsRefused)
{
    CChannelUserRollDiceMgrDlg* pMgr = ShowRollDiceMgrDlg();
    // Changed after the window has opened, so the refusal comes from the launch itself. No
    // connection is needed, since it stops before anything is sent.
    CMainVoiceChannel::GetSingleton()->GetMyMember()->wSubChannelID = 99;
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    EXPECT_FALSE(pMgr->SettingPage().LaunchActivity(1));
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"发起活动失败，有未结束的活动或当前频道不允许发起活动。", boxes.Shown()[0].text);
}

TEST_F(RollDiceWindow, TheJoinLinkJoinsOrRaisesTheOpenActivity)
{
    m_server.Expect(0x7A, 0x05);
    ASSERT_TRUE(Connect());
    // Set before the manager opens, so the link is there from the start without a call to
    // UpdateJoinLink. The id 31 is what the join must carry.
    Room()->diceRunning = 1;
    Room()->diceActivityId = 31;
    CChannelUserRollDiceMgrDlg* pMgr = ShowRollDiceMgrDlg();
    EXPECT_TRUE(pMgr->JoinLink().IsWindowVisible());
    // No activity window is open yet, so the link sends a join.
    pMgr->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ROLLDICE_JOIN, BN_CLICKED), 0);
    const std::vector<std::string> sent = Received();
    ASSERT_EQ(1u, sent.size());
    EXPECT_TRUE(IsRecord(Head(0x7A, 0x05).U32(31).U64(kChannel).U32(kMe).Str(), sent[0]));

    CChannelUserRollDiceActivityDlg* pDlg = OpenActivity(false);
    // Hidden but not destroyed: the link finds the open window and shows it again.
    pDlg->ShowWindow(SW_HIDE);
    pMgr->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ROLLDICE_JOIN, BN_CLICKED), 0);
    EXPECT_TRUE(pDlg->IsWindowVisible()) << "an open activity only comes up";
}

TEST_F(RollDiceWindow, TheHistoryQueryOpensTheWinnersOfTheChosenActivity)
{
    m_server.Expect(0x7A, 0x0C);
    ASSERT_TRUE(Connect());
    CChannelUserRollDiceMgrDlg* pMgr = ShowRollDiceMgrDlg();
    pMgr->SendMessage(WM_SKINTAB_CLICKED, 0, 1);
    // The second entry has little more than its id, 42. It is there so that the query has to pick
    // the id of the chosen row, 41.
    std::vector<stRollDiceHistoryEntry> activities(2);
    activities[0].dwLaunched = 1700000000;
    activities[0].dwInitiatorID = kMe;
    activities[0].dwWinners = 2;
    activities[0].dwActivityID = 41;
    strcpy(activities[0].szNickName, "abc");
    activities[1].dwActivityID = 42;
    // Feeds in the list as the answer to a query would, without the server.
    ClientRollDiceWindows().FillHistory(activities);
    CFreeFlexListCtrl& list = pMgr->HistoryPage().List();
    ASSERT_EQ(2, list.GetItemCount());
    EXPECT_STREQ(L"abc(10001)", list.GetItemText(0, 1));
    EXPECT_STREQ(L"2个", list.GetItemText(0, 2));
    {
        // No row is chosen yet, so the button asks for one and opens no window.
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        pMgr->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ROLLDICE_DETAIL, BN_CLICKED), 0);
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"请选择要查询的记录。", boxes.Shown()[0].text);
        EXPECT_EQ(nullptr, GetRollDiceCheckDetail());
    }
    // Chooses activity 41; the detail button then sends its query and opens the winners window.
    list.SetCurSel(0);
    pMgr->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ROLLDICE_DETAIL, BN_CLICKED), 0);
    CChannelUserRollDiceCheckDetail* pDetail = GetRollDiceCheckDetail();
    ASSERT_NE(nullptr, pDetail);
    CString initiator;
    // The initiator is filled in before any winners arrive, so the text comes from the history
    // row.
    pDetail->GetDlgItemText(IDC_ROLLDICE_INITIATOR, initiator);
    EXPECT_STREQ(L"abc(10001)", initiator);
    std::vector<stRollDiceWinnerEntry> winners(1);
    winners[0].dwUserID = kOther;
    strcpy(winners[0].szNickName, "bob");
    strcpy(winners[0].szPrize, "\xCA\xE9");
    ClientRollDiceWindows().FillWinners(winners);
    ASSERT_EQ(1, pDetail->List().GetItemCount());
    // The winners window shows the id in a column of its own, unlike the "name(id)" form of the
    // history.
    EXPECT_STREQ(L"10002", pDetail->List().GetItemText(0, 1));
    EXPECT_STREQ(L"书", pDetail->List().GetItemText(0, 2));
    const std::vector<std::string> sent = Received();
    ASSERT_EQ(1u, sent.size());
    // Kind 1 asks for the winners and carries the activity id 41. One record in all also shows
    // that the tab click and the press without a chosen row sent nothing.
    EXPECT_TRUE(IsRecord(Head(0x7A, 0x0C).U32(0).U64(kChannel).U8(1).U32(kMe).U32(kSub).U32(41).Str(), sent[0]));
}

TEST_F(RollDiceWindow, TheRangeDialogRefusesBadRangesAndSendsAGoodOne)
{
    struct Case {
        const wchar_t* pszMin;
        const wchar_t* pszMax;
        const wchar_t* pszBox;
    };
    const Case kCases[] = {
        {L"5", L"5", L"最大值必须大于最小值。"},
        {L"0", L"9", L"最小值必须大于0。"},
        {L"", L"", L"最小值和最大值不能为空。"},
    };
    // The script holds a single record, so the three refused ranges must send nothing.
    m_server.Expect(0x1C, 0x05);
    ASSERT_TRUE(Connect());
    OpenDiceRangeSetting();
    CRollDiceSettingDlg* pDlg = GetRollDiceSettingDlg();
    ASSERT_NE(nullptr, pDlg);
    for (const Case& c : kCases) {
        // The dialog stays open after a refusal, so each case types over the texts of the one
        // before.
        pDlg->MinEdit().SetWindowText(c.pszMin);
        pDlg->MaxEdit().SetWindowText(c.pszMax);
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DICE_RANGE_SAVE, BN_CLICKED), 0);
        ASSERT_EQ(1u, boxes.Shown().size()) << c.pszBox;
        EXPECT_EQ(c.pszBox, boxes.Shown()[0].text);
        EXPECT_EQ(pDlg, GetRollDiceSettingDlg()) << "the dialog stays";
    }
    // The narrowest range that passes. No box is expected now, so no answer is prepared.
    pDlg->SetRange(1, 2);
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DICE_RANGE_SAVE, BN_CLICKED), 0);
    // From here on pDlg must not be used, since the dialog is gone.
    EXPECT_EQ(nullptr, GetRollDiceSettingDlg()) << "a good range closes the dialog";
    const std::vector<std::string> sent = Received();
    ASSERT_EQ(1u, sent.size());
    // The sub-channel takes 16 bits in this record, but 32 bits in the launch, stop and history
    // records.
    EXPECT_TRUE(IsRecord(Head(0x1C, 0x05).U64(kChannel).U16(kSub).U32(1).U32(2).U8(0).Str(), sent[0]));
}

// A member of my sub-channel is invited, joins from the box and rolls from
// the window that the join's answer opens.
TEST_F(RollDiceWindow, AnInvitedMemberJoinsFromTheBoxAndRolls)
{
    m_server.Expect(0x7A, 0x05).Expect(0x7A, 0x04).Expect(0x7A, 0x08);
    ASSERT_TRUE(Connect());
    // The parser works on the same windows object that the application uses, so a parsed record
    // changes the real windows.
    CAppCommandParser_Application parser(ClientRollDiceWindows());
    // Hands a raw record to the parser as pointer and size. The string may be a temporary that
    // ends with the call, so the bytes are good only until Parse returns.
    auto receive = [&](unsigned nSubId, const std::string& record) {
        EXPECT_TRUE(parser.Parse(nSubId, reinterpret_cast<WPARAM>(record.data()), static_cast<LPARAM>(record.size())));
    };
    // An activity with id 9 is open when the invitation to 31 comes, which must close it.
    OpenActivity(false);
    receive(APPEVT_DICE_INVITE, Head(0x7A, 0x03).U32(31).U64(kChannel).U32(kSub).Str());
    EXPECT_EQ(nullptr, GetRollDiceActivityDlg()) << "the window of an earlier activity went";
    CSysMsgCanDelDlg* pBox = GetSysMsgCanDelDlg();
    ASSERT_NE(nullptr, pBox);
    EXPECT_TRUE(pBox->IsWindowVisible());
    // The invitation also marks the room as having a running activity.
    EXPECT_EQ(1, Room()->diceRunning);
    // OK hides the box without destroying it, so pBox may still be asked for its visibility.
    pBox->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(pBox->IsWindowVisible());

    // The fields after the id 31 are all zero, which here means that he has no roll yet and the
    // dice is his.
    const std::string joined = CBytes(Head(0x7A, 0x0F)).U32(31).Zeros(8).U8(0).U8(0).Zeros(4).U32(0).Str();
    receive(APPEVT_DICE_JOIN_OK, joined);
    CChannelUserRollDiceActivityDlg* pDlg = GetRollDiceActivityDlg();
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(31u, pDlg->m_nActivityId);
    EXPECT_TRUE(pDlg->m_bCanRoll && pDlg->m_bShowPrompt) << "he has not rolled";
    Press(*pDlg, pDlg->ControlRect(CChannelUserRollDiceActivityDlg::CONTROL_DICE));
    // The last three fields are the win flag 1, the points 42 and my id; the window must show this
    // as my own winning roll.
    receive(APPEVT_DICE_RESULT, CBytes(Head(0x7A, 0x09)).Zeros(13).U8(1).U32(42).U32(kMe).Str());
    EXPECT_EQ(42u, pDlg->m_nPoints);
    EXPECT_TRUE(pDlg->m_bWon);
    // The last field is the number of winners, and it appears in the caption as "共有1人中奖".
    receive(APPEVT_DICE_END, CBytes(Head(0x7A, 0x10)).Zeros(12).U32(1).Str());
    EXPECT_FALSE(pDlg->m_bRunning);
    EXPECT_STREQ(L"摇骰子—活动已结束，共有1人中奖", pDlg->CaptionText());

    const std::vector<std::string> sent = Received();
    ASSERT_EQ(3u, sent.size());
    EXPECT_TRUE(IsRecord(Head(0x7A, 0x05).U32(31).U64(kChannel).U32(kMe).Str(), sent[0]));
    // This record has 0 where the join and the roll carry the channel.
    EXPECT_TRUE(IsRecord(Head(0x7A, 0x04).U32(31).U64(0).U32(kMe).Str(), sent[1]));
    EXPECT_TRUE(IsRecord(Head(0x7A, 0x08).U32(31).U64(kChannel).U32(kMe).Text("abc", 33).Str(), sent[2]));
}

// Leaving or switching while my own activity runs asks first; "否" stays,
// "是" stops the activity and closes its window, and leaving closes the
// dice windows.
TEST_F(RollDiceWindow, LeavingAsksWhileMyActivityRunsAndClosesTheDiceWindows)
{
    m_server.Expect(0x7A, 0x0A);
    ASSERT_TRUE(Connect());
    // False lets the caller go on, true means stay. The argument picks the wording: true asks
    // about switching, false about leaving.
    EXPECT_FALSE(ConfirmLeaveWithRollDice(false)) << "no activity of mine";
    OpenActivity(true);
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDCANCEL);
        EXPECT_TRUE(ConfirmLeaveWithRollDice(true)) << "she stays";
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"频道内还有未结束的摇骰子活动，您确定\n要切换频道吗？\n切换频道后活动自动结束。", boxes.Shown()[0].text);
    }
    // Cancel changes nothing: the window stays and no stop is sent.
    EXPECT_NE(nullptr, GetRollDiceActivityDlg());
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        // OK sends the stop and closes the window before it returns false to let her go.
        EXPECT_FALSE(ConfirmLeaveWithRollDice(false));
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"频道内还有未结束的摇骰子活动，您确定\n要退出频道吗？\n退出频道后活动自动结束。", boxes.Shown()[0].text);
    }
    EXPECT_EQ(nullptr, GetRollDiceActivityDlg());
    // One record for two questions: the cancelled one sent nothing.
    EXPECT_EQ(1u, Received().size()) << "the stop went";

    OpenActivity(false);
    ShowRollDiceMgrDlg();
    // Brings up the invitation box as the third open window, next to the activity window and the
    // manager.
    ClientRollDiceWindows().Invite(5);
    CloseDiceWindows();
    EXPECT_EQ(nullptr, GetRollDiceActivityDlg());
    EXPECT_EQ(nullptr, GetRollDiceMgrDlg());
    // The box is hidden, not destroyed like the other two, so its getter still returns it.
    EXPECT_FALSE(GetSysMsgCanDelDlg()->IsWindowVisible());
}

} // namespace
