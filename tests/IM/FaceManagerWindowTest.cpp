// The face manager, its face grid and face import and export, against a
// real Face.db, the shipped face table and the built face library, under a
// virtual display; and the picker's way into the manager and its move of a
// face to another group.
#include "IM/Face/FaceDialogs.h"
#include "IM/Face/FaceLibrary.h"
#include "IM/Face/FacePickerHosts.h"
#include "IM/Face/InportOrExportFaceDlg.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/Face/ShowFaceMgrDlg.h"
#include "IM/Managers/ChatManager.h"
#include "IM/ShellServices/FileDigest.h"
#include "IM/Skin/AppResources.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinMenu.h"
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/DataList/AnimationFaceHelp.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Platform/Afx/Image.h"
#include "WySystem/StringConv.h"

#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/MissingGlyphs.h"
#include "Support/Window/ReferenceImage.h"
#include "Support/PixelBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the real manager window by messages and checks the outcome in memory, on disk and on the
// screen. The fixture makes one own user the current history session, opens a new Face.db in a
// temporary folder and hands out helpers for faces, groups, clicks and drags. A test usually
// prepares the user's tables, opens the manager, acts on its grid or commands, and then lets
// Reopen load the file into a second user, so that stored state is told apart from state in
// memory. Import and export run on a worker and finish while messages are pumped.
const uint32_t kOwnID = 4321;

// Keeps the trailing backslash by cutting one character past the last one, so callers append a
// file name directly.
std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// A picture whose pixels depend on the seed, so each seed gives other bytes.
bool WritePicture(const std::wstring& path, int nSeed, REFGUID format)
{
    HDC hScreen = ::GetDC(nullptr);
    // Made from the screen's context, because a bitmap compatible with a new memory context would
    // be monochrome and lose the seed's colour.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 20, 20);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    // The seed shifts the white diagonals and changes the red part of the other pixels: seed 1
    // gives red 40, seed 7 gives 280 % 255 = 25. Different bytes matter because import tells
    // pictures apart by digest.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            ::SetPixel(hdc, x, y, (x + y + nSeed) % 5 ? RGB(40 * nSeed % 255, 120, 200) : RGB(255, 255, 255));
    }
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hScreen);
    CImage image;
    // The bitmap has left the device context by now, and from here the image owns it, so it is not
    // deleted by hand.
    image.Attach(hBitmap);
    return SUCCEEDED(image.Save(path.c_str(), format));
}

std::string Utf8(const std::wstring& text)
{
    return appWideToAnsi(text, CP_UTF8);
}

std::string Oem(const wchar_t* psz)
{
    return ToCodePage(psz, CP_OEMCP, 64);
}

// The digest comes back as 32 characters and a terminator, ready to serve as the stem of a file
// name. The check is an EXPECT because a fatal assertion cannot be used in a function that returns
// a value.
std::string Md5Of(const std::wstring& path)
{
    char digest[33] = {};
    EXPECT_TRUE(GetFileMD5(appWideToAnsi(path).c_str(), digest));
    return digest;
}

// Keeps the order in which the boxes were shown, so comparing with a one-element vector also
// proves that no second box came up.
std::vector<std::wstring> Texts(const CMessageBoxAnswerer& answers)
{
    std::vector<std::wstring> texts;
    for (const stShownBox& box : answers.Shown())
        texts.push_back(box.text);
    return texts;
}

// An open private chat window with an input pane that owns a picker.
class CFakePrivateChat : public CPrivateChatDlg2, public IFacePickerHost {
public:
    CFakePrivateChat() : m_picker(nullptr, nullptr)
    {
        // A real visible window, since the picker host has to return a chat window with a handle.
        m_window.Attach(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 600, 20, 40, 40, nullptr, nullptr, nullptr, nullptr));
        AddFacePickerHost(this);
    }
    ~CFakePrivateChat() override
    {
        // Leaves the host list before the windows are destroyed, so the list does not name a host
        // that is half gone.
        RemoveFacePickerHost(this);
        // The picker has a window only if GetShowFaceDlg was called at some time.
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
        // Created on the first request and kept, so later calls return the same picker with its
        // state.
        if (!m_picker.m_hWnd)
            m_picker.Create(CShowFaceDlg::IDD, nullptr);
        return &m_picker;
    }
    // Unlike GetShowFaceDlg this creates nothing; the picker returned may still be without a
    // window.
    CShowFaceDlg* PeekShowFaceDlg() override { return &m_picker; }

    CWnd m_window;
    CShowFaceDlg m_picker;
};

// Each entry of a menu (and of its sub-menus): id and whether it is greyed.
void CollectEntries(CMenu* pMenu, std::vector<std::pair<UINT, bool>>& out)
{
    // A null menu ends the loop at once. Sub-menus are flattened: their entries stand where the
    // sub-menu stood, and the sub-menu itself gets no entry.
    for (int i = 0; pMenu && i < static_cast<int>(pMenu->GetMenuItemCount()); ++i) {
        if (CMenu* pSub = pMenu->GetSubMenu(i)) {
            CollectEntries(pSub, out);
            continue;
        }
        const UINT nID = pMenu->GetMenuItemID(i);
        // A separator has id 0 and is listed as not greyed whatever its state, so the expected
        // lists can write it as {0, false}.
        out.emplace_back(nID, nID && (pMenu->GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) != 0);
    }
}

