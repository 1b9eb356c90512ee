// The settings window against the scripted server: what it asks for and
// sends, its pages made on demand, the checks that keep the user on a page,
// the offline refusal, the hot keys it registers, the reply lists and the
// basic profile, and a picture of each page.
#include "FakeServer/FakeServer.h"
#include "FreeUI/wyTabWnd.h"
#include "IM/HotKeys/HotKeyRules.h"
#include "IM/Setting/AddAutoReplyDlg.h"
#include "IM/Setting/BaseInfoSettingDlg.h"
#include "IM/Setting/SettingDlg.h"
#include "IM/Setting/SettingHooks.h"
#include "IM/Setting/SettingIds.h"
#include "IM/Setting/SysAutoReplySetDlg.h"
#include "IM/Setting/SysHotKeySetDlg.h"
#include "IM/Setting/SysOnLineStateSetDlg.h"
#include "IM/Shell/MainFrame.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/DataList/TableHelper.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "Support/GuardWait.h"
#include "Support/LogCapture.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/PointerDrag.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/FileHelper.h"
#include "WySystem/Log.h"
#include "WySystem/Net.h"
#include "WySystem/StringConv.h"

#include "DataFixtures.h"
#include "HotKeyHolder.h"
#include "IMTestSupport.h"
#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {
// Drives a real settings window by sending it the messages a user's actions would cause, then
// checks the records the scripted server got, the stored settings, the state of the controls and
// pictures of the window. SettingWindow supplies the moves, and the page fixtures on top of it
// open one page and return it as its own class. Values a page is to show are set in the main
// character before the window is opened or refreshed. Message boxes are modal, so their answers
// are queued before the press that raises them. CTestMainWindow stands for the shell where hot
// keys or refresh calls matter.
const uint32_t kUser = 3801;

// Gives the value's memory as it lies, low byte first on Windows. It suits plain values; kUser
// becomes four bytes.
template <class T>
std::string Bytes(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Gives a fixed-width field: a longer text is cut, a shorter one is followed by zeros. "sign **"
// in a width of 101 is seven characters and 94 zeros.
std::string Field(const std::string& text, size_t nWidth)
{
    std::string field(nWidth, '\0');
    text.copy(&field[0], nWidth);
    return field;
}


// The big heads, which the shell loads at start-up, for the whole program.
void LoadHeadLibrary()
{
    // A static local loads the module once however many fixtures are built. It is not freed, so
    // GetModuleHandleW finds it later.
    static const HMODULE s_hHeads = ::LoadLibraryW(L"Headpack.dll");
    (void)s_hHeads;
}

void WriteSolidBitmap(const std::wstring& path, int n, COLORREF colour)
{
    WriteWholeFile(path, SolidBitmapFile(n, n, colour));
}

// A state picture of the head display: normal, hover, pressed, disabled.
CPixelBuffer HeadState(const CSettingDlg* pDlg, int nState)
{
    const CSettingHeadDisplay& display = pDlg->GetHeadDisplay();
    return CPixelBuffer::FromBitmap(static_cast<HBITMAP>(display.m_bmpStatePlain[nState].GetSafeHandle()));
}

// The main window as the settings window reaches it: a hidden window for
// the hot keys and a count of the refresh calls.
class CTestMainWindow : public ISettingMainWindow {
public:
    CTestMainWindow()
    {
        // Without WS_VISIBLE the window stays hidden. It must be created on the thread that
        // registers the hot keys, since RegisterHotKey refuses a window of another thread.
        m_hWnd = ::CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // Announced last, when the window handle already exists.
        SetSettingMainWindow(this);
    }
    ~CTestMainWindow()
    {
        // Taken back before the window is destroyed, so that the settings code cannot ask for a
        // dead handle.
        SetSettingMainWindow(nullptr);
        ::DestroyWindow(m_hWnd);
    }
    HWND GetHotKeyWindow() override { return m_hWnd; }
    void UpdateTrayTip() override { m_calls.push_back("tray tip"); }
    void UpdateFace() override { m_calls.push_back("face"); }
    void UpdateNickName() override { m_calls.push_back("nickname"); }
    void UpdateSignText() override { m_calls.push_back("signature"); }
    void SetStateImage(uint16_t wState) override { m_calls.push_back("state image " + std::to_string(wState)); }
    void ShowHeadChooser(CSettingDlg*) override { m_calls.push_back("head chooser"); }

    HWND m_hWnd;
    // Calls in the order they came. Tests compare the whole list, so an extra, missing or
    // misplaced call fails.
    std::vector<std::string> m_calls;
};

class SettingWindow : public CSettingTestFixture {
protected:
    // The heads are loaded before SetUp runs and so are there when a test opens the window.
    SettingWindow() : CSettingTestFixture(kUser, nullptr) { LoadHeadLibrary(); }

    void ExpectSent(const std::function<void()>& act, const std::vector<std::string>& expected, const char* pszCase)
    {
        ExpectSentRecords(m_server, act, expected, pszCase);
    }
    // The last records sent, as the server got them.
    std::vector<std::string> Received() const { return m_server.Received(); }

    // Opens the window and lets its pending messages run. The three opening requests are checked
    // here, so a test calling this while a window is already open would fail: a second opening
    // sends nothing.
    CSettingDlg* Open()
    {
        CSettingDlg* pDlg = nullptr;
        ExpectSent([&] { pDlg = CSettingDlg::ShowSettingDlg(); }, {SentCmd(3, 7), SentCmd(3, 45), SentCmd(3, 11)}, "opening");
        PumpPending(AfxPreTranslateMessage);
        return pDlg;
    }

    // Sends the dialog the notification a list gives when an entry is clicked. The header must
    // carry the list's handle, its ID and NM_CLICK, because the message does not come from the
    // list itself; the list's own selection is not touched by it.
    LRESULT ClickEntry(CSettingDlg* pDlg, int nTab, int nEntry)
    {
        // Indexed by tab number, so the order must be that of the tabs.
        const UINT kLists[] = {IDC_SETTING_LIST_PERSONAL, IDC_SETTING_LIST_SYSTEM, IDC_SETTING_LIST_SAFETY,
                               IDC_SETTING_LIST_GUILD};
        NMITEMACTIVATE click = {};
        click.hdr.hwndFrom = pDlg->GetDlgItem(kLists[nTab])->GetSafeHwnd();
        click.hdr.idFrom = kLists[nTab];
        click.hdr.code = NM_CLICK;
        click.iItem = nEntry;
        const LRESULT lResult = pDlg->SendMessage(WM_NOTIFY, kLists[nTab], reinterpret_cast<LPARAM>(&click));
        PumpPending(AfxPreTranslateMessage);
        return lResult;
    }

    // The command goes straight to the dialog and therefore arrives even when the button is
    // disabled. Some tests rely on this to press "应用" without a change.
    static void Press(CWnd* pDlg, UINT nID)
    {
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(pDlg->GetDlgItem(nID)->GetSafeHwnd()));
        PumpPending(AfxPreTranslateMessage);
    }

    // SetCurSel does not tell the parent, so the selection message is sent by hand; without it the
    // page's handler would not run and nothing would follow the choice.
    static void Choose(CFreeComboBox& combo, int nIndex)
    {
        combo.SetCurSel(nIndex);
        combo.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                                       reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
    }
};

TEST_F(SettingWindow, OpensOnceAndMakesPagesOnDemand)
{
    CSettingDlg* pDlg = Open();
    ASSERT_NE(nullptr, pDlg);
    // The second call returns the same window and asks the server for nothing.
    ExpectSent([&] { EXPECT_EQ(pDlg, CSettingDlg::ShowSettingDlg()); }, {}, "a second opening");
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_NE(nullptr, pDlg->GetPage(0, 0)) << "the basic profile comes first";
    EXPECT_EQ(pDlg->GetPage(0, 0), pDlg->GetShownPage());
    EXPECT_EQ(nullptr, pDlg->GetPage(1, 4));
    EXPECT_FALSE(pDlg->GetDlgItem(IDC_SETTING_APPLY)->IsWindowEnabled());

    ClickEntry(pDlg, 1, 4);
    CSettingPage* pOnline = pDlg->GetPage(1, 4);
    ASSERT_NE(nullptr, pOnline);
    EXPECT_EQ(pOnline, pDlg->GetShownPage());
    EXPECT_TRUE(pOnline->IsWindowVisible());
    EXPECT_FALSE(pDlg->GetPage(0, 0)->IsWindowVisible());
    // Showing entry 4 has made that page alone; its neighbour in the same tab is still missing.
    EXPECT_EQ(nullptr, pDlg->GetPage(1, 2));

    pDlg->ShowAutoReplyPage();
    EXPECT_EQ(1, pDlg->GetActiveTab());
    EXPECT_EQ(pDlg->GetPage(1, 5), pDlg->GetShownPage());

    // A change reported by any page enables "应用".
    pOnline->SendMessage(WM_FREEUI_VALUECHANGED, 0, 0);
    EXPECT_TRUE(pDlg->IsModified());
    EXPECT_TRUE(pDlg->GetDlgItem(IDC_SETTING_APPLY)->IsWindowEnabled());
}

