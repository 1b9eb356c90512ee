// The contact tree's load: 5,000 friends in 20 groups in a rich tree on a
// window. Building (every insert, then the one layout the tick would run),
// re-sorting after one friend changed, and painting one screen; beside
// them, the system's tree view with the same friends and its big icons.
#include "Bench.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"
#include "FreeUI/wyRichTreeCtrl.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// Groups times friends must stay 5,000 to match the labels, and the single-group sorts below use
// index 7, so at least eight groups are needed.
const int kGroups = 20;
const int kFriendsPerGroup = 250;
// Ratios to the system's tree view a regression would cross, for the build
// and for the paint of a screen.
const double kBuildBound = 0.13;
const double kPaintBound = 0.45;

std::wstring FriendName(int g, int i)
{
    // Names in no order, so the sorts have work to do.
    wchar_t sz[32];
    // The same g and i give the same name on each run, so both trees sort equal data. For g = 2
    // and i = 3 this is 23757 + 262 = 24019. As 7919 shares no factor with 100000, the 250 names
    // of a group all differ.
    swprintf(sz, 32, L"好友 %05d", (i * 7919 + g * 131) % 100000);
    return sz;
}

// Fills the list with nCount plain squares, each in its own colour. The colour steps stay within 0
// to 255 up to i = 10, so a list of more than eleven would need other steps.
void AddSquares(CImageList& list, int size, int nCount)
{
    list.Create(size, size, ILC_COLOR24, 0, nCount);
    CClientDC screen(nullptr);
    for (int i = 0; i < nCount; ++i) {
        CBitmap bmp;
        // Made compatible with the screen and not with dc: a new memory DC holds a monochrome
        // bitmap, and a bitmap matched to it would lose the colours.
        bmp.CreateCompatibleBitmap(&screen, size, size);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap* pOld = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, size, size, RGB(40 + i * 20, 120, 200 - i * 15));
        // The bitmap has to leave the DC before Add, because an image list cannot take a bitmap
        // that is still selected into one.
        dc.SelectObject(pOld);
        list.Add(&bmp, static_cast<CBitmap*>(nullptr));
    }
}

int CALLBACK ByName(LPARAM a, LPARAM b, LPARAM)
{
    // Here the sort values are the item pointers themselves, unlike ByPlainName, which gets
    // indexes.
    int n = reinterpret_cast<wyRichTreeCtrlItem*>(a)->m_strText.Compare(reinterpret_cast<wyRichTreeCtrlItem*>(b)->m_strText);
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

// The tree holds plain pointers to the image lists, and its window is a child of host. Members are
// destroyed in reverse order, so pTree has to stay declared after them to go first.
struct CTreeBench {
    CWnd host;
    CFont font;
    CImageList big, small, arrows;
    std::unique_ptr<wyRichTreeCtrl> pTree;
    std::vector<wyRichTreeCtrlItem*> groups;

    CTreeBench()
    {
        g_wyImageDll.Load(L"wyImage.dll");
        font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, FF_SWISS, L"宋体");
        // The global points into this object, so the fixture must outlive whatever draws with the
        // default font.
        g_pDefaultFont = &font;
        if (!host.CreateEx(0, AfxRegisterWndClass(0), L"RichTreeBench", WS_POPUP | WS_VISIBLE, 0, 0, 260, 600, nullptr, nullptr)) {
            // scripts/bench runs it again under a virtual display.
            fprintf(stderr, "RichTreeBench needs a display\n");
            ExitProcess(bench::kNeedsDisplay);
        }
        // Eight images in the big and small lists, because Build picks them with i % 8.
        AddSquares(big, 46, 8);
        AddSquares(small, 25, 8);
        AddSquares(arrows, 16, 2);
        Build();
    }

    // A new tree holding every friend, laid out once.
    void Build()
    {
        // The assignment destroys the previous tree after the new object is constructed, so a
        // rebuild's time includes tearing down 5,000 friends. The pointers in groups are stale
        // from here until they are cleared and filled again.
        pTree = std::make_unique<wyRichTreeCtrl>();
        pTree->m_pBigImageList = &big;
        pTree->m_pSmallImageList = &small;
        pTree->SetRootImageList(&arrows);
        pTree->m_bShowDescription = true;
        pTree->CreateEx(0, L"FreeRichTree", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 260, 600), &host, 1);
        groups.clear();
        for (int g = 0; g < kGroups; ++g) {
            CString name;
            name.Format(L"分组 %d", g + 1);
            wyRichTreeCtrlItem* pGroup = pTree->InsertRootItem(name, 0, 1, RTI_LAST);
            groups.push_back(pGroup);
            for (int i = 0; i < kFriendsPerGroup; ++i)
                pTree->InsertItem(FriendName(g, i).c_str(), L"今天天气不错", i % 8, i % 8, pGroup, RTI_LAST);
        }
        pTree->Invalidate();
    }

    void Resort(wyRichTreeCtrlItem* pGroup)
    {
        // The item pointer travels in the HTREEITEM field only to fit the structure; it is no
        // handle of a system tree view and must go to this control alone.
        TVSORTCB sort = {reinterpret_cast<HTREEITEM>(pGroup), ByName, 0};
        pTree->SortChildrenCB(&sort);
    }
};