// Holds the state the manager reaches through globals: the user path root, the main character, the
// history session, the open face database and the chat manager. SetUp builds these anew for each
// test and TearDown takes them down, so tests do not see each other's faces or slots.
class FaceManager : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        LoadAppResources();
        ::LoadLibraryW((ProgramFolder() + L"Smileset.dll").c_str());
        ::OleInitialize(nullptr);
        SetConfigFolder(ProgramFolder());
    }

    void SetUp() override
    {
        ASSERT_NE(nullptr, CAnimationFaceHelp::GetSingleton());
        // The root has to point to the temporary folder before the user folders below are created,
        // or they would land elsewhere.
        SetUserPathRoot(m_dir.Path());
        CMainCharacter::NewInstance()->m_id = kOwnID;
        CreateUsersFolder();
        ::CreateDirectoryW(GetUserFolderPath(kOwnID).c_str(), nullptr);
        m_own.m_id = kOwnID;
        m_own.ResetUserFaceGroups();
        m_own.ResetQuickFaces();
        // Each built-in kind gets its range from the shipped table first, then its order is reset
        // to that range, so position i holds face base + i. The swap and restore tests count from
        // this order.
        for (uint32_t k = 0; k < FACEMAP_KIND_COUNT; ++k) {
            const stAnimationFaceGroup& group = CAnimationFaceHelp::GetSingleton()->m_groups[k];
            m_own.m_faceMap.range[k] = {static_cast<uint32_t>(group.base), static_cast<uint32_t>(group.num)};
            m_own.ResetFaceMap(k);
        }
        // The load and save calls take no user; they work on the one set here. It must therefore
        // be in place before the save below.
        SetHistorySession(&m_own, nullptr);
        CCheckedTables::Forget();
        ASSERT_TRUE(g_faceDB.Open(Utf8(m_dir.File(L"Face.db")).c_str()));
        // The rows of an earlier logout: what a test reads back later was
        // written by the manager itself.
        SaveAllFaceInfoToLocalDB();
        CChatManager::NewInstance();
    }

    void TearDown() override
    {
        // The window goes first, while the database, the session and the character it works with
        // still exist.
        CloseFaceMgrDlg();
        delete CChatManager::GetSingleton();
        g_faceDB.Close();
        SetHistorySession(nullptr, nullptr);
        CMainCharacter::RemoveInstance();
        SetUserPathRoot(L"");
    }

    // Own faces of a group, each a picture of its own in the custom-face
    // folder.
    void AddOwnFaces(int nCount, uint8_t byGroup)
    {
        // The number continues from the faces already present: after three faces the next is
        // own4.png with seed 4. The picture is written before the face is added, because showing a
        // group drops faces whose file is missing. A failed ASSERT leaves this helper but not the
        // calling test.
        for (int i = 0; i < nCount; ++i) {
            const int nSeed = static_cast<int>(m_own.GetUserFaceCount()) + 1;
            const std::string name = "own" + std::to_string(nSeed) + ".png";
            ASSERT_TRUE(WritePicture(GetUserDefFacePath(appAnsiToWide(name), kOwnID), nSeed, Gdiplus::ImageFormatPNG));
            ASSERT_EQ(USERFACE_ADD_OK, m_own.AddUserFace(name.c_str(), Oem(L"脸").c_str(), byGroup));
        }
    }
    // The default group is number 0, so the first group added is 1 and appears as tab 4, behind
    // the three built-in kinds and the default group.
    void AddGroup(const wchar_t* pszName) { ASSERT_EQ(FACEGROUP_OK, m_own.AddUserFaceGroup(Oem(pszName).c_str())); }

    CShowFaceMgrDlg& Open()
    {
        ShowFaceMgrDlg();
        CShowFaceMgrDlg* pManager = CShowFaceMgrDlg::GetInstance();
        EXPECT_NE(nullptr, pManager);
        // Handles what was posted during opening, so a test's first click meets a settled window.
        PumpPending();
        return *pManager;
    }
    // Tabs 0 to 2 are the built-in kinds and tab 3 + g is custom group g.
    static void ClickTab(CShowFaceMgrDlg& manager, int nTab) { manager.SendMessage(WM_SKINTAB_CLICKED, 0, nTab); }
    static void ClickCell(CFaceMgrCenterWnd& grid, int nCell, UINT nFlags = 0)
    {
        // Cell rectangles are kept in the coordinates of the whole content, the mouse in those of
        // the window. With the grid scrolled by 30, cell 0 with its centre at (40, 40) is clicked
        // at (40, 10).
        const CPoint pt = grid.m_cells[static_cast<size_t>(nCell)].rect.CenterPoint() - CPoint(0, grid.m_nScrollPos);
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | nFlags, MAKELPARAM(pt.x, pt.y));
        grid.SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(pt.x, pt.y));
    }
    // A drag from one cell onto another.
    static void Drag(CFaceMgrCenterWnd& grid, int nFrom, int nTo)
    {
        // Takes the cell centres as window coordinates without the scroll offset, so the grid has
        // to stand at its top, and both cells are addressed from there.
        const CPoint a = grid.m_cells[static_cast<size_t>(nFrom)].rect.CenterPoint();
        const CPoint b = grid.m_cells[static_cast<size_t>(nTo)].rect.CenterPoint();
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
        grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
        grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    }
    // Logout and the next logon: a fresh own user reads the file.
    void Reopen(CMainCharBase& fresh)
    {
        // Pending writes are forced out first, as the file is closed and read again at once. The
        // manager stays open meanwhile, so what is found was stored without its OK button.
        g_faceDB.CommitIfDue(true);
        g_faceDB.Close();
        fresh.m_id = kOwnID;
        // Only the ranges are copied, not the order, so the order a test finds in the fresh user
        // was read from the file.
        for (uint32_t k = 0; k < FACEMAP_KIND_COUNT; ++k)
            fresh.m_faceMap.range[k] = m_own.m_faceMap.range[k];
        SetHistorySession(&fresh, nullptr);
        ASSERT_TRUE(g_faceDB.Open(Utf8(m_dir.File(L"Face.db")).c_str()));
        LoadFaceInfoFromLocalDB();
        // Back to the test's own user with the file open again, so a test can go on working with
        // the manager after the check.
        SetHistorySession(&m_own, nullptr);
    }
    // Runs a started import or export to its end.
    static void RunWork(CShowFaceMgrDlg& manager)
    {
        // StartWork must have been called, and a CMessageBoxAnswerer must be alive, because the
        // closing box comes up while this function pumps messages. The work pointer is the sign of
        // completion: it is set while the worker runs and empty once the manager has dealt with
        // the result. The wait ends after 20 seconds at the latest.
        ASSERT_TRUE(manager.m_pWork) << "the work started";
        EXPECT_FALSE(manager.IsWindowEnabled()) << "the manager waits for the worker";
        ASSERT_TRUE(PumpUntil([&] { return !manager.m_pWork; }, 20000));
        EXPECT_TRUE(manager.IsWindowEnabled());
    }

    CTempDir m_dir;
    // The session points to this object from SetUp until TearDown clears it.
    CMainCharBase m_own;
};

