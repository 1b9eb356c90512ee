// The face picker's tabs, preview, tip and menu, the face shortcut tip in a
// real chat input, and the custom face dialogs against a real Face.db,
// under a virtual display with the shipped face table and face library.
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/ChatBase/HTMLFormatParser.h"
#include "IM/ChatBase/WYIMSendRichEdit.h"
#include "IM/Face/AddUserDefFaceDlg.h"
#include "IM/Face/AddUserDefFaceGrpDlg.h"
#include "IM/Face/EmotionTransTip.h"
#include "IM/Face/FaceDialogs.h"
#include "IM/Face/FacePickerHosts.h"
#include "IM/Face/ModifyFaceGrpNameDlg.h"
#include "IM/Face/ModifyUserDefFaceDlg.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/Skin/AppResources.h"
#include "IM/Managers/ChatManager.h"
#include "IM/ShellServices/FileDigest.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinMenu.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/DataList/AnimationFaceHelp.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Platform/Afx/Image.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The one user of these tests. The same id goes into CMainCharacter and m_own and picks the user's
// folder under the temp root, so a picture copied for it lies where GetUserDefFacePath looks.
const uint32_t kOwnID = 5678;

// A clock that stands still: every reading gives the same value, so nothing timed through
// CTimeCounter depends on how fast a test runs.
uint32_t FixedClock()
{
    return 50000;
}

// Pictures stay on their first frame.
class CStillClock : public IGifAnimationClock {
public:
    // The wait has no timeout, so it ends with true once the stop event is signalled and no tick
    // ever elapses to bring the next frame.
    bool WaitTick(HANDLE hStop) override { return ::WaitForSingleObject(hStop, INFINITE) == WAIT_OBJECT_0; }
};

// Keeps the trailing backslash, so a file name can be appended directly: C:\x\test.exe gives
// C:\x\. With no backslash in the path, npos + 1 wraps to 0 and the result is empty.
std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// The caller owns the returned bitmap. Pixels whose x + y is a multiple of 7, such as (0, 0) and
// (3, 4), are white and the rest have the given colour, which makes diagonal stripes.
HBITMAP StripedBitmap(int cx, int cy, COLORREF cr)
{
    HDC hScreen = ::GetDC(nullptr);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would yield a
    // monochrome one.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    // The old object is kept so the bitmap can be taken out of the DC again before the DC is
    // deleted and the bitmap handed on.
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x)
            ::SetPixel(hdc, x, y, (x + y) % 7 ? cr : RGB(255, 255, 255));
    }
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hScreen);
    return hBitmap;
}

bool WritePicture(const std::wstring& path, int cx, int cy, COLORREF cr, REFGUID format)
{
    CImage image;
    // Attach hands the bitmap over to the image, which frees it when it goes out of scope, so
    // nothing is deleted here by hand.
    image.Attach(StripedBitmap(cx, cy, cr));
    return SUCCEEDED(image.Save(path.c_str(), format));
}

std::string Utf8(const std::wstring& text)
{
    return appWideToAnsi(text, CP_UTF8);
}

// Face and group names sit in the user's tables as bytes of the OEM code page. Names are converted
// this way both when they are entered and when stored bytes are compared.
std::string Oem(const wchar_t* psz)
{
    return ToCodePage(psz, CP_OEMCP, 64);
}

// Takes the place of an input pane and keeps each pick in order, so a test can check what the
// picker handed over without a chat window.
class CRecordingTarget : public IFacePickerTarget {
public:
    void InsertPickedFace(int nFace) override { m_faces.push_back(nFace); }
    void InsertPickedPicture(const std::wstring& path) override { m_pictures.push_back(path); }
    std::vector<int> m_faces;
    std::vector<std::wstring> m_pictures;
};

// An open private chat window with an input pane that owns a picker.
class CFakePrivateChat : public CPrivateChatDlg2, public IFacePickerHost {
public:
    CFakePrivateChat() : m_picker(&m_target, nullptr)
    {
        // A real visible window, placed away from the spot at 40, 40 where the tests put their
        // pickers. Both chat window getters return it.
        m_window.Attach(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 600, 20, 40, 40, nullptr, nullptr, nullptr, nullptr));
        AddFacePickerHost(this);
    }
    ~CFakePrivateChat() override
    {
        // Leaves the host list first, so nobody can reach the picker through it while its window
        // goes. The windows are destroyed in the destructor body, while m_picker and m_target are
        // still whole.
        RemoveFacePickerHost(this);
        if (m_picker.m_hWnd)
            m_picker.DestroyWindow();
        ::DestroyWindow(m_window.Detach());
    }
    CWnd* GetChatWnd() override { return &m_window; }
    bool PushMsg(const stChatMessage&) override { return true; }
    void SendGlimmerMsgToSelf() override {}
    CWnd* GetRecordView() override { return nullptr; }
    void ShowFriendInviteToEnterChannel(uint32_t, uint64_t, const std::string&) override {}
    CWnd* GetFacePickerChatWnd() override { return &m_window; }
    CShowFaceDlg* GetShowFaceDlg() override
    {
        // The window is made on the first request and reused after that. A test can therefore tell
        // from m_hWnd whether anything has asked for the picker.
        if (!m_picker.m_hWnd)
            m_picker.Create(CShowFaceDlg::IDD, nullptr);
        return &m_picker;
    }
    // Never creates the window: the object is returned even when its m_hWnd is still null, and the
    // caller has to check that.
    CShowFaceDlg* PeekShowFaceDlg() override { return &m_picker; }

    CWnd m_window;
    // Declared before m_picker, which gets its address in the constructor; it is thus built before
    // the picker and destroyed after it.
    CRecordingTarget m_target;
    CShowFaceDlg m_picker;
};

class Faces : public ::testing::Test {
protected:
    // GoogleTest runs this once per suite, and Tip and FaceDialogs inherit it, so it runs again
    // for each of them in the same process.
    static void SetUpTestSuite()
    {
        LoadAppResources();
        ::LoadLibraryW((ProgramFolder() + L"Smileset.dll").c_str());
        ::OleInitialize(nullptr);
        // The face table the program folder ships.
        SetConfigFolder(ProgramFolder());
    }

