// The find window's flock page against the scripted server: what its
// conditions send or refuse, how found flocks are paged, and how a join
// waits for the rule of the flock asked and acts on its answer.
#include "IM/Search/FindUserDlg.h"
#include "IM/Search/FlockFindIds.h"
#include "IM/Search/FlockFindWindows.h"
#include "IM/Search/FindIds.h"
#include "IM/Flock/Bus/AppCommandParser_Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Flock.h"
#include "Support/Window/ReferenceImage.h"

#include "FindPageTestKit.h"
#include "SentRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace findtest;

// The creator's id lies above 2147483647, the largest signed 32-bit number, so code that took it
// as signed would turn it negative.
stSearchFlockInfo Flock(uint32_t dwFlockID, const char* pszName = "flock")
{
    stSearchFlockInfo flock;
    flock.dwFlockID = dwFlockID;
    appCopyText(flock.szName, pszName);
    flock.dwCreatorID = 3000000000u;
    flock.nMembers = 42;
    return flock;
}

// Lays out a search reply as the head followed directly by its flocks, with wCount taken from the
// list. Reply(93, 0, Flocks(500, 2)) gives a head counting 2 and then flocks 500 and 501. Para 26
// answers the number search 6/25, and 93 the category search 6/92.
std::string Reply(uint8_t para, uint16_t wPage, const std::vector<stSearchFlockInfo>& flocks)
{
    stSearchFlockResultHead head;
    head.cmd = protocol::GROUPUSER_CMD;
    head.para = para;
    head.wPage = wPage;
    head.wCount = static_cast<uint16_t>(flocks.size());
    std::string bytes = Bytes(head);
    for (const stSearchFlockInfo& flock : flocks)
        bytes += Bytes(flock);
    return bytes;
}

// The ids run on from the first: Flocks(4000000000u, 10) ends at 4000000009, still within 32 bits.
std::vector<stSearchFlockInfo> Flocks(uint32_t dwFirst, unsigned nCount)
{
    std::vector<stSearchFlockInfo> flocks;
    for (unsigned i = 0; i < nCount; ++i)
        flocks.push_back(Flock(dwFirst + i));
    return flocks;
}

// The flock windows the page opens, as calls.
class CRecordedFlockWindows : public IFlockFindWindows {
public:
    // A recorded notice counts as open until the whole recorder is replaced. The repeated
    // full-flock answer below relies on this to be held back.
    bool IsNoticeShowing(uint32_t dwFlockID, uint32_t dwKind) override
    {
        for (const auto& notice : m_notices)
            if (notice.first == dwFlockID && notice.second == dwKind)
                return true;
        return false;
    }
    void ShowNotice(const std::wstring& text, uint32_t dwKind, uint32_t dwFlockID) override
    {
        // Text and key are added together, so equal indexes in both vectors belong to one notice.
        // The key is stored flock first, the reverse of the parameters.
        m_texts.push_back(text);
        m_notices.push_back({dwFlockID, dwKind});
    }
    void ShowJoinVerify(uint32_t dwFlockID) override { m_verified.push_back(dwFlockID); }
    void ShowFlockData(uint32_t dwFlockID) override { m_data.push_back(dwFlockID); }

    std::vector<std::pair<uint32_t, uint32_t>> m_notices;
    std::vector<std::wstring> m_texts;
    std::vector<uint32_t> m_verified;
    std::vector<uint32_t> m_data;
};

} // namespace

class FlockFindWindow : public CFindPageFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the categories and the page work on what it sets
        // up; TearDown goes the other way round.
        CFindPageFixture::SetUp();
        FillFlockCategories();
        // The page gets a pointer to a member of this fixture, so TearDown has to take it back
        // before the fixture is destroyed.
        SetFlockFindWindows(&m_windows);
    }
    void TearDown() override
    {
        SetFlockFindWindows(nullptr);
        CFindPageFixture::TearDown();
    }

    CFindUserDlg& Open() { return OpenOn(3); }
    // Goes through the single find window, so Open must have been called first; without the window
    // there is nothing to reach the page through.
    CFindFlockDlg& Conditions() { return CFindUserDlg::GetInstance()->GetFlockFind().m_condition; }
    CFindFlockResult& Results() { return CFindUserDlg::GetInstance()->GetFlockFind().m_result; }
    void UseTypes()
    {
        // SetCheck changes the buttons without notifying the parent. The click afterwards is what
        // makes the page switch to its category boxes.
        Conditions().m_radExact.SetCheck(BST_UNCHECKED);
        Conditions().m_radByType.SetCheck(BST_CHECKED);
        Click(Conditions(), IDC_FINDFLOCK_BY_TYPE);
    }
    // The flock category of the command bus hands the record on.
    void Arrive(unsigned nSubId, const std::string& record)
    {
        // The event only points at the caller's bytes. They have to live until Parse returns,
        // which a temporary passed as the argument does.
        stAppEventRecord event;
        event.pData = record.data();
        event.nLen = record.size();
        CAppCommandParser_Flock bus;
        EXPECT_TRUE(bus.Parse(nSubId, reinterpret_cast<WPARAM>(&event), 0));
    }
    // Plays the server's answer about who may join. In the cases below byRule 1 asks for
    // verification, 2 lets nobody in and 3 joins at once, while byFull 2 marks a full flock.
    void ArriveRule(uint32_t dwFlockID, uint8_t byRule, uint8_t byFull)
    {
        stReturnFlockVerifyTypeGroupUserCmd answer;
        answer.dwFlockID = dwFlockID;
        answer.byRule = byRule;
        answer.byFull = byFull;
        Arrive(FLOCKEVT_JOIN_RULE, Bytes(answer));
    }

    CRecordedFlockWindows m_windows;
};

