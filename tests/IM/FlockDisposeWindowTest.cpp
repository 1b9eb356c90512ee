// Handing a flock over, against the scripted server: the member data the
// transfer dialog waits for, one dialog a flock, the members it refuses,
// the confirmation and its 6/33, the offer's answers (6/35) and when none
// goes, the outcome's texts, and the dialogs against their pictures.
#include "FreeUI/FreeUIMessages.h"
#include "IM/Flock/Notices/FlockDisposeDlgs.h"
#include "IM/Flock/Notices/FlockNoticeOpeners.h"
#include "IM/Managers/FlockWindows.h"
#include "IM/Managers/WindowLifeManager.h"
#include "IMBaseLib/Flock.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"

#include "FindPageTestKit.h"
#include "FlockSettingTestKit.h"
#include "SentRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using findtest::U32;

// These ids also stand as digits in the expected texts below, such as 群30001 and 用户70013, so
// changing one here means changing those texts and the pictures that show them.
const uint32_t kOwn = 70001;
const uint32_t kFlock = 30001;
const uint32_t kOnline = 70013;
const uint32_t kOffline = 70014;
const uint32_t kInvisible = 70015;

// Builds the 6/35 record an answer is expected to send: the flock id, the answer byte and 37 zero
// bytes. The cases below use 1 for accepting and 2 for refusing.
std::string Answer(uint8_t byAnswer)
{
    return SentCmd(6, 35, U32(kFlock) + std::string(1, static_cast<char>(byAnswer)) + std::string(37, '\0'));
}

// Answers the confirmation the transfer dialog runs modally over itself:
// once it is drawn, its text and picture are kept and the button pressed.
class CConfirmAnswer {
public:
    // Has to exist before the button that opens the confirmation is pressed, because that press
    // does not return until the confirmation closes. The timer belongs to no window, so the
    // confirmation's own modal loop dispatches it.
    explicit CConfirmAnswer(UINT nButton) : m_nButton(nButton)
    {
        // A timer callback gets no pointer of its own, so Tick finds its object here. That allows
        // one live answerer at a time: a second would take the place of the first.
        s_pCurrent = this;
        m_nTimer = ::SetTimer(nullptr, 0, 10, &CConfirmAnswer::Tick);
    }
    // KillTimer does not take back a WM_TIMER already in the queue. Clearing the pointer makes
    // such a late tick return at once instead of touching a dead object.
    ~CConfirmAnswer()
    {
        ::KillTimer(nullptr, m_nTimer);
        s_pCurrent = nullptr;
    }
    // A copy would kill the same timer and clear s_pCurrent in its destructor while the other
    // object was still waiting.
    CConfirmAnswer(const CConfirmAnswer&) = delete;
    CConfirmAnswer& operator=(const CConfirmAnswer&) = delete;

