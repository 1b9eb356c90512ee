// The skinned menu's copy of a real menu: position indexes, which entries
// are owner-drawn, measured sizes, icons kept by index, the first pop-up's
// greying, a separator and a checked entry as drawn, and the rows of a
// shown pop-up.
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinMenu.h"

#include "FreeUITestSupport.h"
#include "Support/PixelBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// File { 打开 (1), ---, 更多 { 其他 (2) }, 关闭 (3) }  Edit { 关闭 (3), 复制 (4) }
class SkinMenu : public ::testing::Test {
protected:
    // The menu recolours its slices as it is made: the image library first.
    static void SetUpTestSuite() { TestSkins(); }
    void SetUp() override
    {
        // The source is a menu bar, so its two pop-ups hang at the top level; only the pop-ups
        // below it get records.
        m_source.CreateMenu();
        HMENU hFile = ::CreatePopupMenu(), hMore = ::CreatePopupMenu(), hEdit = ::CreatePopupMenu();
        ::AppendMenuW(hFile, MF_STRING, 1, L"打开");
        ::AppendMenuW(hFile, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(hMore, MF_STRING, 2, L"其他");
        ::AppendMenuW(hFile, MF_POPUP, reinterpret_cast<UINT_PTR>(hMore), L"更多");
        ::AppendMenuW(hFile, MF_STRING | MF_GRAYED, 3, L"关闭");
        ::AppendMenuW(hEdit, MF_STRING, 3, L"关闭");
        ::AppendMenuW(hEdit, MF_STRING, 4, L"复制");
        m_source.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), L"File");
        m_source.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hEdit), L"Edit");
        // Copying lists the entries depth first, and the tests address records by that order: 0
        // 打开, 1 separator, 2 更多, 3 其他, 4 关闭 in File, 5 关闭 in Edit, 6 复制. Adding an entry above
        // shifts each later number.
        m_menu.CopyMenu(&m_source);
    }
    // DestroyMenu is recursive, so the attached pop-ups, the nested one included, go with the bar.
    void TearDown() override { m_source.DestroyMenu(); }

    // One record drawn by the first pop-up's object into a 120-wide strip.
    CPixelBuffer Draw(int nRecord, int h, UINT state)
    {
        CClientDC screen(nullptr);
        CBitmap bitmap;
        // Made compatible with the screen and not with the memory DC, which starts out with a
        // monochrome bitmap and would lose the colours.
        bitmap.CreateCompatibleBitmap(&screen, 120, h);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        DRAWITEMSTRUCT dis = {ODT_MENU};
        dis.hDC = dc.GetSafeHdc();
        // The strip starts at the origin, so the pixel positions in the tests are relative to the
        // entry itself.
        dis.rcItem = CRect(0, 0, 120, h);
        dis.itemState = state;
        dis.itemData = reinterpret_cast<ULONG_PTR>(m_menu.m_vecItems[nRecord].get());
        m_menu.m_vecSubMenus[0]->DrawItem(&dis);
        // The bitmap leaves the DC before its pixels are read, since GDI does not allow reading
        // one out while it is selected.
        dc.SelectObject(pOld);
        return CPixelBuffer::FromBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
    }

    CMenu m_source;
    CSkinMenu m_menu;
};

} // namespace

TEST_F(SkinMenu, EntriesNumberedDepthFirstFromOneInEachTopLevelPopup)
{
    struct Expect {
        int nID;
        int nIndex;
        const wchar_t* text;
    };
    // The separator shows -1 yet uses up number 2, so 更多 is 3. Numbering runs on through the
    // nested pop-up (其他 is 4, 关闭 5) and restarts at 1 in Edit. A pop-up entry has the id -1.
    const Expect kRecords[] = {
        {1, 1, L"打开"}, {0, -1, L""}, {-1, 3, L"更多"}, {2, 4, L"其他"}, {3, 5, L"关闭"}, {3, 1, L"关闭"}, {4, 2, L"复制"},
    };
    ASSERT_EQ(std::size(kRecords), m_menu.m_vecItems.size());
    for (size_t i = 0; i < std::size(kRecords); ++i) {
        const stSkinMenuItem& item = *m_menu.m_vecItems[i];
        EXPECT_EQ(kRecords[i].nID, item.nID) << i;
        EXPECT_EQ(kRecords[i].nIndex, item.nIndex) << i;
        EXPECT_EQ(CString(kRecords[i].text), item.strText) << i;
    }
    EXPECT_EQ(m_menu.m_vecItems[0]->pIcons, m_menu.m_vecItems[5]->pIcons) << "one icon map for both pop-ups";
    EXPECT_EQ(&m_menu.m_mapIcons, m_menu.m_vecItems[0]->pIcons);
    EXPECT_TRUE(m_menu.m_vecItems[4]->uFlags & MF_GRAYED) << "the source's state is kept";
    // The height adds up all seven records, nested and Edit entries too: six at 20 and the
    // separator at 10 make 130.
    EXPECT_EQ(20 + 10 + 20 + 20 + 20 + 20 + 20, m_menu.m_nCopiedHeight);
}

