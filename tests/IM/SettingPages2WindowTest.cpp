// The school, contact and privacy profile pages and the basic, personal,
// sound and file-transfer system pages inside the settings window: what
// they show of the stored values, what applying stores and sends, the
// start-up shortcut, mute greying the sound rows, the contact panel
// rebuilt in the chosen style at once, and a picture of each page.
#include "FakeServer/FakeServer.h"
#include "IM/Setting/ProfileMorePages.h"
#include "IM/Setting/ProfilePagesData.h"
#include "IM/Setting/SettingDlg.h"
#include "IM/Setting/SettingIds.h"
#include "IM/Setting/StartupShortcut.h"
#include "IM/Setting/SysBasicSetDlg.h"
#include "IM/Setting/SysIndiSetDlg.h"
#include "IM/Setting/SysSoundSetDlg.h"
#include "IM/Setting/SysTransFileSetDlg.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/ScopedSeam.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/Net.h"
#include "WySystem/StringConv.h"

#include "IMTestSupport.h"
#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// Each test writes the stored values into m_pMe first, then opens the settings window, so the
// pages fill themselves from known data. ShowPage reaches one page, the test changes its controls
// by message or directly, and Apply presses the window's button. Opening and applying both run
// inside ExpectSentRecords, so a missing or extra record fails there as well as wrong stored
// values. What was stored is then read back from m_pMe, the user parameters or the disk.
const uint32_t kUser = 3902;

