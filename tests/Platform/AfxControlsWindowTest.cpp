#include "Platform/Afx/Afx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One notification as the parent's map saw it: the control id, the code
// and a detail picked per code (the item, the delta...).
struct Notice {
    UINT nID;
    int nCode;
    LPARAM lDetail;
};

// A top-level window whose map records the notifications, commands and
// scroll messages that reach it, and answers notifications as told.
class CNoticeParent : public CWnd {
public:
    std::vector<Notice> m_notices;
    std::map<int, LRESULT> m_answers;
    std::vector<UINT> m_commands;
    std::vector<UINT> m_scrollCodes;
    std::vector<CWnd*> m_scrollBars;
    CString m_strTipText;

    BOOL CreateTop()
    {
        return CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_CLIPCHILDREN, 20, 20, 400, 300, nullptr, nullptr);
    }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Notice& n : m_notices)
            codes.push_back(n.nCode);
        return codes;
    }
    int Count(int nCode) const
    {
        return static_cast<int>(std::count_if(m_notices.begin(), m_notices.end(), [nCode](const Notice& n) { return n.nCode == nCode; }));
    }
    const Notice* Last(int nCode) const
    {
        for (auto it = m_notices.rbegin(); it != m_notices.rend(); ++it) {
            if (it->nCode == nCode)
                return &*it;
        }
        return nullptr;
    }

protected:
    afx_msg void OnNotice(UINT nID, NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_notices.push_back({nID, static_cast<int>(pNMHDR->code), Detail(pNMHDR)});
        auto it = m_answers.find(static_cast<int>(pNMHDR->code));
        if (it != m_answers.end())
            *pResult = it->second;
    }
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT*)
    {
        m_notices.push_back({nID, static_cast<int>(pNMHDR->code), 0});
        reinterpret_cast<NMTTDISPINFOW*>(pNMHDR)->lpszText = const_cast<LPWSTR>(m_strTipText.GetString());
        return TRUE;
    }
    afx_msg void OnCommandRange(UINT nID) { m_commands.push_back(nID); }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
    {
        Scrolled(nSBCode, pScrollBar);
        CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
    }
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
    {
        Scrolled(nSBCode, pScrollBar);
        CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
    }
    void Scrolled(UINT nSBCode, CScrollBar* pScrollBar)
    {
        m_scrollCodes.push_back(nSBCode);
        m_scrollBars.push_back(pScrollBar);
    }

    static LPARAM Detail(const NMHDR* pNMHDR)
    {
        switch (pNMHDR->code) {
        case LVN_ITEMCHANGED:
            return reinterpret_cast<const NMLISTVIEW*>(pNMHDR)->iItem;
        case TVN_SELCHANGINGW:
        case TVN_SELCHANGEDW:
        case TVN_ITEMEXPANDINGW:
        case TVN_ITEMEXPANDEDW:
            return reinterpret_cast<const NMTREEVIEWW*>(pNMHDR)->itemNew.lParam;
        case TBN_DROPDOWN:
            return reinterpret_cast<const NMTOOLBARW*>(pNMHDR)->iItem;
        case UDN_DELTAPOS:
            return reinterpret_cast<const NMUPDOWN*>(pNMHDR)->iDelta;
        case EN_SELCHANGE:
            return reinterpret_cast<const SELCHANGE*>(pNMHDR)->chrg.cpMax;
        default:
            return 0;
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNoticeParent, CWnd)
    ON_NOTIFY_RANGE(LVN_ITEMCHANGED, 1, 0xFFFF, OnNotice)
    ON_NOTIFY_RANGE(NM_CUSTOMDRAW, 1, 0xFFFF, OnNotice)
    ON_NOTIFY_RANGE(TVN_SELCHANGINGW, 1, 0xFFFF, OnNotice)
    ON_NOTIFY_RANGE(TVN_SELCHANGEDW, 1, 0xFFFF, OnNotice)
    ON_NOTIFY_RANGE(TVN_ITEMEXPANDINGW, 1, 0xFFFF, OnNotice)
    ON_NOTIFY_RANGE(TVN_ITEMEXPANDEDW, 1, 0xFFFF, OnNotice)
    ON_NOTIFY_RANGE(TBN_DROPDOWN, 1, 0xFFFF, OnNotice)
    ON_NOTIFY_RANGE(TCN_SELCHANGING, 1, 0xFFFF, OnNotice)
    ON_NOTIFY_RANGE(TCN_SELCHANGE, 1, 0xFFFF, OnNotice)
    ON_NOTIFY_RANGE(UDN_DELTAPOS, 1, 0xFFFF, OnNotice)
    ON_NOTIFY_RANGE(EN_SELCHANGE, 1, 0xFFFF, OnNotice)
    ON_NOTIFY_EX_RANGE(TTN_GETDISPINFOW, 0, 0xFFFF, OnToolTipText)
    ON_COMMAND_RANGE(1, 0xFFFF, OnCommandRange)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

LPARAM Point(const CPoint& pt)
{
    return MAKELPARAM(pt.x, pt.y);
}

void Click(CWnd& wnd, CPoint pt)
{
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(pt));
    wnd.SendMessage(WM_LBUTTONUP, 0, Point(pt));
}