TEST_F(SkinMenu, EntriesInsidePopupsAreOwnerDrawnTheTopLevelOnesPlain)
{
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(m_menu.GetMenuState(i, MF_BYPOSITION) & MF_OWNERDRAW) << "top-level pop-up " << i << " has no record";
    CMenu* pFile = m_menu.GetSubMenu(0);
    ASSERT_NE(nullptr, pFile);
    ASSERT_EQ(4u, pFile->GetMenuItemCount());
    // The nested pop-up's own entry (record 3) lies between.
    const int kRecordAt[4] = {0, 1, 2, 4};
    for (int i = 0; i < 4; ++i) {
        MENUITEMINFOW info = {sizeof(info), MIIM_FTYPE | MIIM_DATA};
        ASSERT_TRUE(::GetMenuItemInfoW(pFile->m_hMenu, i, TRUE, &info));
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << i;
        EXPECT_EQ(reinterpret_cast<ULONG_PTR>(m_menu.m_vecItems[kRecordAt[i]].get()), info.dwItemData) << i;
    }
    EXPECT_NE(nullptr, pFile->GetSubMenu(2)) << "the nested entry keeps its pop-up";
    EXPECT_EQ(3u, m_menu.m_vecSubMenus.size());
    // FromHandlePermanent gives back only an object attached to the handle, never a temporary
    // wrapper, so equality proves the attachment.
    EXPECT_EQ(m_menu.m_vecSubMenus[0].get(), CMenu::FromHandlePermanent(pFile->m_hMenu)) << "its own object draws it";
}

TEST_F(SkinMenu, MeasuredSizes)
{
    CSkinMenu& popup = *m_menu.m_vecSubMenus[0];
    EXPECT_EQ(20, popup.m_nIconColumnWidth);
    auto measure = [&](int nRecord) {
        MEASUREITEMSTRUCT mis = {ODT_MENU};
        mis.itemData = reinterpret_cast<ULONG_PTR>(m_menu.m_vecItems[nRecord].get());
        popup.MeasureItem(&mis);
        return mis;
    };
    // No font is selected into this DC, so the expected width holds only while MeasureItem
    // measures with the same default font.
    HDC hDC = ::GetDC(nullptr);
    SIZE text = {};
    ::GetTextExtentPoint32W(hDC, L"打开", 2, &text);
    ::ReleaseDC(nullptr, hDC);
    MEASUREITEMSTRUCT command = measure(0), separator = measure(1), popupEntry = measure(2), other = measure(3);
    // A text 32 pixels wide gives 30 + 32 + 20 = 82 for a command, and 67 for the pop-up entry
    // below.
    EXPECT_EQ(static_cast<UINT>(30 + text.cx + 20), command.itemWidth);
    EXPECT_EQ(20u, command.itemHeight);
    EXPECT_EQ(10u, separator.itemHeight);
    EXPECT_EQ(command.itemWidth - 15, popupEntry.itemWidth) << "same text length, a pop-up entry is 15 narrower";
    EXPECT_EQ(command.itemWidth, other.itemWidth);
}

TEST_F(SkinMenu, IconsByIndexAndGreyingOnTheFirstPopup)
{
    HMODULE hPixbank = TestSkins().hPixbank;
    m_menu.SetItemIcon(1, hPixbank, 277);
    HICON hFirst = m_menu.m_mapIcons.at(1);
    m_menu.SetItemIcon(1, hPixbank, 276);
    // A second icon for an index is ignored until ClearItemIcons empties the map.
    EXPECT_EQ(hFirst, m_menu.m_mapIcons.at(1)) << "the first icon stays";
    m_menu.ClearItemIcons();
    m_menu.SetItemIcon(1, hPixbank, 276);
    EXPECT_EQ(1u, m_menu.m_mapIcons.size());

    // The flag works as "grey it": false clears MF_GRAYED here, and true sets it on the next call.
    m_menu.EnableItem(3, false);
    EXPECT_FALSE(m_menu.m_vecItems[4]->uFlags & MF_GRAYED);
    m_menu.EnableItem(4, true);
    EXPECT_TRUE(m_menu.m_vecItems[6]->uFlags & MF_GRAYED) << "the record is greyed";
    EXPECT_FALSE(m_menu.GetSubMenu(1)->GetMenuState(4, MF_BYCOMMAND) & MF_GRAYED) << "only the first pop-up is touched";
    // Id 3 belongs to records 4 and 5; the search stops at the first, so Edit's entry keeps its
    // text.
    m_menu.SetItemText(3, L"退出");
    EXPECT_EQ(CString(L"退出"), m_menu.m_vecItems[4]->strText);
    EXPECT_EQ(CString(L"关闭"), m_menu.m_vecItems[5]->strText) << "the first record with the id";
}