    void SetUp() override
    {
        // A failed assertion in SetUp skips the test body, so a missing face library or face table
        // is reported as such and not as dozens of wrong counts.
        ASSERT_NE(nullptr, ::GetModuleHandleW(L"Smileset.dll"));
        ASSERT_NE(nullptr, CAnimationFaceHelp::GetSingleton());
        WyGifProcesser::SetAnimationClock(&m_clock);
        // Must come before CreateUsersFolder and any other user path, so that all files of the
        // user are written under the temp folder.
        SetUserPathRoot(m_dir.Path());
        // The fixed source goes in before the counter and the time manager are made, so neither
        // can start from the real time.
        CTimeCounter::SetClockSource(FixedClock);
        CTimeCounter::NewInstance();
        CIMTimeManager::NewInstance();
        CMainCharacter::NewInstance()->m_id = kOwnID;
        CHTMLFormatParser::NewInstance();
        CreateUsersFolder();
        ::CreateDirectoryW(GetUserFolderPath(kOwnID).c_str(), nullptr);
        m_own.m_id = kOwnID;
        // The reset leaves the default group as group 0, so the first group a test adds has index
        // 1.
        m_own.ResetUserFaceGroups();
        m_own.ResetQuickFaces();
        // The face maps of a first logon: every face at its own place.
        for (uint32_t k = 0; k < FACEMAP_KIND_COUNT; ++k) {
            const stAnimationFaceGroup& group = CAnimationFaceHelp::GetSingleton()->m_groups[k];
            // ResetFaceMap is told only the kind, so the kind's base and count are entered in
            // m_own first.
            m_own.m_faceMap.range[k] = {static_cast<uint32_t>(group.base), static_cast<uint32_t>(group.num)};
            m_own.ResetFaceMap(k);
        }
        // Makes m_own the user whose faces the dialogs and the database functions work on. Tests
        // that swap in another user put this one back.
        SetHistorySession(&m_own, nullptr);
        // Wider than high on purpose: a preview that reports 30 × 20 cannot have swapped the two
        // or squared the picture.
        m_picture = m_dir.File(L"red.png");
        ASSERT_TRUE(WritePicture(m_picture, 30, 20, RGB(220, 30, 30), Gdiplus::ImageFormatPNG));
    }

    // Undoes SetUp roughly backwards. GoogleTest runs it after a failed assertion too, so each
    // step has to cope with a test that stopped early.
    void TearDown() override
    {
        CEmotionTransTip::Destroy();
        // Also called for tests that never opened the database. It has to happen before the
        // fixture's members go, since Face.db lies in m_dir's folder.
        g_faceDB.Close();
        // The session points at m_own, a member of this fixture, and must let go of it before the
        // fixture is destroyed.
        SetHistorySession(nullptr, nullptr);
        CHTMLFormatParser::RemoveInstance();
        CMainCharacter::RemoveInstance();
        CIMTimeManager::RemoveInstance();
        CTimeCounter::RemoveInstance();
        // The source is reset only after the counter that reads it is gone.
        CTimeCounter::SetClockSource(nullptr);
        SetUserPathRoot(L"");
        // m_clock dies with the fixture, so the picture code must not keep its address into the
        // next test.
        WyGifProcesser::SetAnimationClock(nullptr);
    }

    // Enters faces straight into m_own, past the dialogs, and copies a picture for each one so the
    // picker can draw it. All of them have the name 红.
    void AddOwnFaces(int nCount, uint8_t byGroup)
    {
        for (int i = 0; i < nCount; ++i) {
            // The number is the total count so far, not i, so several calls do not collide: after
            // three faces the next file is own3.png.
            const std::string name = "own" + std::to_string(m_own.GetUserFaceCount()) + ".png";
            ::CopyFileW(m_picture.c_str(), GetUserDefFacePath(appAnsiToWide(name), kOwnID).c_str(), FALSE);
            m_own.AddUserFace(name.c_str(), Oem(L"红").c_str(), byGroup);
        }
    }
    // The new group takes the next index: the first call in a test makes group 1, the second group
    // 2. A refusal fails the test but returns only from this helper.
    void AddGroup(const wchar_t* pszName) { ASSERT_EQ(FACEGROUP_OK, m_own.AddUserFaceGroup(Oem(pszName).c_str())); }

    static void Open(CShowFaceDlg& picker)
    {
        ASSERT_TRUE(picker.Create(CShowFaceDlg::IDD, nullptr));
        // The preview reads a constant tick instead of the system's, so elapsed time cannot change
        // what it shows. It is set after Create and before any hover.
        picker.m_preview.m_tick = [] { return DWORD(1000); };
    }
    // Sends what a click on the tab strip reports, the tab's index in lParam, without a mouse.
    static void ClickTab(CShowFaceDlg& picker, int nTab) { picker.SendMessage(WM_SKINTAB_CLICKED, 0, nTab); }
    // The cursor stands there too, so the hover timer keeps the hover.
    static void HoverCell(CShowFaceDlg& picker, int nCell)
    {
        // Cells are counted from 1 and FaceRect from 0, so cell 2 is FaceRect(1).
        const CPoint pt = picker.FaceRect(nCell - 1).CenterPoint();
        CPoint ptScreen = pt;
        picker.ClientToScreen(&ptScreen);
        ::SetCursorPos(ptScreen.x, ptScreen.y);
        // SendMessage returns after the picker has handled the move, so the preview and the tip
        // can be checked right away.
        picker.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    }
    // Measures with the default font, so expected widths follow the fonts of the machine instead
    // of being fixed pixel numbers.
    static int TextWidth(CWnd& wnd, const wchar_t* psz)
    {
        CClientDC dc(&wnd);
        CFont* pOld = dc.SelectObject(g_pDefaultFont);
        const int cx = dc.GetTextExtent(psz, static_cast<int>(wcslen(psz))).cx;
        dc.SelectObject(pOld);
        return cx;
    }
    // The child's whole window rectangle in client coordinates of the parent.
    static CRect ChildRect(CWnd& parent, CWnd& child)
    {
        CRect rc;
        child.GetWindowRect(&rc);
        parent.ScreenToClient(&rc);
        return rc;
    }
    // Repaints the window and its children synchronously, then lets the messages still queued run,
    // so the capture shows a settled window.
    CPixelBuffer Shot(HWND hWnd)
    {
        ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(hWnd);
    }

    // Declared first and so destroyed last: the folder outlives the clock and the user that the
    // tests set up on top of it.
    CTempDir m_dir;
    CStillClock m_clock;
    CMainCharBase m_own;
    std::wstring m_picture;
};

// -- the picker -----------------------------------------------------------------