// -- the grid --------------------------------------------------------------------

TEST_F(FaceManager, RowsHoldTheCellsThatFitTheBarHidesWhenAllFitAndAFillStartsAtTheTop)
{
    CShowFaceMgrDlg& manager = Open();
    CFaceMgrCenterWnd& grid = manager.m_grid;
    // One pixel decides the count: 560 wide holds 8 cells in a row, 561 holds 9. The checks below
    // find the break by height: the last cell of the row shares the top of cell 0, and the next
    // lies 80 pixels lower.
    struct Case {
        int cx;
        int perRow;
    } const kCases[] = {{560, 8}, {561, 9}, {300, 4}};
    for (const Case& c : kCases) {
        grid.SetWindowPos(nullptr, 0, 0, c.cx, 200, SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_GT(grid.m_cells.size(), static_cast<size_t>(c.perRow));
        EXPECT_EQ(grid.m_cells[0].rect.top, grid.m_cells[static_cast<size_t>(c.perRow - 1)].rect.top) << c.cx;
        EXPECT_EQ(grid.m_cells[0].rect.top + 80, grid.m_cells[static_cast<size_t>(c.perRow)].rect.top) << c.cx;
        EXPECT_EQ(CRect(20, 20, 60, 60), grid.m_cells[0].rect);
    }
    EXPECT_TRUE(grid.m_vBar.m_bVisible) << "95 faces do not fit 200 pixels";
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(30, grid.m_nScrollPos);
    // The delta is -1 rather than the usual -120, yet the grid moves by a whole line, from 30 to
    // 60.
    grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-1)), 0);
    EXPECT_EQ(60, grid.m_nScrollPos) << "one line whatever the delta";
    grid.ShowFaces(1, 0, true);
    EXPECT_EQ(0, grid.m_nScrollPos) << "a fill starts at the top";

    AddOwnFaces(3, 0);
    ClickTab(manager, 3);
    EXPECT_EQ(3u, grid.m_cells.size());
    EXPECT_FALSE(grid.m_vBar.m_bVisible) << "three faces fit";
}

TEST_F(FaceManager, EveryBuiltInCaptionIsDrawnWithGlyphsOfTheGridsFont)
{
    CShowFaceMgrDlg& manager = Open();
    CFaceMgrCenterWnd& grid = manager.m_grid;
    // Without a default font the check gets a null handle. An empty result means that the font has
    // a glyph for each character of the caption.
    HFONT hFont = g_pDefaultFont ? static_cast<HFONT>(g_pDefaultFont->GetSafeHandle()) : nullptr;
    for (int nTab = 0; nTab < 3; ++nTab) {
        ClickTab(manager, nTab);
        ASSERT_FALSE(grid.m_cells.empty()) << nTab;
        for (const stFaceMgrCell& cell : grid.m_cells)
            EXPECT_EQ(L"", MissingGlyphs(hFont, cell.text)) << nTab << ": " << Utf8(cell.text);
    }
    ClickTab(manager, 0);
    EXPECT_EQ(L"笑", grid.m_cells[0].text) << "微笑 from its second character";
}

TEST_F(FaceManager, ClicksCtrlAndShiftBuildTheSelection)
{
    CShowFaceMgrDlg& manager = Open();
    CFaceMgrCenterWnd& grid = manager.m_grid;
    // The expected list is compared in order, not as a set, since the grid keeps the cells in the
    // order they were added. The last field is the current cell, or -1 when a Ctrl click has just
    // removed one.
    struct Step {
        int nCell;
        UINT nFlags;
        std::vector<int> listed;
        int nSelected;
    } const kSteps[] = {
        {5, 0, {5}, 5},
        {2, MK_CONTROL, {5, 2}, 2},
        {9, MK_CONTROL, {5, 2, 9}, 9},
        {12, MK_SHIFT, {2, 5, 9, 10, 11, 12}, 12},  // from the largest
        {7, MK_SHIFT, {2, 5, 9, 10, 11, 12, 3, 4, 6, 7}, 7},  // from the smallest
        {5, MK_CONTROL, {2, 9, 10, 11, 12, 3, 4, 6, 7}, -1},  // a listed one leaves
        {0, MK_SHIFT, {2, 3, 4, 6, 7, 9, 10, 11, 12, 0, 1}, 0},  // up to the smallest
        {4, 0, {4}, 4},
    };
    // Each step starts from the selection the previous one left. A Shift click sorts the list,
    // then appends the missing cells: with {5, 2, 9}, Shift on 12 gives 2, 5, 9 and then 10 to 12.
    // Shift on 7 lies inside, so it fills up from the smallest, 2, and adds 3, 4, 6 and 7. After 5
    // is removed by Ctrl, Shift on 0 adds just 0 and 1, and 5 stays out.
    for (const Step& s : kSteps) {
        ClickCell(grid, s.nCell, s.nFlags);
        EXPECT_EQ(s.listed, grid.m_selection) << "after cell " << s.nCell;
        EXPECT_EQ(s.nSelected, grid.m_nSelected) << "after cell " << s.nCell;
    }
}