// A press on a page's background, with the button held, drags the settings
// window by the pointer's travel; one handled after its release moves
// nothing.
TEST_F(SettingWindow, APressOnAPagesBackgroundDragsTheWindow)
{
    CSettingDlg* pDlg = Open();
    ASSERT_NE(nullptr, pDlg);
    const HWND hPage = pDlg->GetShownPage()->m_hWnd;
    const POINT at = BodyPoint(hPage);
    const SIZE moved = DragWithPointer(hPage, at, {30, 20});
    EXPECT_EQ(30, moved.cx);
    EXPECT_EQ(20, moved.cy);
    EXPECT_TRUE(LatePressLetsTheQuitThrough(hPage, at));
}

TEST_F(SettingWindow, VisitingEveryPageChangesNothingAndLeavesApplyDisabled)
{
    CSettingDlg* pDlg = Open();
    ASSERT_NE(nullptr, pDlg);
    // A fixed position keeps the picture below from depending on where the window opened.
    pDlg->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    int nVisited = 0;
    const UINT kLists[] = {IDC_SETTING_LIST_PERSONAL, IDC_SETTING_LIST_SYSTEM, IDC_SETTING_LIST_SAFETY,
                           IDC_SETTING_LIST_GUILD};
    for (int nTab = 0; nTab < CSettingDlg::TAB_COUNT; ++nTab) {
        // The count comes from the list itself, so an entry added later is visited too.
        const int nEntries = ListView_GetItemCount(pDlg->GetDlgItem(kLists[nTab])->GetSafeHwnd());
        for (int nEntry = 0; nEntry < nEntries; ++nEntry) {
            ClickEntry(pDlg, nTab, nEntry);
            // Each page is drawn and given a tenth of a second, so that a change reported while
            // painting or by a timer is caught as well.
            pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            PumpFor(100, AfxPreTranslateMessage);
            EXPECT_FALSE(pDlg->IsModified()) << nTab << "/" << nEntry;
            EXPECT_FALSE(pDlg->GetDlgItem(IDC_SETTING_APPLY)->IsWindowEnabled()) << nTab << "/" << nEntry;
            ++nVisited;
        }
    }
    // Guards the loops: with empty lists they would check nothing and still pass.
    EXPECT_LT(10, nVisited);
    ClickEntry(pDlg, 1, 0);
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(100, AfxPreTranslateMessage);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pDlg->GetSafeHwnd()), L"Setting_apply_untouched", {8, 40}));
}

TEST_F(SettingWindow, EnterOnAPageDoesNothingEscClosesAndRefreshReloads)
{
    CSettingDlg* pDlg = Open();
    pDlg->ShowEntry(1, 4);
    PumpPending(AfxPreTranslateMessage);
    auto* pOnline = static_cast<CSysOnLineStateSetDlg*>(pDlg->GetPage(1, 4));
    pOnline->m_edtMinutes.SetWindowText(L"33");
    pDlg->SetModified();
    // The stored number now differs from the typed 33, so the 44 found below can only come from
    // the refresh.
    m_pMe->m_sysSet.onlineStateSet.dwIdleMinutes = 44;
    pDlg->RefreshAllPages();
    PumpPending(AfxPreTranslateMessage);
    CString text;
    pOnline->m_edtMinutes.GetWindowText(text);
    EXPECT_EQ(L"44", std::wstring(text.GetString()));
    // Reloading the pages also drops the mark that something was changed.
    EXPECT_FALSE(pDlg->GetDlgItem(IDC_SETTING_APPLY)->IsWindowEnabled());

    // A dialog gets Enter as IDOK, whose default handling ends it. The page has to swallow the
    // command, or the window would be left without its page.
    pOnline->SendMessage(WM_COMMAND, IDOK, 0);
    PumpPending(AfxPreTranslateMessage);
    EXPECT_EQ(pDlg, CSettingDlg::GetInstance()) << "Enter";
    pDlg->SetModified();
    {
        CMessageBoxAnswerer boxes;
        // IDCANCEL is the answer of "否": the window closes without saving, as the last check
        // shows.
        boxes.Then(IDCANCEL);
        pOnline->SendMessage(WM_COMMAND, IDCANCEL, 0);
        PumpPending(AfxPreTranslateMessage);
        EXPECT_EQ(1u, boxes.Shown().size()) << "Esc asks as \"取消\" does";
    }
    EXPECT_EQ(nullptr, CSettingDlg::GetInstance());
}

TEST_F(SettingWindow, AFailingCheckBlocksTheListTheTabOkAndApply)
{
    CSettingDlg* pDlg = Open();
    ClickEntry(pDlg, 1, 4);
    auto* pOnline = static_cast<CSysOnLineStateSetDlg*>(pDlg->GetPage(1, 4));
    // Zero lies below the allowed 1 to 60, so each attempt to leave or save the page has to fail.
    pOnline->m_edtMinutes.SetWindowText(L"0");
    pDlg->SetModified();

    ClickEntry(pDlg, 1, 5);
    EXPECT_EQ(pOnline, pDlg->GetShownPage()) << "the list";
    EXPECT_EQ(nullptr, pDlg->GetPage(1, 5));
    EXPECT_TRUE(pOnline->m_balloon.IsShown());
    EXPECT_EQ(L"鼠标键盘无操作时间必须在1至60之间，请重新输入！", pOnline->m_balloon.GetText());

    // A list asks its parent with LVN_ITEMCHANGING before it moves the selection, and TRUE forbids
    // the move. Blocking the click alone would leave the new entry marked beside the old page.
    NMLISTVIEW change = {};
    change.hdr.hwndFrom = pDlg->GetDlgItem(IDC_SETTING_LIST_SYSTEM)->GetSafeHwnd();
    change.hdr.idFrom = IDC_SETTING_LIST_SYSTEM;
    change.hdr.code = LVN_ITEMCHANGING;
    change.iItem = 5;
    change.uChanged = LVIF_STATE;
    change.uNewState = LVIS_SELECTED;
    EXPECT_EQ(TRUE, pDlg->SendMessage(WM_NOTIFY, IDC_SETTING_LIST_SYSTEM, reinterpret_cast<LPARAM>(&change)))
        << "the list keeps its selection";
    // The last argument is the tab to go to. -1 keeps the present tab and 0, as further down, lets
    // the change happen.
    EXPECT_EQ(-1, pDlg->SendMessage(WM_FREEUI_TABCHANGING, 0, 2)) << "the tab";

    // The settings file is deleted first, so that a save by either button would show itself by
    // creating the file again.
    const std::wstring ini = GetMainCharSettingPath(kUser);
    ::DeleteFileW(ini.c_str());
    ExpectSent([&] { Press(pDlg, IDC_SETTING_APPLY); }, {}, "apply");
    ExpectSent([&] { Press(pDlg, IDC_SETTING_OK); }, {}, "ok");
    EXPECT_EQ(pDlg, CSettingDlg::GetInstance()) << "the window stays";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(ini.c_str())) << "nothing was saved";

    pOnline->m_edtMinutes.SetWindowText(L"60");
    ClickEntry(pDlg, 1, 5);
    EXPECT_EQ(pDlg->GetPage(1, 5), pDlg->GetShownPage());
    EXPECT_FALSE(pOnline->m_balloon.IsShown());
    EXPECT_EQ(0, pDlg->SendMessage(WM_FREEUI_TABCHANGING, 0, 2));
    // The notification itself switches the page: tab 2 now shows its first entry although the tab
    // control was not clicked.
    EXPECT_EQ(pDlg->GetPage(2, 0), pDlg->GetShownPage());
}

TEST_F(SettingWindow, OfflineRefusesToApply)
{
    CSettingDlg* pDlg = Open();
    // The window was opened in state 6; state 1 is the one taken as offline when a save is tried.
    m_pMe->m_state = 1;
    const std::wstring kOffline = L"您目前处于离线状态，请上线后再次尝试。";
    {
        CMessageBoxAnswerer boxes;
        // One answer for each of the two presses. Both go to a box that blocks until it is
        // answered.
        boxes.Then(IDOK).Then(IDOK);
        Press(pDlg, IDC_SETTING_APPLY);
        pDlg->SetModified();
        Press(pDlg, IDC_SETTING_OK);
        ASSERT_EQ(2u, boxes.Shown().size());
        for (const stShownBox& box : boxes.Shown()) {
            EXPECT_EQ(kOffline, box.text);
            EXPECT_EQ(L"Vorna提示", box.caption);
        }
    }
    EXPECT_EQ(pDlg, CSettingDlg::GetInstance());
    // "取消" closes without asking while offline.
    ExpectSent([&] { Press(pDlg, IDC_SETTING_CANCEL); }, {}, "cancel");
    EXPECT_EQ(nullptr, CSettingDlg::GetInstance());
}