TEST_F(Faces, TabsFollowTheGroupTableAndALostGroupShowsTheTabBeforeIt)
{
    AddGroup(L"一二三四五六七八");
    AddGroup(L"短");
    // Both faces go into group 2, which is 短; group 1 stays empty.
    AddOwnFaces(2, 2);
    CRecordingTarget target;
    CShowFaceDlg picker(&target, nullptr);
    Open(picker);
    // Three fixed tabs come first and each added group has one after them. The default group has
    // no tab of its own, since its faces follow the system faces on tab 0.
    ASSERT_EQ(5, picker.m_tabs.GetTabCount());
    // A tab is its text plus 20 pixels wide; only the eight-character group name reaches the cap
    // of 80.
    const int w0 = TextWidth(picker, L"默认") + 20, w1 = TextWidth(picker, L"Vorna") + 20, w2 = TextWidth(picker, L"特色") + 20;
    const int w4 = TextWidth(picker, L"短") + 20;
    EXPECT_EQ(CRect(0, 0, w0, 23), picker.m_tabs.GetTabRect(0));
    EXPECT_EQ(CRect(w0, 0, w0 + w1, 23), picker.m_tabs.GetTabRect(1));
    EXPECT_EQ(80, picker.m_tabs.GetTabRect(3).Width()) << "a wide group name is capped";
    EXPECT_EQ(w4, picker.m_tabs.GetTabRect(4).Width());
    // The strip lies one pixel inside the picker and is exactly as wide as its five tabs together.
    EXPECT_EQ(CRect(1, 1, 1 + w0 + w1 + w2 + 80 + w4, 24), ChildRect(picker, picker.m_tabs));
    EXPECT_EQ(L"短", std::wstring(picker.m_tabs.GetText(4)));

    ClickTab(picker, 4);
    EXPECT_EQ(CShowFaceDlg::KIND_CUSTOM, picker.m_byKind);
    // A custom tab's group is the tab's index less 2: tab 4 shows group 2, tab 3 shows group 1.
    EXPECT_EQ(2, picker.m_byGroup);
    EXPECT_EQ(2, picker.m_nCellsUsed);

    ASSERT_EQ(FACEGROUP_OK, m_own.DeleteUserFaceGroup(2));
    // Deleting the group changes only the user's table; the picker catches up when told to
    // refresh.
    picker.RefreshTabs();
    EXPECT_EQ(4, picker.m_tabs.GetTabCount());
    EXPECT_EQ(3, picker.m_tabs.m_nSelectedTab);
    EXPECT_EQ(CShowFaceDlg::KIND_CUSTOM, picker.m_byKind);
    EXPECT_EQ(1, picker.m_byGroup);
    ASSERT_EQ(FACEGROUP_OK, m_own.DeleteUserFaceGroup(1));
    // The last added group is gone and with it the last custom tab, so the selection steps back to
    // tab 2, one of the shipped kinds.
    picker.RefreshTabs();
    EXPECT_EQ(2, picker.m_tabs.m_nSelectedTab);
    EXPECT_EQ(2, picker.m_byKind) << "特色";
    EXPECT_EQ(52, picker.m_nCellsUsed);

    CShowFaceDlg next(&target, nullptr);
    Open(next);
    EXPECT_EQ(2, next.m_tabs.m_nSelectedTab) << "a new picker opens on the last tab";
    EXPECT_EQ(2, next.m_byKind);
    // The last tab is remembered beyond the life of a picker, so the first tab is chosen again to
    // keep this test from affecting the next.
    ClickTab(next, 0);
    next.DestroyWindow();
    picker.DestroyWindow();
}

TEST_F(Faces, WithoutCustomFacesThreeTabsNoButtonsAndThePageLabelAtTheRight)
{
    AddGroup(L"组");
    CRecordingTarget target;
    CShowFaceDlg custom(&target, nullptr);
    Open(custom);
    // Leaves a custom tab as the remembered one, which the next picker is not allowed to show.
    ClickTab(custom, 3);
    custom.DestroyWindow();

    CShowFaceDlg picker(&target, nullptr);
    // Set before Open, because creating the window already builds the tabs.
    picker.m_bAllowCustom = false;
    Open(picker);
    EXPECT_EQ(0, picker.m_byKind) << "the last custom tab is not shown";
    EXPECT_EQ(0, picker.m_tabs.m_nSelectedTab);
    EXPECT_TRUE(picker.m_tabs.GetTabRect(3).IsRectEmpty());
    EXPECT_EQ(L"", std::wstring(picker.m_tabs.GetText(3)));
    for (CWordButton* pButton : {&picker.m_btnManager, &picker.m_btnAdd, &picker.m_btnPrev, &picker.m_btnNext})
        EXPECT_FALSE(pButton->IsWindowVisible());
    // The label is 70 × 16 pixels, 10 from the right edge and 2 from the bottom.
    EXPECT_EQ(CRect(picker.m_nWidth - 80, picker.m_nHeight - 18, picker.m_nWidth - 10, picker.m_nHeight - 2),
              ChildRect(picker, picker.m_pageText));
    CString text;
    picker.m_pageText.GetWindowText(text);
    EXPECT_EQ(L"当前第1/1页", std::wstring(text));
    picker.DestroyWindow();
}

TEST_F(Faces, HoverShowsThePreviewOnTheFarSideAndTheNameTip)
{
    CRecordingTarget target;
    CShowFaceDlg picker(&target, nullptr);
    Open(picker);
    ClickTab(picker, 0);
    // Shown at a known place: a child window counts as visible only when its parent is, and the
    // cursor checks need real screen positions.
    picker.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    // Fifteen columns of 24 pixels and 83 more make 443.
    EXPECT_EQ(15 * 24 + 83, picker.m_nWidth) << "the shipped table's 24 × 24 faces";

    HoverCell(picker, 2);
    ASSERT_TRUE(picker.m_previewFrame.IsWindowVisible());
    CRect rcClient;
    picker.GetClientRect(&rcClient);
    // The preview is 80 × 80 and ends 3 pixels from the right edge of the client area.
    EXPECT_EQ(CRect(rcClient.Width() - 83, 27, rcClient.Width() - 3, 107), ChildRect(picker, picker.m_previewFrame))
        << "a face of the left columns previews at the right";
    EXPECT_EQ(CSize(24, 24), picker.m_preview.m_sizePicture);
    EXPECT_EQ(L"呲牙", picker.FaceTipText());
    EXPECT_TRUE(picker.m_tip.IsWindowVisible());
    const CRect rcFace = picker.FaceRect(1);
    // The tip starts 10 pixels to the right of the face's centre and is 10 pixels wider than its
    // text.
    EXPECT_EQ(rcFace.CenterPoint().x + 10, ChildRect(picker, picker.m_tip).left);
    EXPECT_EQ(TextWidth(picker, L"呲牙") + 10, ChildRect(picker, picker.m_tip).Width());

    // The fourteenth of fifteen columns lies where the preview stood for cell 2, so the frame must
    // change sides to leave the face uncovered.
    HoverCell(picker, 14);
    EXPECT_EQ(4, ChildRect(picker, picker.m_previewFrame).left) << "a face of the right columns previews at the left";
    EXPECT_EQ(L"流汗", picker.FaceTipText());
    EXPECT_TRUE(MatchesReference(Shot(picker.m_hWnd), L"FacePicker_default_hover", {24, 40}));

    // A move to a point that belongs to no face ends the hover at once, without waiting for the
    // timer.
    picker.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_FALSE(picker.m_previewFrame.IsWindowVisible());
    EXPECT_FALSE(picker.m_tip.IsWindowVisible());

    // With fifteen cells to a row, cell 20 is the fifth of the second row.
    HoverCell(picker, 20);
    ASSERT_TRUE(picker.m_bHover);
    ::SetCursorPos(1000, 700);
    // The timer message is sent by hand, so the test need not wait. The picker gets no mouse move
    // for a cursor outside it and has to look up the position itself.
    picker.SendMessage(WM_TIMER, CShowFaceDlg::TIMER_HOVER);
    EXPECT_FALSE(picker.m_bHover) << "the cursor left the window";
    EXPECT_FALSE(picker.m_previewFrame.IsWindowVisible());
    picker.DestroyWindow();
}