// Custom-draw stages a control answered itself, and what it answered.
struct CDrawStageLog {
    std::vector<DWORD> m_stages;
    std::vector<DWORD_PTR> m_items;
    LRESULT m_nPrepaintAnswer = CDRF_NOTIFYITEMDRAW;

    LRESULT Answer(const NMCUSTOMDRAW& cd)
    {
        m_stages.push_back(cd.dwDrawStage);
        if (cd.dwDrawStage == CDDS_PREPAINT)
            return m_nPrepaintAnswer;
        if (cd.dwDrawStage == CDDS_ITEMPREPAINT)
            m_items.push_back(cd.dwItemSpec);
        return CDRF_DODEFAULT;
    }
};

class CCustomDrawList : public CListCtrl {
public:
    CDrawStageLog m_log;

protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) { *pResult = m_log.Answer(*reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCustomDrawList, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

class CCustomDrawBar : public CToolBarCtrl {
public:
    CDrawStageLog m_log;

protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) { *pResult = m_log.Answer(*reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCustomDrawBar, CToolBarCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

const COLORREF kRowColour = RGB(0, 160, 80);

class COwnerDrawList : public CListCtrl {
public:
    std::set<UINT> m_drawn;
    UINT m_nCtlType = 0;
    int m_nMeasured = 0;

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        m_drawn.insert(lpDIS->itemID);
        m_nCtlType = lpDIS->CtlType;
        CDC::FromHandle(lpDIS->hDC)->FillSolidRect(&lpDIS->rcItem, kRowColour);
    }
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        ++m_nMeasured;
        lpMIS->itemHeight = 30;
    }
};

// Answers TVN_ITEMEXPANDING itself, as a tree that hides it from its parent.
class CExpandGuardTree : public CTreeCtrl {
public:
    LRESULT m_nAnswer = 0;
    int m_nAsked = 0;

protected:
    afx_msg void OnItemExpanding(NMHDR*, LRESULT* pResult)
    {
        ++m_nAsked;
        *pResult = m_nAnswer;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExpandGuardTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, OnItemExpanding)
END_MESSAGE_MAP()

// Sees each drop-down first and lets the parent see it too.
class CDropDownBar : public CToolBarCtrl {
public:
    std::vector<int> m_dropped;

protected:
    afx_msg BOOL OnDropDown(NMHDR* pNMHDR, LRESULT*)
    {
        m_dropped.push_back(reinterpret_cast<NMTOOLBARW*>(pNMHDR)->iItem);
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDropDownBar, CToolBarCtrl)
    ON_NOTIFY_REFLECT_EX(TBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

// Refuses to leave its tab while locked; otherwise the parent decides.
class CLockableTab : public CTabCtrl {
public:
    bool m_bLocked = false;

protected:
    afx_msg BOOL OnSelChanging(NMHDR*, LRESULT* pResult)
    {
        if (!m_bLocked)
            return FALSE;
        *pResult = TRUE;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLockableTab, CTabCtrl)
    ON_NOTIFY_REFLECT_EX(TCN_SELCHANGING, OnSelChanging)
END_MESSAGE_MAP()

class ControlWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateTop());
        m_parent.ShowWindow(SW_SHOWNOACTIVATE);
    }
    CNoticeParent m_parent;
};

} // namespace

TEST_F(ControlWindow, ListRowsKeepTextDataAndStates)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 300, 200), &m_parent, 11));
    EXPECT_EQ(&list, CWnd::FromHandlePermanent(list.m_hWnd));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_EQ(static_cast<DWORD>(LVS_EX_FULLROWSELECT), list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(0, list.InsertColumn(0, L"基本资料", LVCFMT_LEFT, 120));
    EXPECT_EQ(1, list.InsertColumn(1, L"备注", LVCFMT_LEFT, 100));
    EXPECT_EQ(120, list.GetColumnWidth(0));
    ASSERT_NE(nullptr, list.GetHeaderCtrl());
    EXPECT_EQ(2, list.GetHeaderCtrl()->GetItemCount());

    const std::wstring strLong(300, L'长');
    const wchar_t* kRows[] = {L"基本资料", L"交友资料", L"更多资料"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(i, list.InsertItem(i, kRows[i]));
        list.SetItemData(i, 1000 + i);
    }
    list.SetItemText(1, 1, strLong.c_str());
    EXPECT_EQ(3, list.GetItemCount());
    EXPECT_STREQ(L"交友资料", list.GetItemText(1, 0));
    EXPECT_EQ(strLong, std::wstring(list.GetItemText(1, 1).GetString())) << "a text longer than the first buffer";
    EXPECT_EQ(1002u, list.GetItemData(2));

    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(2, list.GetNextItem(-1, LVNI_SELECTED));
    ASSERT_NE(nullptr, m_parent.Last(LVN_ITEMCHANGED));
    EXPECT_EQ(2, m_parent.Last(LVN_ITEMCHANGED)->lDetail);
    EXPECT_EQ(11u, m_parent.Last(LVN_ITEMCHANGED)->nID);

    list.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);
    list.SetItemState(-1, 0, LVIS_FOCUSED);
    EXPECT_EQ(-1, list.GetNextItem(-1, LVNI_FOCUSED)) << "-1 clears the state of every row";

    CRect rcRow;
    ASSERT_TRUE(list.GetItemRect(1, &rcRow, LVIR_BOUNDS));
    EXPECT_EQ(1, list.HitTest(rcRow.CenterPoint()));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_STREQ(L"交友资料", list.GetItemText(0, 0));
}

