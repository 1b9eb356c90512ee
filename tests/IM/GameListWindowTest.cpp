// The game drop-down of a combo box: categories and their header, the
// grid's layout and height, and what presses on games and categories do.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/GameListDropDownWnd.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
// A combo with 22 games in a popup parent, and a game list of three categories attached to it. The
// list has no window of its own until OpenList presses the combo, so tests of the categories alone
// run without one.
class GameList : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        // The combo takes the shared skins when it is made.
        m_pCombo = std::make_unique<CFreeComboBox>();
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOOLWINDOW, pszClass, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 300, 200, 500, 80,
                                      nullptr, nullptr));
        // The combo is 140 wide, much narrower than the list, so centring puts the list's left
        // edge outside it.
        ASSERT_TRUE(Combo().Create(L"FreeComboBox", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(150, 20, 290, 40),
                                   &m_parent, 201));
        // Five, six and eleven games.
        for (int i = 0; i < 22; ++i)
            Combo().AddString((L"游戏" + std::to_wstring(i)).c_str());
        // The combo must hold its games and be attached before categories are added: AddItem
        // refuses a range outside the games, and any range when there is no combo. Both ends of a
        // range are included, so 0 to 4 is five games.
        Combo().SetDropList(&m_list);
        m_list.AddItem(L"休闲游戏", 0, 4);
        m_list.AddItem(L"角色扮演", 5, 10);
        m_list.AddItem(L"网络对战", 11, 21);
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        // A test that did not open the list leaves it without a window.
        if (m_list.m_hWnd)
            m_list.DestroyWindow();
        // This destroys the combo's window as well, being its child, before the object behind it
        // is freed.
        m_parent.DestroyWindow();
        m_pCombo.reset();
    }
    // A press on the combo, as the user's: the first one makes the list's window.
    void OpenList()
    {
        CRect rc;
        Combo().GetClientRect(&rc);
        Combo().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
        Combo().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    }
    // The button going down is enough; the list does not wait for the release.
    void Press(int x, int y) { m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    void PressCategory(int nCategory)
    {
        const CPoint pt = m_list.GetCategories()[nCategory].rcHeader.CenterPoint();
        Press(pt.x, pt.y);
    }
    CRect ListRect() const
    {
        CRect rc;
        m_list.GetWindowRect(&rc);
        return rc;
    }
    CRect ComboRect()
    {
        CRect rc;
        Combo().GetWindowRect(&rc);
        return rc;
    }

    CWnd m_parent;
    // Held by pointer because a plain member would be made before SetUp has loaded the resources.
    std::unique_ptr<CFreeComboBox> m_pCombo;
    CFreeComboBox& Combo() { return *m_pCombo; }
    CGameListDropDownWnd m_list;
};
} // namespace

TEST_F(GameList, CategoriesLineUpInTheHeaderAndBadRangesAreRefused)
{
    const auto& categories = m_list.GetCategories();
    ASSERT_EQ(3u, categories.size());
    EXPECT_EQ(5, categories[0].rcHeader.left);
    EXPECT_EQ(2, categories[0].rcHeader.top);
    EXPECT_EQ(categories[0].rcHeader.right + 16, categories[1].rcHeader.left);
    EXPECT_EQ(categories[1].rcHeader.right + 16, categories[2].rcHeader.left);
    // Measures the name on the screen's context in the default font, so the expected size follows
    // the font in place instead of a fixed number.
    CWindowDC dc(nullptr);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    const CSize name = dc.GetTextExtent(CString(L"休闲游戏"));
    dc.SelectObject(pOld);
    EXPECT_EQ(name.cx + 8, categories[0].rcHeader.Width());
    EXPECT_EQ(name.cy + 10, categories[0].rcHeader.Height());

    // The games run from 0 to 21, so 22 is one too many. The next two have their ends reversed and
    // a negative start.
    m_list.AddItem(L"越界", 20, 22);
    m_list.AddItem(L"倒序", 6, 5);
    m_list.AddItem(L"负数", -1, 3);
    EXPECT_EQ(3u, categories.size());

    CGameListDropDownWnd loose;
    loose.AddItem(L"无组合框", 0, 0);
    EXPECT_TRUE(loose.GetCategories().empty());
}