TEST_F(FaceManager, ASwapOfBuiltInOrOwnFacesIsStoredAtOnce)
{
    AddOwnFaces(3, 0);
    // Slot 2 is bound to own face 0, which is own1.png. The later drag from 0 to 2 moves that face
    // to index 2, so the slot's value must become 2.
    m_own.m_quickFace[2] = {QUICKFACE_OWN, 0, '3', 1};
    CShowFaceMgrDlg& manager = Open();
    CFaceMgrCenterWnd& grid = manager.m_grid;
    const int32_t nBase1 = CAnimationFaceHelp::GetSingleton()->m_groups[1].base;
    struct Case {
        int nTab;
        int a, b;
    } const kCases[] = {{0, 1, 4}, {1, 0, 2}, {2, 3, 5}};
    for (const Case& c : kCases) {
        ClickTab(manager, c.nTab);
        Drag(grid, c.a, c.b);
    }
    // The loop ended on tab 2, so this drop concerns the third kind, and position 6 there is
    // checked again after the reload.
    Drag(grid, 6, 6);
    ClickTab(manager, 3);
    Drag(grid, 0, 2);
    EXPECT_STREQ("own3.png", m_own.GetUserFaceName(0));
    EXPECT_EQ(2u, m_own.m_quickFace[2].value) << "the hot key follows its face";
    EXPECT_EQ(2, manager.m_slots[2].value);

    CMainCharBase fresh;
    Reopen(fresh);
    // After a swap of a and b, position a holds base + b and position b holds base + a. For tab 0
    // that is base + 4 at position 1 and base + 1 at position 4.
    for (const Case& c : kCases) {
        const stFaceMapRange& range = fresh.m_faceMap.range[c.nTab];
        EXPECT_EQ(static_cast<int32_t>(range.base) + c.b, fresh.m_faceMap.index[c.nTab][c.a]) << c.nTab;
        EXPECT_EQ(static_cast<int32_t>(range.base) + c.a, fresh.m_faceMap.index[c.nTab][c.b]) << c.nTab;
    }
    EXPECT_EQ(6, fresh.m_faceMap.index[2][6] - static_cast<int32_t>(fresh.m_faceMap.range[2].base)) << "a drop on itself swaps nothing";
    EXPECT_STREQ("own3.png", fresh.GetUserFaceName(0));
    EXPECT_STREQ("own1.png", fresh.GetUserFaceName(2));
    EXPECT_EQ(2u, fresh.m_quickFace[2].value);
    EXPECT_EQ(nBase1 + 2, m_own.m_faceMap.index[1][0]);
}

TEST_F(FaceManager, ADropOnASlotAndTheMenuBindStoreTheSlotsAtOnceAndCancelKeepsThem)
{
    AddOwnFaces(2, 0);
    CShowFaceMgrDlg& manager = Open();
    CFaceMgrCenterWnd& grid = manager.m_grid;
    ClickTab(manager, 1);
    // The drop message carries only a point, so the face it binds is the one selected here.
    ClickCell(grid, 3);
    CPoint pt = manager.SlotRect(4).CenterPoint();
    // The drop message takes screen coordinates, while SlotRect is in those of the dialog.
    manager.ClientToScreen(&pt);
    manager.SendMessage(CFaceMgrCenterWnd::WM_FACE_DROPPED, static_cast<WPARAM>(pt.x), static_cast<LPARAM>(pt.y));
    ClickTab(manager, 3);
    ClickCell(grid, 1);
    // The menu way needs no point: the offset from the first id is the slot, here 0, and the face
    // is the selected cell 1.
    grid.SendMessage(WM_COMMAND, CFaceMgrCenterWnd::ID_HOTKEY_FIRST + 0);
    // 30 pixels beyond the corner of the last slot, so no slot is hit and slot 5 must keep its
    // initial value 5.
    pt = manager.SlotRect(5).BottomRight() + CPoint(30, 30);
    manager.ClientToScreen(&pt);
    manager.SendMessage(CFaceMgrCenterWnd::WM_FACE_DROPPED, static_cast<WPARAM>(pt.x), static_cast<LPARAM>(pt.y));

    const int32_t nBase1 = CAnimationFaceHelp::GetSingleton()->m_groups[1].base;
    CMainCharBase fresh;
    Reopen(fresh);
    EXPECT_EQ(2u, fresh.m_quickFace[4].kind) << "a face of the second table";
    EXPECT_EQ(static_cast<uint32_t>(nBase1 + 3), fresh.m_quickFace[4].value);
    EXPECT_EQ(static_cast<uint32_t>(QUICKFACE_OWN), fresh.m_quickFace[0].kind);
    EXPECT_EQ(1u, fresh.m_quickFace[0].value);
    EXPECT_EQ(5u, fresh.m_quickFace[5].value) << "a drop beside the slots binds nothing";

    // A swap comes before the restore so that there is an order to restore. Cancel then closes the
    // manager but does not bring back the slots or the order from before the restore.
    ClickTab(manager, 0);
    Drag(grid, 0, 1);
    manager.SendMessage(WM_COMMAND, CShowFaceMgrDlg::ID_RESTORE);
    manager.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(nullptr, CShowFaceMgrDlg::GetInstance());
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(0u, m_own.m_quickFace[i].kind);
        EXPECT_EQ(static_cast<uint32_t>(nBase1) + i, m_own.m_quickFace[i].value) << "the restored slots stay in memory";
    }
    EXPECT_EQ(static_cast<int32_t>(m_own.m_faceMap.range[0].base), m_own.m_faceMap.index[0][0]) << "and the restored order";
}

TEST_F(FaceManager, ASlotWhoseFileWentShowsSystemFaceIAndOkStoresIt)
{
    AddOwnFaces(2, 0);
    m_own.m_quickFace[3] = {QUICKFACE_OWN, 1, 'Q', 1};
    // The table still lists own2.png as face 1, so the slot's binding is valid by number and just
    // the file is missing. Slot 3 then shows kind 0 with value 3, its own index.
    ASSERT_TRUE(::DeleteFileW(GetUserDefFacePath(L"own2.png", kOwnID).c_str()));
    CShowFaceMgrDlg& manager = Open();
    EXPECT_EQ(0, manager.m_slots[3].kind);
    EXPECT_EQ(3, manager.m_slots[3].value);
    // OK writes the replaced slot, so the reload finds the fallback and not the old binding to
    // face 1.
    manager.SendMessage(WM_COMMAND, IDOK);
    CMainCharBase fresh;
    Reopen(fresh);
    EXPECT_EQ(0u, fresh.m_quickFace[3].kind);
    EXPECT_EQ(3u, fresh.m_quickFace[3].value);
}