// Tabs and word buttons are child windows: the grid hears nothing of a
// cursor that went onto them, so another tab or page ends the hover and the
// next move over the same cell previews the face now there.
TEST_F(Faces, AnotherTabEndsTheHoverAndTheSameCellThenPreviewsItsOwnFace)
{
    CRecordingTarget target;
    CShowFaceDlg picker(&target, nullptr);
    Open(picker);
    ClickTab(picker, 1);
    picker.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    HoverCell(picker, 20);
    ASSERT_TRUE(picker.m_previewFrame.IsWindowVisible());

    // The cursor on the tab strip: the timer ends the hover.
    CPoint ptTabs(30, 10);
    // The point 30, 10 lies on the tab strip, which covers heights 1 to 24. It is still inside the
    // picker's window, so leaving the window is not what ends this hover.
    picker.ClientToScreen(&ptTabs);
    ::SetCursorPos(ptTabs.x, ptTabs.y);
    picker.SendMessage(WM_TIMER, CShowFaceDlg::TIMER_HOVER);
    EXPECT_FALSE(picker.m_bHover);
    EXPECT_FALSE(picker.m_previewFrame.IsWindowVisible());

    HoverCell(picker, 20);
    ASSERT_TRUE(picker.m_previewFrame.IsWindowVisible());
    // Only the tab changes: no mouse move and no timer message is sent, so the click alone has to
    // take the preview and tip down.
    ClickTab(picker, 2);
    EXPECT_FALSE(picker.m_previewFrame.IsWindowVisible()) << "the tab's faces are others";
    EXPECT_FALSE(picker.m_tip.IsWindowVisible());
    HoverCell(picker, 20);
    ASSERT_TRUE(picker.m_previewFrame.IsWindowVisible());
    // Face 219 of the third family: orange, where the second family's are blue.
    const CPixelBuffer shot = Shot(picker.m_previewFrame.m_hWnd);
    // Red is in the bits from 16 up and blue in the lowest eight. A lead of more than 60 allows
    // for slight colour differences, while a blue face still fails.
    const uint32_t px = shot.At(40, 32);
    EXPECT_GT(int(px >> 16), int(px & 0xFF) + 60) << "the third tab's face, not the second's";
    picker.DestroyWindow();
}

TEST_F(Faces, ACustomTabOnTheScreenAndItsOwnFacePicturesInserted)
{
    AddGroup(L"收藏");
    AddOwnFaces(3, 1);
    CRecordingTarget target;
    CShowFaceDlg picker(&target, nullptr);
    Open(picker);
    // Tab 3 is group 1, the one the three faces were put in.
    ClickTab(picker, 3);
    picker.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    EXPECT_TRUE(MatchesReference(Shot(picker.m_hWnd), L"FacePicker_custom", {24, 40}));
    // The second cell is own1.png. That the picture inserted below is the same file shows that the
    // hover and the click resolve a cell alike.
    HoverCell(picker, 2);
    EXPECT_EQ(L"红", picker.FaceTipText());
    EXPECT_EQ(CSize(30, 20), picker.m_preview.m_sizePicture);
    const CPoint pt = picker.FaceRect(1).CenterPoint();
    // The release of the button alone makes the pick; the test sends no press before it.
    picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    ASSERT_EQ(1u, target.m_pictures.size());
    EXPECT_EQ(GetUserDefFacePath(L"own1.png", kOwnID), target.m_pictures[0]);
    EXPECT_FALSE(picker.IsWindowVisible());
    picker.DestroyWindow();
}

// Each entry of a menu's first pop-up (and of its sub-menus): id and
// whether it is greyed.
void CollectEntries(CMenu* pMenu, std::vector<std::pair<UINT, bool>>& out)
{
    // A null menu adds nothing. Entries of a sub-menu are put in place of the item that opens it,
    // so the result is one flat list in display order.
    for (int i = 0; pMenu && i < static_cast<int>(pMenu->GetMenuItemCount()); ++i) {
        if (CMenu* pSub = pMenu->GetSubMenu(i)) {
            CollectEntries(pSub, out);
            continue;
        }
        const UINT nID = pMenu->GetMenuItemID(i);
        // A separator has id 0 and is always listed as not greyed, so expectations can write it as
        // {0, false} whatever state the menu reports.
        out.emplace_back(nID, nID && (pMenu->GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) != 0);
    }
}

// Builds the menu without popping it up, which would wait for a choice. The mouse move tells the
// picker which face is meant, and a WM_COMMAND sent afterwards acts on that same face.
std::vector<std::pair<UINT, bool>> MenuOver(CShowFaceDlg& picker, int nCell)
{
    const CPoint pt = picker.FaceRect(nCell - 1).CenterPoint();
    picker.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    CSkinMenu menu;
    picker.BuildFaceMenu(menu);
    std::vector<std::pair<UINT, bool>> entries;
    CollectEntries(menu.GetSubMenu(0), entries);
    return entries;
}