TEST_F(GameList, HeightFollowsTheRowsAndTheListStaysCentredUnderTheCombo)
{
    struct Case {
        const char* name;
        int nCategory;
        int nHeight;
    };
    // Five games fill a row, so 5, 6 and 11 games need 1, 2 and 3 rows. Each row adds 23 to a
    // fixed 48: 71, 94, 117.
    const Case kCases[] = {{"five games", 0, 71}, {"six games", 1, 94}, {"eleven games", 2, 117}};
    OpenList();
    for (const Case& c : kCases) {
        if (c.nCategory != m_list.GetCurrentCategory())
            PressCategory(c.nCategory);
        EXPECT_EQ(c.nCategory, m_list.GetCurrentCategory()) << c.name;
        const CRect rcList = ListRect(), rcCombo = ComboRect();
        EXPECT_EQ(443, rcList.Width()) << c.name;
        EXPECT_EQ(c.nHeight, rcList.Height()) << c.name;
        // Half of the extra width goes to the left, rounded down: for a combo 140 wide, 303 / 2 =
        // 151.
        EXPECT_EQ(rcCombo.left - (443 - rcCombo.Width()) / 2, rcList.left) << c.name;
        EXPECT_EQ(rcCombo.bottom + 1, rcList.top) << c.name;
        EXPECT_TRUE(m_list.IsWindowVisible()) << c.name << ": a category press keeps the list open";
    }
    // The sixth game of the last category starts the second row.
    const CRect rcSixth = Combo().GetItemRect(16);
    EXPECT_EQ(12, rcSixth.left);
    EXPECT_EQ(12 + 89, Combo().GetItemRect(17).left);
    // The loop left the last category open, whose first game is 11. Five columns, 89 apart, put
    // game 16 back at the left edge, one row of 23 lower.
    EXPECT_EQ(Combo().GetItemRect(11).top + 23, rcSixth.top);
}

TEST_F(GameList, APressOnAGameChoosesItAndElsewhereKeepsTheChoice)
{
    // Chosen beforehand, so that a press which chooses nothing can be seen to leave it alone.
    Combo().SetCurSel(1);
    OpenList();
    PressCategory(1);
    PressCategory(1);
    EXPECT_EQ(1, m_list.GetCurrentCategory()) << "the current category again changes nothing";

    // Below the header, between two rows of no game.
    Press(400, 60);
    // A press on no game closes the list just as a choice does, but leaves the selection.
    EXPECT_FALSE(m_list.IsWindowVisible());
    EXPECT_EQ(1, Combo().GetCurSel());

    OpenList();
    EXPECT_EQ(1, m_list.GetCurrentCategory()) << "the category survives closing";
    const CPoint pt = Combo().GetItemRect(7).CenterPoint();
    // The hit is the game's index in the combo, not its place in the category, where 7 is the
    // third.
    EXPECT_EQ(7, m_list.HitTest(pt));
    m_list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(7, m_list.GetHoverGame());
    Press(pt.x, pt.y);
    EXPECT_FALSE(m_list.IsWindowVisible());
    EXPECT_EQ(7, Combo().GetCurSel());
    // Closing clears the hover, so the list does not reopen with a game lit.
    EXPECT_EQ(-1, m_list.GetHoverGame());

    m_list.ResetContent();
    EXPECT_TRUE(m_list.GetCategories().empty());
    EXPECT_EQ(0, m_list.GetCurrentCategory());
    // The same point hit game 7 before; with no categories there is nothing to hit.
    EXPECT_EQ(-1, m_list.HitTest(pt));
}

TEST_F(GameList, LooksAsItsReference)
{
    OpenList();
    PressCategory(2);
    // Game 13 belongs to the category just opened, so the picture shows one game in its hover
    // state.
    const CPoint pt = Combo().GetItemRect(13).CenterPoint();
    m_list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    // Paints at once, so that the capture below does not take an outdated picture.
    m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_list.m_hWnd), L"GameList_eleven_hover", {8, 40}));
}