TEST_F(FaceManager, EachKindRefusesWhatItCannotDo)
{
    AddGroup(L"收藏");
    CShowFaceMgrDlg& manager = Open();
    // Some rows are refused for the kind of the tab, others for the state: modify on tab 3 and
    // delete on tab 4 ask for a selection, as no cell was clicked.
    struct Case {
        int nTab;
        UINT nCommand;
        const wchar_t* pszText;
    } const kCases[] = {
        {0, CShowFaceMgrDlg::ID_ADD, L"默认表情中不允许添加表情！"},
        {1, CShowFaceMgrDlg::ID_ADD, L"Vorna表情中不允许添加表情！"},
        {2, CShowFaceMgrDlg::ID_ADD, L"特色表情中不允许添加表情！"},
        {0, CShowFaceMgrDlg::ID_MODIFY, L"系统表情不允许用户修改！"},
        {1, CShowFaceMgrDlg::ID_MODIFY, L"Vorna表情不允许用户修改！"},
        {2, CShowFaceMgrDlg::ID_MODIFY, L"特色表情不允许用户修改！"},
        {3, CShowFaceMgrDlg::ID_MODIFY, L"请先选中一个表情，然后再进行修改操作！"},
        {0, CShowFaceMgrDlg::ID_DELETE, L"默认表情不允许用户删除。"},
        {1, CShowFaceMgrDlg::ID_DELETE, L"Vorna表情不允许用户删除。"},
        {2, CShowFaceMgrDlg::ID_DELETE, L"特色表情不允许用户删除。"},
        {4, CShowFaceMgrDlg::ID_DELETE, L"请选择要删除的表情！"},
        {0, CShowFaceMgrDlg::ID_INPORT, L"默认表情中不允许导入表情！"},
        {1, CShowFaceMgrDlg::ID_INPORT, L"经典表情中不允许导入表情！"},
        {2, CShowFaceMgrDlg::ID_INPORT, L"特色表情中不允许导入表情！"},
        {0, CShowFaceMgrDlg::ID_MODIFY_GROUP, L"[默认表情]分组不允许用户修改！"},
        {1, CShowFaceMgrDlg::ID_MODIFY_GROUP, L"[Vorna表情]分组不允许用户修改！"},
        {2, CShowFaceMgrDlg::ID_MODIFY_GROUP, L"[特色表情]分组不允许用户修改！"},
        {3, CShowFaceMgrDlg::ID_MODIFY_GROUP, L"[自定义]分组不允许修改，请选择其他表情分组！"},
        {0, CShowFaceMgrDlg::ID_DELETE_GROUP, L"[默认表情]分组不允许用户删除！"},
        {1, CShowFaceMgrDlg::ID_DELETE_GROUP, L"[Vorna表情]分组不允许用户删除！"},
        {2, CShowFaceMgrDlg::ID_DELETE_GROUP, L"[特色表情]分组不允许用户删除！"},
        {3, CShowFaceMgrDlg::ID_DELETE_GROUP, L"[自定义]分组不允许删除，请选择其他表情分组！"},
    };
    for (const Case& c : kCases) {
        // A new answerer for each case, so its texts hold the boxes of one command alone.
        CMessageBoxAnswerer answers;
        answers.Always(IDOK);
        ClickTab(manager, c.nTab);
        manager.SendMessage(WM_COMMAND, c.nCommand);
        EXPECT_EQ(std::vector<std::wstring>{c.pszText}, Texts(answers)) << "tab " << c.nTab << " command " << c.nCommand;
    }
    // The default group and the added one are both still there: none of the refused commands
    // removed a group.
    EXPECT_EQ(2u, m_own.GetUserFaceGroupCount());
}

TEST_F(FaceManager, TabsNameTheDefaultGroupAndDeletingTheLastGroupSelectsTheTabBefore)
{
    // The stored name differs from the caption on purpose; tab 3 must show the fixed caption
    // whatever the table says.
    appCopyText(m_own.m_userFaceGroup.groups[0].szName, Oem(L"默认").c_str());
    AddGroup(L"收藏");
    AddGroup(L"很长很长很长长");
    // Both faces go into group 2, the last one, and slot 1 is bound to the second of them, so
    // deleting the group has to take the faces and the binding along.
    AddOwnFaces(2, 2);
    m_own.m_quickFace[1] = {QUICKFACE_OWN, 1, '2', 1};
    CShowFaceMgrDlg& manager = Open();
    // Three built-in kinds and three groups make six tabs, so the last index is 5. After the
    // deletion five tabs remain and tab 4, which is group 1, is selected.
    ASSERT_EQ(5, manager.m_tabs.GetTabCount() - 1);
    EXPECT_EQ(std::wstring(L"自定义"), manager.m_tabTexts[3]);
    EXPECT_EQ(80, manager.m_tabs.GetTabRect(5).Width()) << "a long name's tab stops at 80 pixels";
    ClickTab(manager, 5);
    CMessageBoxAnswerer answers;
    answers.Then(IDOK);
    manager.SendMessage(WM_COMMAND, CShowFaceMgrDlg::ID_DELETE_GROUP);
    EXPECT_EQ(std::vector<std::wstring>{L"确定要删除该分组和该分组中的所有表情？"}, Texts(answers));
    EXPECT_EQ(2u, m_own.GetUserFaceGroupCount());
    EXPECT_EQ(0u, m_own.GetUserFaceCount());
    EXPECT_EQ(5, manager.m_tabs.GetTabCount());
    EXPECT_EQ(4, manager.m_tabs.m_nSelectedTab);
    EXPECT_EQ(CFaceMgrCenterWnd::KIND_CUSTOM, manager.m_grid.m_nKind);
    EXPECT_EQ(1, manager.m_grid.m_nGroup);
    EXPECT_EQ(0, manager.m_slots[1].kind) << "the slot of a deleted face falls back";
    EXPECT_EQ(1, manager.m_slots[1].value);
}

