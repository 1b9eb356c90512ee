// The custom head dialog and its head picker against the scripted server:
// the picker's groups and cells from its file, its heads and what a click
// reports, the download and delete links with their refusals and the
// download throttle, the choice handed to the owner on OK, the preview of
// a current head beyond the row, and a picture of the dialog.
#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadPictures.h"
#include "IM/HeadImage/UserDefHeadDlg.h"
#include "IM/HeadImage/UserDefHeadExtWnd.h"
#include "IM/Setting/SettingDlg.h"
#include "IM/Setting/SettingIds.h"
#include "IM/Shell/HeadChooser.h"
#include "IM/Shell/MainWindowBridges.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/UserPaths.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// 4702 is 0x125E, and the download test spells it out as the bytes 5E 12 00 00, so both have to
// change together.
const uint32_t kUser = 4702;

// The picker file declares gb2312, so its names have to be in that encoding. CP_OEMCP gives it
// where the system's OEM code page is 936.
std::string Gbk(const wchar_t* psz)
{
    return appWideToAnsi(psz, CP_OEMCP);
}

// Builds a fixed-width record field: the rest is filled with zeros, and a longer text would be cut
// at nWidth without a terminator.
std::string Field(const std::string& text, size_t nWidth)
{
    std::string field(nWidth, '\0');
    text.copy(&field[0], nWidth);
    return field;
}

// Six heads, an empty group and the two heads beyond the system ones.
std::string PickerFixture()
{
    // The Note child has no id and must not count as a head. The Other element has no name but is
    // still read as a group, the third one.
    return "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<HeadManager>\r\n"
           "<Group name=\"" + Gbk(L"六个头像的一组名字很长很长很长") + "\"><Head id=\"2\"/><Head id=\"3\"/><Head id=\"4\"/>"
           "<Head id=\"5\"/><Head id=\"6\"/><Head id=\"7\"/><Note/></Group>\r\n"
           "<Group name=\"empty\"/>\r\n"
           "<Other><Head id=\"0\"/><Head id=\"63\"/></Other>\r\n</HeadManager>\r\n";
}

// Keeps the dialog's calls in order as text, so one comparison shows both what was chosen and
// whether "changed" followed it. IsMainWindowCreated is only a question and is not recorded.
class CRecordingOwner : public IUserDefHeadOwner {
public:
    void SetSysHeadFace(int nHead) override { m_calls.push_back("system " + std::to_string(nHead)); }
    void SetUserDefHeadFile(const std::wstring& path) override { m_calls.push_back("file " + appWideToAnsi(path)); }
    void SetHeadChanged() override { m_calls.push_back("changed"); }
    bool IsMainWindowCreated() override { return false; }
    std::vector<std::string> m_calls;
};

// The static loads the library once per process and never frees it, so the head pictures in it
// stay available to later tests as well.
void LoadHeadLibrary()
{
    static const HMODULE s_hHeads = ::LoadLibraryW(L"Headpack.dll");
    (void)s_hHeads;
}