// The rich tree benchmarks share this one tree, so each starts from the names and order the one
// before left behind.
CTreeBench& Fixture()
{
    return bench::Shared<CTreeBench>();
}

// The same friends in the system's tree view, on a window of its own.
struct CPlainTree {
    HWND hHost = nullptr;
    HWND hTree = nullptr;
    // Each item's lParam is an index into this list, which is where the sort callback finds its
    // text.
    std::vector<std::wstring> names;
    std::vector<HTREEITEM> groups;

    CPlainTree()
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TREEVIEW_CLASSES};
        ::InitCommonControlsEx(&icc);
        hHost = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 260, 600, nullptr, nullptr, nullptr, nullptr);
        Build();
    }
    // Destroying the host takes its child, the tree view, with it.
    ~CPlainTree() { ::DestroyWindow(hHost); }

    HTREEITEM Insert(HTREEITEM hParent, const std::wstring& text, int nImage, UINT nState)
    {
        TVINSERTSTRUCTW insert = {};
        insert.hParent = hParent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
        // The cast is needed because the structure also serves calls that write text back; an
        // insert only reads it.
        insert.item.pszText = const_cast<wchar_t*>(text.c_str());
        insert.item.iImage = insert.item.iSelectedImage = nImage;
        insert.item.state = insert.item.stateMask = nState;
        // Taken before the push_back, so the size is the index the new name is about to get: the
        // first item has 0.
        insert.item.lParam = static_cast<LPARAM>(names.size());
        names.push_back(text);
        return reinterpret_cast<HTREEITEM>(::SendMessageW(hTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    }

    void Build()
    {
        // As with the rich tree, a rebuild pays for removing the old items. The names are cleared
        // only after the old window is gone, since its items still refer to them.
        if (hTree)
            ::DestroyWindow(hTree);
        // The image list set next is borrowed from the rich tree's fixture, so both trees draw the
        // same icons. A tree view does not destroy its normal image list, so rebuilding leaves it
        // usable.
        hTree = ::CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, 0, 0, 260, 600,
                                  hHost, nullptr, nullptr, nullptr);
        ::SendMessageW(hTree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(Fixture().big.GetSafeHandle()));
        names.clear();
        groups.clear();
        // The tree view's own way with many items: no redraw until they are in.
        ::SendMessageW(hTree, WM_SETREDRAW, FALSE, 0);
        for (int g = 0; g < kGroups; ++g) {
            // The group is marked expanded while still empty, so its friends count as visible rows
            // and the scroll range covers the whole list.
            HTREEITEM hGroup = Insert(TVI_ROOT, L"分组 " + std::to_wstring(g + 1), 0, TVIS_EXPANDED);
            groups.push_back(hGroup);
            for (int i = 0; i < kFriendsPerGroup; ++i)
                Insert(hGroup, FriendName(g, i), i % 8, 0);
        }
        ::SendMessageW(hTree, WM_SETREDRAW, TRUE, 0);
    }
};

CPlainTree& Plain()
{
    return bench::Shared<CPlainTree>();
}

int CALLBACK ByPlainName(LPARAM a, LPARAM b, LPARAM)
{
    // Compares the stored names and not the items' own text, so a rename has to reach names before
    // a sort.
    const std::vector<std::wstring>& names = Plain().names;
    const int n = names[static_cast<size_t>(a)].compare(names[static_cast<size_t>(b)]);
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

// These names are also the keys main uses to look up the results, so registration and lookup share
// one constant.
const char kBuild[] = "rich tree: build 5000 friends, 20 groups";
const char kResortGroup[] = "rich tree: re-sort one group after a change";
const char kPaint[] = "rich tree: paint one screen (middle of the list)";
const char kPlainBuild[] = "tree view: build 5000 friends, 20 groups";
const char kPlainResortGroup[] = "tree view: re-sort one group after a change";
const char kPlainPaint[] = "tree view: paint one screen (middle)";

bench::Register build(kBuild, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        Fixture().Build();
});

bench::Register resortGroup(kResortGroup, [](long rounds) {
    CTreeBench& f = Fixture();
    // Fetched on each call and not kept, because Build replaces the items.
    wyRichTreeCtrlItem* pGroup = f.groups[7];
    for (long i = 0; i < rounds; ++i) {
        // The friend sorted last gets a new number each round: 00000, then 04729, then 09458. It
        // usually has to move far forward, so the sort has real work.
        wyRichTreeCtrlItem* pFriend = pGroup->m_lstChildren.back();
        CString text;
        text.Format(L"好友 %05ld", (i * 104729) % 100000);
        f.pTree->SetItemText(pFriend, text);
        f.Resort(pGroup);
        f.pTree->Invalidate();
    }
});