TEST_F(FlockFindWindow, TheNumberSearchSendsOnlyExactUnsignedNumbers)
{
    // 4294967295 is the largest id that fits and 4294967296 is one too many. 00123 would have the
    // value 123, but it is refused because its leading zeros are not how the number is written.
    const struct {
        const wchar_t* pszText;
        std::string sent;
        const wchar_t* pszBox;
    } cases[] = {
        {L"4294967295", SentCmd(6, 25, U32(4294967295u)), nullptr},
        {L"123", SentCmd(6, 25, U32(123)), nullptr},
        {L"4294967296", "", L"您输入的群号码有误，请重新输入。"},
        {L"00123", "", L"您输入的群号码有误，请重新输入。"},
        {L"", "", L"请输入要查找的群号码。"},
    };
    CFindUserDlg& dlg = Open();
    for (const auto& c : cases) {
        Conditions().m_edtNumber.SetWindowText(c.pszText);
        // The boxes of earlier cases stay in Shown(), so each case compares with the count before
        // its click.
        const size_t nBoxes = m_answers.Shown().size();
        // An empty string in the table means that no record is sent, not that an empty one is, so
        // it becomes an empty list here.
        ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_SEARCH); },
                          c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent}, "number");
        if (c.pszBox) {
            ASSERT_EQ(nBoxes + 1, m_answers.Shown().size()) << c.pszText;
            EXPECT_EQ(c.pszBox, m_answers.Shown().back().text);
            // A refused number leaves the window on its conditions, which is why the case ends
            // without pressing the return button.
            EXPECT_EQ(FIND_FLOCK_CONDITION, dlg.GetCurFind()->GetFindType());
            continue;
        }
        EXPECT_EQ(FIND_FLOCK_RESULT, dlg.GetCurFind()->GetFindType()) << c.pszText;
        // Back to the conditions, so that the next number is entered on the same page as this one.
        Click(dlg, IDC_FIND_RETURN);
    }
}