// A press and release at a client point.
void Click(HWND hWnd, int x, int y)
{
    ::SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

CPoint Centre(const CRect& rc)
{
    return rc.CenterPoint();
}

// Runs the dialog on a picker file from the test's own folder, with m_owner in place of the window
// that would receive the choice. The dialog is held here so that TearDown can remove it even after
// a failed assertion.
class UserDefHead : public CSettingTestFixture {
protected:
    UserDefHead() : CSettingTestFixture(kUser, nullptr) {}

    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        LoadHeadLibrary();
        // Type 0 with number 9 means a system head is current. That is what the dialog starts with
        // unless a test changes it, hence the "system 9" in the OK test.
        m_pMe->m_headNumber = 9;
        m_pMe->m_headType = 0;
        m_pickerFile = m_folder.File(L"headmanager.xml");
        WriteWholeFile(m_pickerFile, PickerFixture());
    }
    void TearDown() override
    {
        // The window has to go before its C++ object, and both before the base fixture is taken
        // down. After OK the dialog has already destroyed its window, which is why the handle is
        // checked.
        if (m_pDlg && m_pDlg->GetSafeHwnd())
            m_pDlg->DestroyWindow();
        m_pDlg.reset();
        CSettingTestFixture::TearDown();
    }

    // The list and the picker file have to be ready before this call, as the dialog shows what
    // they held when it opened. A further call replaces the dialog, so a pointer from an earlier
    // one must not be used after it.
    CUserDefHeadDlg* Open(const std::vector<std::string>& heads)
    {
        m_pMe->m_userDefHeadList = heads;
        m_pDlg.reset(new CUserDefHeadDlg(m_owner, m_pickerFile));
        EXPECT_TRUE(m_pDlg->CreatePopup(nullptr));
        m_pDlg->ShowWindow(SW_SHOW);
        PumpPending();
        return m_pDlg.get();
    }
    std::wstring HeadFolder() const { return GetUserHeadImagePath(kUser); }
    // Heads are listed by their .zip name, but the picture on disk is a .bmp of the same stem:
    // "a1.zip" gives a1.bmp. One solid colour lets a single pixel prove which file was drawn.
    void WriteHeadBitmap(const std::string& zipName, COLORREF colour)
    {
        const std::wstring name = appAnsiToWide(zipName);
        WriteWholeFile(HeadFolder() + name.substr(0, name.size() - 4) + L".bmp", SolidBitmapFile(100, 100, colour));
    }
    void ExpectSent(const std::function<void()>& act, const std::vector<std::string>& expected, const char* pszCase)
    {
        ExpectSentRecords(m_server, act, expected, pszCase);
    }
    CPixelBuffer Shot()
    {
        // Forces the dialog and its child windows to paint at once; otherwise the capture could
        // show an earlier state.
        m_pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(m_pDlg->GetSafeHwnd());
    }

    std::wstring m_pickerFile;
    CRecordingOwner m_owner;
    std::unique_ptr<CUserDefHeadDlg> m_pDlg;
};
} // namespace

TEST(HeadPickerFile, GroupsCellsAndContentHeight)
{
    CTempDir dir;
    WriteWholeFile(dir.File(L"headmanager.xml"), PickerFixture());
    const std::vector<stHeadGroup> groups = ReadHeadGroups(dir.File(L"headmanager.xml"));
    ASSERT_EQ(3u, groups.size());
    // The name has 15 characters of two bytes each. Nine take 18 bytes and a tenth would need 20,
    // so the cut falls after the ninth.
    EXPECT_EQ(Gbk(L"六个头像的一组名字"), groups[0].szName) << "a long name is cut to 19 bytes, no half character";
    EXPECT_EQ(6u, groups[0].nHeadCount) << "a child without an id adds no head";
    EXPECT_EQ(0u, groups[1].nHeadCount);
    EXPECT_EQ((std::vector<uint32_t>{0, 63}), groups[2].heads);

    std::vector<stHeadCell> cells;
    // A group title takes 30 pixels and a row of up to five heads 56. Six heads need two rows,
    // giving 142; the empty group adds 30 and the last group 86, together 258.
    EXPECT_EQ(30 + 2 * 56 + 30 + 30 + 56, LayoutHeadCells(groups, cells));
    ASSERT_EQ(8u, cells.size());
    struct Case {
        size_t nCell;
        int x, y;
        uint32_t nHead;
    };
    // Columns start at 10 and are 56 apart, so the fifth head lies at 10 + 4 * 56 = 234. A cell is
    // 46 wide, which leaves a gap of 10 between neighbours.
    const Case kCases[] = {
        {0, 10, 30, 2}, {4, 234, 30, 6},
        {5, 10, 86, 7},          // the sixth head starts the second row
        {6, 10, 142 + 30 + 30, 0}, // the empty group took its 30 pixels
        {7, 66, 202, 63},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.x, cells[c.nCell].left) << c.nCell;
        EXPECT_EQ(c.y, cells[c.nCell].top) << c.nCell;
        EXPECT_EQ(46, cells[c.nCell].right - cells[c.nCell].left) << c.nCell;
        EXPECT_EQ(c.nHead, cells[c.nCell].nHead) << c.nCell;
    }

    EXPECT_TRUE(ReadHeadGroups(dir.File(L"absent.xml")).empty());
    // The groups are well formed here, so only the name of the root element can be the reason for
    // the empty result.
    WriteWholeFile(dir.File(L"other.xml"), "<Other><Group><Head id=\"1\"/></Group></Other>");
    EXPECT_TRUE(ReadHeadGroups(dir.File(L"other.xml")).empty()) << "another root";
}