bench::Register resortAll("rich tree: re-sort all groups after a change", [](long rounds) {
    CTreeBench& f = Fixture();
    for (long i = 0; i < rounds; ++i) {
        // 99999 is the highest five-digit number, so the first friend of one group moves to its
        // end. The index steps through the groups, one a round, yet all twenty are sorted each
        // time.
        f.pTree->SetItemText(f.groups[i % kGroups]->m_lstChildren.front(), L"好友 99999");
        for (wyRichTreeCtrlItem* pGroup : f.groups)
            f.Resort(pGroup);
        f.pTree->Invalidate();
    }
});

bench::Register paint(kPaint, [](long rounds) {
    CTreeBench& f = Fixture();
    // Scrolls once, ahead of the loop, to half the range of the control's own bar. The position
    // travels in the upper 16 bits of the parameter, so it must stay below 65536.
    f.pTree->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, f.pTree->m_vBar.m_si.nMax / 2), 0);
    // RDW_UPDATENOW paints before the call returns. Invalidating alone would let many rounds merge
    // into a single paint.
    for (long i = 0; i < rounds; ++i)
        f.pTree->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
});

bench::Register plainBuild(kPlainBuild, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        Plain().Build();
});

bench::Register plainResortGroup(kPlainResortGroup, [](long rounds) {
    CPlainTree& plain = Plain();
    HTREEITEM hGroup = plain.groups[7];
    // Finding the last friend walks the group's 250 siblings by message, and that walk is part of
    // the measured round; the rich tree reads it straight from its list.
    for (long i = 0; i < rounds; ++i) {
        // The group's last friend, wherever the last sort left it.
        HTREEITEM hFriend = reinterpret_cast<HTREEITEM>(::SendMessageW(plain.hTree, TVM_GETNEXTITEM, TVGN_CHILD,
                                                                       reinterpret_cast<LPARAM>(hGroup)));
        while (HTREEITEM hNext = reinterpret_cast<HTREEITEM>(
                   ::SendMessageW(plain.hTree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(hFriend))))
            hFriend = hNext;
        wchar_t szText[32];
        swprintf(szText, 32, L"好友 %05ld", (i * 104729) % 100000);
        TVITEMW item = {};
        // The first request asks only for lParam, the friend's index in names. The same structure,
        // with hItem still set, then carries the new text.
        item.mask = TVIF_PARAM;
        item.hItem = hFriend;
        ::SendMessageW(plain.hTree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // Must happen before the sort: ByPlainName reads this entry, and with the old name the
        // friend would stay where it was.
        plain.names[static_cast<size_t>(item.lParam)] = szText;
        item.mask = TVIF_TEXT;
        item.pszText = szText;
        ::SendMessageW(plain.hTree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        TVSORTCB sort = {hGroup, ByPlainName, 0};
        ::SendMessageW(plain.hTree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
        ::InvalidateRect(plain.hTree, nullptr, TRUE);
    }
});

bench::Register plainPaint(kPlainPaint, [](long rounds) {
    HWND hTree = Plain().hTree;
    // Only the range is asked for, so nMax is the field to rely on; half of it brings the middle
    // of the list into view, as in the rich tree's paint.
    SCROLLINFO si = {sizeof(si), SIF_RANGE};
    ::GetScrollInfo(hTree, SB_VERT, &si);
    ::SendMessageW(hTree, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, si.nMax / 2), 0);
    for (long i = 0; i < rounds; ++i)
        ::RedrawWindow(hTree, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
});
} // namespace

int main()
{
    // The benchmarks have to run first, since the lines below look up their times by name.
    const int nExit = bench::RunAll();
    // The re-sort is only printed beside the tree view's figure, without a bound.
    bench::PrintBeside("re-sort one group, against the tree view", kResortGroup, kPlainResortGroup);
    // Nanoseconds divided by 1e6 give milliseconds for both sides. With a bound of 0.13, a tree
    // view build of 100 ms would allow the rich tree 13 ms.
    bench::Verdict("rich tree build of 5000 friends, against the tree view", bench::NsPerRound(kBuild) / 1e6, "ms",
                   bench::NsPerRound(kPlainBuild) / 1e6, bench::RatioBound{kBuildBound});
    bench::Verdict("rich tree paint of one screen, against the tree view", bench::NsPerRound(kPaint) / 1e6, "ms",
                   bench::NsPerRound(kPlainPaint) / 1e6, bench::RatioBound{kPaintBound});
    return nExit;
}
