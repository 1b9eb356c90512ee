// The flexible list with 10,000 rows of five cells (image and text, text,
// check box and text, two images and text, text and image), as the larger
// search-result lists fill it: inserting every row one by one into a
// shown list, sorting the rows by a text column, and painting one screen
// of them. Beside each, the system's list view in report view with the
// same rows, as near as its cells come: one image a cell, the check box
// in the first.
#include "Bench.h"

#include "FreeUI/FreeFlexListCtrl.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
const int kRows = 10000;
const int kColumns = 5;
// Ratios to the system's list view a regression would cross, for the fill
// and for the paint of a screen.
const double kInsertBound = 6.5;
// Below 1, so the flexible list has to paint faster than the system's: beside a list view paint of
// 10 ms the limit is 9 ms, while an insert beside a fill of 200 ms may take 1,300 ms.
const double kPaintBound = 0.9;

std::wstring Name(int i)
{
    // Spread over the alphabet so that a sort has work to do.
    unsigned h = static_cast<unsigned>(i) * 2654435761u;
    // The unsigned product wraps at 2^32, which is well defined, so a given i gives the same name
    // on each run: 0 gives "a用户0", 1 gives "d用户35761" and 2 gives "k用户4226".
    return std::wstring(1, static_cast<wchar_t>(L'a' + h % 26)) + L"用户" + std::to_wstring(h % 100000);
}

