// The update prompt, the about box, the group-full notice, the change-user
// and close questions and the one-per-user friend-request dialogs: what
// they store, say and open, and how they look.
#include "FreeUI/FreeUIMessages.h"
#include "IM/Main/AboutVornaDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Notice/AddFlockReturnLimitDlg.h"
#include "IM/Notice/AddUserDlgManager.h"
#include "IM/Notice/ChangeUserDlg.h"
#include "IM/Notice/CloseNotifyDlg.h"
#include "IM/Notice/DelayUpdateDlg.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Notice/WebHelper.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/ScopedSeam.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// Tells the ticks of CDriven's own timer from others, which go on to the dialog.
const UINT_PTR kActTimer = 77;
const uint32_t kSelfID = 5001;
// 0x693FD130: its four bytes differ and none is zero, so a wrong byte order in a stored record
// shows.
const uint32_t kServerTime = 1765790000;

// A dialog that, once its modal loop runs and its picture settled, lets
// the test look at it and act; a dialog the action left open is cancelled.
template <class Dlg>
class CDriven : public Dlg {
public:
    // The action comes first; the remaining arguments go unchanged to the dialog's own
    // constructor.
    template <class... Args>
    explicit CDriven(std::function<void(Dlg&)> act, Args&&... args) : Dlg(std::forward<Args>(args)...), m_act(std::move(act))
    {
    }
    // The base class builds the controls before the timer starts. Timer messages are delivered by
    // a message loop, so the action waits for the modal loop instead of running during
    // initialisation.
    BOOL OnInitDialog() override
    {
        Dlg::OnInitDialog();
        ::SetTimer(this->m_hWnd, kActTimer, 10, nullptr);
        return TRUE;
    }
    // Each tick takes a new shot until Settle reports that the picture has come to rest; then the
    // action runs once. The timer is killed before the action, because an action that pumps
    // messages could otherwise be entered again by the next tick.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message != WM_TIMER || wParam != kActTimer)
            return Dlg::OnWndMsg(message, wParam, lParam, pResult);
        const bool bGoOn = m_capture.Settle(this->m_hWnd);
        m_shot = m_capture.Shot();
        if (!bGoOn)
            return TRUE;
        ::KillTimer(this->m_hWnd, kActTimer);
        m_act(*this);
        // Posted messages keep their order, so a command the action posted is handled before this
        // one. A dialog that command closes keeps its own result; one still open ends with
        // IDCANCEL, so DoModal returns.
        if (this->m_hWnd)
            this->PostMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }

    std::function<void(Dlg&)> m_act;
    CSettledCapture m_capture;
    // The last picture before the action ran, so it shows none of the action's clicks.
    CPixelBuffer m_shot;
};

// Sent, not posted: the click has been handled when this returns, and the caller can read the new
// state on its next line.
void Click(CWnd& button)
{
    button.SendMessage(BM_CLICK, 0, 0);
}

// Posted, not sent: the action finishes before the dialog handles the command, so the controls can
// still be used after this call.
void Command(CWnd& dlg, UINT nID)
{
    dlg.PostMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0);
}

// GetWindowRect gives screen coordinates; the result is in the parent's client coordinates, so it
// does not depend on where the dialog opened.
CRect ChildRect(CWnd& parent, CWnd& child)
{
    CRect rc;
    child.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
}

// Takes the main window's place: QuitApp only notes its flag, so the test program goes on running,
// and the other overrides do nothing.
class CFakeMainDlg : public CIMMainDlg {
public:
    CIMDlg* GetBuddyList() override { return nullptr; }
    void ShowMainDlg() override {}
    void QuitApp(int nFlag) override { quits.push_back(nFlag); }
    bool IsDockedAtEdge() const override { return false; }
    void ShowFromEdge() override {}
    void RefreshAfterRelogon() override {}

    std::vector<int> quits;
};