TEST_F(SettingWindow, CancelAsksOnlyAfterAChange)
{
    CSettingDlg* pDlg = Open();
    pDlg->SetModified();
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDCANCEL);
        Press(pDlg, IDC_SETTING_CANCEL);
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"您已经对设置作了修改，是否保存？", boxes.Shown()[0].text);
    }
    EXPECT_EQ(nullptr, CSettingDlg::GetInstance()) << "\"否\" closes without saving";
    pDlg = Open();
    // No answer is queued here, since without a change no question may appear.
    Press(pDlg, IDC_SETTING_CANCEL);
    EXPECT_EQ(nullptr, CSettingDlg::GetInstance());
}

TEST_F(SettingWindow, HeadChangeIsSentAs76Bytes)
{
    m_pMe->m_headNumber = 9;
    CSettingDlg* pDlg = Open();
    // Four bytes of index, one of kind and 65 of name make 70; with the six in front of the
    // payload the record has 76.
    auto headRecord = [](uint32_t dwIndex, uint8_t byKind, const std::string& name) {
        return SentCmd(3, 13, Bytes(dwIndex) + std::string(1, static_cast<char>(byKind)) + Field(name, 65));
    };
    // The head button starts a choice, and the chooser's answer is then given by the call below.
    // The same pair of steps precedes each head change in this test.
    Press(pDlg, IDC_SETTING_HEAD);
    pDlg->SetSysHeadFace(12);
    pDlg->SetModified();
    const size_t nBefore = Received().size();
    ExpectSent([&] { Press(pDlg, IDC_SETTING_APPLY); }, {SentKind(3, 40), SentKind(3, 44), headRecord(12, 0, ""), SentKind(3, 12)},
               "a system head");
    // nBefore is the number of records before the press, so two further on is the third of the
    // four, the head itself.
    EXPECT_EQ(76u, Received()[nBefore + 2].size());

    Press(pDlg, IDC_SETTING_HEAD);
    pDlg->SetUserDefHeadFile(L"C:\\Vorna\\users\\3801\\UserHeadImage\\mine.zip");
    pDlg->SetModified();
    // Of the path just the file name is sent. The index is the 9 set at the start, not the 12
    // applied before.
    ExpectSent([&] { Press(pDlg, IDC_SETTING_APPLY); }, {SentKind(3, 40), SentKind(3, 44), headRecord(9, 1, "mine.zip"), SentKind(3, 12)},
               "a user-defined head keeps the head index");

    pDlg->SetModified();
    // A choice is used up once it was sent, so a further save carries the other records without a
    // head.
    ExpectSent([&] { Press(pDlg, IDC_SETTING_APPLY); }, {SentKind(3, 40), SentKind(3, 44), SentKind(3, 12)},
               "applying again sends no head");

    Press(pDlg, IDC_SETTING_HEAD);
    pDlg->SetUserDefHeadFile(L"");
    pDlg->SetModified();
    ExpectSent([&] { Press(pDlg, IDC_SETTING_OK); }, {SentKind(3, 40), SentKind(3, 44), SentKind(3, 12)}, "a user-defined head without a file");
    EXPECT_EQ(nullptr, CSettingDlg::GetInstance());
}

// The head display shows the bitmap of the own head kind and number, and
// the chooser's answers; its picture is that bitmap under the frame.
TEST_F(SettingWindow, TheHeadDisplayShowsTheBitmapOfTheHeadKind)
{
    struct Case {
        const char* pszName;
        uint8_t byKind;
        uint32_t nNumber;
        const char* pszFile;
        UINT nExpected;
    };
    // The bitmap number grows by four a head from 703 for head 1: head 9 gives 703 + 8 * 4 = 735
    // and head 62 gives 947. Numbers outside 1 to 62 fall back to 703, a custom head without its
    // file shows the system head of its number, and an unknown kind shows 702.
    const Case kCases[] = {
        {"system head 2", 0, 2, "", 707},
        {"system head 9", 0, 9, "", 735},
        {"system head 62", 0, 62, "", 947},
        {"system head 1", 0, 1, "", 703},
        {"head 0", 0, 0, "", 703},
        {"head 63", 0, 63, "", 703},
        {"custom head without its file", 1, 9, "absent.zip", 735},
        {"custom head out of range", 1, 70, "absent.zip", 703},
        {"unknown kind", 2, 9, "", 702},
        {"unknown kind 255", 255, 9, "", 702},
        // Last: its report stays in the dump.
        {"custom head of no name", 1, 9, "", 735},
    };
    for (const Case& c : kCases) {
        m_pMe->m_headType = c.byKind;
        m_pMe->m_headNumber = c.nNumber;
        appCopyText(m_pMe->m_userDefHead, c.pszFile);
        CSettingDlg* pDlg = nullptr;
        // The log is flushed inside the captured call, so that a report still held in the cache is
        // part of the text searched below.
        const std::string dump = LoggedBy([&] {
            pDlg = Open();
            DumpCachLog();
        });
        EXPECT_EQ(c.nExpected, pDlg->GetHeadDisplay().GetHeadBitmap()) << c.pszName;
        EXPECT_TRUE(pDlg->GetHeadDisplay().GetHeadFile().empty()) << c.pszName;
        const bool bNoName = c.byKind == 1 && !*c.pszFile;
        EXPECT_EQ(bNoName, dump.find("strFileName.GetLength() != 0") != std::string::npos) << c.pszName;
        // Bitmap 702 comes from the hVeneer module, the others from the head library.
        HMODULE hModule = c.nExpected == 702 ? g_AppResources.hVeneer : ::GetModuleHandleW(L"Headpack.dll");
        HBITMAP hSource = static_cast<HBITMAP>(::LoadImageW(hModule, MAKEINTRESOURCEW(c.nExpected), IMAGE_BITMAP, 0, 0, 0));
        ASSERT_NE(nullptr, hSource) << c.pszName;
        const CPixelBuffer source = CPixelBuffer::FromBitmap(hSource);
        ::DeleteObject(hSource);
        // A point near the middle is compared, away from the frame drawn over the edge.
        EXPECT_EQ(source.At(50, 50), HeadState(pDlg, 0).At(50, 50)) << c.pszName;
        // The window must go before the next row, because opening again would return the existing
        // one with the old head.
        CloseSettingDlg();
    }

    m_pMe->m_headType = 0;
    m_pMe->m_headNumber = 9;
    CSettingDlg* pDlg = Open();
    struct Choice {
        int nIndex;
        UINT nExpected;
    };
    // The chooser's index obeys the same limits as the stored number: 63 and -1 both end at 703.
    const Choice kChoices[] = {{12, 747}, {2, 707}, {62, 947}, {63, 703}, {1, 703}, {-1, 703}};
    for (const Choice& choice : kChoices) {
        pDlg->SetSysHeadFace(choice.nIndex);
        EXPECT_EQ(choice.nExpected, pDlg->GetHeadDisplay().GetHeadBitmap()) << "chosen " << choice.nIndex;
    }

    // No choice was begun with the head button, so the refresh replaces the heads set in the loop
    // by the stored one: 703 + 19 * 4 = 779.
    m_pMe->m_headNumber = 20;
    pDlg->RefreshAllPages();
    EXPECT_EQ(779u, pDlg->GetHeadDisplay().GetHeadBitmap()) << "a refresh shows the own head again";

    // A click on the head opens the chooser as "选择头像" does.
    CTestMainWindow main;
    ::SendMessageW(pDlg->GetHeadDisplay().GetSafeHwnd(), BM_CLICK, 0, 0);
    PumpPending(AfxPreTranslateMessage);
    EXPECT_EQ(std::vector<std::string>{"head chooser"}, main.m_calls);
    pDlg->SetSysHeadFace(12);
    // This time the chooser was opened first, and the refresh has to leave the pending head 12
    // alone, unlike the refresh above.
    pDlg->RefreshAllPages();
    EXPECT_EQ(747u, pDlg->GetHeadDisplay().GetHeadBitmap()) << "the head being chosen stays on show";
}