// The contact panel as the personal page reaches it: a window that draws
// its layout from the stored style each time it is rebuilt.
class CTestContactPanel {
public:
    // The member initialisers, m_rebuild among them, have run before this body, so the seam is
    // already set when the window is created.
    CTestContactPanel()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TestContactPanel";
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        ::RegisterClassW(&wc);
        m_hWnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 600, 0, 180, 120, nullptr,
                                   nullptr, wc.hInstance, nullptr);
        // Brings m_nBuilt to 1, the count from which the style test measures later rebuilds.
        InitTabs();
    }
    ~CTestContactPanel()
    {
        DestroyChildren();
        ::DestroyWindow(m_hWnd);
    }

    // Tabs side by side, or the classic curtain: the same bars stacked.
    void InitTabs()
    {
        ++m_nBuilt;
        // The old bars must go before their handles are overwritten below; otherwise they would
        // stay on the panel with nothing left to destroy them by.
        DestroyChildren();
        const bool bTabs = CMainCharacter::GetSingleton()->m_sysSet.baseSet.byTabContacts != 0;
        const wchar_t* const kPages[] = {L"好友", L"群组", L"最近"};
        for (int i = 0; i < 3; ++i) {
            // Either layout fills the width of 180: tabs start at x 0, 60 and 120, each 60 wide
            // and 24 high. Curtain bars start at y 0, 40 and 80, each 40 high, which also fills
            // the height of 120.
            const int x = bTabs ? i * 60 : 0;
            const int y = bTabs ? 0 : i * 40;
            m_hBars[i] = ::CreateWindowExW(0, L"BUTTON", kPages[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, y,
                                           bTabs ? 60 : 180, bTabs ? 24 : 40, m_hWnd, nullptr, nullptr, nullptr);
        }
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

    HWND m_hWnd = nullptr;
    int m_nBuilt = 0;
    // The lambda holds this, so the panel must stay at one address for as long as the seam is set.
    CScopedSeam<std::function<void()>> m_rebuild{SetContactLayoutRebuild, [this] { InitTabs(); }};

private:
    void DestroyChildren()
    {
        // By reference, so the array's own entries are cleared; a further call, or the first one
        // before any bar exists, then does nothing.
        for (HWND& hBar : m_hBars) {
            if (hBar)
                ::DestroyWindow(hBar);
            hBar = nullptr;
        }
    }
    HWND m_hBars[3] = {};
};

class SettingPages : public CSettingTestFixture {
protected:
    SettingPages() : CSettingTestFixture(kUser, "tester") {}

    // The window is closed while the base fixture still stands, and the shortcut is deleted even
    // when a test stopped before unticking it.
    void TearDown() override
    {
        CloseSettingDlg();
        DeleteStartupShortcut();
        CSettingTestFixture::TearDown();
    }

    // The three requests must come in this order. Each is expected as a bare six-byte header, so
    // any non-zero byte after it fails as a wrong body.
    CSettingDlg* Open()
    {
        CSettingDlg* pDlg = nullptr;
        ExpectSentRecords(m_server, [&] { pDlg = CSettingDlg::ShowSettingDlg(); },
                          {SentCmd(3, 7), SentCmd(3, 45), SentCmd(3, 11)}, "opening");
        PumpPending(AfxPreTranslateMessage);
        pDlg->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return pDlg;
    }

    // Returns null when the entry holds no page or one of another type, so callers assert on the
    // result before using it.
    template <class TPage>
    TPage* ShowPage(CSettingDlg* pDlg, int nTab, int nEntry)
    {
        pDlg->ShowEntry(nTab, nEntry);
        PumpPending(AfxPreTranslateMessage);
        return dynamic_cast<TPage*>(pDlg->GetPage(nTab, nEntry));
    }

    // "应用" after a change: the profile goes to the server.
    void Apply(CSettingDlg* pDlg)
    {
        // Set by hand so that applying works the same whatever the test did, even when it changed
        // nothing, as in the basic page's last Apply.
        pDlg->SetModified();
        // Two-byte expectations: the kinds and their order are checked, the bodies are not. Tests
        // look at the stored values instead.
        ExpectSentRecords(m_server, [&] { Press(pDlg, IDC_SETTING_APPLY); },
                          {SentKind(3, 40), SentKind(3, 44), SentKind(3, 12)}, "apply");
    }

    static void Press(CWnd* pDlg, UINT nID)
    {
        // The handler runs inside SendMessage, so records it sends directly are out before this
        // returns; the pump then handles whatever it posted.
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(pDlg->GetDlgItem(nID)->GetSafeHwnd()));
        PumpPending(AfxPreTranslateMessage);
    }

    static void Click(CButton& button)
    {
        // Goes through the button itself, unlike Press, so its check mark changes as well as its
        // parent being notified.
        button.SendMessage(BM_CLICK);
        PumpPending(AfxPreTranslateMessage);
    }

    // Pictures show the same paths wherever the test's folder lies.
    void FixFolders()
    {
        // Listed in the index order of szSoundPath; the loop runs to SOUND_PATH_COUNT, so a new
        // sound path needs a name here too.
        const char* const kFiles[] = {"friend_msg.wav",    "flock_msg.wav",         "sys_msg.wav",        "friend_online.wav",
                                      "vedio_request.wav", "vedio_wait_accept.wav", "curtains_change.wav"};
        for (int i = 0; i < SOUND_PATH_COUNT; ++i)
            appCopyText(m_pMe->m_sysSet.voiceSet.szSoundPath[i], (std::string("C:\\Vorna\\sound\\") + kFiles[i]).c_str());
        appCopyText(m_pMe->m_sysSet.transFileSet.szReceiveFolder, "C:\\Vorna\\receivefile\\");
    }

    static bool IsChecked(const CButton& button) { return button.GetCheck() == BST_CHECKED; }

    static ::testing::AssertionResult LooksAs(CWnd* pWnd, const wchar_t* pszName)
    {
        // Paints everything at once, then gives late messages 100 ms to settle before the picture
        // is taken.
        pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpFor(100, AfxPreTranslateMessage);
        return MatchesReference(CaptureWindow(pWnd->GetSafeHwnd()), pszName, {8, 40});
    }
};