TEST_F(UserDefHead, PickerDrawsHeadOneForUnknownIdsAndReportsThem)
{
    CUserDefHeadDlg* pDlg = Open({});
    CUserDefHeadExtWnd& picker = pDlg->Picker();
    ASSERT_TRUE(picker.GetSafeHwnd());
    EXPECT_TRUE(picker.m_vBar.m_bVisible) << "258 pixels of content";

    picker.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    // The furthest position is the content height less the 200 visible pixels, 58. One line up
    // moves by 30, which gives the 28 checked next.
    EXPECT_EQ(258 - 200, picker.GetScrollPosition());
    picker.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(28, picker.GetScrollPosition());
    picker.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(0, picker.GetScrollPosition());
    picker.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);

    // The last row starts at 202 in the content; scrolled to 58 it appears at 144 in the window.
    // The click and hover points below are in window coordinates and depend on this.
    const int nTop = 202 - picker.GetScrollPosition();
    picker.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const CPixelBuffer shot = CaptureWindow(picker.GetSafeHwnd());
    // Heads 0 and 63 both show head 1: their cells look alike.
    for (int dy = 4; dy < 44; dy += 7) {
        // The two cells start at x 10 and 66, so 11 + dx and 67 + dx are the same spot in each.
        // Steps of 7 sample 36 points per cell.
        for (int dx = 4; dx < 44; dx += 7)
            EXPECT_EQ(shot.At(11 + dx, nTop + 1 + dy), shot.At(67 + dx, nTop + 1 + dy)) << dx << "," << dy;
    }
    // x 30 falls in the first cell, 10 to 56, and x 90 further down in the second, 66 to 112.
    Click(picker.GetSafeHwnd(), 30, nTop + 20);
    EXPECT_EQ(0u, pDlg->GetSelection()) << "id 0 is reported as it is";
    EXPECT_EQ(CUserDefHeadDlg::PREVIEW_SYSTEM, pDlg->GetPreviewKind());
    Click(picker.GetSafeHwnd(), 90, nTop + 20);
    EXPECT_EQ(63u, pDlg->GetSelection());
    ::SendMessageW(picker.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(90, nTop + 20));
    EXPECT_EQ(63, picker.GetHoveredHead());
    ::SendMessageW(picker.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // The point 5, 5 lies left of the first column, so no head is under the mouse.
    EXPECT_EQ(-1, picker.GetHoveredHead());
}

TEST_F(UserDefHead, PickerShowsItsBarOnlyBeyond200Pixels)
{
    // Six heads make two rows and a height of 142. Each empty group adds 30, which puts the two
    // cases at 172 and 202, on either side of 200. The short tag names work because elements below
    // the root are taken by their place.
    const std::string six = "<G name=\"a\"><H id=\"1\"/><H id=\"2\"/><H id=\"3\"/><H id=\"4\"/><H id=\"5\"/><H id=\"6\"/></G>";
    const struct {
        std::string groups;
        int nHeight;
        bool bBar;
    } kCases[] = {
        {six + "<G name=\"b\"/>", 172, false},
        {six + "<G name=\"b\"/><G name=\"c\"/>", 202, true},
    };
    for (const auto& c : kCases) {
        WriteWholeFile(m_pickerFile, "<HeadManager>" + c.groups + "</HeadManager>");
        CUserDefHeadDlg* pDlg = Open({});
        EXPECT_EQ(c.nHeight, pDlg->Picker().GetContentHeight());
        EXPECT_EQ(c.bBar, pDlg->Picker().m_vBar.m_bVisible != FALSE) << c.nHeight;
        // Closed here so that the next round opens a new dialog, which then reads the rewritten
        // picker file.
        pDlg->DestroyWindow();
    }
}