    // Stays false when no confirmation was met, which is how a test notices that none opened. It
    // also keeps later ticks from pressing again.
    bool m_bAnswered = false;
    HWND m_hOwner = nullptr;
    // Read while the confirmation is still open, as the dialog's flag is down again by the time
    // the press returns to the test.
    bool m_bOwnerConfirming = false;
    std::wstring m_text;
    std::wstring m_caption;
    CPixelBuffer m_shot;

private:
    // Runs about every 10 ms until the confirmation has been answered. A tick that finds no
    // visible confirmation, or one Settle does not accept yet, changes no result and leaves the
    // work to the next tick.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CConfirmAnswer* pSelf = s_pCurrent;
        if (!pSelf || pSelf->m_bAnswered)
            return;
        CFlockDisposeConfirm* pConfirm = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), &CConfirmAnswer::FindConfirm, reinterpret_cast<LPARAM>(&pConfirm));
        if (!pConfirm || !pSelf->m_capture.Settle(pConfirm->m_hWnd))
            return;
        // Everything the tests look at is gathered before the press below, since the press ends
        // the dialog and its window can no longer be asked afterwards.
        pSelf->m_hOwner = ::GetWindow(pConfirm->m_hWnd, GW_OWNER);
        // An owner of another class, or none, gives null here and leaves the flag false rather
        // than failing inside the callback.
        auto* pOwner = dynamic_cast<CFlockDisposeDlg*>(CWnd::FromHandlePermanent(pSelf->m_hOwner));
        pSelf->m_bOwnerConfirming = pOwner && pOwner->IsConfirming();
        // Set before the press, so that a tick dispatched while the press is being handled does
        // not press a second time.
        pSelf->m_bAnswered = true;
        pSelf->m_shot = pSelf->m_capture.Shot();
        pSelf->m_text = findtest::Text(pConfirm->m_stcText);
        pSelf->m_caption = findtest::Text(*pConfirm);
        pConfirm->SendMessage(WM_COMMAND, pSelf->m_nButton, 0);
    }

    // Called once for each top-level window of the thread. FALSE ends the enumeration at the first
    // match, so the pointer found is not overwritten by the next window; windows without a
    // permanent MFC object count as no match.
    static BOOL CALLBACK FindConfirm(HWND hWnd, LPARAM lParam)
    {
        auto* pFound = reinterpret_cast<CFlockDisposeConfirm**>(lParam);
        *pFound = ::IsWindowVisible(hWnd) ? dynamic_cast<CFlockDisposeConfirm*>(CWnd::FromHandlePermanent(hWnd)) : nullptr;
        return *pFound ? FALSE : TRUE;
    }

    static CConfirmAnswer* s_pCurrent;
    UINT m_nButton;
    UINT_PTR m_nTimer = 0;
    // Kept in the object rather than in Tick, because Settle is asked again on each tick and the
    // accepted picture is then taken from the same capture.
    CSettledCapture m_capture;
};
CConfirmAnswer* CConfirmAnswer::s_pCurrent = nullptr;
} // namespace

// Each test starts with a flock of four members whose creator is the own user, plus queued answers
// for message boxes. The transfer dialog and the notices are found through their own registries,
// so a dialog left open would be met by the next lookup.
class FlockDispose : public CFlockWindowFixture {
protected:
    FlockDispose() : CFlockWindowFixture(kOwn, kFlock) {}

    void SetUp() override
    {
        CFlockWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function. Without this check the
        // lines below would use objects that were not made.
        if (HasFatalFailure())
            return;
        Singleton<CWindowLifeManager>::NewInstance();
        // The states are what the refusals turn on: 6 is online, 1 offline and 2 invisible. Only
        // the own user has the creator's mask, so the transfer starts from the one allowed to make
        // it.
        const struct {
            uint32_t dwID;
            uint32_t dwMask;
            uint16_t wState;
        } kMembers[] = {{kOwn, FLOCKMASK_CREATOR, 6}, {kOnline, 0, 6}, {kOffline, 0, 1}, {kInvisible, 0, 2}};
        for (const auto& member : kMembers)
            m_pRelations->AddUserToFlock(kFlock, member.dwID, member.dwMask, "", false)->m_state = member.wState;
        // Equal versions mean the member list is current, so opening waits for REPLY_MEMBER_STATES
        // alone. A higher server version, as in the first test, makes it wait for
        // REPLY_MEMBER_LIST instead.
        Flock().m_version = 3;
        Flock().m_serverVersion = 3;
        // Keeps the flock ids instead of opening a settings window. The lambda holds this fixture,
        // so TearDown has to put the default openers back.
        FlockNoticeOpeners().openSetting = [this](uint32_t dwFlockID) { m_settings.push_back(dwFlockID); };
    }
    void TearDown() override
    {
        if (CFlockDisposeDlg* pDlg = CFlockDisposeDlg::Find(kFlock))
            pDlg->DestroyWindow();
        for (CSkinDialog* p : CCommonDlgManager::GetSingleton()->GetDialogList())
            p->DestroyWindow();
        // Handles what the closing windows have posted while the manager removed below still
        // exists.
        PumpPending();
        FlockNoticeOpeners() = stFlockNoticeOpeners();
        Singleton<CWindowLifeManager>::RemoveInstance();
        CFlockWindowFixture::TearDown();
    }