TEST_F(SettingPages, PagesLookAsTheirReferences)
{
    appCopyText(m_pMe->m_info.szUniversity, "Vorna University");
    appCopyText(m_pMe->m_info.szFirstGame, "Game One");
    appCopyText(m_pMe->m_info.szPhone, "010-12345678");
    appCopyText(m_pMe->m_info.szMail, "tester@vorna.test");
    // One byte per language list, the first list in the third byte: this selects 1, 2 and 0.
    m_pMe->m_info.dwLanguage = 0x010200;
    m_pMe->m_privacy[0] = 2;
    m_pMe->m_privacy[2] = 1;
    FixFolders();
    CSettingDlg* pDlg = Open();
    struct Page {
        int nTab, nEntry;
        const wchar_t* pszName;
    };
    const Page kPages[] = {{0, 1, L"Setting_school"},   {0, 2, L"Setting_moreinfo"}, {2, 0, L"Setting_privacy"},
                           {1, 0, L"Setting_sysbasic"}, {1, 1, L"Setting_personal"}, {1, 3, L"Setting_sound"},
                           {1, 6, L"Setting_transfile"}};
    // A page that differs does not end the loop, so one run reports every mismatch.
    for (const Page& page : kPages) {
        pDlg->ShowEntry(page.nTab, page.nEntry);
        EXPECT_TRUE(LooksAs(pDlg, page.pszName)) << page.pszName;
    }
}

TEST_F(SettingPages, ProfilePagesShowAndStoreTheOwnProfile)
{
    // 131077 is 2 * 65536 + 0 * 256 + 5, hence the selections 2, 0 and 5 expected below.
    m_pMe->m_info.dwLanguage = 131077;
    m_pMe->m_privacy[0] = 7;
    m_pMe->m_privacy[6] = 1;
    appCopyText(m_pMe->m_info.szFirstGame, "typed game");
    CSettingDlg* pDlg = Open();

    auto* pMore = ShowPage<CMoreInfoSetDlg>(pDlg, 0, 2);
    ASSERT_NE(nullptr, pMore);
    EXPECT_EQ(2, pMore->m_cmbLanguages[0].GetCurSel());
    EXPECT_EQ(0, pMore->m_cmbLanguages[1].GetCurSel());
    EXPECT_EQ(5, pMore->m_cmbLanguages[2].GetCurSel());
    EXPECT_FALSE(pMore->m_edtContactExtra.IsWindowVisible());
    // These changes are left unapplied while two other pages are shown; the single Apply at the
    // end must still store them.
    pMore->m_cmbLanguages[0].SetCurSel(3);
    pMore->m_cmbVisibility.SetCurSel(1);

    auto* pSchool = ShowPage<CJiaoyouInfoSetDlg>(pDlg, 0, 1);
    ASSERT_NE(nullptr, pSchool);
    CString game;
    pSchool->m_cmbGames[0].m_edit.GetWindowText(game);
    EXPECT_EQ(L"typed game", std::wstring(game.GetString()));
    EXPECT_FALSE(pSchool->m_edtCompany.IsWindowVisible());
    pSchool->m_edtHighSchool.SetWindowText(L"一中");

    auto* pPrivacy = ShowPage<CShowStateSetDlg>(pDlg, 2, 0);
    ASSERT_NE(nullptr, pPrivacy);
    EXPECT_TRUE(IsChecked(pPrivacy->m_radModes[0])) << "a stored mode other than 2 or 3 shows as anyone";
    EXPECT_FALSE(IsChecked(pPrivacy->m_chkGuild)) << "stored 1: the guild data is open";
    EXPECT_FALSE(pPrivacy->m_chkLocation.IsWindowVisible());
    Click(pPrivacy->m_radModes[1]);
    Click(pPrivacy->m_chkGuild);

    Apply(pDlg);
    // Only the first language moved, from 2 to 3; the other two must survive being unpacked and
    // packed again.
    EXPECT_EQ(PackLanguages(3, 0, 5), m_pMe->m_info.dwLanguage);
    EXPECT_EQ(1, m_pMe->m_privacy[1]);
    // The profile holds the text in the OEM code page, so the wide text is converted before
    // comparing.
    EXPECT_EQ(appWideToAnsi(L"一中", CP_OEMCP), m_pMe->m_info.szHighSchool);
    EXPECT_STREQ("typed game", m_pMe->m_info.szFirstGame);
    // The second radio button stores 2, replacing the 7 that was shown as the first.
    EXPECT_EQ(2, m_pMe->m_privacy[0]);
    // The guild flag is inverted: 1 shows the box clear, and ticking it stores 0.
    EXPECT_EQ(0, m_pMe->m_privacy[6]);
}