TEST_F(SkinMenu, DrawnSeparatorAndDisabledEntry)
{
    CSkinMenu& popup = *m_menu.m_vecSubMenus[0];
    CPixelBuffer separator = Draw(1, 10, 0);
    // In a strip 10 high the line lies on row 5 and runs from beside the icon column to the last
    // pixel, 119.
    EXPECT_EQ(popup.m_clr[6], separator.Pixel(26, 5));
    EXPECT_EQ(popup.m_clr[6], separator.Pixel(119, 5));
    EXPECT_EQ(popup.m_clr[3], separator.Pixel(26, 4));
    EXPECT_EQ(popup.m_clr[3], separator.Pixel(26, 6)) << "one pixel high";
    EXPECT_EQ(popup.m_clr[5], separator.Pixel(10, 5)) << "the icon column";

    // Record 4 is greyed from the source menu, so the selected state passed here must leave its
    // background as it was.
    CPixelBuffer disabled = Draw(4, 20, ODS_SELECTED);
    EXPECT_EQ(popup.m_clr[3], disabled.Pixel(100, 2)) << "never highlighted";
    EXPECT_EQ(popup.m_clr[5], disabled.Pixel(2, 10));
    EXPECT_EQ(0, disabled.CountColour(CRect(25, 0, 120, 20), RGB(255, 255, 255)));
}

TEST_F(SkinMenu, ACheckedEntryFramesItsIconCell)
{
    CSkinMenu& popup = *m_menu.m_vecSubMenus[0];
    CPixelBuffer plain = Draw(0, 20, 0);
    EXPECT_EQ(popup.m_clr[5], plain.Pixel(2, 10));
    // The check is set on the record alone and the item state stays 0, so the frame can only come
    // from uFlags.
    m_menu.m_vecItems[0]->uFlags |= MF_CHECKED;
    CPixelBuffer checked = Draw(0, 20, 0);
    // The cell frames the 18 x 18 icon at (3, 1) one pixel out.
    const COLORREF crFrame = popup.CheckedFrameColour();
    // Without this difference the side and edge checks below would pass on a cell with no frame.
    EXPECT_NE(popup.m_clr[5], crFrame);
    // One pixel out from an icon covering 3 to 20 across and 1 to 18 down puts the frame at x 2
    // and 21, y 0 and 19.
    EXPECT_EQ(crFrame, checked.Pixel(2, 10)) << "left side";
    EXPECT_EQ(crFrame, checked.Pixel(21, 10)) << "right side";
    EXPECT_EQ(crFrame, checked.Pixel(10, 0)) << "top";
    EXPECT_EQ(crFrame, checked.Pixel(10, 19)) << "bottom";
    EXPECT_EQ(popup.m_clr[3], checked.Pixel(10, 10)) << "the cell inside";
    EXPECT_EQ(popup.m_clr[5], checked.Pixel(23, 10)) << "the column beside the cell";
}

namespace {
// The rows of a shown pop-up, read while the system tracks it.
HMENU s_hShown = nullptr;
// A timer procedure gets no context pointer, so the menu, its owner and the results pass through
// statics.
HWND s_hOwner = nullptr;
std::vector<int> s_rowHeights;

// Runs inside the menu's own message loop. The timer id comes from the argument, as the caller
// does not keep what SetTimer returned.
void CALLBACK ReadRowsAndEnd(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    ::KillTimer(nullptr, nTimer);
    for (int i = 0; i < ::GetMenuItemCount(s_hShown); ++i) {
        // Zeroed for each row, so a failed query records a height of 0 and the comparison fails.
        RECT rc = {};
        ::GetMenuItemRect(s_hOwner, s_hShown, i, &rc);
        s_rowHeights.push_back(rc.bottom - rc.top);
    }
    ::EndMenu();
}
} // namespace

// The system measures a nested pop-up's entry under its sub-menu's handle;
// the owner still finds the menu that draws it.
TEST_F(SkinMenu, ANestedPopupEntryIsAsHighAsACommandWhenShown)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr));
    CMenu* pFile = m_menu.GetSubMenu(0);
    s_hShown = pFile->m_hMenu;
    s_hOwner = owner.m_hWnd;
    s_rowHeights.clear();
    ::SetTimer(nullptr, 0, 100, ReadRowsAndEnd);
    // Blocks until the menu closes, so the timer has to be running already; EndMenu in its
    // callback is what lets the test go on.
    pFile->TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner);
    owner.DestroyWindow();
    // Four rows only: 其他 sits in the nested pop-up, which is not opened.
    EXPECT_EQ((std::vector<int>{20, 10, 20, 20}), s_rowHeights) << "打开, separator, 更多, 关闭";
}