TEST_F(UserDefHead, DownloadSendsOncePerThrottlePeriodAndNotForAFileThatExists)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    CUserDefHeadDlg* pDlg = Open({"a1.zip", "b2.zip"});
    const HWND hDlg = pDlg->GetSafeHwnd();
    const CPoint download = Centre(CUserDefHeadDlg::DownloadLinkRect());
    // The dialog opens on system head 9, so there is no custom head to download: a box and no
    // request.
    ExpectSent([&] { Click(hDlg, download.x, download.y); }, {}, "a system head is selected");
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"请在自定义头像栏中选择一个需要下载的头像！", boxes.Shown()[0].text);

    const CPoint second = Centre(CUserDefHeadDlg::CellRect(1));
    Click(hDlg, second.x, second.y);
    EXPECT_EQ(1u, pDlg->GetSelection());
    // The payload is the user id in little-endian order and the name in 65 bytes, the same request
    // that UserDefHeadResultTest.cpp checks byte by byte.
    const std::string request = SentCmd(3, 19, std::string("\x5e\x12\0\0", 4) + Field("b2.zip", 65));
    ExpectSent([&] { Click(hDlg, download.x, download.y); }, {request}, "the first request");
    EXPECT_EQ(1u, boxes.Shown().size());
    ExpectSent([&] { Click(hDlg, download.x, download.y); }, {}, "within the throttle period");
    ASSERT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(L"不能频繁进行下载操作，请稍后重试！", boxes.Shown()[1].text);

    ::SendMessageW(hDlg, WM_TIMER, CUserDefHeadDlg::DOWNLOAD_TIMER, 0);
    EXPECT_FALSE(pDlg->IsDownloadThrottled());
    ExpectSent([&] { Click(hDlg, download.x, download.y); }, {request}, "after the timer");

    // The timer message that follows ends the throttle again, so the refusal can come only from
    // the file now on disk.
    WriteHeadBitmap("b2.zip", RGB(0, 200, 0));
    ::SendMessageW(hDlg, WM_TIMER, CUserDefHeadDlg::DOWNLOAD_TIMER, 0);
    ExpectSent([&] { Click(hDlg, download.x, download.y); }, {}, "the file exists");
    ASSERT_EQ(3u, boxes.Shown().size());
    EXPECT_EQ(L"该自定义头像已经存在，不需要下载！", boxes.Shown()[2].text);
}

TEST_F(UserDefHead, DeleteSendsTheNameAndRefusesTheCurrentHead)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    // Type 1 with this name makes a1.zip the current head, which the dialog selects on opening.
    // The first click on delete therefore aims at it without any choice being made.
    m_pMe->m_headType = 1;
    appCopyText(m_pMe->m_userDefHead, "a1.zip");
    CUserDefHeadDlg* pDlg = Open({"a1.zip", "b2.zip"});
    const HWND hDlg = pDlg->GetSafeHwnd();
    EXPECT_EQ(CUserDefHeadDlg::PREVIEW_UPLOADED, pDlg->GetPreviewKind());
    EXPECT_EQ(0u, pDlg->GetSelection()) << "the current head is selected";
    const CPoint del = Centre(CUserDefHeadDlg::DeleteLinkRect());
    ExpectSent([&] { Click(hDlg, del.x, del.y); }, {}, "the current head");
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"不能删除当前正在使用的自定义头像！", boxes.Shown()[0].text);

    const CPoint second = Centre(CUserDefHeadDlg::CellRect(1));
    Click(hDlg, second.x, second.y);
    ExpectSent([&] { Click(hDlg, del.x, del.y); }, {SentCmd(3, 21, std::string(1, '\0') + Field("b2.zip", 65))},
               "another head");
    // 6 bytes of header, 1 byte and the 65 byte name make 72. The delete request is the last
    // record but one at this point, hence the index two from the end.
    EXPECT_EQ(72u, m_server.Received()[m_server.Received().size() - 2].size());

    ::SendMessageW(hDlg, WM_USERDEFHEAD_PICKED, 12, 0);
    ExpectSent([&] { Click(hDlg, del.x, del.y); }, {}, "a system head is selected");
    ASSERT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(L"请在自定义头像栏中选择一个需要删除的头像！", boxes.Shown()[1].text);

    // Shrinks the own list while the dialog is open and then asks for a reload, as after a
    // finished delete.
    m_pMe->m_userDefHeadList = {"b2.zip"};
    pDlg->ReloadHeadList();
    EXPECT_EQ(1u, pDlg->HeadList().size()) << "the list follows the own heads";
}