// A custom head named ".zip" is shown from the ".bmp" of that name in the
// own head folder, as the main character has it and as the chooser picks it.
TEST_F(SettingWindow, ACustomZipHeadShowsItsBitmapFromTheOwnHeadFolder)
{
    const std::wstring folder = GetUserHeadImagePath(kUser);
    // Both pictures differ from the display in size, one smaller and one larger, and each is a
    // single colour, so one pixel tells which is shown.
    WriteSolidBitmap(folder + L"mine.bmp", 64, RGB(20, 160, 90));
    WriteSolidBitmap(folder + L"other.bmp", 120, RGB(200, 40, 60));
    m_pMe->m_headType = 1;
    m_pMe->m_headNumber = 9;
    appCopyText(m_pMe->m_userDefHead, "mine.zip");
    CSettingDlg* pDlg = Open();
    const CSettingHeadDisplay& display = pDlg->GetHeadDisplay();
    EXPECT_EQ(folder + L"mine.bmp", display.GetHeadFile());
    // The display holds either a file or a bitmap number. The number is 0 while a file is shown,
    // and the file is empty again once a system head is chosen.
    EXPECT_EQ(0u, display.GetHeadBitmap());
    for (int nState = 0; nState < 4; ++nState)
        EXPECT_EQ(PixelOfColour(RGB(20, 160, 90)), HeadState(pDlg, nState).At(50, 50)) << "state " << nState;

    pDlg->SetUserDefHeadFile((folder + L"other.zip").c_str());
    EXPECT_EQ(folder + L"other.bmp", display.GetHeadFile());
    const CPixelBuffer other = HeadState(pDlg, 0);
    ASSERT_EQ(CSettingHeadDisplay::HEAD_SIZE, other.Width()) << "a larger picture is scaled into the square";
    EXPECT_EQ(PixelOfColour(RGB(200, 40, 60)), other.At(50, 50));
    // A second point far from the middle shows that the picture fills the square.
    EXPECT_EQ(PixelOfColour(RGB(200, 40, 60)), other.At(97, 97));

    // There is no gone.bmp in the folder, so the display has nothing to change to.
    pDlg->SetUserDefHeadFile((folder + L"gone.zip").c_str());
    EXPECT_EQ(folder + L"other.bmp", display.GetHeadFile()) << "a missing file keeps the head on show";
    pDlg->SetSysHeadFace(5);
    EXPECT_EQ(719u, display.GetHeadBitmap());
    EXPECT_TRUE(display.GetHeadFile().empty());
}

// The main frame's head answers reach an open settings window: the own
// custom head downloaded from the server is shown at once.
TEST_F(SettingWindow, AnOwnCustomHeadFromTheServerReachesTheOpenWindow)
{
    const std::wstring folder = GetUserHeadImagePath(kUser);
    const std::string bytes = SolidBitmapFile(64, 64, RGB(30, 90, 200));
    // The file is put where the window looks for the user's heads, because the frame stores its
    // own copy elsewhere.
    WriteWholeFile(folder + L"fresh.bmp", bytes);
    CSettingDlg* pDlg = Open();
    EXPECT_TRUE(pDlg->GetHeadDisplay().GetHeadFile().empty());

    CMainFrame frame;
    ASSERT_TRUE(frame.CreateHidden());
    frame.AddTrayIcon();
    // Kind and name are set before the result arrives, since the window takes its head from the
    // main character.
    m_pMe->m_headType = 1;
    appCopyText(m_pMe->m_userDefHead, "fresh.bmp");
    frame.OnUserDefHeadResult("fresh.bmp", reinterpret_cast<const uint8_t*>(bytes.data()), kUser,
                              static_cast<uint32_t>(bytes.size()), 2, 0);
    EXPECT_EQ(folder + L"fresh.bmp", pDlg->GetHeadDisplay().GetHeadFile());
    frame.DestroyWindow();
    // The frame stores heads below the program folder.
    const std::wstring stored = CFileHelper::GetModuleDir() + L"users\\" + std::to_wstring(kUser) + L"\\UserHeadImage\\fresh.bmp";
    ::DeleteFileW(stored.c_str());
}

// The head under the frames of its normal, hover and pressed states, and
// the window showing it.
TEST_F(SettingWindow, TheHeadLooksAsItsReference)
{
    m_pMe->m_headNumber = 9;
    CSettingDlg* pDlg = Open();
    pDlg->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const int n = CSettingHeadDisplay::HEAD_SIZE;
    // Three squares in a row with gaps of four pixels: state k starts at k * (n + 4), and two gaps
    // give the 8 in the width. The disabled state is left out.
    CPixelBuffer states(3 * n + 8, n, 0xFFFFFF);
    for (int nState = 0; nState < 3; ++nState) {
        const CPixelBuffer state = HeadState(pDlg, nState);
        ASSERT_EQ(n, state.Width());
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x)
                states.At(nState * (n + 4) + x, y) = state.At(x, y);
        }
    }
    EXPECT_TRUE(MatchesReference(states, L"Setting_head_states", {8, 20}));
    // The focus is put on a known button, so that its mark is at the same place in each run.
    pDlg->GetDlgItem(IDC_SETTING_OK)->SetFocus();
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(100, AfxPreTranslateMessage);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pDlg->GetSafeHwnd()), L"Setting_head", {8, 40}));
}

TEST_F(SettingWindow, ApplyWritesTheRecordsAndTheGuildTabAsksForTheGuild)
{
    CSettingDlg* pDlg = Open();
    ClickEntry(pDlg, 1, 4);
    auto* pOnline = static_cast<CSysOnLineStateSetDlg*>(pDlg->GetPage(1, 4));
    pOnline->m_edtMinutes.SetWindowText(L"30");
    pOnline->m_chkIdle.SetCheck(BST_UNCHECKED);
    // Entry 1 of this list is stored as state 4, as the check below shows; the record holds the
    // code and not the position.
    pOnline->m_cmbFullScreenState.SetCurSel(1);
    // These settings are kept locally: the file is written, but the server hears nothing.
    ExpectSent([&] { Press(pDlg, IDC_SETTING_APPLY); }, {}, "nothing changed: nothing sent");
    // A second character reads the settings anew, so the checks concern what reached the file and
    // not what is in memory. Its number must be set first, as it selects the user's file.
    CMainCharBase stored;
    stored.m_id = kUser;
    LoadMainCharSetting(stored);
    EXPECT_EQ(30u, stored.m_sysSet.onlineStateSet.dwIdleMinutes);
    EXPECT_EQ(0, stored.m_sysSet.onlineStateSet.bySwitchWhenIdle);
    EXPECT_EQ(4, stored.m_sysSet.onlineStateSet.wFullScreenState);
    // The idle state was not touched on the page and keeps its value through the save.
    EXPECT_EQ(4, stored.m_sysSet.onlineStateSet.wIdleState);

    // Eight zero bytes and the four of the user number open both guild requests; the second adds
    // 33 zero bytes.
    const std::string guild = Bytes(uint64_t{0}) + Bytes(kUser);
    ExpectSent([&] { EXPECT_EQ(0, pDlg->SendMessage(WM_FREEUI_TABCHANGING, 0, 3)); },
               {SentCmd(13, 147, guild), SentCmd(28, 1, guild + std::string(33, '\0'))}, "the guild tab");
}

class HotKeyPage : public SettingWindow {
protected:
    CSysHotKeySetDlg* OpenPage()
    {
        m_pDlg = Open();
        // Opened by a click on purpose: a hot key page that was merely shown is not saved, as
        // IsSavedOnlyAfterItsEntryWasClicked checks.
        ClickEntry(m_pDlg, 1, 2);
        return static_cast<CSysHotKeySetDlg*>(m_pDlg->GetPage(1, 2));
    }
    // Puts a row on its custom key. CheckDlgButton does not clear the other radio of the pair, so
    // both are set. The box takes the key in the low byte and the modifiers in the high byte.
    void Custom(CSysHotKeySetDlg* pPage, int nRow, WORD wModifiers, WORD wKey)
    {
        pPage->CheckDlgButton(CSysHotKeySetDlg::kRows[nRow].nDefaultRadio, BST_UNCHECKED);
        pPage->CheckDlgButton(CSysHotKeySetDlg::kRows[nRow].nCustomRadio, BST_CHECKED);
        pPage->m_boxes[nRow].SendMessage(HKM_SETHOTKEY, MAKEWORD(wKey, wModifiers), 0);
        // Setting controls from code is not reported as a user's change, so the page is told by
        // hand; this is what marks the window as modified.
        pPage->SendMessage(WM_FREEUI_VALUECHANGED, 0, 0);
    }
    // Puts a row back on its default key. The text left in its box does not matter, because the
    // radio decides.
    void Default(CSysHotKeySetDlg* pPage, int nRow)
    {
        pPage->CheckDlgButton(CSysHotKeySetDlg::kRows[nRow].nCustomRadio, BST_UNCHECKED);
        pPage->CheckDlgButton(CSysHotKeySetDlg::kRows[nRow].nDefaultRadio, BST_CHECKED);
        pPage->SendMessage(WM_FREEUI_VALUECHANGED, 0, 0);
    }

    // Built with the fixture and destroyed after TearDown, so it is there for as long as the
    // settings window is open.
    CTestMainWindow m_main;
    CSettingDlg* m_pDlg = nullptr;
};

TEST_F(HotKeyPage, StoredValuesShowAsDefaultOrCustom)
{
    // The stored form has the modifiers in the high word and the key in the low word. 0x0004005A
    // is Alt+Z, the default for viewing messages, and 0x000A002D is Ctrl+Insert with the extended
    // flag.
    m_pMe->m_sysSet.hotKeySet = {1, 0x0004005A, 0x000A002D, 0};
    CSysHotKeySetDlg* pPage = OpenPage();
    ASSERT_NE(nullptr, pPage);
    EXPECT_EQ(BST_CHECKED, pPage->IsDlgButtonChecked(IDC_HOTKEY_SEND_ENTER));
    EXPECT_EQ(BST_CHECKED, pPage->IsDlgButtonChecked(IDC_HOTKEY_VIEW_DEFAULT));
    EXPECT_FALSE(pPage->m_boxes[0].IsWindowEnabled());
    EXPECT_EQ(BST_CHECKED, pPage->IsDlgButtonChecked(IDC_HOTKEY_CATCH_CUSTOM));
    EXPECT_TRUE(pPage->m_boxes[1].IsWindowEnabled());
    EXPECT_EQ(MAKEWORD(VK_INSERT, HOTKEYF_CONTROL | HOTKEYF_EXT), LOWORD(pPage->m_boxes[1].SendMessage(HKM_GETHOTKEY)));
    // A stored 0 is not the default key: it shows as a custom key with an empty box.
    EXPECT_EQ(BST_CHECKED, pPage->IsDlgButtonChecked(IDC_HOTKEY_BOSS_CUSTOM)) << "no boss key";
    EXPECT_EQ(0, LOWORD(pPage->m_boxes[2].SendMessage(HKM_GETHOTKEY)));
}