TEST_F(FaceManager, TheMenuGreysWhatTheSelectionCannotDoAndDeletesOrMovesSeveralFaces)
{
    AddGroup(L"收藏");
    AddOwnFaces(4, 0);
    m_own.m_quickFace[0] = {QUICKFACE_OWN, 3, '1', 1};
    CFakePrivateChat chat;
    CChatManager::GetSingleton()->AddPrivateChatDlg(9, &chat);
    // Creates the picker's window and shows kind 0, where the own faces of group 0 follow the
    // system faces. The move below can then be seen in its cell count, from nSystem + 4 to nSystem
    // + 2.
    chat.GetShowFaceDlg()->SelectKind(0);
    const int nSystem = chat.m_picker.m_nSysCount;
    ASSERT_EQ(nSystem + 4, chat.m_picker.m_nCellsUsed);
    CShowFaceMgrDlg& manager = Open();
    CFaceMgrCenterWnd& grid = manager.m_grid;
    typedef std::vector<std::pair<UINT, bool>> Entries;
    // Builds a new menu on each call, so the grey states follow the selection at that moment.
    auto menuOf = [&] {
        CSkinMenu menu;
        grid.BuildFaceMenu(menu);
        Entries entries;
        CollectEntries(menu.GetSubMenu(0), entries);
        return entries;
    };
    const Entries hotKeysOn = {{33407, false}, {33408, false}, {33409, false}, {33410, false}, {33411, false}, {33412, false}};
    ClickCell(grid, 0);
    // For a built-in face both groups are listed as targets, ids 2524 and 2525, but greyed. The
    // six hot-key entries stay usable, since a built-in face can be bound.
    Entries expected = {{33404, true}, {33405, true}, {0, false}, {2524, true}, {2525, true}};
    expected.insert(expected.end(), hotKeysOn.begin(), hotKeysOn.end());
    EXPECT_EQ(expected, menuOf()) << "a built-in face";

    ClickTab(manager, 3);
    ClickCell(grid, 0);
    ClickCell(grid, 2, MK_CONTROL);
    // The selected faces are in group 0, so its entry 2524 is left out instead of greyed, and 2525
    // for group 1 remains.
    expected = {{33404, true}, {33405, false}, {0, false}, {2525, false}};
    for (auto entry : hotKeysOn)
        expected.emplace_back(entry.first, true);
    EXPECT_EQ(expected, menuOf()) << "two own faces: no edit, no hot key, no move to their own group";

    // The offset is the target group. Cells 0 and 2 are faces 0 and 2, so both go to group 1 and
    // two cells stay in the tab.
    grid.SendMessage(WM_COMMAND, CFaceMgrCenterWnd::ID_MOVE_FIRST + 1);
    EXPECT_EQ(2u, grid.m_cells.size());
    EXPECT_EQ(1, m_own.m_userFace.faces[0].group);
    EXPECT_EQ(1, m_own.m_userFace.faces[2].group);
    EXPECT_EQ(nSystem + 2, chat.m_picker.m_nCellsUsed) << "the chat pickers show the move";
    CMainCharBase fresh;
    Reopen(fresh);
    EXPECT_EQ(1, fresh.m_userFace.faces[2].group) << "the move is stored";

    // The two cells left are faces 1 and 3, own2.png and own4.png. Deleting them leaves own1.png
    // and own3.png, and slot 0, which was bound to face 3, falls back to value 0.
    ClickCell(grid, 0);
    ClickCell(grid, 1, MK_SHIFT);
    CMessageBoxAnswerer answers;
    answers.Then(IDOK);
    grid.SendMessage(WM_COMMAND, CFaceMgrCenterWnd::ID_DELETE);
    EXPECT_EQ(std::vector<std::wstring>{L"确定要删除该自定义表情？"}, Texts(answers));
    ASSERT_EQ(2u, m_own.GetUserFaceCount());
    EXPECT_STREQ("own1.png", m_own.GetUserFaceName(0));
    EXPECT_STREQ("own3.png", m_own.GetUserFaceName(1));
    EXPECT_EQ(0u, m_own.m_quickFace[0].kind) << "the slot of a deleted face falls back";
    EXPECT_EQ(0u, m_own.m_quickFace[0].value);
    // The chat is a local object and ends before TearDown deletes the chat manager, so it has to
    // be taken out here.
    CChatManager::GetSingleton()->RemovePrivateChatDlg(9);
}

TEST_F(FaceManager, ACustomGroupWithBoundSlotsOnTheScreen)
{
    AddGroup(L"收藏");
    AddOwnFaces(3, 1);
    // Slot 0 shows an own face and slot 4 one of the third built-in table, so the picture covers
    // both sorts of binding. The value is an own face's index in the first case and a face number,
    // base + 7, in the second.
    m_own.m_quickFace[0] = {QUICKFACE_OWN, 1, '1', 1};
    m_own.m_quickFace[4] = {3, static_cast<uint32_t>(CAnimationFaceHelp::GetSingleton()->m_groups[2].base + 7), 'W', 1};
    CShowFaceMgrDlg& manager = Open();
    ClickTab(manager, 4);
    ClickCell(manager.m_grid, 2);
    // Pending messages are handled before the forced redraw and again after it, so the capture
    // does not catch a half-painted window.
    PumpPending();
    ::RedrawWindow(manager.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(manager.m_hWnd), L"FaceManager_custom_slots", {24, 60}));
}