TEST_F(FlockFindWindow, TheCategorySearchSendsTheSubCategoryOrTheDefaultItem)
{
    CFindUserDlg& dlg = Open();
    UseTypes();
    ASSERT_EQ(3, Conditions().m_cmbType.GetCount());
    // The default item is preselected. Choosing row 0 in the next line gives item 11 instead, so
    // the record shows that the selection is used and not the default.
    EXPECT_EQ(12u, Conditions().m_cmbSubType.GetItemData(Conditions().m_cmbSubType.GetCurSel())) << "the default item";
    Conditions().m_cmbSubType.SetCurSel(0);
    // After the first zero come the category, the item and the batch: 7, 11 and 0 here. The batch
    // grows when the next page is asked for, further down.
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_SEARCH); }, {SentCmd(6, 92, U32(0) + U16(7) + U16(11) + U32(0))},
                      "sub-category");
    Click(dlg, IDC_FIND_RETURN);

    Conditions().m_cmbType.SetCurSel(1);
    // SetCurSel sends no CBN_SELCHANGE, so the notification a user's choice would cause is sent by
    // hand; without it the second box would keep the items of the old category.
    Conditions().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FINDFLOCK_TYPE, CBN_SELCHANGE), 0);
    EXPECT_FALSE(Conditions().m_cmbSubType.IsWindowVisible()) << "no sub-categories";
    // With the second box hidden the item still has to be sent: 30, the default of category 9.
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_SEARCH); }, {SentCmd(6, 92, U32(0) + U16(9) + U16(30) + U32(0))},
                      "default item");
    EXPECT_EQ(FIND_FLOCK_RESULT, dlg.GetCurFind()->GetFindType());

    // A category with groups lists their items under a heading each in the
    // grouped drop-down; a group without items gets none.
    Click(dlg, IDC_FIND_RETURN);
    Conditions().m_cmbType.SetCurSel(2);
    Conditions().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FINDFLOCK_TYPE, CBN_SELCHANGE), 0);
    // Fatal on failure, because the headings are read from this list next.
    ASSERT_EQ(&Conditions().m_groupList, Conditions().m_cmbSubType.m_pDropList);
    const std::vector<stGameCategory>& headings = Conditions().m_groupList.GetCategories();
    ASSERT_EQ(2u, headings.size());
    EXPECT_EQ(L"west", std::wstring(headings[1].strName.GetString()));
    // Each heading holds the range of rows it stands over; this one runs from row 1 to row 2.
    EXPECT_EQ(1, headings[1].nFirst);
    EXPECT_EQ(2, headings[1].nLast);
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_SEARCH); }, {SentCmd(6, 92, U32(0) + U16(4) + U16(42) + U32(0))},
                      "the default item of a grouped category");
    Click(dlg, IDC_FIND_RETURN);
    // Switching back matters because the same box served the grouped list a moment ago; it has to
    // drop that list and send 9 and 30 again.
    Conditions().m_cmbType.SetCurSel(1);
    Conditions().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FINDFLOCK_TYPE, CBN_SELCHANGE), 0);
    EXPECT_NE(&Conditions().m_groupList, Conditions().m_cmbSubType.m_pDropList) << "back to the box's own list";
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_SEARCH); }, {SentCmd(6, 92, U32(0) + U16(9) + U16(30) + U32(0))},
                      "default item again");

    // A full page of the category asks the next batch, counted on.
    Arrive(FLOCKEVT_SORTED_SEARCH_RESULT, Reply(93, 0, Flocks(4000000000u, 10)));
    EXPECT_EQ(10, Results().m_list.GetItemCount());
    // Taken as a signed number this id would show as -294967296.
    EXPECT_EQ(L"4000000000", std::wstring(Results().m_list.GetItemText(0, 0).GetString())) << "numbers show unsigned";
    // Ten flocks filled the page, so Next has to go to the server. Category and item are repeated
    // and the batch goes from 0 to 1.
    ExpectSentRecords(m_server, [&] { Click(Results(), IDC_FINDRESULT_NEXT); },
                      {SentCmd(6, 92, U32(0) + U16(9) + U16(30) + U32(1))}, "next batch");
    // The old rows go as soon as the next batch is asked for, not when it arrives.
    EXPECT_EQ(0, Results().m_list.GetItemCount());
    Arrive(FLOCKEVT_SORTED_SEARCH_RESULT, Reply(93, 0, Flocks(500, 2)));
    EXPECT_EQ(2, Results().m_list.GetItemCount());
    // The reply again carried wPage 0, so the 2 in this text is the page's own count.
    EXPECT_EQ(L"当前第2页", Text(*Results().GetDlgItem(IDC_FINDRESULT_PAGE)));
}