TEST_F(ControlWindow, ListCustomDrawIsAnsweredByTheListItself)
{
    struct Case {
        const char* name;
        LRESULT nPrepaintAnswer;
        std::vector<DWORD_PTR> expectedItems;
    };
    const Case kCases[] = {
        {"items asked for", CDRF_NOTIFYITEMDRAW, {0, 1, 2}},
        {"default drawing", CDRF_DODEFAULT, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CCustomDrawList list;
        list.m_log.m_nPrepaintAnswer = c.nPrepaintAnswer;
        ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &m_parent, 12));
        list.InsertColumn(0, L"名称", LVCFMT_LEFT, 200);
        for (int i = 0; i < 3; ++i)
            list.InsertItem(i, L"行");
        list.UpdateWindow();

        ASSERT_FALSE(list.m_log.m_stages.empty());
        EXPECT_EQ(static_cast<DWORD>(CDDS_PREPAINT), list.m_log.m_stages.front());
        std::set<DWORD_PTR> items(list.m_log.m_items.begin(), list.m_log.m_items.end());
        EXPECT_EQ(std::set<DWORD_PTR>(c.expectedItems.begin(), c.expectedItems.end()), items);
        EXPECT_EQ(0, m_parent.Count(NM_CUSTOMDRAW)) << "a plain reflected entry keeps the parent out";
    }
}

TEST_F(ControlWindow, OwnerDrawListDrawsEveryRowAtTheMeasuredHeight)
{
    COwnerDrawList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER | LVS_SINGLESEL, CRect(0, 0, 200, 150),
                            &m_parent, 13));
    list.InsertColumn(0, L"", LVCFMT_CENTER, 200);
    for (int i = 0; i < 3; ++i)
        list.InsertItem(i, L"行");
    // The list view asks for the row height when its size changes.
    list.SetWindowPos(nullptr, 0, 0, 210, 160, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    list.UpdateWindow();

    EXPECT_GE(list.m_nMeasured, 1);
    EXPECT_EQ((std::set<UINT>{0, 1, 2}), list.m_drawn);
    EXPECT_EQ(static_cast<UINT>(ODT_LISTVIEW), list.m_nCtlType);
    CRect rcRow;
    ASSERT_TRUE(list.GetItemRect(1, &rcRow, LVIR_BOUNDS));
    EXPECT_EQ(30, rcRow.Height());
    CClientDC dc(&list);
    EXPECT_EQ(kRowColour, dc.GetPixel(rcRow.CenterPoint().x, rcRow.CenterPoint().y));
}