TEST_F(FaceManager, TheProgressWindowOnTheScreen)
{
    CInportOrExportFaceDlg progress(nullptr);
    // A clock that stands still keeps the animation on one frame; otherwise the picture would
    // depend on when it was taken.
    progress.m_animation.m_tick = [] { return DWORD(1000); };
    ASSERT_TRUE(progress.Create(CInportOrExportFaceDlg::IDD, nullptr));
    progress.SetParams(m_dir.Path(), 3, 0, CInportOrExportFaceDlg::MODE_INPORT);
    // The counters are set by hand, as no worker runs here. Skipped files count as done: (3 + 1)
    // of 8 gives 50%, while the text names just the 3 imported.
    progress.m_nTotal = 8;
    progress.m_nDone = 3;
    progress.m_nSkipped = 1;
    EXPECT_EQ(L"已导入3个，完成度50%", progress.ProgressText());
    progress.ShowWindow(SW_SHOWNA);
    ::RedrawWindow(progress.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(progress.m_hWnd), L"FaceManager_progress", {24, 40}));
    // A total of zero must read as 100%, without a division by it.
    progress.m_nTotal = 0;
    EXPECT_EQ(L"已导入3个，完成度100%", progress.ProgressText()) << "nothing left to do";
}

// -- import and export --------------------------------------------------------------

TEST_F(FaceManager, AnImportCopiesNewPicturesUnderTheirDigestAndCountsThoseItHas)
{
    const std::wstring folder = m_dir.File(L"in");
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\sub").c_str(), nullptr));
    ASSERT_TRUE(WritePicture(folder + L"\\a.png", 1, Gdiplus::ImageFormatPNG));
    // The same bytes under another name and extension: whichever of the two is met first is
    // imported, and the other counts as already present.
    ASSERT_TRUE(::CopyFileW((folder + L"\\a.png").c_str(), (folder + L"\\same.jpg").c_str(), FALSE));
    ASSERT_TRUE(WritePicture(folder + L"\\UPPER.PNG", 2, Gdiplus::ImageFormatPNG));
    ASSERT_TRUE(WritePicture(folder + L"\\had.png", 3, Gdiplus::ImageFormatPNG));
    ASSERT_TRUE(WritePicture(folder + L"\\sub\\deep.png", 4, Gdiplus::ImageFormatPNG));
    WriteWholeFile(folder + L"\\note.txt", "no picture");
    // The extension fits but the content is no picture, so the file appears in neither number of
    // the closing message.
    WriteWholeFile(folder + L"\\fake.gif", "no picture either");
    // Registered as digest plus .png, while an import stores digest plus .gif. It still counts as
    // present, so the digest decides and not the whole name.
    const std::string had = Md5Of(folder + L"\\had.png") + ".png";
    ASSERT_TRUE(::CopyFileW((folder + L"\\had.png").c_str(), GetUserDefFacePath(appAnsiToWide(had), kOwnID).c_str(), FALSE));
    ASSERT_EQ(USERFACE_ADD_OK, m_own.AddUserFace(had.c_str(), "", 0));
    AddGroup(L"收藏");

    CShowFaceMgrDlg& manager = Open();
    ClickTab(manager, 4);
    {
        CMessageBoxAnswerer answers;
        answers.Always(IDOK);
        manager.StartWork(folder, true);
        RunWork(manager);
        // The two imported are the picture of a.png and UPPER.PNG; the two already present are its
        // copy and had.png.
        EXPECT_EQ(std::vector<std::wstring>{L"导入完成，共导入2个自定义表情，有2个表情已经存在于您的自定义表情中。"}, Texts(answers));
    }
    ASSERT_EQ(3u, m_own.GetUserFaceCount());
    for (const wchar_t* pszSource : {L"\\a.png", L"\\UPPER.PNG"}) {
        // An imported file is named .gif even when it holds a PNG. The bytes are copied unchanged,
        // as the comparison below shows.
        const std::string stored = Md5Of(folder + pszSource) + ".gif";
        EXPECT_TRUE(m_own.HasUserFace(stored.c_str())) << Utf8(pszSource);
        EXPECT_EQ(ReadWholeFile(folder + pszSource), ReadWholeFile(GetUserDefFacePath(appAnsiToWide(stored), kOwnID)));
    }
    EXPECT_FALSE(m_own.HasUserFace((Md5Of(folder + L"\\sub\\deep.png") + ".gif").c_str())) << "sub-folders stay out";
    // Face 0 is the one registered beforehand in group 0. Face 1 is the first imported, and it
    // went to the group whose tab was selected.
    EXPECT_EQ(1, m_own.m_userFace.faces[1].group);
    EXPECT_EQ(2u, manager.m_grid.m_cells.size());
    CMainCharBase fresh;
    Reopen(fresh);
    EXPECT_EQ(3u, fresh.GetUserFaceCount());

    // On a second run of the same folder there is nothing new, which is reported by a text of its
    // own instead of a count of zero.
    CMessageBoxAnswerer again;
    again.Always(IDOK);
    manager.StartWork(folder, true);
    RunWork(manager);
    EXPECT_EQ(std::vector<std::wstring>{L"不能重复导入表情！"}, Texts(again));
}

TEST_F(FaceManager, AnImportStopsAtTheLimit)
{
    const std::wstring folder = m_dir.File(L"in");
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(WritePicture(folder + L"\\a.png", 1, Gdiplus::ImageFormatPNG));
    // Fills the table to its limit with names alone; no files are needed, since just the number of
    // faces matters to the import.
    for (int i = 0; i < USERFACE_MAX; ++i)
        ASSERT_EQ(USERFACE_ADD_OK, m_own.AddUserFace(("full" + std::to_string(i) + ".gif").c_str(), "", 0));
    AddGroup(L"收藏");
    CShowFaceMgrDlg& manager = Open();
    // Group 0's faces have no files, so its tab would drop them.
    ClickTab(manager, 4);
    CMessageBoxAnswerer answers;
    answers.Always(IDOK);
    manager.StartWork(folder, true);
    ASSERT_TRUE(manager.m_pWork);
    // Waits for the worker without pumping, so what it posted is still in the queue and can be
    // looked at.
    manager.m_pWork->WaitWork();
    MSG msg = {};
    // The message is left in the queue, because RunWork needs the manager to receive it. The one
    // found has to be WM_USER + 3, so neither of the other two in the range was queued ahead of
    // it.
    ASSERT_TRUE(::PeekMessageW(&msg, manager.m_hWnd, WM_USER + 1, WM_USER + 3, PM_NOREMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_USER + 3), msg.message);
    RunWork(manager);
    EXPECT_EQ(std::vector<std::wstring>{L"由于自定义表情已达到上限，导入终止！"}, Texts(answers));
    EXPECT_EQ(static_cast<size_t>(USERFACE_MAX), m_own.GetUserFaceCount());
}