TEST_F(HotKeyPage, ExtendedKeysRegisterAsTheyAreTypedAndAreStoredUnchanged)
{
    CSysHotKeySetDlg* pPage = OpenPage();
    Custom(pPage, 1, HOTKEYF_CONTROL | HOTKEYF_EXT, VK_INSERT);
    Custom(pPage, 2, HOTKEYF_CONTROL | HOTKEYF_EXT, VK_UP);
    Press(m_pDlg, IDC_SETTING_APPLY);
    // 0x000A is Ctrl, 2, with the extended flag, 8. The flag stays in the stored value although it
    // is dropped for registering.
    EXPECT_EQ(0x000A002Du, m_pMe->m_sysSet.hotKeySet.dwCaptureKey);
    EXPECT_EQ(0x000A0026u, m_pMe->m_sysSet.hotKeySet.dwBossKey);
    EXPECT_EQ(0u, m_pMe->m_sysSet.hotKeySet.dwSendKey);
    // Held as Ctrl+Insert and Ctrl+Up, not as Win+Ctrl+...: the same
    // combinations are taken, the Windows-key ones are free.
    HWND hOther = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // RegisterHotKey fails for a combination that is already held, which shows that applying took
    // it.
    EXPECT_FALSE(::RegisterHotKey(hOther, 1, MOD_CONTROL, VK_INSERT));
    EXPECT_FALSE(::RegisterHotKey(hOther, 2, MOD_CONTROL, VK_UP));
    EXPECT_TRUE(::RegisterHotKey(hOther, 3, MOD_CONTROL | MOD_WIN, VK_INSERT));
    ::UnregisterHotKey(hOther, 3);
    ::DestroyWindow(hOther);
    // Hot keys count for the whole system, so they are given back for the tests that follow.
    for (int nID : {HOTKEY_ID_VIEW_MESSAGE, HOTKEY_ID_CATCH_SCREEN, HOTKEY_ID_BOSS})
        ::UnregisterHotKey(m_main.m_hWnd, nID);
}

TEST_F(HotKeyPage, AKeyHeldByAnotherProgramIsReportedAndStoredAnyway)
{
    // Ctrl+Alt+Q is the default capture key: 0x0006 is Ctrl and Alt, 0x51 is Q. It is taken before
    // the page tries to register it.
    CHotKeyHolder holder(MOD_CONTROL | MOD_ALT, 'Q');
    ASSERT_TRUE(holder.IsHeld());
    CSysHotKeySetDlg* pPage = OpenPage();
    Default(pPage, 1);
    Default(pPage, 2);
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        Press(m_pDlg, IDC_SETTING_APPLY);
        ASSERT_EQ(1u, boxes.Shown().size());
        // One box, for the capture key alone; the other two keys register without a word.
        EXPECT_EQ(L"[截屏]已经被其它应用程序使用，请更换热键。", boxes.Shown()[0].text);
    }
    // The key is stored although it could not be registered, and the save goes on to the boss key,
    // Alt+X.
    EXPECT_EQ(0x00060051u, m_pMe->m_sysSet.hotKeySet.dwCaptureKey);
    EXPECT_EQ(0x00040058u, m_pMe->m_sysSet.hotKeySet.dwBossKey);
    EXPECT_FALSE(m_pDlg->IsModified()) << "the save went through";
    for (int nID : {HOTKEY_ID_VIEW_MESSAGE, HOTKEY_ID_CATCH_SCREEN, HOTKEY_ID_BOSS})
        ::UnregisterHotKey(m_main.m_hWnd, nID);
}

TEST_F(HotKeyPage, ARefusedKeyStopsTheSaveThereAndTheWindowStays)
{
    CSysHotKeySetDlg* pPage = OpenPage();
    Custom(pPage, 0, HOTKEYF_CONTROL | HOTKEYF_SHIFT, 'M');
    // Rows are saved in order. Row 0 is stored, the single key in row 1 is refused and ends the
    // save, and row 2 is not reached.
    Custom(pPage, 1, 0, 'Q');
    Custom(pPage, 2, HOTKEYF_ALT, 'B');
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        Press(m_pDlg, IDC_SETTING_OK);
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"单键Q不能注册为热键！", boxes.Shown()[0].text);
    }
    EXPECT_EQ(m_pDlg, CSettingDlg::GetInstance());
    EXPECT_TRUE(m_pDlg->IsModified());
    EXPECT_EQ(0x0003004Du, m_pMe->m_sysSet.hotKeySet.dwNextMessageKey) << "stored before the refusal";
    // The refused row keeps its former value, Ctrl+Alt+Q.
    EXPECT_EQ(0x00060051u, m_pMe->m_sysSet.hotKeySet.dwCaptureKey);
    EXPECT_EQ(0u, m_pMe->m_sysSet.hotKeySet.dwBossKey) << "later keys keep their values";
    ::UnregisterHotKey(m_main.m_hWnd, HOTKEY_ID_VIEW_MESSAGE);
}

TEST_F(HotKeyPage, TypingAnotherBoxsKeyClearsTheBoxTypedInto)
{
    CSysHotKeySetDlg* pPage = OpenPage();
    Custom(pPage, 0, HOTKEYF_CONTROL | HOTKEYF_SHIFT, 'M');
    Custom(pPage, 2, HOTKEYF_CONTROL | HOTKEYF_SHIFT, 'M');
    // The comparison is made when a key is released in a box, so a release message is built by
    // hand and handed to the page.
    MSG release = {pPage->m_boxes[2].GetSafeHwnd(), WM_KEYUP, 'M', 0};
    pPage->PreTranslateMessage(&release);
    // The box typed into gives way; the one that had the key first keeps it.
    EXPECT_EQ(0, LOWORD(pPage->m_boxes[2].SendMessage(HKM_GETHOTKEY)));
    EXPECT_EQ(MAKEWORD('M', HOTKEYF_CONTROL | HOTKEYF_SHIFT), LOWORD(pPage->m_boxes[0].SendMessage(HKM_GETHOTKEY)));
    Custom(pPage, 1, HOTKEYF_CONTROL | HOTKEYF_SHIFT, 'N');
    // The same release in a box whose key is not used elsewhere leaves it as it is.
    release.hwnd = pPage->m_boxes[1].GetSafeHwnd();
    pPage->PreTranslateMessage(&release);
    EXPECT_EQ(MAKEWORD('N', HOTKEYF_CONTROL | HOTKEYF_SHIFT), LOWORD(pPage->m_boxes[1].SendMessage(HKM_GETHOTKEY)));
}

TEST_F(HotKeyPage, ApplyingUntouchedChangesNothing)
{
    m_pMe->m_sysSet.hotKeySet = {1, 0, 0x0003004D, 0};
    CSysHotKeySetDlg* pPage = OpenPage();
    ASSERT_NE(nullptr, pPage);
    m_pDlg->SetModified();
    Press(m_pDlg, IDC_SETTING_APPLY);
    EXPECT_EQ(1u, m_pMe->m_sysSet.hotKeySet.dwSendKey);
    EXPECT_EQ(0x0003004Du, m_pMe->m_sysSet.hotKeySet.dwCaptureKey);
    // UnregisterHotKey fails for an ID that was not registered, so FALSE shows that applying
    // touched no hot key.
    EXPECT_FALSE(::UnregisterHotKey(m_main.m_hWnd, HOTKEY_ID_CATCH_SCREEN)) << "nothing was registered";
}

TEST_F(HotKeyPage, IsSavedOnlyAfterItsEntryWasClicked)
{
    m_pDlg = Open();
    // ShowEntry makes the page and shows it but brings no click notification, so the first apply
    // leaves the capture key at its default.
    m_pDlg->ShowEntry(1, 2);
    PumpPending(AfxPreTranslateMessage);
    auto* pPage = static_cast<CSysHotKeySetDlg*>(m_pDlg->GetPage(1, 2));
    Custom(pPage, 1, HOTKEYF_CONTROL | HOTKEYF_SHIFT, 'P');
    Press(m_pDlg, IDC_SETTING_APPLY);
    EXPECT_EQ(0x00060051u, m_pMe->m_sysSet.hotKeySet.dwCaptureKey);
    ClickEntry(m_pDlg, 1, 2);
    m_pDlg->SetModified();
    Press(m_pDlg, IDC_SETTING_APPLY);
    // Ctrl+Shift+P: the key set before the click was still in its box and is saved now.
    EXPECT_EQ(0x00030050u, m_pMe->m_sysSet.hotKeySet.dwCaptureKey);
    for (int nID : {HOTKEY_ID_VIEW_MESSAGE, HOTKEY_ID_CATCH_SCREEN, HOTKEY_ID_BOSS})
        ::UnregisterHotKey(m_main.m_hWnd, nID);
}