TEST_F(ControlWindow, TreeSelectionReachesTheParentWhichMayRefuseIt)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 200, 200), &m_parent, 21));
    HTREEITEM hRoot = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, L"我的好友", 0, 0, 0, 0, 1, TVI_ROOT, TVI_LAST);
    HTREEITEM hFirst = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, L"张三", 0, 0, 0, 0, 2, hRoot, TVI_LAST);
    HTREEITEM hSecond = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, L"李四", 0, 0, 0, 0, 3, hRoot, TVI_LAST);
    ASSERT_NE(nullptr, hSecond);
    EXPECT_EQ(hRoot, tree.GetRootItem());
    EXPECT_EQ(hFirst, tree.GetChildItem(hRoot));
    EXPECT_EQ(hSecond, tree.GetNextSiblingItem(hFirst));
    EXPECT_EQ(hRoot, tree.GetParentItem(hSecond));
    EXPECT_STREQ(L"李四", tree.GetItemText(hSecond));
    EXPECT_EQ(3u, tree.GetItemData(hSecond));
    EXPECT_EQ(3u, tree.GetCount());

    EXPECT_TRUE(tree.Expand(hRoot, TVE_EXPAND));
    EXPECT_TRUE(tree.GetItemState(hRoot, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(1, m_parent.Count(TVN_ITEMEXPANDINGW));

    EXPECT_TRUE(tree.SelectItem(hFirst));
    EXPECT_EQ(hFirst, tree.GetSelectedItem());
    ASSERT_NE(nullptr, m_parent.Last(TVN_SELCHANGEDW));
    EXPECT_EQ(2, m_parent.Last(TVN_SELCHANGEDW)->lDetail);
    EXPECT_EQ(21u, m_parent.Last(TVN_SELCHANGEDW)->nID);

    m_parent.m_answers[TVN_SELCHANGINGW] = TRUE;
    tree.SelectItem(hSecond);
    EXPECT_EQ(hFirst, tree.GetSelectedItem()) << "the parent refused the change";
    EXPECT_EQ(3, m_parent.Last(TVN_SELCHANGINGW)->lDetail);
    EXPECT_EQ(1, m_parent.Count(TVN_SELCHANGEDW));

    CRect rcLabel;
    ASSERT_TRUE(tree.GetItemRect(hSecond, &rcLabel, TRUE));
    EXPECT_EQ(hSecond, tree.HitTest(rcLabel.CenterPoint()));
}

TEST_F(ControlWindow, TreeExpansionIsDecidedByTheTreesReflectedHandler)
{
    struct Case {
        const char* name;
        LRESULT nAnswer;
        bool bExpanded;
    };
    const Case kCases[] = {{"allowed", 0, true}, {"refused", TRUE, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_parent.m_notices.clear();
        CExpandGuardTree tree;
        tree.m_nAnswer = c.nAnswer;
        ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 200), &m_parent, 22));
        HTREEITEM hRoot = tree.InsertItem(L"消息记录");
        tree.InsertItem(L"好友", hRoot);

        tree.Expand(hRoot, TVE_EXPAND);
        EXPECT_EQ(1, tree.m_nAsked);
        EXPECT_EQ(c.bExpanded, (tree.GetItemState(hRoot, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);
        EXPECT_EQ(0, m_parent.Count(TVN_ITEMEXPANDINGW));
        EXPECT_EQ(c.bExpanded ? 1 : 0, m_parent.Count(TVN_ITEMEXPANDEDW));
    }
}

TEST_F(ControlWindow, ToolBarClicksCommandAndDropDownReachesBarAndParent)
{
    CDropDownBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | TBSTYLE_LIST | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE,
                           CRect(0, 0, 360, 30), &m_parent, 31));
    bar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
    TBBUTTON buttons[] = {
        {I_IMAGENONE, 101, TBSTATE_ENABLED, BTNS_SHOWTEXT | BTNS_AUTOSIZE, {}, 0, reinterpret_cast<INT_PTR>(L"发送")},
        {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {I_IMAGENONE, 102, TBSTATE_ENABLED, BTNS_SHOWTEXT | BTNS_AUTOSIZE | BTNS_DROPDOWN, {}, 0, reinterpret_cast<INT_PTR>(L"截图")},
    };
    ASSERT_TRUE(bar.AddButtons(3, buttons));
    EXPECT_EQ(3, bar.GetButtonCount());
    EXPECT_EQ(2, bar.CommandToIndex(102));
    TBBUTTON got{};
    ASSERT_TRUE(bar.GetButton(2, &got));
    EXPECT_EQ(102, got.idCommand);
    EXPECT_TRUE(got.fsStyle & BTNS_DROPDOWN);
    wchar_t szText[16] = {};
    TBBUTTONINFOW info{};
    info.dwMask = TBIF_TEXT;
    info.pszText = szText;
    info.cchText = 16;
    EXPECT_EQ(2, bar.GetButtonInfo(102, &info));
    EXPECT_STREQ(L"截图", szText);

    CRect rcSend, rcShot;
    ASSERT_TRUE(bar.GetItemRect(0, &rcSend));
    ASSERT_TRUE(bar.GetItemRect(2, &rcShot));
    Click(bar, rcSend.CenterPoint());
    Click(bar, CPoint(rcShot.right - 3, rcShot.CenterPoint().y));
    Click(bar, CPoint(rcShot.left + 3, rcShot.CenterPoint().y));

    EXPECT_EQ((std::vector<UINT>{101, 102}), m_parent.m_commands) << "the arrow gives no command";
    EXPECT_EQ((std::vector<int>{102}), bar.m_dropped);
    ASSERT_NE(nullptr, m_parent.Last(TBN_DROPDOWN));
    EXPECT_EQ(102, m_parent.Last(TBN_DROPDOWN)->lDetail) << "the _EX entry let the parent see it";

    EXPECT_TRUE(bar.EnableButton(101, FALSE));
    EXPECT_FALSE(bar.IsButtonEnabled(101));
    Click(bar, rcSend.CenterPoint());
    EXPECT_EQ(2u, m_parent.m_commands.size()) << "a disabled button stays silent";
}

