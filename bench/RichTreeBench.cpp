// The contact tree's load: 5,000 friends in 20 groups in a rich tree on a
// window. Building (every insert, then the one layout the tick would run),
// re-sorting after one friend changed, and painting one screen.
#include "Bench.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"
#include "FreeUI/wyRichTreeCtrl.h"

#include <memory>
#include <vector>

namespace {
const int kGroups = 20;
const int kFriendsPerGroup = 250;

void AddSquares(CImageList& list, int size, int nCount)
{
    list.Create(size, size, ILC_COLOR24, 0, nCount);
    CClientDC screen(nullptr);
    for (int i = 0; i < nCount; ++i) {
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&screen, size, size);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap* pOld = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, size, size, RGB(40 + i * 20, 120, 200 - i * 15));
        dc.SelectObject(pOld);
        list.Add(&bmp, static_cast<CBitmap*>(nullptr));
    }
}

int CALLBACK ByName(LPARAM a, LPARAM b, LPARAM)
{
    int n = reinterpret_cast<wyRichTreeCtrlItem*>(a)->m_strText.Compare(reinterpret_cast<wyRichTreeCtrlItem*>(b)->m_strText);
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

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
        g_pDefaultFont = &font;
        if (!host.CreateEx(0, AfxRegisterWndClass(0), L"RichTreeBench", WS_POPUP | WS_VISIBLE, 0, 0, 260, 600, nullptr, nullptr)) {
            // scripts/bench runs it again under a virtual display.
            fprintf(stderr, "RichTreeBench needs a display\n");
            ExitProcess(bench::kNeedsDisplay);
        }
        AddSquares(big, 46, 8);
        AddSquares(small, 25, 8);
        AddSquares(arrows, 16, 2);
        Build();
    }

    // A new tree holding every friend, laid out once.
    void Build()
    {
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
            for (int i = 0; i < kFriendsPerGroup; ++i) {
                CString text;
                // Names in no order, so the sorts have work to do.
                text.Format(L"好友 %05d", (i * 7919 + g * 131) % 100000);
                pTree->InsertItem(text, L"今天天气不错", i % 8, i % 8, pGroup, RTI_LAST);
            }
        }
        pTree->Invalidate();
    }

    void Resort(wyRichTreeCtrlItem* pGroup)
    {
        TVSORTCB sort = {reinterpret_cast<HTREEITEM>(pGroup), ByName, 0};
        pTree->SortChildrenCB(&sort);
    }
};

CTreeBench& Fixture()
{
    return bench::Shared<CTreeBench>();
}

bench::Register build("rich tree: build 5000 friends, 20 groups", [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        Fixture().Build();
});

bench::Register resortGroup("rich tree: re-sort one group after a change", [](long rounds) {
    CTreeBench& f = Fixture();
    wyRichTreeCtrlItem* pGroup = f.groups[7];
    for (long i = 0; i < rounds; ++i) {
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
        f.pTree->SetItemText(f.groups[i % kGroups]->m_lstChildren.front(), L"好友 99999");
        for (wyRichTreeCtrlItem* pGroup : f.groups)
            f.Resort(pGroup);
        f.pTree->Invalidate();
    }
});

bench::Register paint("rich tree: paint one screen (middle of the list)", [](long rounds) {
    CTreeBench& f = Fixture();
    f.pTree->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, f.pTree->m_vBar.m_si.nMax / 2), 0);
    for (long i = 0; i < rounds; ++i)
        f.pTree->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
});
} // namespace

BENCH_MAIN()