// Answers the next add-reply dialog with a text, or cancels it.
class CReplyDialogAnswer {
public:
    // The timer has no window, so its procedure is called by whatever message loop runs on this
    // thread. That is how it gets in while the modal dialog keeps Press waiting. The procedure
    // receives no object, hence the static text and count, and just one answer may be alive at a
    // time.
    explicit CReplyDialogAnswer(const std::wstring& text) : m_nTimer(::SetTimer(nullptr, 0, 10, OnTimer))
    {
        s_text = text;
        s_nSeen = 0;
    }
    ~CReplyDialogAnswer() { ::KillTimer(nullptr, m_nTimer); }
    static int Seen() { return s_nSeen; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        // The dialog is found by its title and answered once it is visible; before that the timer
        // simply tries again ten milliseconds later.
        HWND hDlg = ::FindWindowW(nullptr, L"自动回复（最多50个汉字）");
        if (!hDlg || !::IsWindowVisible(hDlg))
            return;
        // Counted so that a test can show the dialog really came up, and how often.
        ++s_nSeen;
        ::SetDlgItemTextW(hDlg, IDC_ADD_REPLY_TEXT, s_text.c_str());
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }

    UINT_PTR m_nTimer;
    static std::wstring s_text;
    static int s_nSeen;
};
std::wstring CReplyDialogAnswer::s_text;
int CReplyDialogAnswer::s_nSeen = 0;

class ReplyPage : public SettingWindow {
protected:
    CSysAutoReplySetDlg* OpenPage()
    {
        m_pDlg = Open();
        m_pDlg->ShowAutoReplyPage();
        return static_cast<CSysAutoReplySetDlg*>(m_pDlg->GetPage(1, 5));
    }
    // The line as the list shows it: the number, a space and the reply.
    std::wstring Line(CSysAutoReplySetDlg* pPage, int n)
    {
        CString text;
        pPage->m_lstReplies.GetText(n, text);
        return text.GetString();
    }
    CSettingDlg* m_pDlg = nullptr;
};

TEST_F(ReplyPage, ShowsTheStoredRepliesAndAddsThroughTheDialog)
{
    m_pMe->m_sysSet.autoReplySet.dwAutoReplyInUse = 2;
    CSysAutoReplySetDlg* pPage = OpenPage();
    ASSERT_NE(nullptr, pPage);
    EXPECT_EQ(3, pPage->m_lstReplies.GetCount());
    EXPECT_EQ(L"1 您好，我现在有事不在，一会和您联系", Line(pPage, 0));
    EXPECT_EQ(1, pPage->m_lstReplies.GetCurSel()) << "the away reply";
    EXPECT_EQ(2, pPage->m_cmbNumber.GetCurSel());
    EXPECT_EQ(4, pPage->m_cmbNumber.GetCount()) << "\"[无]\" and 1 to 3";
    // Entry 1 is busy, whose number is still 0. With no line selected there is nothing to delete,
    // so the button is disabled.
    Choose(pPage->m_cmbState, 1);
    EXPECT_EQ(0, pPage->m_cmbNumber.GetCurSel()) << "no busy reply";
    EXPECT_EQ(-1, pPage->m_lstReplies.GetCurSel());
    EXPECT_FALSE(pPage->GetDlgItem(IDC_REPLY_DELETE)->IsWindowEnabled());

    {
        CReplyDialogAnswer answer(L"开会中");
        Press(pPage, IDC_REPLY_ADD);
        EXPECT_EQ(1, CReplyDialogAnswer::Seen());
    }
    EXPECT_EQ(L"4 开会中", Line(pPage, 3));
    EXPECT_EQ(3, pPage->m_lstReplies.GetCurSel());
    EXPECT_TRUE(m_pDlg->IsModified());
    Press(m_pDlg, IDC_SETTING_APPLY);
    const stSysAutoReplySetInfo& record = m_pMe->m_sysSet.autoReplySet;
    EXPECT_EQ(4u, record.dwAutoReplyCount);
    // The busy state was on show when reply 4 was added and selected, so it takes number 4, while
    // away keeps the 2 it had.
    EXPECT_EQ(4u, record.dwAutoReplyState) << "the busy number is the one shown";
    EXPECT_EQ(2u, record.dwAutoReplyInUse);
    EXPECT_EQ(appWideToAnsi(L"开会中", CP_OEMCP), std::string(record.szAutoReply[3]));
}

TEST_F(ReplyPage, AnEleventhReplyIsRefused)
{
    CSysAutoReplySetDlg* pPage = OpenPage();
    // Three stored replies and seven added ones reach ten. Each pass needs its own answer, as the
    // text is set when the answer is built.
    for (int i = 0; i < 7; ++i) {
        CReplyDialogAnswer answer(L"r" + std::to_wstring(i));
        Press(pPage, IDC_REPLY_ADD);
    }
    EXPECT_EQ(10, pPage->m_lstReplies.GetCount());
    // No dialog answer is alive any more: the box has to come in place of the dialog, which would
    // wait without end.
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    Press(pPage, IDC_REPLY_ADD);
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"最多只能添加10项自动回复，已达到上限。", boxes.Shown()[0].text);
    EXPECT_EQ(10, pPage->m_lstReplies.GetCount());
}

TEST_F(ReplyPage, DeletingKeepsTheOtherStateOnItsReply)
{
    m_pMe->m_sysSet.autoReplySet.dwAutoReplyInUse = 1;
    m_pMe->m_sysSet.autoReplySet.dwAutoReplyState = 3;
    CSysAutoReplySetDlg* pPage = OpenPage();
    // The user picks reply 1 for away and deletes it.
    Press(pPage, IDC_REPLY_DELETE);
    EXPECT_EQ(2, pPage->m_lstReplies.GetCount());
    EXPECT_EQ(L"1 工作中，请勿打扰", Line(pPage, 0));
    EXPECT_EQ(0, pPage->m_lstReplies.GetCurSel()) << "the line at the same place";
    Press(m_pDlg, IDC_SETTING_APPLY);
    const stSysAutoReplySetInfo& record = m_pMe->m_sysSet.autoReplySet;
    // Away stood on the deleted reply. The page then selects the line that moved up, and the state
    // on show takes its number, so 1 is stored and not 0.
    EXPECT_EQ(1u, record.dwAutoReplyInUse) << "away takes the selected line";
    // Busy stood on reply 3, which became reply 2 when the first one went.
    EXPECT_EQ(2u, record.dwAutoReplyState) << "busy still names \"我去吃饭了，一会再联系\"";
    EXPECT_EQ(appWideToAnsi(L"我去吃饭了，一会再联系", CP_OEMCP), std::string(record.szAutoReply[record.dwAutoReplyState - 1]));

    // record is a reference into the main character, so the checks after the second apply read the
    // new values through it.
    Press(pPage, IDC_REPLY_DELETE);
    Press(pPage, IDC_REPLY_DELETE);
    EXPECT_EQ(0, pPage->m_lstReplies.GetCount());
    EXPECT_EQ(0, pPage->m_cmbNumber.GetCurSel()) << "\"[无]\"";
    Press(m_pDlg, IDC_SETTING_APPLY);
    EXPECT_EQ(0u, record.dwAutoReplyInUse);
    EXPECT_EQ(0u, record.dwAutoReplyState);
    EXPECT_EQ(0u, record.dwAutoReplyCount);
}

TEST_F(ReplyPage, QuickRepliesRefuseAnEmptyTextAndDropItOnSave)
{
    CSysAutoReplySetDlg* pPage = OpenPage();
    EXPECT_EQ(0, pPage->m_cmbQuickNumber.GetCurSel());
    pPage->m_edtQuick.SetWindowText(L"");
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        // Choosing another number would store the emptied text, so the change is refused and the
        // box goes back to entry 0.
        Choose(pPage->m_cmbQuickNumber, 2);
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"快捷回复的内容不能为空。", boxes.Shown()[0].text);
    }
    EXPECT_EQ(0, pPage->m_cmbQuickNumber.GetCurSel());
    Choose(pPage->m_cmbQuickNumber, 0);  // the same number again is no change
    pPage->m_edtQuick.SetWindowText(L"好的");
    Choose(pPage->m_cmbQuickNumber, 2);
    CString shown;
    pPage->m_edtQuick.GetWindowText(shown);
    EXPECT_EQ(L"我去吃饭了", std::wstring(shown.GetString()));
    // Saving does not refuse an empty text: it drops the reply on show. The count falls from 3 to
    // 2, and the chosen number moves to the reply before, from 3 to 2.
    pPage->m_edtQuick.SetWindowText(L"");
    m_pDlg->SetModified();
    Press(m_pDlg, IDC_SETTING_APPLY);
    const stSysAutoReplySetInfo& record = m_pMe->m_sysSet.autoReplySet;
    EXPECT_EQ(2u, record.dwQuickReplyCount) << "the emptied third one is gone";
    EXPECT_EQ(appWideToAnsi(L"好的", CP_OEMCP), std::string(record.szQuickReply[0]));
    EXPECT_EQ(2u, record.dwQuickReplyChosen);
}