    // The tree's "转让群" and the member data's reply.
    CFlockDisposeDlg* OpenDialog()
    {
        // The request carries the flock id and the member list's version, 3 from SetUp. The reply
        // is then played by hand, and only its callback creates the dialog; the result is null if
        // it did not, so callers assert it.
        ExpectSentRecords(m_server, [&] { GetFlockWindows().OpenFlockTransfer(kFlock); }, {SentCmd(6, 7, U32(kFlock) + U32(3))},
                          "the member data");
        m_pHelper->PopReplyCallBack(CFlockCmdHelper::REPLY_MEMBER_STATES, kFlock);
        PumpPending();
        return CFlockDisposeDlg::Find(kFlock);
    }
    // Selects the member's row and presses "转让群".
    void Dispose(CFlockDisposeDlg& dlg, uint32_t dwUserID, const std::vector<std::string>& sent, const char* pszCase)
    {
        // The ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(dlg.m_list.SetCurSel(dlg.m_list.FindUserRow(dwUserID))) << pszCase;
        // The press runs any box or confirmation modally and returns after it has closed. The
        // answer must therefore be arranged beforehand, with m_answers.Then or a live
        // CConfirmAnswer.
        ExpectSentRecords(m_server, [&] { dlg.SendMessage(WM_COMMAND, IDC_FLOCK_DISPOSE_BUTTON, 0); }, sent, pszCase);
        PumpPending();
    }
    CPixelBuffer Shot(CWnd& dlg)
    {
        PumpPending();
        // RDW_UPDATENOW paints the dialog and its children before the call returns; the pumping on
        // both sides lets posted work reach the picture too.
        dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(dlg.m_hWnd);
    }
    template <class TDlg>
    TDlg* OpenedNotice()
    {
        // Returns the first open dialog of the type, or null. The tests close each notice before
        // they open the next, so the first is the one just opened.
        for (CSkinDialog* p : CCommonDlgManager::GetSingleton()->GetDialogList())
            if (auto* pDlg = dynamic_cast<TDlg*>(p))
                return pDlg;
        return nullptr;
    }

    CMessageBoxAnswerer m_answers;
    std::vector<uint32_t> m_settings;
};

TEST_F(FlockDispose, TheMemberDataOpenTheDialogAndASecondRequestBringsItForward)
{
    ASSERT_EQ(nullptr, CFlockDisposeDlg::Find(kFlock)) << "nothing before the reply";
    CFlockDisposeDlg* pDlg = OpenDialog();
    ASSERT_NE(nullptr, pDlg);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_EQ(L"转让群", findtest::Text(*pDlg));
    // All four members are listed, the own user and those not online included; they are refused on
    // the press, not left out of the list.
    EXPECT_EQ(4, pDlg->m_list.GetItemCount());
    ExpectSentRecords(m_server, [&] { GetFlockWindows().OpenFlockTransfer(kFlock); }, {}, "second request");
    EXPECT_EQ(pDlg, CFlockDisposeDlg::Find(kFlock));
    // The dialog is already open, so the second request leaves no reply waiting that could open
    // another one later.
    EXPECT_EQ(0u, m_pHelper->GetReplyCount(CFlockCmdHelper::REPLY_MEMBER_STATES));

    // An old member list asks for the whole list; an unknown flock for nothing.
    pDlg->SendMessage(WM_COMMAND, IDC_FLOCK_DISPOSE_CANCEL, 0);
    PumpPending();
    EXPECT_EQ(nullptr, CFlockDisposeDlg::Find(kFlock));
    Flock().m_serverVersion = 4;
    // The record is the same as for a current list, still with version 3. What differs is the
    // reply waited for, which the next line counts.
    ExpectSentRecords(m_server, [&] { CFlockDisposeDlg::Open(kFlock); }, {SentCmd(6, 7, U32(kFlock) + U32(3))}, "old list");
    EXPECT_EQ(1u, m_pHelper->GetReplyCount(CFlockCmdHelper::REPLY_MEMBER_LIST));
    ExpectSentRecords(m_server, [&] { CFlockDisposeDlg::Open(kFlock + 1); }, {}, "unknown flock");

    // The flock dismissed or left: its dialog closes with its other windows.
    m_pHelper->PopReplyCallBack(CFlockCmdHelper::REPLY_MEMBER_LIST, kFlock);
    PumpPending();
    ASSERT_NE(nullptr, CFlockDisposeDlg::Find(kFlock));
    // Closes by flock id, which works only if the dialog has registered itself with the manager
    // under that id.
    CWindowLifeManager::GetSingleton()->CloseWindows(kFlock);
    PumpPending();
    EXPECT_EQ(nullptr, CFlockDisposeDlg::Find(kFlock));
}