// Sort callback of the flexible list. Both pointers must be CFreeFlexBaseItem objects, and pData
// must point to an int of 1 or -1, whose sign turns the order round.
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
        // The global keeps the address of a member, so this object has to live as long as anything
        // draws with the default font.
        g_pDefaultFont = &font;
        CFreeUIHelper::LoadDefaultControlSkins(hPixbank);
        images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
        // Four plain squares, red, green, blue and yellow, become images 0 to 3, the range that
        // the "% 4" in both fills relies on.
        for (COLORREF c : {RGB(220, 40, 40), RGB(40, 180, 60), RGB(40, 80, 220), RGB(230, 200, 20)}) {
            // The bitmap is made from the screen's DC because a fresh memory DC holds a monochrome
            // bitmap, and one made to match it would lose the colours.
            HDC hScreen = ::GetDC(nullptr);
            CBitmap bitmap;
            bitmap.Attach(::CreateCompatibleBitmap(hScreen, 16, 16));
            ::ReleaseDC(nullptr, hScreen);
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CBitmap* pOld = dc.SelectObject(&bitmap);
            dc.FillSolidRect(0, 0, 16, 16, c);
            // The bitmap leaves the DC before the image list reads it, since GDI lets a bitmap be
            // selected into one DC at a time.
            dc.SelectObject(pOld);
            // Magenta is the transparent colour; none of the four squares uses it, so they stay
            // opaque.
            images.Add(&bitmap, RGB(255, 0, 255));
        }
        if (!parent.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"", WS_POPUP, 0, 0, 520, 420, nullptr, nullptr)) {
            // scripts/bench runs it again under a virtual display.
            fprintf(stderr, "FlexListBench needs a display\n");
            // A constructor has no exit code to return, so the process ends here with the one that
            // reports a missing display.
            ExitProcess(bench::kNeedsDisplay);
        }
        // The parent must be visible, or the paint rounds would have nothing to draw; it is shown
        // without taking the activation.
        parent.ShowWindow(SW_SHOWNOACTIVATE);
    }
    ~CListBench()
    {
        // The list is a child of the parent window and points to the images, so it goes first.
        pList.reset();
        parent.DestroyWindow();
    }

    // Builds a new list on each call. The old one is destroyed only after the new object is
    // constructed, so from the second round on a fill also includes that destruction. The list is
    // visible throughout and its redraw stays on.
    void Fill()
    {
        pList = std::make_unique<CFreeFlexListCtrl>();
        CFreeFlexListCtrl& list = *pList;
        list.m_bAlternateRows = true;
        list.m_pImageList = &images;
        list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 520, 420), &parent, 100);
        // The kinds go by column position and have to agree with the cells set below: column 3,
        // for instance, takes two images and a text. The widths add up to 500 of the list's 520
        // pixels.
        const int kTypes[kColumns] = {3, 2, 6, 5, 4};
        const int kWidths[kColumns] = {120, 100, 80, 110, 90};
        for (int j = 0; j < kColumns; ++j) {
            stCOLUMN column;
            column.nType = kTypes[j];
            column.nWidth = kWidths[j];
            column.nPosition = j;
            column.strText = L"列";
            list.InsertColumn(&column);
        }
        for (int i = 0; i < kRows; ++i) {
            // The cells are addressed by the row that InsertItem returns, not by i. The 3 is the
            // same kind as column 0 has in kTypes.
            int nRow = list.InsertItem(list.CreateItem(3), -1, 0);
            std::wstring name = Name(i);
            list.SetItemText(nRow, 0, name.c_str(), 0);
            list.SetItemImage(nRow, 0, i % 4, 0);
            list.SetItemText(nRow, 1, L"在线", 0);
            list.SetItemText(nRow, 2, L"选中", 0);
            list.SetCheck(nRow, 2, i % 2 == 0);
            // The last argument tells the cell's two images apart. Row 5 has image 1 in column 0,
            // and images 2 and 3 here.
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

// The same rows in the system's list view, on a parent of its own.
struct CPlainList {
    HWND hParent = nullptr;
    HWND hList = nullptr;
    std::vector<std::wstring> names;

    CPlainList()
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
        ::InitCommonControlsEx(&icc);
        hParent = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 520, 420, nullptr, nullptr,
                                    nullptr, nullptr);
        // Made once and never reordered, so index i names the same row through each fill and sort.
        for (int i = 0; i < kRows; ++i)
            names.push_back(Name(i));
    }
    ~CPlainList() { ::DestroyWindow(hParent); }

    void SetCell(int nRow, int nColumn, const wchar_t* pszText, int nImage)
    {
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = nRow;
        item.iSubItem = nColumn;
        // The cast is needed because LVITEMW serves for reading too; when setting, the control
        // does not write to the text.
        item.pszText = const_cast<wchar_t*>(pszText);
        item.iImage = nImage;
        ::SendMessageW(hList, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }

    void Fill()
    {
        if (hList)
            ::DestroyWindow(hList);
        hList = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 520, 420, hParent, nullptr,
                                  nullptr, nullptr);
        ::SendMessageW(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_SUBITEMIMAGES);
        ::SendMessageW(hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(Bench().images.GetSafeHandle()));
        const int kWidths[kColumns] = {120, 100, 80, 110, 90};
        for (int j = 0; j < kColumns; ++j) {
            LVCOLUMNW column = {};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.cx = kWidths[j];
            column.pszText = const_cast<wchar_t*>(L"列");
            ::SendMessageW(hList, LVM_INSERTCOLUMNW, j, reinterpret_cast<LPARAM>(&column));
        }
        // The list view's own way with many rows: room for them first, and
        // no redraw until they are in.
        ::SendMessageW(hList, LVM_SETITEMCOUNT, kRows, 0);
        ::SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < kRows; ++i) {
            LVITEMW item = {};
            item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
            item.iItem = i;
            item.pszText = &names[static_cast<size_t>(i)][0];
            item.iImage = i % 4;
            // The sort callback receives this value, not the row's position, and looks the name up
            // by it.
            item.lParam = i;
            const int nRow = static_cast<int>(::SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
            SetCell(nRow, 1, L"在线", -1);
            SetCell(nRow, 2, L"选中", -1);
            // The system's check box belongs to the row and shows in its first column, so the
            // state that the flexible list keeps in column 2 is set on the item.
            ListView_SetCheckState(hList, nRow, i % 2 == 0);
            // A list view cell holds one image, so the second one of the flexible list's cell, (i
            // + 2) % 4, has no counterpart.
            SetCell(nRow, 3, L"12", (i + 1) % 4);
            SetCell(nRow, 4, L"备注", 3);
        }
        ::SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
    }
};