// A logged-on user with a user folder of its own, the skin of the build and
// a known server time.
class CommonDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        CCommonDlgManager::NewInstance();
        // Before the user's record exists, so the session opens none of the
        // user's files.
        m_logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
        SetUserPathRoot(m_program.Path());
        ::CreateDirectoryW(m_program.File(L"users").c_str(), nullptr);
        ::CreateDirectoryW(GetUserFolderPath(kSelfID).c_str(), nullptr);
        m_pSelf = Singleton<CMainCharacter>::NewInstance();
        m_pSelf->m_id = kSelfID;
        CheckMainCharVersion(GetMainCharSettingPath(kSelfID).c_str());
        // The delay record carries the server time, so the tests need a fixed one to compare the
        // stored bytes with.
        Singleton<CIMTimeManager>::NewInstance()->SetServerTime(kServerTime);
    }
    // The character goes before the session is reset, just as it did not exist yet when the
    // session was made. The dialog manager was made before both and goes last.
    void TearDown() override
    {
        Singleton<CIMTimeManager>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
        m_logon.reset();
        SetUserPathRoot(L"");
        CCommonDlgManager::RemoveInstance();
    }

    // The record as the file holds it, and whether the key is there.
    bool StoredDelayRecord(uint8_t (&bytes)[16]) const
    {
        // The profile call itself checks the length and the trailing checksum byte, so success
        // means a whole 16-byte record, not merely that the key exists.
        return ::GetPrivateProfileStructW(L"DelayUpdateSysSet", L"DelayUpdateSysSetValue", bytes, sizeof(bytes),
                                          GetMainCharSettingPath(kSelfID).c_str()) != FALSE;
    }
    // The same key as plain hex text. It is empty when nothing is stored, which lets the cancel
    // case tell a missing record from one full of zeros.
    std::wstring StoredDelayText() const
    {
        wchar_t sz[128] = {};
        ::GetPrivateProfileStringW(L"DelayUpdateSysSet", L"DelayUpdateSysSetValue", L"", sz, 128,
                                   GetMainCharSettingPath(kSelfID).c_str());
        return sz;
    }

    CTempDir m_program;
    // Owned by the singleton; the pointer is stale once TearDown has removed the instance.
    CMainCharacter* m_pSelf = nullptr;
    std::unique_ptr<CTestLogon> m_logon;
};
} // namespace

TEST_F(CommonDialogs, DelayedUpdateOf30DaysStoresFlagDaysAndServerTime)
{
    // The states are noted inside the action, because the control windows are gone when DoModal
    // returns.
    bool bComboStartsDisabled = false;
    bool bComboEnabledByLater = false;
    CDriven<CDelayUpdateDlg> dlg(
        [&](CDelayUpdateDlg& d) {
            bComboStartsDisabled = !d.m_comboDays.IsWindowEnabled() && d.m_comboDays.GetCurSel() == 0 &&
                                   d.m_radioNow.GetCheck() == BST_CHECKED;
            Click(d.m_radioLater);
            bComboEnabledByLater = d.m_comboDays.IsWindowEnabled() != FALSE;
            // The third item stands for 30 days; the items before it are 3 and 10.
            d.m_comboDays.SetCurSel(2);
            Command(d, IDOK);
        },
        0);
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(bComboStartsDisabled);
    EXPECT_TRUE(bComboEnabledByLater);

    uint8_t bytes[16] = {};
    ASSERT_TRUE(StoredDelayRecord(bytes));
    // Flag 1, a zero byte, the days as a 16-bit little-endian value (30 is 1E 00), then the time
    // as 30 D1 3F 69. The rest of the 16 bytes is not compared.
    const uint8_t kExpected[8] = {0x01, 0x00, 0x1E, 0x00, static_cast<uint8_t>(kServerTime), static_cast<uint8_t>(kServerTime >> 8),
                                  static_cast<uint8_t>(kServerTime >> 16), static_cast<uint8_t>(kServerTime >> 24)};
    EXPECT_EQ(0, memcmp(kExpected, bytes, 8));
    // Position 0 means that the text begins with these digits.
    EXPECT_EQ(0, StoredDelayText().find(L"01001E00"));
    // The choice has to reach the settings in memory as well as the file.
    EXPECT_EQ(1, m_pSelf->m_sysSet.delayUpdateSet.byPostpone);
    EXPECT_EQ(30, m_pSelf->m_sysSet.delayUpdateSet.wDays);
}