TEST_F(FlockFindWindow, AJoinActsOnlyOnTheAnswerForTheFlockAsked)
{
    using Windows = CRecordedFlockWindows;
    // A full flock comes before its rule: rules 1 and 3 both end in the same notice when byFull is
    // 2. An answer for another flock, or one nobody asked for, does nothing under any rule listed.
    const struct {
        uint8_t byRule, byFull;
        int nAnswerFlock; // 0: the flock asked, 1: another, -1: nothing asked
        bool bJoinSent;
        const wchar_t* pszNotice;
        bool bVerify;
    } cases[] = {
        {1, 0, 0, false, nullptr, true},
        {2, 0, 0, false, L"该群不允许任何人加入！", false},
        {3, 0, 0, true, nullptr, false},
        {1, 2, 0, false, L"加入失败，该群已满！", false},
        {3, 2, 0, false, L"加入失败，该群已满！", false},
        {2, 0, 1, false, nullptr, false},
        {3, 0, 1, false, nullptr, false},
        {3, 0, -1, false, nullptr, false},
        {1, 0, -1, false, nullptr, false},
    };
    CFindUserDlg& dlg = Open();
    Conditions().m_edtNumber.SetWindowText(L"777");
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_SEARCH); }, {SentCmd(6, 25, U32(777))}, "search");
    Arrive(FLOCKEVT_SEARCH_RESULT, Reply(26, 0, {Flock(777)}));
    ASSERT_EQ(1, Results().m_list.GetItemCount());
    uint32_t dwFlockID = 1000;
    for (const auto& c : cases) {
        // Assigned in place, as the page keeps the pointer it was given in SetUp. This empties the
        // records and also counts as closing the notices.
        m_windows = Windows();
        // Each case asks for a flock of its own, 1001 to 1009, so an answer cannot match a flock
        // from an earlier case.
        ++dwFlockID;
        Arrive(FLOCKEVT_SEARCH_RESULT, Reply(26, 0, {}));
        // The row's stored number is what the add button asks for, so overwriting it changes the
        // flock without another search. The row from the search above must still be there.
        Results().m_list.m_vecRows[0]->vecCells[0]->m_dwData = dwFlockID;
        // For -1 the button is not pressed, so the answer comes with no join waiting for it.
        if (c.nAnswerFlock >= 0)
            ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_ADD); }, {SentCmd(6, 9, U32(dwFlockID))}, "ask rule");
        const size_t nBoxes = m_answers.Shown().size();
        std::vector<std::string> sent;
        // The join carries the flock, the own user and his name, followed by 60 zero bytes.
        if (c.bJoinSent)
            sent.push_back(SentCmd(6, 11, U32(dwFlockID) + U32(kOwn) + std::string("tester") + std::string(27 + 33, '\0')));
        // Another flock is 500 further on, such as 1506 for 1006, which is beyond each id asked in
        // this table.
        const uint32_t dwAnswer = c.nAnswerFlock == 1 ? dwFlockID + 500 : dwFlockID;
        ExpectSentRecords(m_server, [&] { ArriveRule(dwAnswer, c.byRule, c.byFull); }, sent, "answer");
        // The box tells of a request sent, so it appears with the join record and in no other
        // case.
        EXPECT_EQ(c.bJoinSent ? nBoxes + 1 : nBoxes, m_answers.Shown().size());
        if (c.bJoinSent) {
            EXPECT_EQ(L"请求已发送，请等候验证。", m_answers.Shown().back().text);
        }
        EXPECT_EQ(c.pszNotice ? std::vector<std::wstring>{c.pszNotice} : std::vector<std::wstring>{}, m_windows.m_texts)
            << int(c.byRule) << " " << int(c.byFull) << " " << c.nAnswerFlock;
        EXPECT_EQ(c.bVerify ? std::vector<uint32_t>{dwFlockID} : std::vector<uint32_t>{}, m_windows.m_verified);
        // The pending join of another flock's answer is dropped for the next case.
        dlg.m_joinPending = CFlockJoinPending();
    }

    // A full flock's notice shows once while it is open, and a double click
    // only opens the flock's data: its answer is not acted on.
    m_windows = Windows();
    // Both rounds ask and both are answered as full, yet only one text is recorded, because the
    // recorder reports the first notice as still showing.
    for (int i = 0; i < 2; ++i) {
        ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_ADD); }, {SentCmd(6, 9, U32(dwFlockID))}, "ask again");
        ArriveRule(dwFlockID, 1, 2);
    }
    EXPECT_EQ(1u, m_windows.m_texts.size());
    // The notification is built by hand and sent to the page, which stands in for a real double
    // click at a position on the list.
    NMITEMACTIVATE dbl = {};
    dbl.hdr.hwndFrom = Results().m_list.m_hWnd;
    dbl.hdr.idFrom = IDC_FINDFLOCK_LIST;
    dbl.hdr.code = NM_DBLCLK;
    dbl.iItem = 0;
    Results().SendMessage(WM_NOTIFY, IDC_FINDFLOCK_LIST, reinterpret_cast<LPARAM>(&dbl));
    EXPECT_EQ(std::vector<uint32_t>{dwFlockID}, m_windows.m_data);
    // Rule 3 joined at once in the table above, so a join left pending by the double click would
    // show here as a 6/11 record.
    ExpectSentRecords(m_server, [&] { ArriveRule(dwFlockID, 3, 0); }, {}, "no join after a double click");
}

TEST_F(FlockFindWindow, LooksRightOnItsConditionsAndResults)
{
    CFindUserDlg& dlg = Open();
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    // Chosen before the first picture, so that it shows the category boxes in use, and the search
    // below then sends item 12, the default of category 7.
    UseTypes();
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(dlg.m_hWnd), L"FlockFind_conditions", {8, 80}));
    ExpectSentRecords(m_server, [&] { Click(dlg, IDC_FIND_SEARCH); }, {SentCmd(6, 92, U32(0) + U16(7) + U16(12) + U32(0))},
                      "search");
    // The second id is the largest a 32-bit number holds, so the picture also covers the widest
    // number the column can show.
    Arrive(FLOCKEVT_SORTED_SEARCH_RESULT, Reply(93, 0, {Flock(10086, "chess club"), Flock(4294967295u, "night owls")}));
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(dlg.m_hWnd), L"FlockFind_results", {8, 80}));
}