// Fills the list if no earlier bench has, so that sort and paint do not depend on the insert bench
// having run.
CPlainList& Plain()
{
    CPlainList& plain = bench::Shared<CPlainList>();
    if (!plain.hList)
        plain.Fill();
    return plain;
}

// Gets the two rows' lParam values, which are indexes into names, and so compares the strings
// without asking the control for its text.
int CALLBACK ByPlainText(LPARAM first, LPARAM second, LPARAM pData)
{
    const CPlainList& plain = bench::Shared<CPlainList>();
    const int nOrder = *reinterpret_cast<int*>(pData);
    return nOrder * wcscmp(plain.names[static_cast<size_t>(first)].c_str(), plain.names[static_cast<size_t>(second)].c_str());
}

// These strings are also the keys by which main fetches the figures, so registration and lookup
// must share the same constant.
const char kInsert[] = "insert 10,000 rows of five cells";
const char kSort[] = "sort 10,000 rows by a text column";
const char kPaint[] = "paint one screen of 10,000 rows";
const char kPlainInsert[] = "list view: insert 10,000 rows";
const char kPlainSort[] = "list view: sort 10,000 rows by text";
const char kPlainPaint[] = "list view: paint one screen";

bench::Register insert(kInsert, [](long rounds) {
    for (long r = 0; r < rounds; ++r)
        Bench().Fill();
});

bench::Register sort(kSort, [](long rounds) {
    if (!Bench().pList)
        Bench().Fill();
    static int s_nOrder = 1;
    for (long r = 0; r < rounds; ++r) {
        // Turning the order before each sort keeps a round from meeting rows already in the wanted
        // order. The variable is static, so the alternation carries on into the next call.
        s_nOrder = -s_nOrder;
        Bench().pList->SortItems(ByText, &s_nOrder, 0);
    }
});

bench::Register paint(kPaint, [](long rounds) {
    if (!Bench().pList)
        Bench().Fill();
    CFreeFlexListCtrl& list = *Bench().pList;
    // Scrolls to the end, so the screen painted is the one after 10,000 rows and not the first.
    list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    for (long r = 0; r < rounds; ++r)
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
});

bench::Register plainInsert(kPlainInsert, [](long rounds) {
    // Sets up the shared images, which the plain fill takes from Bench(), before the loop starts.
    Bench();
    for (long r = 0; r < rounds; ++r)
        bench::Shared<CPlainList>().Fill();
});

bench::Register plainSort(kPlainSort, [](long rounds) {
    HWND hList = Plain().hList;
    static int s_nOrder = 1;
    for (long r = 0; r < rounds; ++r) {
        s_nOrder = -s_nOrder;
        ::SendMessageW(hList, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&s_nOrder), reinterpret_cast<LPARAM>(ByPlainText));
    }
});

bench::Register plainPaint(kPlainPaint, [](long rounds) {
    // The last row is then brought wholly into view, to match the flexible list's scroll to the
    // bottom.
    HWND hList = Plain().hList;
    ::SendMessageW(hList, LVM_ENSUREVISIBLE, kRows - 1, FALSE);
    for (long r = 0; r < rounds; ++r)
        ::RedrawWindow(hList, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
});
} // namespace

int main()
{
    // The comparisons below read the measured figures by name, so the benches have to run first.
    const int nExit = bench::RunAll();
    // The sort is printed beside the list view's without a bound; insert and paint are held to
    // one.
    bench::PrintBeside("sort 10,000 rows, against the list view", kSort, kPlainSort);
    bench::Verdict("flex list insert of 10,000 rows, against the list view", bench::NsPerRound(kInsert) / 1e6, "ms",
                   bench::NsPerRound(kPlainInsert) / 1e6, bench::RatioBound{kInsertBound});
    bench::Verdict("flex list paint of one screen, against the list view", bench::NsPerRound(kPaint) / 1e6, "ms",
                   bench::NsPerRound(kPlainPaint) / 1e6, bench::RatioBound{kPaintBound});
    return nExit;
}