TEST_F(SettingPages, BasicPageStoresItsBytesTheStateAndTheStartupShortcut)
{
    CUserParameter::GetSingleton()->SetDefaultState(3);
    m_pMe->m_sysSet.baseSet.byAutoOpenVideo = 0;
    CSettingDlg* pDlg = Open();
    auto* pBasic = ShowPage<CSysBasicSetDlg>(pDlg, 1, 0);
    ASSERT_NE(nullptr, pBasic);
    EXPECT_EQ(0, pBasic->m_cmbState.GetCurSel()) << "an idle default state shows as online";
    EXPECT_FALSE(pBasic->m_chkVideoRequest.IsWindowVisible());
    EXPECT_FALSE(IsChecked(pBasic->m_chkVideoRequest));
    EXPECT_TRUE(IsChecked(pBasic->m_radHide));
    CRect rc;
    // Converted from screen to page coordinates, so the expected place, 140 wide and 15 high, does
    // not depend on where the window stands.
    pBasic->m_chkAutoStart.GetWindowRect(&rc);
    pBasic->ScreenToClient(&rc);
    EXPECT_EQ(CRect(39, 35, 179, 50), rc);

    Click(pBasic->m_chkAutoStart);
    Click(pBasic->m_radExit);
    // List positions are not state numbers: position 3 is stored as state 2, while the stored
    // state 3 was shown at position 0.
    pBasic->m_cmbState.SetCurSel(3);
    Apply(pDlg);
    EXPECT_EQ(1, m_pMe->m_sysSet.baseSet.byAutoStart);
    EXPECT_EQ(1, m_pMe->m_sysSet.baseSet.byCloseExits);
    EXPECT_EQ(0, m_pMe->m_sysSet.baseSet.byAutoOpenVideo) << "the hidden box keeps its flag";
    EXPECT_EQ(2, CUserParameter::GetSingleton()->GetDefaultState());
    // The attributes are invalid when no such file exists, so this proves the shortcut is really
    // on disk.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(GetStartupShortcutPath().c_str()));

    Click(pBasic->m_chkAutoStart);
    Apply(pDlg);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(GetStartupShortcutPath().c_str()));
    Apply(pDlg);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(GetStartupShortcutPath().c_str()))
        << "off again with no shortcut: nothing to remove, no message";
}

TEST_F(SettingPages, StyleSwitchRebuildsTheContactPanelAtOnce)
{
    // Bit 0 is clear, which shows the box ticked; the set upper bits are there to prove that
    // storing leaves them alone.
    m_pMe->m_sysSet.baseSetExtra.byRefuseStrangerChannelInvite = 0xF0;
    CTestContactPanel panel;
    CWnd* pPanel = CWnd::FromHandle(panel.m_hWnd);
    EXPECT_TRUE(LooksAs(pPanel, L"Setting_panel_tabs"));
    CSettingDlg* pDlg = Open();
    auto* pPersonal = ShowPage<CSysIndiSetDlg>(pDlg, 1, 1);
    ASSERT_NE(nullptr, pPersonal);
    EXPECT_TRUE(IsChecked(pPersonal->m_radTabStyle));
    EXPECT_TRUE(IsChecked(pPersonal->m_chkStrangerInvite));
    Click(pPersonal->m_radCurtainStyle);
    Click(pPersonal->m_chkStrangerInvite);
    EXPECT_EQ(1, panel.m_nBuilt) << "nothing changes before applying";

    Apply(pDlg);
    // Exactly one rebuild for one Apply, from 1 to 2.
    EXPECT_EQ(2, panel.m_nBuilt);
    EXPECT_EQ(0, m_pMe->m_sysSet.baseSet.byTabContacts);
    // Unticking sets bit 0 only: 0xF0 becomes 0xF1.
    EXPECT_EQ(0xF1, m_pMe->m_sysSet.baseSetExtra.byRefuseStrangerChannelInvite);
    EXPECT_TRUE(LooksAs(pPanel, L"Setting_panel_curtain"));
}