TEST_F(FlockDispose, OneselfAndMembersNotOnlineAreRefusedBeforeAnyConfirmation)
{
    CFlockDisposeDlg* pDlg = OpenDialog();
    ASSERT_NE(nullptr, pDlg);
    const struct {
        uint32_t dwUserID;
        const wchar_t* text;
        const char* name;
    } kCases[] = {{kOwn, L"不能转让给您自己！", "oneself"},
                  {kOffline, L"该成员不在线！", "offline"},
                  {kInvisible, L"该成员不在线！", "invisible"}};
    for (const auto& c : kCases) {
        // One answer is queued for each box, before the press that shows it.
        m_answers.Then(IDOK);
        // Shown() keeps the boxes of the earlier cases, so a new one is recognised by the count
        // growing by one.
        const size_t nBoxes = m_answers.Shown().size();
        Dispose(*pDlg, c.dwUserID, {}, c.name);
        ASSERT_EQ(nBoxes + 1, m_answers.Shown().size()) << c.name;
        EXPECT_EQ(c.text, m_answers.Shown().back().text) << c.name;
        EXPECT_EQ(L"Vorna提示", m_answers.Shown().back().caption) << c.name;
        EXPECT_EQ(pDlg, CFlockDisposeDlg::Find(kFlock)) << c.name;
    }
    // No row selected: nothing at all.
    pDlg->m_list.ClearSelVec();
    // No answer is queued here, as no box may appear; the count has to stay as it was.
    const size_t nBoxes = m_answers.Shown().size();
    ExpectSentRecords(m_server, [&] { pDlg->SendMessage(WM_COMMAND, IDC_FLOCK_DISPOSE_BUTTON, 0); }, {}, "no selection");
    EXPECT_EQ(nBoxes, m_answers.Shown().size());
}

TEST_F(FlockDispose, TheConfirmationSendsTheRequestAndClosesTheDialog)
{
    CFlockDisposeDlg* pDlg = OpenDialog();
    ASSERT_NE(nullptr, pDlg);
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"FlockDispose", {8, 60}));
    {
        // The block ends this answerer's life before the next one is made, since both use the one
        // static pointer.
        CConfirmAnswer cancel(IDCANCEL);
        Dispose(*pDlg, kOnline, {}, "cancelled");
        EXPECT_TRUE(cancel.m_bAnswered);
        EXPECT_EQ(L"您确定要把群30001转让给用户70013吗？", cancel.m_text);
        EXPECT_EQ(L"Vorna提示", cancel.m_caption);
        EXPECT_EQ(pDlg->m_hWnd, cancel.m_hOwner) << "modal over the transfer dialog";
        EXPECT_TRUE(cancel.m_bOwnerConfirming) << "which takes no second click meanwhile";
        EXPECT_TRUE(MatchesReference(cancel.m_shot, L"FlockDisposeConfirm", {8, 60}));
    }
    ASSERT_EQ(pDlg, CFlockDisposeDlg::Find(kFlock)) << "a cancelled confirmation keeps the dialog";
    // The flag that held off a second click must drop after a cancel, or the press below would be
    // ignored.
    EXPECT_FALSE(pDlg->IsConfirming());
    CConfirmAnswer ok(IDOK);
    // The body is the flock and then its new owner, 30001 followed by 70013.
    Dispose(*pDlg, kOnline, {SentCmd(6, 33, U32(kFlock) + U32(kOnline))}, "confirmed");
    EXPECT_TRUE(ok.m_bAnswered);
    EXPECT_EQ(nullptr, CFlockDisposeDlg::Find(kFlock)) << "a confirmed transfer closes the dialog";
}