TEST_F(ControlWindow, ToolBarCustomDrawAsksForEachButton)
{
    CCustomDrawBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | TBSTYLE_LIST | TBSTYLE_FLAT | CCS_NODIVIDER | CCS_NORESIZE, CRect(0, 0, 360, 30), &m_parent, 32));
    TBBUTTON buttons[] = {
        {I_IMAGENONE, 201, TBSTATE_ENABLED, BTNS_SHOWTEXT | BTNS_AUTOSIZE, {}, 0, reinterpret_cast<INT_PTR>(L"表情")},
        {I_IMAGENONE, 202, TBSTATE_ENABLED, BTNS_SHOWTEXT | BTNS_AUTOSIZE, {}, 0, reinterpret_cast<INT_PTR>(L"字体")},
    };
    ASSERT_TRUE(bar.AddButtons(2, buttons));
    bar.Invalidate();
    bar.UpdateWindow();

    ASSERT_FALSE(bar.m_log.m_stages.empty());
    EXPECT_EQ(static_cast<DWORD>(CDDS_PREPAINT), bar.m_log.m_stages.front());
    std::set<DWORD_PTR> items(bar.m_log.m_items.begin(), bar.m_log.m_items.end());
    EXPECT_EQ((std::set<DWORD_PTR>{201, 202}), items);
    EXPECT_EQ(0, m_parent.Count(NM_CUSTOMDRAW));
}

TEST_F(ControlWindow, ToolTipToolsKeepTheirTextOrAskTheHolder)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&m_parent, TTS_ALWAYSTIP));
    tip.Activate(TRUE);
    CButton button;
    ASSERT_TRUE(button.Create(L"发送", WS_VISIBLE, CRect(10, 100, 90, 124), &m_parent, 5));

    ASSERT_TRUE(tip.AddTool(&button, L"发送消息"));
    CString str;
    tip.GetText(str, &button);
    EXPECT_STREQ(L"发送消息", str);
    tip.UpdateTipText(L"按Enter键发送消息", &button);
    tip.GetText(str, &button);
    EXPECT_STREQ(L"按Enter键发送消息", str);
    TOOLINFOW ti;
    ASSERT_TRUE(tip.GetToolInfo(ti, &button));
    EXPECT_EQ(m_parent.m_hWnd, ti.hwnd) << "a window tool is held by its parent";
    EXPECT_TRUE(ti.uFlags & TTF_IDISHWND);

    CRect rcArea(0, 0, 120, 40);
    ASSERT_TRUE(tip.AddTool(&m_parent, LPSTR_TEXTCALLBACKW, &rcArea, 7));
    EXPECT_EQ(2, tip.GetToolCount());
    ASSERT_TRUE(tip.GetToolInfo(ti, &m_parent, 7));
    EXPECT_EQ(rcArea, CRect(ti.rect));

    // Showing the tip asks the holder for the text.
    m_parent.m_strTipText = L"输入Vorna号、备注/昵称、拼音来查找好友";
    tip.SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(60, 60));
    tip.SendMessage(TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    ASSERT_NE(nullptr, m_parent.Last(TTN_GETDISPINFOW));
    EXPECT_EQ(7u, m_parent.Last(TTN_GETDISPINFOW)->nID);
    CString shown;
    tip.GetWindowText(shown);
    EXPECT_STREQ(m_parent.m_strTipText, shown);
    tip.SendMessage(TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));

    tip.DelTool(&button);
    EXPECT_EQ(1, tip.GetToolCount());
}

TEST_F(ControlWindow, RangeControlsKeepThePositionInsideTheirRange)
{
    struct Case {
        const char* name;
        int nLower, nUpper, nPos, nExpected;
    };
    const Case kCases[] = {
        {"inside", 0, 100, 50, 50},
        {"above", 0, 97, 200, 97},
        {"below", -20, 20, -50, -20},
        {"wide", 0, 100000, 70000, 70000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CProgressCtrl progress;
        CSliderCtrl slider;
        CSpinButtonCtrl spin;
        ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 0, 200, 12), &m_parent, 41));
        ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_HORZ, CRect(0, 20, 200, 50), &m_parent, 42));
        ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_ARROWKEYS, CRect(0, 60, 20, 90), &m_parent, 43));
        int nLower = 0, nUpper = 0;

        progress.SetRange32(c.nLower, c.nUpper);
        progress.SetPos(c.nPos);
        progress.GetRange(nLower, nUpper);
        EXPECT_EQ(c.nLower, nLower);
        EXPECT_EQ(c.nUpper, nUpper);
        EXPECT_EQ(c.nExpected, progress.GetPos());

        slider.SetRange(c.nLower, c.nUpper, TRUE);
        slider.SetPos(c.nPos);
        EXPECT_EQ(c.nLower, slider.GetRangeMin());
        EXPECT_EQ(c.nUpper, slider.GetRangeMax());
        EXPECT_EQ(c.nExpected, slider.GetPos());

        spin.SetRange32(c.nLower, c.nUpper);
        spin.SetPos32(c.nPos);
        spin.GetRange32(nLower, nUpper);
        EXPECT_EQ(c.nLower, nLower);
        EXPECT_EQ(c.nUpper, nUpper);
        EXPECT_EQ(c.nExpected, spin.GetPos32());
    }
}