class BaseInfoPage : public SettingWindow {
protected:
    CBaseInfoSettingDlg* OpenPage()
    {
        m_pDlg = Open();
        // The basic profile is made with the window, so no click is needed.
        return static_cast<CBaseInfoSettingDlg*>(m_pDlg->GetPage(0, 0));
    }
    // Looks the entry up by its text, so that the tests need not know where the list of years
    // begins.
    static int YearEntry(const CBaseInfoSettingDlg* pPage, int nYear)
    {
        return pPage->m_cmbYear.FindString(std::to_wstring(nYear).c_str());
    }
    static std::wstring Text(const CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return text.GetString();
    }
    CSettingDlg* m_pDlg = nullptr;
};

TEST_F(BaseInfoPage, TheDayFollowsTheMonthAndTheLeapYears)
{
    CBaseInfoSettingDlg* pPage = OpenPage();
    ASSERT_NE(nullptr, pPage);
    Choose(pPage->m_cmbYear, YearEntry(pPage, 2004));
    // Entry 0 of the month and day boxes means not chosen, so an entry's index is the month or day
    // itself.
    Choose(pPage->m_cmbMonth, 2);
    Choose(pPage->m_cmbDay, 29);
    EXPECT_EQ(29, pPage->m_cmbDay.GetCurSel()) << "2004 is a leap year";
    Choose(pPage->m_cmbYear, YearEntry(pPage, 2001));
    // Nothing was chosen in the day box: the change of year alone lowers 29 to 28.
    EXPECT_EQ(28, pPage->m_cmbDay.GetCurSel());
    Choose(pPage->m_cmbMonth, 4);
    Choose(pPage->m_cmbDay, 31);
    // April has 30 days, and a choice of 31 is lowered at once.
    EXPECT_EQ(30, pPage->m_cmbDay.GetCurSel());
    CString zodiac, star;
    pPage->m_cmbZodiac.GetLBText(pPage->m_cmbZodiac.GetCurSel(), zodiac);
    pPage->m_cmbStar.GetLBText(pPage->m_cmbStar.GetCurSel(), star);
    EXPECT_EQ(L"蛇", std::wstring(zodiac.GetString())) << "2001";
    EXPECT_EQ(L"金牛座", std::wstring(star.GetString())) << "April 30";
}

TEST_F(BaseInfoPage, TheAgeGrowsOnTheBirthdayByTheServerClock)
{
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    ASSERT_NE(nullptr, pTime);
    struct tm noon = {};
    // tm_year counts from 1900 and tm_mon from 0, so 5 is June.
    noon.tm_year = 2020 - 1900;
    noon.tm_mon = 5;
    noon.tm_mday = 15;
    // mktime reads the time as local, and at midday a shift of a few hours does not change the
    // date.
    noon.tm_hour = 12;
    pTime->SetServerTime(static_cast<uint32_t>(mktime(&noon)));
    CBaseInfoSettingDlg* pPage = OpenPage();
    Choose(pPage->m_cmbYear, YearEntry(pPage, 1990));
    // With no month and day the age is the plain difference, 2020 - 1990.
    EXPECT_EQ(L"30", Text(pPage->m_edtAge)) << "only a year";
    Choose(pPage->m_cmbMonth, 6);
    Choose(pPage->m_cmbDay, 15);
    EXPECT_EQ(L"30", Text(pPage->m_edtAge)) << "on the birthday";
    // June 16 is tomorrow by the server clock, so the thirtieth year is not complete.
    Choose(pPage->m_cmbDay, 16);
    EXPECT_EQ(L"29", Text(pPage->m_edtAge)) << "the day before";
}

TEST_F(BaseInfoPage, ChecksNicknameAgeAndBirthday)
{
    appCopyText(m_pMe->m_nickName, "nick");
    CBaseInfoSettingDlg* pPage = OpenPage();
    struct Case {
        const char* name;
        const wchar_t* pszNick;
        const wchar_t* pszAge;
        int nMonth, nDay;
        const wchar_t* pszRefusal;
    };
    // Month and day must be chosen together or not at all. In the first three rows both are 0, so
    // the refusal comes from the nickname or the age.
    const Case kCases[] = {
        {"empty nickname", L"", L"20", 0, 0, L"用户昵称不能为空，请重新输入。"},
        {"empty age", L"n", L"", 0, 0, L"年龄必须在0至255之间,请重新输入。"},
        {"age 256", L"n", L"256", 0, 0, L"年龄必须在0至255之间,请重新输入。"},
        {"a day without a month", L"n", L"20", 0, 3, L"生日资料不符合要求，请重新填写"},
        {"a month without a day", L"n", L"20", 3, 0, L"生日资料不符合要求，请重新填写"},
        {"fine", L"n", L"20", 3, 3, nullptr},
    };
    // The rows share one page, so the last one also shows that a balloon left from the row before
    // disappears when the data is in order.
    for (const Case& c : kCases) {
        pPage->m_edtNick.SetWindowText(c.pszNick);
        pPage->m_edtAge.SetWindowText(c.pszAge);
        pPage->m_cmbMonth.SetCurSel(c.nMonth);
        pPage->m_cmbDay.SetCurSel(c.nDay);
        EXPECT_EQ(c.pszRefusal == nullptr, pPage->CheckData()) << c.name;
        EXPECT_EQ(c.pszRefusal != nullptr, pPage->m_balloon.IsShown()) << c.name;
        if (c.pszRefusal) {
            EXPECT_EQ(c.pszRefusal, pPage->m_balloon.GetText()) << c.name;
        }
    }
}

TEST_F(BaseInfoPage, ProvincesAndCitiesFollowTheChoiceAbove)
{
    // The config folder points to the test data just for the load. This has to come before the
    // page is opened, as the place boxes are filled from the tables.
    SetConfigFolder(GeneratedDataFolder());
    LoadTableFiles();
    SetConfigFolder(L"");
    ASSERT_TRUE(GetPlaceTables().IsLoaded());
    appCopyText(m_pMe->m_info.szCountry, appWideToAnsi(L"中华人民共和国", CP_OEMCP).c_str());
    appCopyText(m_pMe->m_info.szProvince, appWideToAnsi(L"江苏", CP_OEMCP).c_str());
    appCopyText(m_pMe->m_info.szCity, appWideToAnsi(L"苏州", CP_OEMCP).c_str());
    CBaseInfoSettingDlg* pPage = OpenPage();
    EXPECT_EQ(1, pPage->m_cmbCountry.GetCurSel());
    EXPECT_EQ(4, pPage->m_cmbProvince.GetCount()) << "the empty entry and three provinces";
    EXPECT_EQ(2, pPage->m_cmbProvince.GetCurSel());
    // The empty entry and two cities; the stored city is the second, hence entry 2 below.
    ASSERT_EQ(3, pPage->m_cmbCity.GetCount());
    CString city;
    pPage->m_cmbCity.GetLBText(1, city);
    EXPECT_EQ(L"南京", std::wstring(city.GetString()));
    EXPECT_EQ(2, pPage->m_cmbCity.GetCurSel());

    Choose(pPage->m_cmbProvince, 1);
    // Another province fills the city box anew and puts it back on the empty entry, so a city of
    // the old province cannot stay chosen.
    EXPECT_EQ(0, pPage->m_cmbCity.GetCurSel());
    pPage->m_cmbCity.GetLBText(2, city);
    EXPECT_EQ(L"延庆", std::wstring(city.GetString()));
    Choose(pPage->m_cmbCountry, 0);
    EXPECT_EQ(1, pPage->m_cmbProvince.GetCount()) << "provinces only in China";
    EXPECT_EQ(1, pPage->m_cmbCity.GetCount());
}