TEST_F(Faces, TheMenuGreysWhatASystemFaceCannotDoAndMovesAndDeletesOwnFaces)
{
    // The 95 system faces of tab 0 come first, so the own faces are cells 96 and 97.
    AddOwnFaces(2, 0);
    CRecordingTarget target;
    CShowFaceDlg picker(&target, nullptr);
    Open(picker);
    ClickTab(picker, 0);
    typedef std::vector<std::pair<UINT, bool>> Entries;
    // With only the default group there is nowhere to move a face, so the move menu holds the
    // single entry 无, greyed for system and own faces alike.
    EXPECT_EQ((Entries{{33404, true}, {33405, true}, {0, false}, {2424, true}}), MenuOver(picker, 3))
        << "a system face, one group: 无 greyed";
    EXPECT_EQ((Entries{{33404, false}, {33405, false}, {0, false}, {2424, true}}), MenuOver(picker, 96));

    AddGroup(L"甲");
    AddGroup(L"乙");
    // The entry for a group is ID_MOVE_FACE plus the group's index. Groups 1 and 2 are offered and
    // group 0, where the face already is, is left out.
    EXPECT_EQ((Entries{{33404, false}, {33405, false}, {0, false}, {2425, false}, {2426, false}}), MenuOver(picker, 96))
        << "every group but the one shown";

    // A hot key for own1.png, the face at index 1. Once own0.png is deleted own1.png moves to
    // index 0, and the key's value has to go from 1 to 0 with it.
    m_own.m_quickFace[0] = {QUICKFACE_OWN, 1, 'A', 1};
    MenuOver(picker, 97);
    picker.SendMessage(WM_COMMAND, CShowFaceDlg::ID_MOVE_FACE + 1);
    EXPECT_EQ(1, m_own.m_userFace.faces[1].group);
    // The moved face leaves tab 0, whose cells drop from 97 to 96.
    EXPECT_EQ(96, picker.m_nCellsUsed);
    // Cell 96 is now the only own face on this tab, own0.png; deleting it leaves the 95 system
    // faces.
    MenuOver(picker, 96);
    picker.SendMessage(WM_COMMAND, CShowFaceDlg::ID_DELETE_FACE);
    ASSERT_EQ(1u, m_own.GetUserFaceCount());
    EXPECT_STREQ("own1.png", m_own.GetUserFaceName(0));
    EXPECT_EQ(0u, m_own.m_quickFace[0].value) << "the hot key follows its face";
    EXPECT_EQ(95, picker.m_nCellsUsed);
    picker.DestroyWindow();
}

// -- the shortcut tip -------------------------------------------------------------

class Tip : public Faces {
protected:
    void SetUp() override
    {
        Faces::SetUp();
        // The skin's scroll bar, as the shell sets it after logon; the
        // cursor away from the tip.
        if (!CFreeUIHelper::s_ScrollBar.hCopy)
            CFreeUIHelper::SetScrollBarImage(::LoadBitmapW(g_AppResources.hVeneer, MAKEINTRESOURCEW(244)));
        ::SetCursorPos(1000, 700);
        // The parent and the edit box are real windows, since the tip opens from a character typed
        // into the box.
        m_hParent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 40, 40, 320, 140, nullptr, nullptr, nullptr, nullptr);
        m_edit = std::make_unique<CWYIMSendRichEdit>();
        ASSERT_TRUE(m_edit->Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 140), CWnd::FromHandle(m_hParent), 1001));
        m_edit->Init(m_hParent);
        PumpPending();
    }
    void TearDown() override
    {
        // The tip puts its text into the edit box, so it goes before the box does. Faces::TearDown
        // calls Destroy again, which then finds no tip.
        CEmotionTransTip::Destroy();
        m_edit.reset();
        ::DestroyWindow(m_hParent);
        Faces::TearDown();
    }
    // The box's whole content in its encoded form, without the text header. A face appears as its
    // number in 【/n】 and plain text as it was typed.
    std::wstring Body()
    {
        std::wstring text;
        m_edit->GetEncodeUBB(text, 0, -1);
        return GetChatTextBody(text);
    }
    // "/" typed into the box, then the characters into the tip.
    CEmotionTransTip& Type(const std::wstring& after)
    {
        // The slash goes to the edit box, which opens the tip; all later characters go to the tip
        // itself, as the one that handles typing while it is open.
        m_edit->SendMessage(WM_CHAR, L'/', 0);
        CEmotionTransTip& tip = CEmotionTransTip::Get();
        for (wchar_t ch : after)
            tip.SendMessage(WM_CHAR, ch, 0);
        return tip;
    }
    // The shortcuts of the rows still matching, in display order, so that one comparison checks
    // both the filter and the order.
    static std::vector<std::string> Shortcuts(const CEmotionTransTip& tip)
    {
        std::vector<std::string> out;
        for (const stEmotionTipItem* pRow : tip.m_matches)
            out.push_back(pRow->shortcut);
        return out;
    }

    HWND m_hParent = nullptr;
    std::unique_ptr<CWYIMSendRichEdit> m_edit;
};

TEST_F(Tip, TypedCharactersNarrowTheRowsAndAUniqueFullShortcutIsChosenAtOnce)
{
    CEmotionTransTip& tip = Type(L"");
    ASSERT_TRUE(tip.IsWindowVisible());
    // All three kinds are listed, 95, 58 and 52 faces, and before anything is typed every row
    // matches.
    EXPECT_EQ(205u, tip.m_rows.size());
    EXPECT_EQ(205u, tip.m_matches.size());
    // Rows 0 to 94 are kind 0, so row 95 is the first of kind 1, with face id 101.
    EXPECT_EQ(1101, 1000 + tip.m_rows[95]->faceid) << "kind 1 starts at its base";
    tip.SendMessage(WM_CHAR, L'w', 0);
    EXPECT_EQ((std::vector<std::string>{"/wx", "/wx2", "/wx3", "/wx4", "/wx5", "/wx6"}), Shortcuts(tip));
    CRect rc;
    tip.GetWindowRect(&rc);
    // Five rows of 28 pixels make the height of 140; the sixth match needs the scroll bar.
    EXPECT_EQ(CSize(100, 140), rc.Size()) << "five rows show";
    EXPECT_TRUE(tip.m_vBar.m_bVisible);
    // The first row is the current one at the start, so four steps reach the fifth, the last that
    // fits without scrolling.
    for (int i = 0; i < 4; ++i)
        tip.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(0, tip.m_nOffset);
    tip.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    // Six rows take 168 pixels, 28 more than the 140 shown, so this is also the end of the scroll
    // range.
    EXPECT_EQ(28, tip.m_nOffset) << "Down on the fifth row scrolls one row";
    EXPECT_EQ("/wx6", tip.m_pCurrent->shortcut);
    EXPECT_TRUE(MatchesReference(Shot(tip.m_hWnd), L"FaceShortcutTip_scrolled", {24, 40}));
    // With the w from before, these two make /wx6, which a single row has, so the face goes in
    // without Enter.
    tip.SendMessage(WM_CHAR, L'x', 0);
    tip.SendMessage(WM_CHAR, L'6', 0);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(L"【/80】", Body()) << "the typed shortcut became the face";
    EXPECT_EQ("", tip.m_typed);
}