TEST_F(ControlWindow, NarrowRangesGoIntoTheRightWords)
{
    CProgressCtrl progress;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 0, 200, 12), &m_parent, 41));
    ASSERT_TRUE(spin.Create(WS_VISIBLE, CRect(0, 60, 20, 90), &m_parent, 43));
    int nLower = 0, nUpper = 0;
    progress.SetRange(5, 60000);
    progress.GetRange(nLower, nUpper);
    EXPECT_EQ(5, nLower);
    EXPECT_EQ(60000, nUpper);
    spin.SetRange(-5, 300);
    spin.GetRange32(nLower, nUpper);
    EXPECT_EQ(-5, nLower);
    EXPECT_EQ(300, nUpper);
    spin.SetPos(-3);
    EXPECT_EQ(-3, spin.GetPos());
}

TEST_F(ControlWindow, SpinDeltaReachesTheParentWhichMayRefuseIt)
{
    struct Case {
        const char* name;
        LRESULT nAnswer;
        int nExpectedPos;
    };
    const Case kCases[] = {{"allowed", 0, 4}, {"refused", TRUE, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_parent.m_notices.clear();
        m_parent.m_scrollCodes.clear();
        m_parent.m_scrollBars.clear();
        m_parent.m_answers[UDN_DELTAPOS] = c.nAnswer;
        CSpinButtonCtrl spin;
        ASSERT_TRUE(spin.Create(WS_VISIBLE, CRect(0, 0, 20, 40), &m_parent, 44));
        spin.SetRange32(0, 10);
        spin.SetPos32(3);

        Click(spin, CPoint(10, 5));
        ASSERT_NE(nullptr, m_parent.Last(UDN_DELTAPOS));
        EXPECT_EQ(1, m_parent.Last(UDN_DELTAPOS)->lDetail) << "the upper arrow counts up";
        EXPECT_EQ(c.nExpectedPos, spin.GetPos32());
        ASSERT_FALSE(m_parent.m_scrollCodes.empty());
        EXPECT_EQ(static_cast<UINT>(SB_THUMBPOSITION), m_parent.m_scrollCodes.front()) << "the position is told either way";
        EXPECT_EQ(spin.m_hWnd, m_parent.m_scrollBars.front()->GetSafeHwnd());
    }
}

TEST_F(ControlWindow, SliderKeysScrollTheParentWithTheSliderAsScrollBar)
{
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_HORZ, CRect(0, 0, 200, 30), &m_parent, 45));
    slider.SetRange(0, 255);
    slider.SetLineSize(5);
    slider.SetPos(10);
    CRect rcChannel;
    slider.GetChannelRect(&rcChannel);
    EXPECT_GT(rcChannel.Width(), 0);

    slider.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    slider.SendMessage(WM_KEYUP, VK_RIGHT, 0xC0000001);
    EXPECT_EQ(15, slider.GetPos());
    EXPECT_EQ((std::vector<UINT>{TB_LINEDOWN, TB_ENDTRACK}), m_parent.m_scrollCodes);
    ASSERT_FALSE(m_parent.m_scrollBars.empty());
    EXPECT_EQ(slider.m_hWnd, m_parent.m_scrollBars.front()->GetSafeHwnd());
}

TEST_F(ControlWindow, HotKeyBoxTakesTheKeysPressedAndItsRules)
{
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        WORD wInvalidComb, wRuleModifiers;
        WORD wExpectedKey, wExpectedModifiers;
    };
    const Case kCases[] = {
        {"plain key", {'K'}, 0, 0, 'K', 0},
        {"with control", {VK_CONTROL, 'K'}, 0, 0, 'K', HOTKEYF_CONTROL},
        {"plain key under a rule", {'K'}, HKCOMB_NONE, HOTKEYF_ALT, 'K', HOTKEYF_ALT},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CHotKeyCtrl box;
        ASSERT_TRUE(box.Create(WS_VISIBLE, CRect(0, 0, 150, 22), &m_parent, 46));
        EXPECT_STREQ(L"", box.GetHotKeyName()) << "no combination yet";
        if (c.wInvalidComb)
            box.SetRules(c.wInvalidComb, c.wRuleModifiers);
        box.SetFocus();
        for (UINT vk : c.keys)
            box.SendMessage(WM_KEYDOWN, vk, 0);
        for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it)
            box.SendMessage(WM_KEYUP, *it, 0xC0000001);
        WORD wKey = 0, wModifiers = 0;
        box.GetHotKey(wKey, wModifiers);
        EXPECT_EQ(c.wExpectedKey, wKey);
        EXPECT_EQ(c.wExpectedModifiers, wModifiers);

        CString strName = box.GetHotKeyName();
        EXPECT_STREQ(CHotKeyCtrl::GetKeyName('K', FALSE), strName.Right(CHotKeyCtrl::GetKeyName('K', FALSE).GetLength()));
        EXPECT_EQ(c.wExpectedModifiers != 0, strName.Find(L" + ") >= 0) << "a separator only with modifiers";
    }
}