TEST_F(SettingPages, MuteAllGreysTheSixRowsAndKeepsTheirChecks)
{
    // Leaves row 1 as the one unticked row, so the checks below can tell kept marks from marks
    // that were all set or all cleared.
    m_pMe->m_sysSet.voiceSet.byFlockMsg = 0;
    FixFolders();
    CSettingDlg* pDlg = Open();
    auto* pSound = ShowPage<CSysSoundSetDlg>(pDlg, 1, 3);
    ASSERT_NE(nullptr, pSound);
    for (CSkinCheckBox& row : pSound->m_chkRows)
        EXPECT_TRUE(row.IsWindowEnabled());

    Click(pSound->m_chkMuteAll);
    for (int i = 0; i < SOUND_ROW_COUNT; ++i) {
        EXPECT_FALSE(pSound->m_chkRows[i].IsWindowEnabled()) << i;
        EXPECT_EQ(i != 1, IsChecked(pSound->m_chkRows[i])) << i;
    }
    EXPECT_TRUE(LooksAs(pDlg, L"Setting_sound_muted"));
    Click(pSound->m_chkMuteAll);
    for (int i = 0; i < SOUND_ROW_COUNT; ++i) {
        EXPECT_TRUE(pSound->m_chkRows[i].IsWindowEnabled()) << i;
        EXPECT_EQ(i != 1, IsChecked(pSound->m_chkRows[i])) << i;
    }

    // The main window's "关闭所有声音" while the page is open.
    SetOpenSoundPageMute(true);
    EXPECT_TRUE(IsChecked(pSound->m_chkMuteAll));
    EXPECT_FALSE(pSound->m_chkRows[0].IsWindowEnabled());
    // Typed while mute is on: a path must be stored even though the rows are grey.
    pSound->m_edtPaths[2].SetWindowText(L"d:\\typed.wav");
    Apply(pDlg);
    EXPECT_EQ(1, m_pMe->m_sysSet.voiceSetExtra.byAllSoundsOff);
    EXPECT_STREQ("d:\\typed.wav", m_pMe->m_sysSet.voiceSet.szSoundPath[2]);
    // Muting is stored in its own flag; the row's stored 0 is neither lost nor rewritten.
    EXPECT_EQ(0, m_pMe->m_sysSet.voiceSet.byFlockMsg);
}

TEST_F(SettingPages, TransFilePageShowsTheFolderReadOnlyAndStoresTheLevel)
{
    CSettingDlg* pDlg = Open();
    auto* pTrans = ShowPage<CSysTransFileSetDlg>(pDlg, 1, 6);
    ASSERT_NE(nullptr, pTrans);
    CString folder;
    pTrans->m_edtFolder.GetWindowText(folder);
    // FixFolders is not called here, so the page shows the folder under the test's own directory.
    EXPECT_EQ(m_folder.Path() + L"receivefile\\", std::wstring(folder.GetString()));
    EXPECT_TRUE(pTrans->m_edtFolder.GetStyle() & ES_READONLY);
    EXPECT_TRUE(IsChecked(pTrans->m_radMedium));
    EXPECT_FALSE(IsChecked(pTrans->m_radHigh));
    Click(pTrans->m_radHigh);
    Apply(pDlg);
    // The high button stores level 3; medium was the one ticked before the click.
    EXPECT_EQ(3u, m_pMe->m_sysSet.transFileSet.dwSecurityLevel);
}
} // namespace
