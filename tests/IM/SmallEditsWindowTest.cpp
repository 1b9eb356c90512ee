// The transparent edit on a parent with a background image: the width that
// follows its text, the background it copies and its mouse notices.
#include "FreeUI/FreeUIMessages.h"
#include "IM/Skin/TransparentEdit.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<UINT> g_codes;

LRESULT CALLBACK NoticeProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_NOTIFY) {
        g_codes.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

class TransparentEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        static ATOM s_atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = NoticeProc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = L"NoticeParent";
            return ::RegisterClassW(&wc);
        }();
        ASSERT_TRUE(s_atom);
        g_codes.clear();
        m_hParent = ::CreateWindowExW(0, L"NoticeParent", L"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 100, nullptr, nullptr, nullptr, nullptr);
        // Taken over so the edit's own notices come back to it.
        ASSERT_TRUE(m_parent.SubclassWindow(m_hParent));
        HWND hEdit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 30, 20, 100, 20, m_hParent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), nullptr, nullptr);
        ASSERT_TRUE(m_edit.SubclassWindow(hEdit));
        m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)));
    }
    void TearDown() override
    {
        m_edit.DestroyWindow();
        m_parent.DestroyWindow();
    }
    int Width()
    {
        CRect rc;
        m_edit.GetWindowRect(&rc);
        return rc.Width();
    }

    HWND m_hParent = nullptr;
    CWnd m_parent;
    CTransparentEdit m_edit;
};

} // namespace

TEST_F(TransparentEdit, WidthFollowsTheTextWithinItsBounds)
{
    m_edit.m_nMaxWidth = 200;
    m_edit.AutoFitWidth();
    EXPECT_EQ(20, Width()) << "an empty text";

    m_edit.m_bAutoWidth = TRUE;
    m_edit.SetWindowText(CString(L'W', 80));
    EXPECT_EQ(200, Width()) << "a long text stops at the maximum";

    m_edit.SetWindowText(L"abc");
    CClientDC dc(&m_edit);
    HGDIOBJ hOld = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    ::GetTextExtentPoint32W(dc.m_hDC, L"abc", 3, &size);
    dc.SelectObject(hOld);
    EXPECT_EQ(size.cx + 10, Width());
    CRect rc;
    m_edit.GetWindowRect(&rc);
    ::ScreenToClient(m_hParent, reinterpret_cast<POINT*>(&rc));
    EXPECT_EQ(CPoint(30, 20), rc.TopLeft()) << "the edit keeps its place";
}

TEST_F(TransparentEdit, ErasingShowsThePartOfTheParentImageUnderIt)
{
    // Left half blue, right half green, split at x 60: under the edit at 30..130.
    CClientDC screen(nullptr);
    CBitmap image;
    image.CreateCompatibleBitmap(&screen, 300, 100);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* pOld = dc.SelectObject(&image);
    dc.FillSolidRect(0, 0, 60, 100, RGB(0, 0, 255));
    dc.FillSolidRect(60, 0, 240, 100, RGB(0, 255, 0));
    dc.SelectObject(pOld);
    m_edit.SetBkImage(static_cast<HBITMAP>(image.GetSafeHandle()));

    CBitmap target;
    target.CreateCompatibleBitmap(&screen, 100, 20);
    pOld = dc.SelectObject(&target);
    m_edit.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC));
    dc.SelectObject(pOld);
    CPixelBuffer pixels = CPixelBuffer::FromBitmap(static_cast<HBITMAP>(target.GetSafeHandle()));
    EXPECT_EQ(0x0000FFu, pixels.At(29, 10));
    EXPECT_EQ(0x00FF00u, pixels.At(30, 10));
}

TEST_F(TransparentEdit, MouseNoticesOnlyWhenAskedFor)
{
    m_edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    m_edit.SendMessage(WM_MOUSELEAVE);
    EXPECT_TRUE(g_codes.empty());

    m_edit.m_bNotifyHover = true;
    m_edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    m_edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
    m_edit.SendMessage(WM_MOUSELEAVE);
    m_edit.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ((std::vector<UINT>{FREEUI_NM_MOUSEENTER, FREEUI_NM_MOUSELEAVE}), g_codes);
}