namespace {
// An in-memory stream for EM_STREAMIN and EM_STREAMOUT.
struct CMemoryStream {
    std::string m_bytes;
    size_t m_nRead = 0;

    static DWORD CALLBACK Out(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
    {
        reinterpret_cast<CMemoryStream*>(dwCookie)->m_bytes.append(reinterpret_cast<const char*>(pbBuff), cb);
        *pcb = cb;
        return 0;
    }
    static DWORD CALLBACK In(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
    {
        CMemoryStream* p = reinterpret_cast<CMemoryStream*>(dwCookie);
        LONG n = static_cast<LONG>(std::min<size_t>(cb, p->m_bytes.size() - p->m_nRead));
        memcpy(pbBuff, p->m_bytes.data() + p->m_nRead, n);
        p->m_nRead += n;
        *pcb = n;
        return 0;
    }
    EDITSTREAM Stream(EDITSTREAMCALLBACK pfn) { return EDITSTREAM{reinterpret_cast<DWORD_PTR>(this), 0, pfn}; }
};
} // namespace

TEST_F(ControlWindow, RichEditTextRoundTripsThroughItsStreams)
{
    struct Case {
        const char* name;
        int nFormat;
        const char* prefix;
    };
    const Case kCases[] = {
        {"rtf", SF_RTF, "{\\rtf"},
        {"utf-16 text", SF_TEXT | SF_UNICODE, ""},
        {"code page text", SF_TEXT, ""},
    };
    const CString kText = L"你好，世界\r第二行：文件传输";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CRichEditCtrl edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 300, 120), &m_parent, 51));
        edit.ReplaceSel(kText);
        CString strBefore;
        edit.GetTextRange(0, -1, strBefore);
        ASSERT_STREQ(kText, strBefore);

        CMemoryStream stream;
        EDITSTREAM out = stream.Stream(&CMemoryStream::Out);
        EXPECT_GT(edit.StreamOut(c.nFormat, out), 0);
        EXPECT_EQ(0u, stream.m_bytes.find(c.prefix));

        edit.SetWindowText(L"");
        EXPECT_EQ(0, edit.GetTextLength());
        EDITSTREAM in = stream.Stream(&CMemoryStream::In);
        EXPECT_GT(edit.StreamIn(c.nFormat, in), 0);
        CString strAfter;
        edit.GetTextRange(0, -1, strAfter);
        EXPECT_STREQ(kText, strAfter);
    }
}

TEST_F(ControlWindow, ChineseTextReadsBackFromAnEightBitWindowClass)
{
    ASSERT_TRUE(AfxInitRichEdit2());
    CWnd edit;
    ASSERT_TRUE(edit.Attach(::CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 30,
                                              m_parent.m_hWnd, reinterpret_cast<HMENU>(52), nullptr, nullptr)));
    edit.SetWindowText(L"你好，世界");
    CString strText;
    edit.GetWindowText(strText);
    EXPECT_STREQ(L"你好，世界", strText);
    EXPECT_EQ(5, m_parent.GetDlgItemText(52, strText));
    EXPECT_STREQ(L"你好，世界", strText);
    edit.DestroyWindow();
}

TEST_F(ControlWindow, RichEditSelectionNoticesFollowTheEventMask)
{
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 120), &m_parent, 52));
    edit.SetWindowText(L"系统消息：服务器维护");
    edit.SetSel(0, 2);
    EXPECT_EQ(0, m_parent.Count(EN_SELCHANGE)) << "no events asked for";
    EXPECT_STREQ(L"系统", edit.GetSelText());

    edit.SetEventMask(ENM_SELCHANGE);
    EXPECT_EQ(static_cast<DWORD>(ENM_SELCHANGE), edit.GetEventMask());
    edit.SetSel(0, 4);
    ASSERT_NE(nullptr, m_parent.Last(EN_SELCHANGE));
    EXPECT_EQ(4, m_parent.Last(EN_SELCHANGE)->lDetail);
    EXPECT_EQ(52u, m_parent.Last(EN_SELCHANGE)->nID);
    long nStart = 0, nEnd = 0;
    edit.GetSel(nStart, nEnd);
    EXPECT_EQ(0, nStart);
    EXPECT_EQ(4, nEnd);
}

TEST_F(ControlWindow, TabClickChangesTheSelectionUnlessTheTabRefuses)
{
    struct Case {
        const char* name;
        bool bLocked;
        int nExpectedSel;
        std::vector<int> expectedCodes;
    };
    const Case kCases[] = {
        {"free", false, 1, {static_cast<int>(TCN_SELCHANGING), static_cast<int>(TCN_SELCHANGE)}},
        {"locked", true, 0, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_parent.m_notices.clear();
        CLockableTab tab;
        tab.m_bLocked = c.bLocked;
        ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &m_parent, 61));
        EXPECT_EQ(0, tab.InsertItem(0, L"个人资料"));
        EXPECT_EQ(1, tab.InsertItem(1, L"公会资料"));
        tab.SetCurSel(0);
        EXPECT_TRUE(m_parent.m_notices.empty()) << "SetCurSel tells nobody";
        wchar_t szText[16] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = szText;
        item.cchTextMax = 16;
        ASSERT_TRUE(tab.GetItem(1, &item));
        EXPECT_STREQ(L"公会资料", szText);

        CRect rcTab;
        ASSERT_TRUE(tab.GetItemRect(1, &rcTab));
        Click(tab, rcTab.CenterPoint());
        EXPECT_EQ(c.nExpectedSel, tab.GetCurSel());
        EXPECT_EQ(c.expectedCodes, m_parent.Codes());
    }
}