TEST_F(UserDefHead, OkHandsTheChoiceToTheOwnerAndMarksOnlyAChange)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    CUserDefHeadDlg* pDlg = Open({"a1.zip", "b2.zip"});
    // OK without a choice still hands over the head, but no "changed" follows because it is the
    // one the dialog opened with.
    pDlg->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ((std::vector<std::string>{"system 9"}), m_owner.m_calls) << "the head it opened with";
    EXPECT_FALSE(pDlg->GetSafeHwnd()) << "OK closes";

    m_owner.m_calls.clear();
    // OK destroyed the window, so the next case needs a new dialog and an emptied call list.
    pDlg = Open({"a1.zip", "b2.zip"});
    ::SendMessageW(pDlg->GetSafeHwnd(), WM_USERDEFHEAD_PICKED, 12, 0);
    pDlg->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ((std::vector<std::string>{"system 12", "changed"}), m_owner.m_calls);

    m_owner.m_calls.clear();
    pDlg = Open({"a1.zip", "b2.zip"});
    // a1.zip has no bitmap on disk yet. OK must refuse it without calling the owner, and the
    // dialog has to stay open because the same one is used again once the file is there.
    const CPoint first = Centre(CUserDefHeadDlg::CellRect(0));
    Click(pDlg->GetSafeHwnd(), first.x, first.y);
    pDlg->SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"您选择的自定义图片本地不存在，需要下载到本地后才能选为头像！", boxes.Shown()[0].text);
    EXPECT_TRUE(pDlg->GetSafeHwnd()) << "the dialog stays";
    EXPECT_TRUE(m_owner.m_calls.empty());

    WriteHeadBitmap("a1.zip", RGB(200, 0, 0));
    pDlg->SendMessage(WM_COMMAND, IDOK, 0);
    // The owner receives the path with the .zip name, although the file that had to exist is
    // a1.bmp.
    EXPECT_EQ((std::vector<std::string>{"file " + appWideToAnsi(HeadFolder()) + "a1.zip", "changed"}), m_owner.m_calls);

    m_owner.m_calls.clear();
    // State 1 is offline. The count of boxes goes from 1 to 2, and neither the owner nor the open
    // dialog is touched.
    m_pMe->m_state = 1;
    pDlg = Open({"a1.zip"});
    pDlg->SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(L"您目前处于离线状态，请上线后再次尝试。", boxes.Shown()[1].text);
    EXPECT_TRUE(m_owner.m_calls.empty());
    EXPECT_TRUE(pDlg->GetSafeHwnd());
}

TEST_F(UserDefHead, CurrentHeadBeyondTheRowIsPreviewedFromItsFile)
{
    // Seven heads are more than the row shows, and the current one is the last, at index 6. It has
    // no cell, so the preview is the only place where its colour can appear.
    const std::vector<std::string> heads = {"h1.zip", "h2.zip", "h3.zip", "h4.zip", "h5.zip", "h6.zip", "h7.zip"};
    WriteHeadBitmap("h7.zip", RGB(0, 0, 230));
    m_pMe->m_headType = 1;
    appCopyText(m_pMe->m_userDefHead, "h7.zip");
    CUserDefHeadDlg* pDlg = Open(heads);
    EXPECT_EQ(6u, pDlg->GetSelection());
    const CPixelBuffer shot = Shot();
    const CRect rc = CUserDefHeadDlg::PreviewRect();
    CRect client;
    ::GetClientRect(pDlg->GetSafeHwnd(), &client);
    POINT origin = {0, 0};
    ::ClientToScreen(pDlg->GetSafeHwnd(), &origin);
    CRect window;
    ::GetWindowRect(pDlg->GetSafeHwnd(), &window);
    // The capture starts at the window's corner while PreviewRect counts from the client area. The
    // difference between the two origins, frame and caption, has to be added before a pixel is
    // read.
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    EXPECT_EQ(RGB(0, 0, 230), shot.Pixel(dx + rc.CenterPoint().x, dy + rc.CenterPoint().y));
}