TEST_F(CommonDialogs, DelayedUpdateChoicesAndCancel)
{
    struct Case {
        const char* name;
        bool bLater;
        int nItem;
        UINT nButton;
        INT_PTR nResult;
        const wchar_t* pszStoredStart;  // null: nothing stored
    };
    // The first case selects the 30-day item but leaves the choice on updating now, so the days
    // must be stored as zero. In the others the days are hex with the low byte first: 10 is 0A00.
    const Case kCases[] = {
        {"update now", false, 2, IDOK, IDOK, L"00000000"},
        {"3 days", true, 0, IDOK, IDOK, L"01000300"},
        {"10 days", true, 1, IDOK, IDOK, L"01000A00"},
        {"cancel", true, 1, IDCANCEL, IDCANCEL, nullptr},
    };
    // Each round first deletes the whole section, which a null key name does; otherwise the cancel
    // case would find the record of the case before it.
    for (const Case& c : kCases) {
        ::WritePrivateProfileStringW(L"DelayUpdateSysSet", nullptr, nullptr, GetMainCharSettingPath(kSelfID).c_str());
        CDriven<CDelayUpdateDlg> dlg(
            [&](CDelayUpdateDlg& d) {
                if (c.bLater)
                    Click(d.m_radioLater);
                // SetCurSel sends the dialog no selection-change notice, so the stored days depend
                // on the combo being read when OK is handled.
                d.m_comboDays.SetCurSel(c.nItem);
                Command(d, c.nButton);
            },
            1);
        EXPECT_EQ(c.nResult, dlg.DoModal()) << c.name;
        if (c.pszStoredStart)
            EXPECT_EQ(0, StoredDelayText().find(c.pszStoredStart)) << c.name << ": " << testing::PrintToString(StoredDelayText());
        else
            EXPECT_EQ(L"", StoredDelayText()) << c.name;
    }
    EXPECT_STREQ(L"现在关闭Vorna开始更新？", CDelayUpdateDlg::SecondLine(1));
    EXPECT_STREQ(L"现在开始更新？", CDelayUpdateDlg::SecondLine(0));
}

TEST_F(CommonDialogs, DelayedUpdateLooksAsItsReference)
{
    // The action does nothing, so CDriven cancels the dialog itself; the test is after the picture
    // only.
    CDriven<CDelayUpdateDlg> dlg([](CDelayUpdateDlg&) {}, 1);
    ASSERT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(300, dlg.m_shot.Width());
    EXPECT_EQ(175, dlg.m_shot.Height());
    EXPECT_TRUE(MatchesReference(dlg.m_shot, L"DelayUpdate_mustclose", {8, 40}));
}

TEST(GroupFullText, TextAndLinkForEachAction)
{
    struct Case {
        const char* name;
        uint32_t dwFlockID;
        uint8_t byAction;
        bool bSelf;
        std::wstring text;
        int nLinkStart;
        int nLinkLength;
    };
    // Seven characters, the opening bracket included, stand before the number, so the link starts
    // at index 7 and is as long as the number has digits. Read as signed, 3000000000 would turn
    // negative and change both text and length. The user's own reply names no group and so has no
    // link.
    const Case kCases[] = {
        {"accept", 12345, 1, false, L"接受失败，群(12345)人数已满。", 7, 5},
        {"join", 12345, 0, false, L"加入失败，群(12345)人数已满。", 7, 5},
        {"other action joins", 7, 9, false, L"加入失败，群(7)人数已满。", 7, 1},
        {"id above 2^31 unsigned", 3000000000u, 1, false, L"接受失败，群(3000000000)人数已满。", 7, 10},
        {"own reply", 12345, 1, true, L"添加失败，该群人数已经达最大人数上限！", 0, 0},
    };
    for (const Case& c : kCases) {
        const auto text = CAddFlockReturnLimitDlg::MakeReturnText(c.dwFlockID, c.byAction, c.bSelf);
        EXPECT_EQ(c.text, text.text) << c.name;
        EXPECT_EQ(c.nLinkStart, text.nLinkStart) << c.name;
        EXPECT_EQ(c.nLinkLength, text.nLinkLength) << c.name;
    }
}