TEST_F(Tip, DigitsWithinAndBeyondTheRowsSlashAndBackspace)
{
    // The typed characters follow the slash that Type sends, and the keys come after them. For w3,
    // the w leaves six rows and the 3 takes the third, /wx3, which is face 32. Backspace, a second
    // slash and letters that match nothing close the tip and leave plain text in the box.
    struct Case {
        std::wstring typed;
        std::vector<UINT> keys;
        std::wstring body;
        bool bOpen;
    } const cases[] = {
        {L"w3", {}, L"【/32】", false},
        {L"tdk", {VK_DOWN, VK_DOWN}, L"", true},  // then "3" below
        {L"/", {}, L"//", false},
        {L"dk", {VK_BACK}, L"/dk", false},
        {L"dk", {VK_RETURN}, L"【/8】", false},
        {L"q", {VK_DOWN, VK_SPACE}, L"【/31】", false},
        {L"zz", {}, L"/zz", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(appWideToAnsi(c.typed));
        // All cases share one edit box, so it is emptied first; otherwise Body would include the
        // text of the case before.
        m_edit->SetSel(0, -1);
        m_edit->ReplaceSel(L"");
        CEmotionTransTip& tip = Type(c.typed);
        for (UINT key : c.keys)
            tip.SendMessage(WM_KEYDOWN, key, 0);
        // This case sends one more character after its keys, so it has its own checks and skips
        // the comparison with body and bOpen below.
        if (c.typed == L"tdk") {
            ASSERT_EQ(4u, tip.m_matches.size());
            tip.SendMessage(WM_CHAR, L'3', 0);
            EXPECT_EQ(L"【/232】", Body()) << "3 beyond the rows is typed, and /tdk3 is the one shortcut left";
            EXPECT_FALSE(tip.IsWindowVisible());
            continue;
        }
        EXPECT_EQ(c.body, Body());
        EXPECT_EQ(c.bOpen, tip.IsWindowVisible() != FALSE);
    }
}

TEST_F(Tip, AShortFaceTableBuildsOnlyTheRowsItHolds)
{
    CAnimationFaceHelp* pTable = CAnimationFaceHelp::GetSingleton();
    // The table is shared by the whole process, so it is copied before it is cut short and put
    // back at the end. The checks in between are EXPECT, not ASSERT, so a failure cannot skip the
    // restoring.
    const std::vector<stAnimationFaceText> kept = pTable->m_entries;
    pTable->m_entries.resize(300);
    CEmotionTransTip::Get().InitEmotionTransTips();
    // The 95 faces of kind 0 and the first 55 of kind 1 make 150.
    EXPECT_EQ(150u, CEmotionTransTip::Get().m_rows.size());
    EXPECT_EQ("/vtp4", CEmotionTransTip::Get().m_rows.back()->shortcut) << "kind 1's 55th face";
    pTable->m_entries = kept;
}

// -- the custom face dialogs ------------------------------------------------------------

class FaceDialogs : public Faces {
protected:
    void SetUp() override
    {
        Faces::SetUp();
        // Each test's Face.db is new.
        CCheckedTables::Forget();
        // Opened after the base SetUp, which sets the session and the user. The path is passed as
        // UTF-8.
        ASSERT_TRUE(g_faceDB.Open(Utf8(m_dir.File(L"Face.db")).c_str()));
        CChatManager::NewInstance();
    }
    void TearDown() override
    {
        // The manager goes before the base removes the session and the time services it was made
        // under.
        delete CChatManager::GetSingleton();
        Faces::TearDown();
    }
    // A chat window's add dialog for the picture, its name typed; OK.
    int AddFace(const std::wstring& path, const wchar_t* pszName, CMessageBoxAnswerer* pAnswers = nullptr)
    {
        // Created modeless instead of run modally, so the test keeps control: it can fill the
        // fields, press OK and still look at the dialog afterwards.
        CAddUserDefFaceDlg dialog(nullptr, path, CAddUserDefFaceDlg::MODE_CHAT);
        EXPECT_TRUE(dialog.Create(IDD_ADD_USERDEF_FACE_ID, nullptr));
        dialog.ShowWindow(SW_SHOWNA);
        dialog.m_edtName.SetWindowText(pszName);
        dialog.m_cmbGroup.SetCurSel(m_nGroup);
        std::unique_ptr<CMessageBoxAnswerer> own;
        // Without an answerer from the caller a local one is used, so a message box can never hold
        // up the test. A caller that passes its own can read the messages afterwards.
        if (!pAnswers)
            own = std::make_unique<CMessageBoxAnswerer>();
        (pAnswers ? pAnswers : own.get())->Always(IDOK);
        dialog.OnOK();
        // Visibility and result are read before DestroyWindow. After a refusal the dialog is still
        // open, which is what m_bStayed records.
        m_bStayed = dialog.IsWindowVisible() != FALSE;
        const int nResult = dialog.GetResult();
        dialog.DestroyWindow();
        return nResult;
    }
    // Logout and the next logon: a fresh own user reads the file.
    void Reopen(CMainCharBase& fresh)
    {
        // Forces pending changes into the file before it is closed, whether or not a commit is
        // due.
        g_faceDB.CommitIfDue(true);
        g_faceDB.Close();
        // The loaded faces go to the session's user, so fresh is set before the load and m_own is
        // left as it was. The caller must set the session back before fresh goes out of scope.
        SetHistorySession(&fresh, nullptr);
        ASSERT_TRUE(g_faceDB.Open(Utf8(m_dir.File(L"Face.db")).c_str()));
        LoadFaceInfoFromLocalDB();
    }

    enum { IDD_ADD_USERDEF_FACE_ID = 296 };
    int m_nGroup = 0;
    bool m_bStayed = false;
};

TEST_F(FaceDialogs, APictureIsStoredUnderItsDigestOnceAndReadBackFromFaceDb)
{
    CFakePrivateChat chat;
    CChatManager::GetSingleton()->AddPrivateChatDlg(77, &chat);
    {
        CAddUserDefFaceGrpDlg group(nullptr);
        ASSERT_TRUE(group.Create(297, nullptr));
        group.m_edtName.SetWindowText(L"收藏");
        group.OnOK();
        group.DestroyWindow();
    }
    ASSERT_EQ(2u, m_own.GetUserFaceGroupCount());
    // The new group's position in the group box, where the default group is 0.
    m_nGroup = 1;
    EXPECT_EQ(CAddUserDefFaceDlg::RESULT_ADDED, AddFace(m_picture, L"红脸"));
    char digest[33] = {};
    ASSERT_TRUE(GetFileMD5(appWideToAnsi(m_picture).c_str(), digest));
    // The stored name is the content's MD5 as 32 characters plus the extension, so it does not
    // depend on what the file was called.
    const std::wstring stored = appAnsiToWide(digest) + L".png";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(GetUserDefFacePath(stored, kOwnID).c_str()));
    ASSERT_EQ(1u, m_own.GetUserFaceCount());
    EXPECT_EQ(appWideToAnsi(stored), m_own.GetUserFaceName(0));
    // The test itself never asks for the picker; adding the face from the chat's dialog has to
    // reach it through the host list.
    ASSERT_TRUE(chat.m_picker.m_hWnd) << "the chat window's picker was made";
    EXPECT_EQ(1, chat.m_picker.m_byGroup);
    EXPECT_EQ(1, chat.m_picker.m_nCellsUsed);

    // The same content under another name, with the extension in capitals, gives the same digest
    // and so the same stored name.
    const std::wstring renamed = m_dir.File(L"again.PNG");
    ASSERT_TRUE(::CopyFileW(m_picture.c_str(), renamed.c_str(), FALSE));
    EXPECT_EQ(CAddUserDefFaceDlg::RESULT_EXISTS, AddFace(renamed, L""));
    const std::wstring other = m_dir.File(L"again.gif");
    // With .gif the stored name would differ from the .png one, so the check for a duplicate has
    // to go by the digest alone.
    ASSERT_TRUE(::CopyFileW(m_picture.c_str(), other.c_str(), FALSE));
    EXPECT_EQ(CAddUserDefFaceDlg::RESULT_EXISTS, AddFace(other, L"")) << "another extension, the same content";
    EXPECT_EQ(1u, m_own.GetUserFaceCount());

    CMainCharBase fresh;
    fresh.m_id = kOwnID;
    Reopen(fresh);
    ASSERT_EQ(1u, fresh.GetUserFaceCount());
    EXPECT_EQ(appWideToAnsi(stored), fresh.GetUserFaceName(0));
    EXPECT_EQ(1, fresh.m_userFace.faces[0].group);
    // The length is limited to 7 bytes, so the comparison does not run past the field if it has no
    // terminator.
    EXPECT_EQ(Oem(L"红脸"), std::string(fresh.m_userFace.faces[0].szShortcut, strnlen(fresh.m_userFace.faces[0].szShortcut, 7)));
    ASSERT_EQ(2u, fresh.GetUserFaceGroupCount());
    EXPECT_STREQ(Oem(L"收藏").c_str(), fresh.m_userFaceGroup.groups[1].szName);
    SetHistorySession(&m_own, nullptr);
    CChatManager::GetSingleton()->RemovePrivateChatDlg(77);
}