TEST_F(FlockDispose, TheOfferIsAnsweredOnlyWhileThereIsSomethingToAnswer)
{
    // Accepting sends 1 and leaves the notice open, unless the flock is already the own user's.
    // Refusing sends 2 only while the offer is live; an offer opened again just closes.
    const struct {
        bool bLive;
        bool bOwnedAlready;
        UINT nButton;
        std::vector<std::string> sent;
        bool bStays;
        const char* name;
    } kCases[] = {
        {true, false, IDOK, {Answer(1)}, true, "接受 sends 1 and waits for the outcome"},
        {true, false, IDCANCEL, {Answer(2)}, false, "拒绝 sends 2"},
        {true, true, IDOK, {}, false, "接受 once the flock is mine"},
        {false, false, IDCANCEL, {}, false, "拒绝 in an offer opened again"},
        {false, false, IDOK, {Answer(1)}, true, "接受 in an offer opened again"},
    };
    for (const auto& c : kCases) {
        // Both masks are set anew in each case, so the creator is either the own user or the
        // member who made the offer, whatever the case before left behind.
        Flock().SetUserMask(kOwn, c.bOwnedAlready ? FLOCKMASK_CREATOR : 0);
        Flock().SetUserMask(kOnline, c.bOwnedAlready ? 0 : FLOCKMASK_CREATOR);
        ShowFlockDisposeAnswer(kFlock, kOnline, c.bLive);
        CFlockDisposeAccRej* pDlg = OpenedNotice<CFlockDisposeAccRej>();
        ASSERT_NE(nullptr, pDlg) << c.name;
        EXPECT_EQ(L"用户70013希望把群30001转让给您.", findtest::Text(pDlg->m_stcText)) << c.name;
        // Compares addresses, which works because the loop variable is a reference into the table;
        // one picture is enough, as the text is the same in each case.
        if (&c == &kCases[0]) {
            EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"FlockDisposeAccRej", {8, 60}));
        }
        // The handle is kept because the dialog object may be gone after the press, while IsWindow
        // can still be asked about the handle.
        const HWND hWnd = pDlg->m_hWnd;
        ExpectSentRecords(m_server, [&] { pDlg->SendMessage(WM_COMMAND, c.nButton, 0); }, c.sent, c.name);
        PumpPending();
        EXPECT_EQ(c.bStays, ::IsWindow(hWnd) != FALSE) << c.name;
        // An accepted offer stays open, so it is closed here; otherwise OpenedNotice would find it
        // again in the next case.
        if (::IsWindow(hWnd))
            ::DestroyWindow(hWnd);
        PumpPending();
    }
}

TEST_F(FlockDispose, TheOutcomeNamesTheFlockAndTheUserAsLinks)
{
    // The flock and the user are a link each, so the limit text, which names only the user, has
    // one link and the other two texts have two.
    const struct {
        int nResult;
        const wchar_t* text;
        size_t nLinks;
        const char* name;
    } kCases[] = {
        {CFlockDisposeResultDlg::RESULT_DONE, L"您已经成功将群30001转让给用户70013。", 2, "done"},
        {CFlockDisposeResultDlg::RESULT_LIMIT, L"用户70013的群数量已达上限。", 1, "the member's flocks at their limit"},
        {CFlockDisposeResultDlg::RESULT_FAILED, L"群30001转让给用户70013失败。", 2, "failed"},
    };
    for (const auto& c : kCases) {
        ShowFlockDisposeResult(kFlock, kOnline, c.nResult);
        CFlockDisposeResultDlg* pDlg = OpenedNotice<CFlockDisposeResultDlg>();
        ASSERT_NE(nullptr, pDlg) << c.name;
        EXPECT_EQ(L"Vorna提示", findtest::Text(*pDlg)) << c.name;
        EXPECT_EQ(c.text, findtest::Text(pDlg->m_stcText)) << c.name;
        EXPECT_EQ(c.nLinks, pDlg->m_stcText.m_vecItems.size()) << c.name;
        if (c.nResult == CFlockDisposeResultDlg::RESULT_DONE) {
            EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"FlockDisposeResult", {8, 60}));
            // The 1 in lParam picks the flock's link, as the recorded flock id shows. The message
            // is sent straight to the dialog, so no mouse position is involved.
            pDlg->SendMessage(WM_FREEUI_LINKCLICKED, 0, 1);
            EXPECT_EQ(std::vector<uint32_t>{kFlock}, m_settings) << "the flock's link opens its settings";
        }
        const HWND hWnd = pDlg->m_hWnd;
        ExpectSentRecords(m_server, [&] { pDlg->SendMessage(WM_COMMAND, IDOK, 0); }, {}, c.name);
        PumpPending();
        EXPECT_FALSE(::IsWindow(hWnd)) << c.name;
    }
}