namespace {
// A global, because the opener is a plain function pointer and has no object to record into.
std::vector<uint32_t> g_openedFlocks;
void RecordFlockOpen(uint32_t dwFlockID)
{
    g_openedFlocks.push_back(dwFlockID);
}

// Builds the reply's payload: the group number as four little-endian bytes, then the action. Group
// 3000000001 with action 1 becomes 01 5E D0 B2 01. A smaller nBytes cuts the payload short; it
// must not exceed 5, the size of the array.
CSystemMessageManager::SystemMessage GroupFullReply(uint32_t dwFlockID, uint8_t byAction, uint32_t dwUserID, size_t nBytes = 5)
{
    CSystemMessageManager::SystemMessage msg;
    msg.type = 20;
    msg.sourceId = dwUserID;
    uint8_t payload[5] = {static_cast<uint8_t>(dwFlockID), static_cast<uint8_t>(dwFlockID >> 8), static_cast<uint8_t>(dwFlockID >> 16),
                          static_cast<uint8_t>(dwFlockID >> 24), byAction};
    msg.SetData(nBytes, payload);
    return msg;
}
} // namespace

TEST_F(CommonDialogs, GroupFullNoticeLinksItsGroupAndGoesAwayWithItsWindow)
{
    g_openedFlocks.clear();
    const auto pfnOld = CAddFlockReturnLimitDlg::SetFlockSettingOpener(RecordFlockOpen);
    // On the heap, because the notice deletes itself when its window closes. The pointer must not
    // be used after the IDOK sent near the end.
    CAddFlockReturnLimitDlg* pDlg = new CAddFlockReturnLimitDlg;
    ASSERT_TRUE(pDlg->Create(IDD_ADD_FLOCK_RETURN_LIMIT, CWnd::GetDesktopWindow()));
    pDlg->ShowWindow(SW_SHOW);
    // The action byte is missing, so the reply is refused and the text stays empty.
    EXPECT_FALSE(pDlg->SetReturnInfo(GroupFullReply(88, 1, 42, 4))) << "a four-byte payload is too short";
    CString text;
    pDlg->m_stcText.GetWindowText(text);
    EXPECT_STREQ(L"", text.GetString());

    ASSERT_TRUE(pDlg->SetReturnInfo(GroupFullReply(3000000001u, 1, 42)));
    pDlg->m_stcText.GetWindowText(text);
    EXPECT_STREQ(L"接受失败，群(3000000001)人数已满。", text.GetString());
    ASSERT_EQ(1u, pDlg->m_stcText.m_vecItems.size());
    EXPECT_EQ(7, pDlg->m_stcText.m_vecItems[0].nStart);
    EXPECT_EQ(10, pDlg->m_stcText.m_vecItems[0].nLength);
    EXPECT_EQ(42u, pDlg->m_dwUserID);
    // Sent, so the opener has already run when the list is compared. The group number must arrive
    // unchanged although it is above 2^31.
    pDlg->SendMessage(WM_FREEUI_LINKCLICKED, 0, 1);
    EXPECT_EQ((std::vector<uint32_t>{3000000001u}), g_openedFlocks);

    PumpPending();
    // Window and children are painted at once, and messages are pumped before and after, so the
    // capture does not catch a half-drawn notice.
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    const CPixelBuffer shot = CaptureWindow(pDlg->m_hWnd);
    EXPECT_EQ(320, shot.Width());
    EXPECT_TRUE(MatchesReference(shot, L"GroupFull_accept", {8, 40}));

    // The reply now comes from the user's own number, which selects the other text. The same
    // dialog is reused, so the link of the earlier reply has to be removed along with its text.
    ASSERT_TRUE(pDlg->SetReturnInfo(GroupFullReply(77, 0, kSelfID)));
    pDlg->m_stcText.GetWindowText(text);
    EXPECT_STREQ(L"添加失败，该群人数已经达最大人数上限！", text.GetString());
    EXPECT_TRUE(pDlg->m_stcText.m_vecItems.empty());

    // The notice is listed while it is open. After IDOK the list is all the test can still ask,
    // since the object is gone.
    EXPECT_EQ(1u, CCommonDlgManager::GetSingleton()->GetDialogList().size());
    pDlg->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(CCommonDlgManager::GetSingleton()->GetDialogList().empty()) << "the object deleted itself";
    CAddFlockReturnLimitDlg::SetFlockSettingOpener(pfnOld);
}

