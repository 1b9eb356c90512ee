// The flexible list with 10,000 rows of five cells (image and text, text,
// check box and text, two images and text, text and image), as the larger
// search-result lists fill it: inserting every row one by one into a
// shown list, sorting the rows by a text column, and painting one screen
// of them.
#include "Bench.h"

#include "FreeUI/FreeFlexListCtrl.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {
const int kRows = 10000;

std::wstring Name(int i)
{
    // Spread over the alphabet so that a sort has work to do.
    unsigned h = static_cast<unsigned>(i) * 2654435761u;
    return std::wstring(1, static_cast<wchar_t>(L'a' + h % 26)) + L"用户" + std::to_wstring(h % 100000);
}

int ByText(void* pFirst, void* pSecond, void* pData)
{
    int nOrder = *static_cast<int*>(pData);
    LPCTSTR a = static_cast<CFreeFlexBaseItem*>(pFirst)->GetText(0);
    LPCTSTR b = static_cast<CFreeFlexBaseItem*>(pSecond)->GetText(0);
    return nOrder * wcscmp(a, b);
}

struct CListBench {
    CFont font;
    CImageList images;
    CWnd parent;
    std::unique_ptr<CFreeFlexListCtrl> pList;

    CListBench()
    {
        g_wyImageDll.Load(L"wyImage.dll");
        HMODULE hPixbank = ::LoadLibraryW(L"Pixbank.dll");
        font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, FF_SWISS, L"宋体");
        g_pDefaultFont = &font;
        CFreeUIHelper::LoadDefaultControlSkins(hPixbank);
        images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
        for (COLORREF c : {RGB(220, 40, 40), RGB(40, 180, 60), RGB(40, 80, 220), RGB(230, 200, 20)}) {
            HDC hScreen = ::GetDC(nullptr);
            CBitmap bitmap;
            bitmap.Attach(::CreateCompatibleBitmap(hScreen, 16, 16));
            ::ReleaseDC(nullptr, hScreen);
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CBitmap* pOld = dc.SelectObject(&bitmap);
            dc.FillSolidRect(0, 0, 16, 16, c);
            dc.SelectObject(pOld);
            images.Add(&bitmap, RGB(255, 0, 255));
        }
        if (!parent.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"", WS_POPUP, 0, 0, 520, 420, nullptr, nullptr)) {
            // scripts/bench runs it again under a virtual display.
            fprintf(stderr, "FlexListBench needs a display\n");
            ExitProcess(bench::kNeedsDisplay);
        }
        parent.ShowWindow(SW_SHOWNOACTIVATE);
    }
    ~CListBench()
    {
        pList.reset();
        parent.DestroyWindow();
    }

    void Fill()
    {
        pList = std::make_unique<CFreeFlexListCtrl>();
        CFreeFlexListCtrl& list = *pList;
        list.m_bAlternateRows = true;
        list.m_pImageList = &images;
        list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 520, 420), &parent, 100);
        const int kTypes[5] = {3, 2, 6, 5, 4};
        const int kWidths[5] = {120, 100, 80, 110, 90};
        for (int j = 0; j < 5; ++j) {
            stCOLUMN column;
            column.nType = kTypes[j];
            column.nWidth = kWidths[j];
            column.nPosition = j;
            column.strText = L"列";
            list.InsertColumn(&column);
        }
        for (int i = 0; i < kRows; ++i) {
            int nRow = list.InsertItem(list.CreateItem(3), -1, 0);
            std::wstring name = Name(i);
            list.SetItemText(nRow, 0, name.c_str(), 0);
            list.SetItemImage(nRow, 0, i % 4, 0);
            list.SetItemText(nRow, 1, L"在线", 0);
            list.SetItemText(nRow, 2, L"选中", 0);
            list.SetCheck(nRow, 2, i % 2 == 0);
            list.SetItemImage(nRow, 3, (i + 1) % 4, 0);
            list.SetItemImage(nRow, 3, (i + 2) % 4, 1);
            list.SetItemText(nRow, 3, L"12", 0);
            list.SetItemText(nRow, 4, L"备注", 0);
            list.SetItemImage(nRow, 4, 3, 0);
        }
    }
};

CListBench& Bench()
{
    return bench::Shared<CListBench>();
}

bench::Register insert("insert 10,000 rows of five cells", [](long rounds) {
    for (long r = 0; r < rounds; ++r)
        Bench().Fill();
});

bench::Register sort("sort 10,000 rows by a text column", [](long rounds) {
    if (!Bench().pList)
        Bench().Fill();
    static int s_nOrder = 1;
    for (long r = 0; r < rounds; ++r) {
        s_nOrder = -s_nOrder;
        Bench().pList->SortItems(ByText, &s_nOrder, 0);
    }
});

bench::Register paint("paint one screen of 10,000 rows", [](long rounds) {
    if (!Bench().pList)
        Bench().Fill();
    CFreeFlexListCtrl& list = *Bench().pList;
    list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    for (long r = 0; r < rounds; ++r)
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
});
} // namespace

BENCH_MAIN()