// Names with a folder, with a drive or without the .zip ending are dropped when the list is built,
// so one of four remains and its path lies directly in the head folder.
TEST_F(UserDefHead, NamesThatAreNotBareZipNamesStayOutOfTheList)
{
    CUserDefHeadDlg* pDlg = Open({"..\\x.zip", "good.zip", "a.bmp", "c:x.zip"});
    ASSERT_EQ(1u, pDlg->HeadList().size());
    EXPECT_EQ(HeadFolder() + L"good.zip", pDlg->HeadList()[0].path);
}

TEST_F(UserDefHead, TheSettingsWindowsHeadButtonOpensItAndTakesTheChoice)
{
    CSettingDlg* pSetting = nullptr;
    // Opening the settings window sends three requests of its own; they are checked off here,
    // before the part about heads begins.
    ExpectSent([&] { pSetting = CSettingDlg::ShowSettingDlg(); }, {SentCmd(3, 7), SentCmd(3, 45), SentCmd(3, 11)},
               "opening the settings window");
    ASSERT_NE(nullptr, pSetting);
    // Connected before the button is pressed and disconnected at the end, so the bridges do not
    // carry over into another test.
    ConnectMainWindowBridges();
    pSetting->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETTING_HEAD, BN_CLICKED), 0);
    CUserDefHeadDlg* pChooser = GetHeadChooser();
    ASSERT_NE(nullptr, pChooser);
    EXPECT_EQ(pSetting->GetSafeHwnd(), ::GetWindow(pChooser->GetSafeHwnd(), GW_OWNER)) << "it goes with the settings window";
    EXPECT_FALSE(pSetting->GetDlgItem(IDC_SETTING_APPLY)->IsWindowEnabled());
    ::SendMessageW(pChooser->GetSafeHwnd(), WM_USERDEFHEAD_PICKED, 12, 0);
    pChooser->SendMessage(WM_COMMAND, IDOK, 0);
    // Compares bitmap handles, so the settings window has to show the very bitmap that
    // SystemHeadBitmap gives for head 12.
    EXPECT_EQ(SystemHeadBitmap(12), pSetting->GetHeadDisplay().GetHeadBitmap());
    EXPECT_TRUE(pSetting->GetDlgItem(IDC_SETTING_APPLY)->IsWindowEnabled()) << "a new head is a change";
    EXPECT_EQ(nullptr, GetHeadChooser()) << "OK closed it";

    pSetting->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETTING_HEAD, BN_CLICKED), 0);
    ASSERT_NE(nullptr, GetHeadChooser()) << "it opens again";
    // Windows destroys owned windows together with their owner, so the chooser goes too, and
    // GetHeadChooser must no longer return it.
    pSetting->DestroyWindow();
    EXPECT_EQ(nullptr, GetHeadChooser()) << "closing the settings window closes it";
    DisconnectMainWindowBridges();
}

TEST_F(UserDefHead, Picture)
{
    // The skin's scroll bar, as the shell gives it after logon.
    CFreeUIHelper::SetScrollBarImage(::LoadBitmapW(g_AppResources.hVeneer, MAKEINTRESOURCEW(244)));
    WriteWholeFile(m_pickerFile, PickerFixture());
    // Only a1.zip gets a file, so the picture shows one head with its bitmap and one without.
    WriteHeadBitmap("a1.zip", RGB(230, 120, 40));
    CUserDefHeadDlg* pDlg = Open({"a1.zip", "b2.zip"});
    // Moves the dialog to the screen's corner; with SWP_NOSIZE the two zeros for the size are
    // ignored. Selection and both hover positions are set next, so that the picture comes out the
    // same on each run.
    pDlg->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const CPoint first = Centre(CUserDefHeadDlg::CellRect(0));
    Click(pDlg->GetSafeHwnd(), first.x, first.y);
    ::SendMessageW(pDlg->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(Centre(CUserDefHeadDlg::CellRect(1)).x, 310));
    ::SendMessageW(pDlg->Picker().GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(90, 50));
    EXPECT_TRUE(MatchesReference(Shot(), L"UserDefHead_dialog", {8, 40}));
}