TEST_F(CommonDialogs, ChangeUserAsksWithoutJoiningTheSkinnedDialogs)
{
    // Starts at 99 so that the expected 0 has to come from the action. The count is taken while
    // the dialog is open, because an empty list after closing would prove nothing.
    size_t nRegistered = 99;
    CRect rcOK, rcCancel, rcQuestion;
    CDriven<CChangeUserDlg> dlg([&](CChangeUserDlg& d) {
        nRegistered = CCommonDlgManager::GetSingleton()->GetDialogList().size();
        rcOK = ChildRect(d, d.m_btnOK);
        rcCancel = ChildRect(d, d.m_btnCancel);
        rcQuestion = ChildRect(d, d.m_stcQuestion);
        Command(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0u, nRegistered);
    EXPECT_EQ(340, dlg.m_shot.Width());
    EXPECT_EQ(CRect(79, 62, 286, 77), rcQuestion);
    // The buttons stand 15 pixels apart, and Cancel ends 15 pixels inside the dialog's right
    // margin.
    EXPECT_EQ(rcOK.right + 15, rcCancel.left);
    EXPECT_EQ(340 - dlg.m_nRightMargin - 15, rcCancel.right);
    EXPECT_TRUE(MatchesReference(dlg.m_shot, L"ChangeUser_defaultskin", {8, 40}));

    CDriven<CChangeUserDlg> cancelled([](CChangeUserDlg& d) { d.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0); });
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
}

TEST_F(CommonDialogs, CloseQuestionStoresAndCarriesOutTheChoice)
{
    CFakeMainDlg main;
    // A real, visible window is needed: the minimize choice is recognised by this window being
    // hidden.
    main.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr);
    stSysBaseSetInfo& settings = m_pSelf->m_sysSet.baseSet;

    // Both settings are given opposite values, so the dialog has to take each control's state from
    // its own field.
    settings.byCloseExits = 1;
    settings.byNoAskOnClose = 0;
    bool bPresetExit = false;
    CDriven<CCloseNotifyDlg> quit([&](CCloseNotifyDlg& d) {
        bPresetExit = d.m_radioExit.GetCheck() == BST_CHECKED && d.m_radioMinimize.GetCheck() != BST_CHECKED &&
                      d.m_chkNoAsk.GetCheck() != BST_CHECKED;
        Click(d.m_chkNoAsk);
        Command(d, IDOK);
    });
    ASSERT_EQ(IDOK, quit.DoModal());
    EXPECT_TRUE(bPresetExit);
    EXPECT_EQ(1, settings.byCloseExits);
    EXPECT_EQ(1, settings.byNoAskOnClose);
    // Exit calls QuitApp once with TRUE. The fake does not close anything, so the window is still
    // visible.
    EXPECT_EQ((std::vector<int>{TRUE}), main.quits);
    EXPECT_TRUE(main.IsWindowVisible());

    // The first dialog stored a 1 here, so the question is switched on again. byCloseExits stays
    // 1, so choosing minimize has a value to change.
    settings.byNoAskOnClose = 0;
    CDriven<CCloseNotifyDlg> hide([&](CCloseNotifyDlg& d) {
        Click(d.m_radioMinimize);
        Command(d, IDOK);
    });
    ASSERT_EQ(IDOK, hide.DoModal());
    EXPECT_EQ(0, settings.byCloseExits);
    EXPECT_EQ(0, settings.byNoAskOnClose);
    // Still the one entry from the first dialog: minimizing must not quit.
    EXPECT_EQ(1u, main.quits.size());
    EXPECT_FALSE(main.IsWindowVisible());
    // The shot was taken before the action clicked, so it shows the dialog as it opened, with
    // byCloseExits still 1.
    EXPECT_EQ(322, hide.m_shot.Width());
    EXPECT_TRUE(MatchesReference(hide.m_shot, L"CloseNotify_minimize", {8, 40}));

    // byCloseExits is 0 by now, so a stored exit choice would show as 1.
    CDriven<CCloseNotifyDlg> cancelled([](CCloseNotifyDlg& d) {
        Click(d.m_radioExit);
        Command(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    EXPECT_EQ(0, settings.byCloseExits) << "Cancel stores nothing";
    main.DestroyWindow();
}

namespace {
std::vector<std::wstring> g_openedURLs;
HINSTANCE WINAPI RecordShell(HWND, LPCWSTR, LPCWSTR pszFile, LPCWSTR, LPCWSTR, INT)
{
    g_openedURLs.push_back(pszFile);
    // ShellExecute reports success with a value above 32, so the caller takes the page as opened.
    return reinterpret_cast<HINSTANCE>(42);
}
} // namespace

TEST_F(CommonDialogs, AboutBoxShowsVersionAndOpensTheSite)
{
    CSysParameter* pSys = Singleton<CSysParameter>::NewInstance();
    pSys->LoadParameter();
    // The expected address comes from the loaded parameters, not from a literal, so the test
    // follows the configured home page. It is converted because the dialog and the shell use wide
    // text.
    const std::wstring home = appAnsiToWide(pSys->GetSetupPage(PAGE_HOME), CP_OEMCP);
    g_openedURLs.clear();
    // RecordShell takes the real call's place, so the link adds to g_openedURLs and starts no
    // browser.
    CScopedSeam shell(SetShellExecuteForOpenURL, RecordShell);
    CString version, link;
    CDriven<CAboutVornaDlg> dlg([&](CAboutVornaDlg& d) {
        d.m_stcVersion.GetWindowText(version);
        d.m_lnkSite.GetWindowText(link);
        // Both messages are posted in this order, so the link is handled while the dialog is still
        // open.
        Command(d, IDC_SITE_LINK);
        d.PostMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    // Only the label at the start is compared; the version after it may change.
    EXPECT_EQ(0, version.Find(L"当前版本："));
    EXPECT_EQ(home, std::wstring(link.GetString()));
    EXPECT_EQ((std::vector<std::wstring>{home}), g_openedURLs);
    EXPECT_EQ(377, dlg.m_shot.Width());
    EXPECT_EQ(220, dlg.m_shot.Height());
    EXPECT_TRUE(MatchesReference(dlg.m_shot, L"AboutVorna_defaultskin", {8, 40}));
    Singleton<CSysParameter>::RemoveInstance();
}

namespace {
class CAddUserDlgs;

// A friend-request dialog as the contact lists make it: its window goes
// with DestroyWindow, and the object with it when it deletes itself.
class CFakeAddUserDlg : public CWnd {
public:
    CFakeAddUserDlg(int nKind, uint32_t dwUserID, bool bSelfDeleting)
        : m_nKind(nKind), m_dwUserID(dwUserID), m_bSelfDeleting(bSelfDeleting)
    {
        // Created without WS_VISIBLE, so a window found visible later was shown by the manager.
        CreateEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr);
    }
    // Reports itself with its own user and kind, so only an entry that matches both is dropped.
    // The manager may already be gone when a dialog dies, hence the check.
    ~CFakeAddUserDlg() override
    {
        if (CAddUserDlgManager* pManager = CAddUserDlgManager::GetSingleton())
            pManager->RemoveAddUserDlg(m_dwUserID, m_nKind);
    }
    // The last call a window makes to its object, and so the place where it may delete itself. If
    // it does not, the object and the manager's entry outlive the window.
    void PostNcDestroy() override
    {
        if (m_bSelfDeleting)
            delete this;
    }

    int m_nKind;
    uint32_t m_dwUserID;
    bool m_bSelfDeleting;
};

// Notes each request and hands out a fake dialog. With bSelfDeleting set, the dialog frees itself
// with its window; otherwise kept owns it. The flag is read when a dialog is made, so it must be
// set before the call that makes one.
class CRecordingMaker : public IAddUserDlgMaker {
public:
    CWnd* MakeAddUserDlg(int nKind, const stAddUserRequest& request) override
    {
        requests.push_back(request);
        kinds.push_back(nKind);
        CFakeAddUserDlg* pDlg = new CFakeAddUserDlg(nKind, request.dwUserID, bSelfDeleting);
        if (!bSelfDeleting)
            kept.emplace_back(pDlg);
        return pDlg;
    }

    std::vector<stAddUserRequest> requests;
    std::vector<int> kinds;
    bool bSelfDeleting = true;
    std::vector<std::unique_ptr<CFakeAddUserDlg>> kept;
};

class AddUserDlgManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pManager = CAddUserDlgManager::NewInstance();
        m_pManager->SetDlgMaker(&m_maker);
    }
    // The manager must outlive the dialogs, because their destructors take their entries out of
    // it. Kept dialogs go first; each self-deleting one then lowers the count through
    // DestroyWindow. The break prevents an endless loop when no entry is found or a window cannot
    // be destroyed.
    void TearDown() override
    {
        for (auto& pDlg : m_maker.kept)
            pDlg->DestroyWindow();
        m_maker.kept.clear();
        while (m_pManager->GetCount()) {
            const CAddUserDlgManager::stEntry* pEntry = m_pManager->FindEntry(kPeer);
            if (!pEntry || !pEntry->pDialog->DestroyWindow())
                break;
        }
        CAddUserDlgManager::RemoveInstance();
    }

    // Above 2^31, so a user number handled as signed would show. TearDown looks up this number
    // only, so the tests must use it for their dialogs.
    static constexpr uint32_t kPeer = 3000000123u;
    CAddUserDlgManager* m_pManager = nullptr;
    CRecordingMaker m_maker;
};
} // namespace

TEST_F(AddUserDlgManager, OneDialogPerUserAndAnotherKindReplacesIt)
{
    const char szNick[33] = "小明";
    m_pManager->PopAddUserDlg(kPeer, szNick, 3, 9);
    m_pManager->PopAddUserDlg(kPeer, szNick, 3, 9);
    ASSERT_EQ(1u, m_maker.requests.size()) << "the open dialog is brought up";
    const CAddUserDlgManager::stEntry* pEntry = m_pManager->FindEntry(kPeer);
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(CAddUserDlgManager::KIND_ADD, pEntry->nKind);
    EXPECT_TRUE(pEntry->pDialog->IsWindowVisible());
    // The handle is copied because the replaced dialog deletes itself, and neither its object nor
    // its entry may be read afterwards.
    const HWND hAddWindow = pEntry->pDialog->m_hWnd;

    m_pManager->PopAddUserVerifyDlg(kPeer, szNick, 3, 9);
    EXPECT_FALSE(::IsWindow(hAddWindow)) << "the add-friend dialog is destroyed";
    pEntry = m_pManager->FindEntry(kPeer);
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(CAddUserDlgManager::KIND_VERIFY, pEntry->nKind);
    EXPECT_EQ((std::vector<int>{0, 1}), m_maker.kinds);
    EXPECT_EQ(1u, m_pManager->GetCount());

    // A replaced dialog reports its old kind from its destructor; because the kind must match,
    // such a report cannot remove the entry of its successor.
    m_pManager->RemoveAddUserDlg(kPeer, CAddUserDlgManager::KIND_REFUSE);
    EXPECT_NE(nullptr, m_pManager->FindEntry(kPeer)) << "only an entry of the given kind goes";
}

TEST_F(AddUserDlgManager, AnEntryWithoutWindowOfAnotherKindMakesWayForTheNewDialog)
{
    m_maker.bSelfDeleting = false;
    m_pManager->PopAddUserDlg(kPeer, "a", 1, 0);
    // Only the window goes. The object stays in kept, its destructor has not run, and the manager
    // still holds the entry of the first kind.
    m_maker.kept.back()->DestroyWindow();
    m_pManager->PopAddUserRefuseDlg(kPeer, "a", 0);
    const CAddUserDlgManager::stEntry* pEntry = m_pManager->FindEntry(kPeer);
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(CAddUserDlgManager::KIND_REFUSE, pEntry->nKind);
    // The first object is still alive in kept, so the two addresses differ and the comparison
    // tells old from new.
    EXPECT_EQ(m_maker.kept.back().get(), pEntry->pDialog) << "the new dialog is the one recorded";
    EXPECT_TRUE(pEntry->pDialog->IsWindowVisible());
}

TEST_F(AddUserDlgManager, ANicknameFieldWithoutTerminatorStopsAtByte32)
{
    // None of the 40 bytes is zero, so the copy must stop by length: 32 characters and then its
    // own terminator.
    char field[40];
    memset(field, 'x', sizeof(field));
    m_pManager->PopAddUserDlg(kPeer, field, 0, 0);
    ASSERT_EQ(1u, m_maker.requests.size());
    EXPECT_EQ(std::string(32, 'x'), std::string(m_maker.requests[0].szNickName));
    EXPECT_EQ(kPeer, m_maker.requests[0].dwUserID);
}