TEST_F(BaseInfoPage, SavedProfileGoesOutAs674Bytes)
{
    CTestMainWindow main;
    SetProfilePhraseFilter([](const std::wstring& text) {
        std::wstring out = text;
        // Each pass replaces one hit and searches again from the start. It ends because the
        // asterisks do not contain the phrase.
        for (size_t at = out.find(L"坏话"); at != std::wstring::npos; at = out.find(L"坏话"))
            out.replace(at, 2, L"**");
        return out;
    });
    appCopyText(m_pMe->m_nickName, "old");
    // A country outside the tables has no entry to select, so it stays as text in the edit part
    // and goes out unchanged.
    appCopyText(m_pMe->m_info.szCountry, "Atlantis");
    m_pMe->m_info.bySex = 2;
    m_pMe->m_info.wLevel = 7;
    CBaseInfoSettingDlg* pPage = OpenPage();
    EXPECT_EQ(2, pPage->m_cmbSex.GetCurSel()) << "a stored 2 shows as not public";
    EXPECT_EQ(L"等级：7\r\n在线天数：1  升级剩余天数：0", pPage->m_levelTip);
    EXPECT_EQ(L"Atlantis", Text(pPage->m_cmbCountry.m_edit)) << "an unknown country stays typed";
    EXPECT_EQ(-1, pPage->m_cmbCountry.GetCurSel());
    pPage->m_edtNick.SetWindowText(L"说坏话的人");
    pPage->m_edtSign.SetWindowText(L"sign 坏话");
    pPage->m_edtName.SetWindowText(L"Full 坏话");
    Choose(pPage->m_cmbYear, YearEntry(pPage, 1990));
    Choose(pPage->m_cmbSex, 1);
    // Typed after the year is chosen, because a choice of birthday works the age out again. 33 is
    // the 0x21 in the record.
    pPage->m_edtAge.SetWindowText(L"33");
    m_pDlg->SetModified();
    const size_t nBefore = Received().size();
    ExpectSent([&] { Press(m_pDlg, IDC_SETTING_OK); }, {SentKind(3, 40), SentKind(3, 44), SentKind(3, 12)}, "ok");
    // The filter is held outside the window and would otherwise act in later tests too.
    SetProfilePhraseFilter(nullptr);

    const std::string nick = appWideToAnsi(L"说**的人", CP_OEMCP);
    // Nickname and signature are expected filtered, the full name as typed. Six bytes of header,
    // four of user number and the fields up to the 70 closing zeros add up to 674. The birthday
    // keeps zeros for the month and day not chosen.
    std::string expected = SentCmd(3, 40) + Bytes(kUser) + Field(appWideToAnsi(L"Full 坏话", CP_OEMCP), 33) + Field(nick, 33) +
                           Bytes(uint16_t{7}) + Field("sign **", 101) + Field("", 129) + std::string(1, '\1') +
                           std::string(1, '\x21') + std::string(1, '\0') + std::string(1, '\x07') +
                           Field("1990-00-00", 33) + Field("Atlantis", 129) + Field("", 65) + Field("", 65) +
                           std::string(70, '\0');
    ASSERT_EQ(674u, expected.size());
    const std::string got = Received()[nBefore];
    // The six header bytes are left out on both sides, and the remaining 668 are compared.
    EXPECT_EQ(expected.substr(6), got.substr(6, 668));
    EXPECT_EQ(nick, std::string(m_pMe->m_nickName));
    // The order counts as well as the calls: the tray tip is renewed twice, the second time after
    // the nickname has changed.
    const std::vector<std::string> kCalls = {"tray tip", "face", "nickname", "tray tip", "signature", "state image 6"};
    EXPECT_EQ(kCalls, main.m_calls);
}

// One picture per page, the window being the same size each time.
TEST_F(SettingWindow, PagesLookAsTheirReferences)
{
    appCopyText(m_pMe->m_nickName, "Vorna");
    // Fixed profile values, because they are visible in the pictures.
    appCopyText(m_pMe->m_info.szBirthday, "1990-06-15");
    m_pMe->m_info.byAge = 30;
    CSettingDlg* pDlg = Open();
    pDlg->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    struct Page {
        int nTab, nEntry;
        const wchar_t* pszName;
    };
    const Page kPages[] = {{0, 0, L"Setting_baseinfo"},
                           {1, 2, L"Setting_hotkey"},
                           {1, 4, L"Setting_onlinestate"},
                           {1, 5, L"Setting_autoreply"}};
    for (const Page& page : kPages) {
        pDlg->ShowEntry(page.nTab, page.nEntry);
        pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpFor(100, AfxPreTranslateMessage);
        EXPECT_TRUE(MatchesReference(CaptureWindow(pDlg->GetSafeHwnd()), page.pszName, {8, 40})) << page.pszName;
    }
}

// The window must be open: the result is one of its controls and ends with it.
wyTabWnd& TabOf(CSettingDlg* pDlg)
{
    return *DYNAMIC_DOWNCAST(wyTabWnd, pDlg->GetDlgItem(IDC_SETTING_TAB));
}

// Logged on, the window takes the skin's tab pictures, its tab text colour
// and the panel behind the head and the lists, whose width the lists take.
TEST_F(SettingWindow, TheSkinDressesTheTabsAndTheListPanel)
{
    {
        // The session finds no face catalogue in the test's folder and says so.
        CMessageBoxAnswerer boxes;
        boxes.Always(IDOK);
        // The session brings in the skin, so it has to begin before the window is opened.
        m_pClient->BeginUserSession();
    }
    ASSERT_TRUE(CSkinDialog::IsSkinned());
    CSettingDlg* pDlg = Open();
    pDlg->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    wyTabWnd& tab = TabOf(pDlg);
    EXPECT_EQ(RGB(30, 60, 90), tab.m_clrText) << "color.ini [TabWndTextClr]";
    BITMAP panel = {};
    // The width is measured from the skin's own panel picture, number 182, and not written down
    // here, so the check follows the skin.
    HBITMAP hPanel = static_cast<HBITMAP>(::LoadImageW(g_AppResources.hVeneer, MAKEINTRESOURCEW(182), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(nullptr, hPanel);
    ::GetObjectW(hPanel, sizeof(panel), &panel);
    ::DeleteObject(hPanel);
    CRect rcTab;
    tab.GetWindowRect(&rcTab);
    EXPECT_EQ(panel.bmWidth, rcTab.Width());
    // The same focus for both pictures.
    pDlg->GetDlgItem(IDC_SETTING_OK)->SetFocus();
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(100, AfxPreTranslateMessage);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pDlg->GetSafeHwnd()), L"Setting_skinned", {8, 40}));

    // A skin change loads it all again, the pages' pictures included.
    pDlg->ShowEntry(1, 3);
    pDlg->ShowEntry(0, 0);
    static_cast<CSkinDialog*>(pDlg)->ReloadSkin();
    EXPECT_EQ(RGB(30, 60, 90), tab.m_clrText);
    pDlg->GetDlgItem(IDC_SETTING_OK)->SetFocus();
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(100, AfxPreTranslateMessage);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pDlg->GetSafeHwnd()), L"Setting_skinned", {8, 40})) << "after a reload";
}

// A scheme change reaches the tab window, the lists, the buttons and the
// controls of every page made so far, and the pictures follow it.
TEST_F(SettingWindow, ColoursReachTheTabsTheListsAndThePagesControls)
{
    CSettingDlg* pDlg = Open();
    pDlg->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The reply page is made and then hidden, so the colours below have to reach a page that is
    // not on show.
    pDlg->ShowEntry(1, 5);
    pDlg->ShowEntry(0, 0);
    CFreeUIDialog& frame = *pDlg;
    auto* pBase = static_cast<CBaseInfoSettingDlg*>(pDlg->GetPage(0, 0));
    auto* pReply = static_cast<CSysAutoReplySetDlg*>(pDlg->GetPage(1, 5));
    auto* pList = DYNAMIC_DOWNCAST(CSkinSelectList, pDlg->GetDlgItem(IDC_SETTING_LIST_SYSTEM));
    auto* pOK = DYNAMIC_DOWNCAST(CFreeUIButton, pDlg->GetDlgItem(IDC_SETTING_OK));
    ASSERT_TRUE(pBase && pReply && pList && pOK);

    // Three different values, one of them negative, so that mixed-up channels or a lost sign would
    // be noticed.
    frame.SetChildrenShiftRGB(12, -20, 30);
    // One control of each kind: the tabs, a list, a button of the window itself, and edit and
    // combo boxes on both pages.
    const stCOLORIZEPARAM* const kShifted[] = {&TabOf(pDlg).m_colorizeParam, &pList->m_colorizeParam, &pOK->m_colorizeParam,
                                              &pBase->m_edtNick.m_colorizeParam, &pBase->m_cmbSex.m_colorizeParam,
                                              &pReply->m_edtQuick.m_colorizeParam};
    for (const stCOLORIZEPARAM* pParam : kShifted) {
        EXPECT_EQ(12, pParam->nShiftR);
        EXPECT_EQ(-20, pParam->nShiftG);
        EXPECT_EQ(30, pParam->nShiftB);
    }
    frame.SetChildrenBright(40, 0);
    EXPECT_EQ(40, pReply->m_cmbState.m_colorizeParam.nBright);

    // The window and its children are coloured by separate calls; the picture needs both.
    frame.SetColorize(0, 200, 0.8f);
    frame.SetChildrenColorize(0, 200, 0.8f);
    EXPECT_EQ(200, pBase->m_cmbYear.m_colorizeParam.bySaturation);
    EXPECT_FLOAT_EQ(0.8f, pReply->m_cmbNumber.m_colorizeParam.fAmount);
    pDlg->Repaint();
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(100, AfxPreTranslateMessage);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pDlg->GetSafeHwnd()), L"Setting_tinted", {8, 40}));
}
} // namespace