namespace {
// A dialog from a template in memory whose common controls the wrappers take over.
class CControlsDialog : public CDialog {
public:
    CListCtrl m_list;
    CExpandGuardTree m_tree;
    CSliderCtrl m_slider;
    CRichEditCtrl m_edit;
    CTabCtrl m_tab;
    CHotKeyCtrl m_hotKey;
    CProgressCtrl m_progress;
    CSpinButtonCtrl m_spin;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        return FALSE;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1001, m_list);
        DDX_Control(pDX, 1002, m_tree);
        DDX_Control(pDX, 1003, m_slider);
        DDX_Control(pDX, 1004, m_edit);
        DDX_Control(pDX, 1005, m_tab);
        DDX_Control(pDX, 1006, m_hotKey);
        DDX_Control(pDX, 1007, m_progress);
        DDX_Control(pDX, 1008, m_spin);
    }
};
} // namespace

TEST(ControlTemplate, WrappersTakeOverTheDialogsControls)
{
    ASSERT_TRUE(AfxInitCommonControls(ICC_WIN95_CLASSES));
    ASSERT_TRUE(AfxInitRichEdit2());
    ASSERT_TRUE(AfxInitRichEdit2()) << "a second call finds the library loaded";
    CDlgTemplateBuilder tmpl(WS_POPUP, 0, 0, 0, 300, 200, L"控件", L"宋体", 9);
    tmpl.AddControl(WC_LISTVIEWW, L"", 1001, 5, 5, 90, 60, WS_VISIBLE | LVS_REPORT);
    tmpl.AddControl(WC_TREEVIEWW, L"", 1002, 100, 5, 90, 60, WS_VISIBLE | TVS_HASBUTTONS);
    tmpl.AddControl(TRACKBAR_CLASSW, L"", 1003, 5, 70, 90, 15, WS_VISIBLE);
    tmpl.AddControl(L"RichEdit20A", L"", 1004, 100, 70, 90, 40, WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_WANTRETURN);
    tmpl.AddControl(WC_TABCONTROLW, L"", 1005, 195, 5, 100, 60, WS_VISIBLE);
    tmpl.AddControl(HOTKEY_CLASSW, L"", 1006, 5, 90, 90, 12, WS_VISIBLE);
    tmpl.AddControl(PROGRESS_CLASSW, L"", 1007, 5, 110, 90, 8, WS_VISIBLE);
    tmpl.AddControl(UPDOWN_CLASSW, L"", 1008, 195, 70, 10, 20, WS_VISIBLE);
    CControlsDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(tmpl.GetTemplate()));

    CWnd* const controls[] = {&dlg.m_list, &dlg.m_tree, &dlg.m_slider, &dlg.m_edit, &dlg.m_tab, &dlg.m_hotKey, &dlg.m_progress, &dlg.m_spin};
    for (CWnd* pControl : controls) {
        ASSERT_NE(nullptr, pControl->m_hWnd);
        EXPECT_EQ(pControl, CWnd::FromHandlePermanent(pControl->m_hWnd));
    }
    dlg.m_slider.SetRange(0, 10);
    EXPECT_EQ(10, dlg.m_slider.GetRangeMax());
    // The template's control is of the 8-bit class: the text is read back
    // in an explicit code page.
    dlg.m_edit.SetWindowText(L"服务器推送的系统消息");
    wchar_t szText[32] = {};
    GETTEXTEX get = {sizeof(szText), GT_DEFAULT, 1200, nullptr, nullptr};
    dlg.m_edit.SendMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(szText));
    EXPECT_STREQ(L"服务器推送的系统消息", szText);
    EXPECT_EQ(0, dlg.m_list.InsertColumn(0, L"列"));

    // The dialog hands the tree's notification back to the tree.
    dlg.m_tree.m_nAnswer = TRUE;
    HTREEITEM hRoot = dlg.m_tree.InsertItem(L"根");
    dlg.m_tree.InsertItem(L"子", hRoot);
    dlg.m_tree.Expand(hRoot, TVE_EXPAND);
    EXPECT_EQ(1, dlg.m_tree.m_nAsked);
    EXPECT_FALSE(dlg.m_tree.GetItemState(hRoot, TVIS_EXPANDED) & TVIS_EXPANDED);
    dlg.DestroyWindow();
}