TEST_F(FaceDialogs, RefusalsKeepTheDialogOpenAndAddNothing)
{
    struct Case {
        const char* what;
        std::wstring path;
        const wchar_t* name;
        std::wstring message;
    };
    // One file has a picture's extension but no picture inside, the other a real picture under an
    // extension that is not allowed. Both must be refused, with the same message.
    const std::wstring noPicture = m_dir.File(L"text.png");
    WriteWholeFile(noPicture, "not a picture");
    const std::wstring exe = m_dir.File(L"face.exe");
    ::CopyFileW(m_picture.c_str(), exe.c_str(), FALSE);
    const Case cases[] = {
        {"no path", L"", L"", L"您还没有选择要添加的表情文件！"},
        {"gone", m_dir.File(L"gone.png"), L"", L"您选择的表情文件不存在！"},
        {"four characters", m_picture, L"一二三四", L"表情名字不能超过3个字！"},
        {"no picture", noPicture, L"", L"错误的表情文件，添加表情失败！"},
        {"no picture type", exe, L"", L"错误的表情文件，添加表情失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new answerer for each case, so the count of one box covers this case only.
        CMessageBoxAnswerer answers;
        EXPECT_EQ(CAddUserDefFaceDlg::RESULT_CANCELLED, AddFace(c.path, c.name, &answers));
        ASSERT_EQ(1u, answers.Shown().size());
        EXPECT_EQ(c.message, answers.Shown()[0].text);
        EXPECT_EQ(L"Vorna提示", answers.Shown()[0].caption);
        EXPECT_TRUE(m_bStayed);
    }

    // A folder where the copy should go: the copy fails and nothing is entered.
    char digest[33] = {};
    ASSERT_TRUE(GetFileMD5(appWideToAnsi(m_picture).c_str(), digest));
    // A directory with the very name the copy would get makes the copy fail after all the earlier
    // checks have passed.
    ASSERT_TRUE(::CreateDirectoryW(GetUserDefFacePath(appAnsiToWide(digest) + L".png", kOwnID).c_str(), nullptr));
    {
        CMessageBoxAnswerer answers;
        AddFace(m_picture, L"", &answers);
        ASSERT_EQ(1u, answers.Shown().size());
        EXPECT_EQ(L"发生未知错误，添加表情失败！", answers.Shown()[0].text);
        EXPECT_TRUE(m_bStayed);
    }
    EXPECT_EQ(0u, m_own.GetUserFaceCount());

    // Fills the table directly, without files, up to its limit.
    for (int i = 0; i < USERFACE_MAX; ++i)
        m_own.AddUserFace(("f" + std::to_string(i) + ".gif").c_str(), "", 0);
    // A picture whose digest is not in the table, so the full table and not the check for
    // duplicates decides the result.
    const std::wstring gif = m_dir.File(L"new.gif");
    ASSERT_TRUE(WritePicture(gif, 8, 8, RGB(0, 0, 200), Gdiplus::ImageFormatGIF));
    EXPECT_EQ(CAddUserDefFaceDlg::RESULT_FULL, AddFace(gif, L"")) << "the 841st";
    EXPECT_EQ(840u, m_own.GetUserFaceCount());
}

TEST_F(FaceDialogs, TheStoredNameTakesOnlyAPictureExtensionOfTheFileName)
{
    // The d stands for the digest. Only the extension after the last dot of the file name counts,
    // in lower case: a dot in a folder's name gives nothing, and face.png.exe ends in exe and is
    // refused.
    struct Case {
        std::wstring path;
        std::wstring name;
    } const cases[] = {
        {L"C:\\a\\face.PNG", L"d.png"},       {L"C:\\a\\face.jpeg", L"d.jpeg"}, {L"C:\\a\\b.c\\face", L""},
        {L"C:\\a\\face.png.exe", L""},        {L"C:\\a.gif\\face", L""},        {L"face.Bmp", L"d.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, UserFaceFileName(c.path, "d")) << appWideToAnsi(c.path);

    // The limit is 16 bytes, with two for a Chinese character: eight make 16 and fit, nine make 18
    // and do not, and seven with one letter make 15.
    struct Name {
        std::wstring name;
        bool bFits;
    } const names[] = {{L"一二三四五六七八", true}, {L"一二三四五六七八九", false}, {L"abcdefghijklmnop", true}, {L"abcdefghijklmnopq", false}, {L"一二三四五六七a", true}};
    for (const Name& n : names)
        EXPECT_EQ(n.bFits, GroupNameFits(n.name)) << appWideToAnsi(n.name);
}

TEST_F(FaceDialogs, GroupsAreAddedOnceUpToSixAndTheDefaultGroupKeepsItsName)
{
    CFakePrivateChat chat;
    CChatManager::GetSingleton()->AddPrivateChatDlg(77, &chat);
    // The picker exists before the first group is added, so the test sees an open picker being
    // refreshed and not a new one built from the final table.
    chat.GetShowFaceDlg();
    // Runs the add dialog once with the given name. It returns the name of the added group, empty
    // after a refusal, and replaces the boxes in pShown with those of this run.
    auto addGroup = [&](const wchar_t* pszName, std::vector<stShownBox>* pShown) {
        CAddUserDefFaceGrpDlg dialog(nullptr);
        EXPECT_TRUE(dialog.Create(297, nullptr));
        dialog.m_edtName.SetWindowText(pszName);
        CMessageBoxAnswerer answers;
        answers.Always(IDOK);
        dialog.OnOK();
        *pShown = answers.Shown();
        const std::wstring added = dialog.GetGroupName();
        dialog.DestroyWindow();
        return added;
    };
    std::vector<stShownBox> shown;
    EXPECT_EQ(L"表情一", addGroup(L"表情一", &shown));
    EXPECT_TRUE(shown.empty());
    // Three fixed tabs and the new group's make four, so the new tab has index 3.
    EXPECT_EQ(3, chat.m_picker.m_tabs.GetTabCount() - 1) << "the picker rebuilt its tabs";
    EXPECT_EQ(L"", addGroup(L"表情一", &shown));
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(L"自定义表情分组名称重复，添加失败！", shown[0].text);
    EXPECT_EQ(L"", addGroup(L"", &shown));
    EXPECT_EQ(L"添加的分组名不能为空!", shown[0].text);
    // With the default group and 表情一 these four bring the count to six, the limit.
    for (const wchar_t* pszName : {L"二", L"三", L"四", L"五"})
        addGroup(pszName, &shown);
    EXPECT_EQ(6u, m_own.GetUserFaceGroupCount());
    EXPECT_EQ(L"", addGroup(L"七", &shown)) << "a seventh group";
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(L"自定义表情分组个数已经达到上限，添加失败！", shown[0].text);

    // Group 0 is the default group, whose rename must be refused with the dialog left open; group
    // 2 is 二, whose rename must reach both the table and the picker's tab.
    for (uint8_t byGroup : {uint8_t(0), uint8_t(2)}) {
        CModifyFaceGrpNameDlg rename(nullptr, byGroup);
        ASSERT_TRUE(rename.Create(363, nullptr));
        rename.ShowWindow(SW_SHOWNA);
        rename.m_edtNewName.SetWindowText(L"新名");
        CMessageBoxAnswerer answers;
        answers.Always(IDOK);
        rename.SendMessage(WM_COMMAND, 1058);
        if (byGroup == 0) {
            ASSERT_EQ(1u, answers.Shown().size());
            EXPECT_EQ(L"自定义表情的默认分组不允许修改！", answers.Shown()[0].text);
            EXPECT_TRUE(rename.IsWindowVisible());
        } else {
            EXPECT_TRUE(answers.Shown().empty());
            EXPECT_STREQ(Oem(L"新名").c_str(), m_own.m_userFaceGroup.groups[2].szName);
            // Group 2 stands on tab 4, after the three fixed tabs and group 1.
            EXPECT_EQ(L"新名", std::wstring(chat.m_picker.m_tabs.GetText(4)));
        }
        rename.DestroyWindow();
    }
    CChatManager::GetSingleton()->RemovePrivateChatDlg(77);
}

TEST_F(FaceDialogs, EditingAFaceKeepsThreeCharactersAndMovesItToAnotherGroup)
{
    AddGroup(L"收藏");
    // The group is saved before the face is added, so the face is not part of this save.
    SaveFaceInfoToLocalDB(2);
    AddOwnFaces(1, 0);
    CModifyUserDefFaceDlg dialog(nullptr, 0);
    ASSERT_TRUE(dialog.Create(298, nullptr));
    CString name;
    dialog.m_edtName.GetWindowText(name);
    EXPECT_EQ(L"红", std::wstring(name));
    // The name is cleared and then sent character by character, because the limit under test
    // applies to typing.
    dialog.m_edtName.SetWindowText(L"");
    for (wchar_t ch : std::wstring(L"大红脸谱"))
        dialog.m_edtName.SendMessage(WM_CHAR, ch, 0);
    dialog.m_edtName.GetWindowText(name);
    EXPECT_EQ(L"大红脸", std::wstring(name)) << "a fourth character cannot be typed";
    EXPECT_EQ(CSize(30, 20), dialog.m_preview.m_sizePicture);
    // Choosing the second entry moves the face from the default group to 收藏.
    dialog.m_cmbGroup.SetCurSel(1);
    dialog.OnOK();
    dialog.DestroyWindow();
    EXPECT_EQ(1, m_own.m_userFace.faces[0].group);

    CMainCharBase fresh;
    fresh.m_id = kOwnID;
    // Reads the file into a user that knows nothing of m_own, so the new name and group can only
    // come from what was saved.
    Reopen(fresh);
    ASSERT_EQ(1u, fresh.GetUserFaceCount());
    EXPECT_EQ(1, fresh.m_userFace.faces[0].group);
    EXPECT_EQ(Oem(L"大红脸"), std::string(fresh.m_userFace.faces[0].szShortcut, strnlen(fresh.m_userFace.faces[0].szShortcut, 7)));
    // The session must not keep the address of fresh, which ends with this test body, before
    // TearDown runs.
    SetHistorySession(&m_own, nullptr);
}

} // namespace