TEST_F(FaceManager, AnExportWritesTheBuiltInResourcesOrTheGroupsPictures)
{
    AddGroup(L"空");
    AddOwnFaces(2, 0);
    CShowFaceMgrDlg& manager = Open();
    const std::wstring out = m_dir.File(L"out");
    ASSERT_TRUE(::CreateDirectoryW(out.c_str(), nullptr));
    const stAnimationFaceGroup& kind0 = CAnimationFaceHelp::GetSingleton()->m_groups[0];
    {
        CMessageBoxAnswerer answers;
        answers.Always(IDOK);
        ClickTab(manager, 0);
        manager.StartWork(out, false);
        RunWork(manager);
        wchar_t text[64] = {};
        swprintf(text, 64, L"导出完成，共导出%d个表情文件", kind0.num);
        EXPECT_EQ(std::vector<std::wstring>{text}, Texts(answers));
    }
    // The first and the last face of the kind stand for the rest, since an error in the range
    // would show at its ends.
    for (int j : {0, kind0.num - 1}) {
        // The face number is turned into a resource number, and that second number also appears in
        // the exported file's name.
        const UINT n = ConvertFaceID(static_cast<uint32_t>(kind0.base + j));
        HRSRC hInfo = ::FindResourceW(GetFaceLibrary(), MAKEINTRESOURCEW(n), L"GIF");
        ASSERT_NE(nullptr, hInfo);
        // Built with an explicit size, because a GIF contains zero bytes and would otherwise be
        // cut at the first one.
        const std::string bytes(static_cast<const char*>(::LockResource(::LoadResource(GetFaceLibrary(), hInfo))), ::SizeofResource(GetFaceLibrary(), hInfo));
        wchar_t name[64] = {};
        swprintf(name, 64, L"\\Vorna经典表情_%u.gif", n);
        EXPECT_EQ(bytes, ReadWholeFile(out + name)) << n;
    }

    const std::wstring custom = m_dir.File(L"custom");
    ASSERT_TRUE(::CreateDirectoryW(custom.c_str(), nullptr));
    {
        CMessageBoxAnswerer answers;
        answers.Always(IDOK);
        ClickTab(manager, 3);
        manager.StartWork(custom, false);
        RunWork(manager);
        EXPECT_EQ(std::vector<std::wstring>{L"导出完成，共导出2个表情文件"}, Texts(answers));
    }
    for (const wchar_t* pszName : {L"own1.png", L"own2.png"}) {
        const std::wstring source = GetUserDefFacePath(pszName, kOwnID);
        // An own face is exported under the digest of its content, not under its name own1.png,
        // and with the extension .gif although it is a PNG.
        EXPECT_EQ(ReadWholeFile(source), ReadWholeFile(custom + L"\\" + appAnsiToWide(Md5Of(source)) + L".gif"));
    }
    CMessageBoxAnswerer empty;
    empty.Always(IDOK);
    ClickTab(manager, 4);
    manager.StartWork(custom, false);
    // An empty group is not refused at the start: the work begins as usual and ends with this
    // message.
    RunWork(manager);
    EXPECT_EQ(std::vector<std::wstring>{L"您指定的表情分组中没有表情，导出失败!"}, Texts(empty));
}

// -- the picker's ways into the manager --------------------------------------------------

TEST_F(FaceManager, ThePickerOpensOneManagerAndStoresAFaceMovedToAnotherGroup)
{
    AddGroup(L"甲");
    AddGroup(L"乙");
    AddOwnFaces(2, 0);
    CShowFaceDlg picker(nullptr, nullptr);
    ASSERT_TRUE(picker.Create(CShowFaceDlg::IDD, nullptr));
    picker.SendMessage(WM_COMMAND, CShowFaceDlg::ID_FACE_MANAGER);
    CShowFaceMgrDlg* pManager = CShowFaceMgrDlg::GetInstance();
    ASSERT_NE(nullptr, pManager);
    EXPECT_TRUE(pManager->IsWindowVisible());
    // The second command must find the open manager and not create another one.
    picker.SendMessage(WM_COMMAND, CShowFaceDlg::ID_FACE_MANAGER);
    EXPECT_EQ(pManager, CShowFaceMgrDlg::GetInstance()) << "one manager";

    picker.SendMessage(WM_SKINTAB_CLICKED, 0, 0);
    // The own faces follow the 95 system faces in the picker, so cell 95 is own face 0 and cell 96
    // is own face 1.
    const CPoint pt = picker.FaceRect(96).CenterPoint();
    // The move command names no face; it works on the one under the mouse, so the mouse has to get
    // there first.
    picker.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    // The offset again is the target group, here 1. The reload below shows that the picker stores
    // the move without help from the manager.
    picker.SendMessage(WM_COMMAND, CShowFaceDlg::ID_MOVE_FACE + 1);
    EXPECT_EQ(1, m_own.m_userFace.faces[1].group);
    CMainCharBase fresh;
    Reopen(fresh);
    EXPECT_EQ(1, fresh.m_userFace.faces[1].group) << "the move reached Face.db";
    picker.DestroyWindow();
}

} // namespace
