/*
 * Runs one screen capture from the frozen picture to the clipboard, a file or the requester.
 * Launch grabs the screen, shows it in a full-screen overlay and starts a timer whose tick,
 * Begin_Do, readies the canvas for the selection. ChooseTool then moves from selecting to editing,
 * and GetCatchScreenBmp joins the frozen screen with the canvas's drawings when the user finishes.
 * m_bInit is true from a successful start until Exit, which hides the overlay and leaves the
 * engine's deletion to a second timer.
 */
#include "IM/CatchScreen/CatchScreen.h"

#include "Easel/Binding/EaselBinding.h"
#include "IM/CatchScreen/CatchToolLayout.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <shlobj.h>

#include <array>
#include <cwctype>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const UINT kRestartDelay = 200;
// In the order of the save dialog's filters, whose index counts from 1: filter 1 is .png, filter 4
// is .jpg.
const wchar_t* const kSaveExtensions[] = {L".png", L".bmp", L".gif", L".jpg"};

// Shown as far as the window itself goes (the overlay may be hidden).
bool IsShown(const CWnd& wnd)
{
    return wnd.GetSafeHwnd() && (::GetWindowLongW(wnd.GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE);
}

void Hide(CWnd& wnd)
{
    if (wnd.GetSafeHwnd())
        wnd.ShowWindow(SW_HIDE);
}

CRect ClientRect(const CWnd& wnd)
{
    CRect rc;
    if (wnd.GetSafeHwnd())
        wnd.GetClientRect(&rc);
    return rc;
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail)
{
    // Also keeps the index below from wrapping round under zero.
    if (text.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::towlower(text[text.size() - tail.size() + i]) != std::towlower(tail[i]))
            return false;
    return true;
}

// A 32-bit top-down picture of the size, whatever the screen's format;
// ppBits, when given, receives its pixels.
HBITMAP NewPicture(HDC hdc, int cx, int cy, void** ppBits = nullptr)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    // A negative height stores the top row first, which is what FrozenPixel counts on when it
    // works out an index.
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    // The pixels belong to the bitmap and go when it is deleted; a caller never frees ppBits
    // itself.
    return ::CreateDIBSection(hdc, &info, DIB_RGB_COLORS, ppBits ? ppBits : &pBits, nullptr, 0);
}

// A picture of the size holding the source DC's pixels at (x, y), copied
// in one blit.
HBITMAP CopyArea(HDC hSource, int x, int y, int cx, int cy)
{
    HBITMAP hBmp = NewPicture(hSource, cx, cy);
    if (!hBmp)
        return nullptr;
    HDC hMem = ::CreateCompatibleDC(hSource);
    // The bitmap must leave this DC again before it is returned, since a bitmap can be selected
    // into only one DC at a time. The caller owns it.
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::BitBlt(hMem, 0, 0, cx, cy, hSource, x, y, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    return hBmp;
}

// A copy of a 32-bit picture with every pixel dimmed; null without bits.
HBITMAP DimmedCopy(HBITMAP hSource)
{
    DIBSECTION dib = {};
    // For a bitmap that is no DIB section GetObjectW fills only the first part and leaves bmBits
    // null.
    if (!::GetObjectW(hSource, sizeof(dib), &dib) || !dib.dsBm.bmBits || dib.dsBm.bmBitsPixel != 32)
        return nullptr;
    const int cx = dib.dsBm.bmWidth, cy = dib.dsBm.bmHeight;
    HDC hScreen = ::GetDC(nullptr);
    void* pBits = nullptr;
    HBITMAP hDimmed = NewPicture(hScreen, cx, cy, &pBits);
    ::ReleaseDC(nullptr, hScreen);
    if (!hDimmed)
        return nullptr;
    const uint32_t* pFrom = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    uint32_t* pTo = static_cast<uint32_t*>(pBits);
    // Rows of 32-bit pixels need no padding, so the picture is one run of cx * cy values; the cast
    // keeps the product out of int.
    for (size_t i = 0, n = static_cast<size_t>(cx) * cy; i < n; ++i)
        pTo[i] = CatchDimmedPixel(pFrom[i]);
    return hDimmed;
}

void PutOnClipboard(HWND hOwner, HBITMAP hBmp)
{
    if (!::OpenClipboard(hOwner))
        return;
    ::EmptyClipboard();
    // The clipboard gets a copy, because the system owns the handle once SetClipboardData
    // succeeds, while the caller goes on using and deleting its own.
    HBITMAP hCopy = static_cast<HBITMAP>(::CopyImage(hBmp, IMAGE_BITMAP, 0, 0, 0));
    // Only a copy the clipboard refused is still ours to delete.
    if (hCopy && !::SetClipboardData(CF_BITMAP, hCopy))
        ::DeleteObject(hCopy);
    ::CloseClipboard();
}

HRESULT SaveBitmap(HBITMAP hBmp, const std::wstring& path)
{
    CImage image;
    image.Attach(hBmp);
    // The format follows the path's extension.
    HRESULT hr = image.Save(path.c_str());
    // Without this the CImage would delete the caller's bitmap when it goes out of scope.
    image.Detach();
    return hr;
}

// The engine that Exit ended, deleted by a timer once the handler that
// called Exit has returned.
CCatchScreen* g_pEnding = nullptr;
// 0 while no deletion is pending.
UINT_PTR g_nDeleteTimer = 0;
} // namespace

// Each channel falls to three fifths, rounded down: 255 * 3 / 5 = 153, so white 0x00FFFFFF becomes
// 0x00999999. The top byte comes out as 0.
uint32_t CatchDimmedPixel(uint32_t dwPixel)
{
    const uint32_t r = (dwPixel >> 16) & 0xFF, g = (dwPixel >> 8) & 0xFF, b = dwPixel & 0xFF;
    return (r * 3 / 5) << 16 | (g * 3 / 5) << 8 | (b * 3 / 5);
}

std::wstring GuidToString(const GUID& guid)
{
    wchar_t text[64];
    // Two braces, 32 digits and four hyphens make 38 characters, which fit the buffer with the
    // closing null.
    swprintf(text, 64, L"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned long>(guid.Data1),
             guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
             guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

// Filter 1 turns "a.jpg" into "a.jpg.png", while filter 4 leaves "a.JPEG" as it is. An index
// outside 1 to 4 leaves the path unchanged.
std::wstring CatchSaveFileName(const std::wstring& path, int nFilterIndex)
{
    if (nFilterIndex < 1 || nFilterIndex > 4)
        return path;
    const wchar_t* pszExt = kSaveExtensions[nFilterIndex - 1];
    if (EndsWithNoCase(path, pszExt) || (nFilterIndex == 4 && EndsWithNoCase(path, L".jpeg")))
        return path;
    return path + pszExt;
}

CCatchScreen::CCatchScreen() : m_toolBar(this), m_colorBar(this), m_fontSize(this), m_overlay(this) {}

CCatchScreen::~CCatchScreen()
{
    CloseWindows();
    // Keeps the pending delete timer from seeing a pointer to an engine that is gone.
    if (g_pEnding == this)
        g_pEnding = nullptr;
}

bool CCatchScreen::Launch(IInsertImage* pRequester)
{
    std::string missing;
    if (!EaselBind(&missing)) {
        Release_WriteLogF("Easel.dll cannot be bound (%s): no screen capture\n", missing.c_str());
        return false;
    }
    // An engine that Exit has ended but the timer has not yet deleted would refuse to start, so it
    // goes now; the late timer then finds g_pEnding null.
    if (g_pEnding && g_pEnding == GetSingleton())
        RemoveInstance();
    g_pEnding = nullptr;
    CCatchScreen* pEngine = GetSingleton();
    if (!pEngine)
        pEngine = NewInstance();
    // With a capture already running StartCatchScreen refuses, so Launch returns false and the
    // running one goes on. An engine that failed to start stays and is tried again by the next
    // Launch.
    if (!pEngine || !pEngine->StartCatchScreen(pRequester))
        return false;
    pEngine->StartTimer();
    return true;
}

bool CCatchScreen::CheckInit(const char* pszFunction) const
{
    if (m_bInit)
        return true;
    appAssertReleaseReport("m_bInit", pszFunction, "IM/CatchScreen", __LINE__);
    return false;
}

bool CCatchScreen::GrabScreen()
{
    // The screen's own DC: a display DC made for each capture costs some
    // milliseconds more.
    HDC hScreen = ::GetDC(nullptr);
    if (!hScreen)
        return false;
    // Both sizes are the primary monitor's and the same ones the overlay gets, so a point has the
    // same coordinates in the picture and in the overlay.
    HBITMAP hBmp = CopyArea(hScreen, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    ::ReleaseDC(nullptr, hScreen);
    if (!hBmp)
        return false;
    m_bmpScreen.DeleteObject();
    m_bmpScreen.Attach(hBmp);
    // The dimmed copy may be missing: PaintOverlay then falls back to the plain picture, and
    // nothing outside the selection is dimmed.
    m_bmpDimmed.DeleteObject();
    if (HBITMAP hDimmed = DimmedCopy(hBmp))
        m_bmpDimmed.Attach(hDimmed);
    return true;
}

bool CCatchScreen::StartCatchScreen(IInsertImage* pRequester)
{
    if (m_bInit || m_bExiting)
        return false;
    // Taken before the overlay exists, or the overlay would show up in its own picture.
    if (!GrabScreen())
        return false;
    if (!m_overlay.Create(IDD_CATCH_SCREEN, nullptr))
        return false;
    m_overlay.SetWindowPos(nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    m_pRequester = pRequester;
    m_overlay.ShowWindow(SW_SHOW);
    m_catchRect.SetRectColor(RGB(0, 0, 0));
    // Set once nothing can fail any more, so after a failed start the commands still refuse and
    // another start is allowed.
    m_bInit = true;
    return true;
}

bool CCatchScreen::CreateToolWindows()
{
    if (!m_toolBar.Create(IDD_CATCH_TOOLBAR, &m_overlay) || !m_colorBar.Create(IDD_CATCH_COLORBAR, &m_overlay) ||
        !m_fontSize.Create(IDD_CATCH_FONTSIZE, &m_overlay))
        return false;
    // Read while the bar still has its full width; ChooseTool narrows the bar and later widens it
    // again from this value.
    m_nColorBarWidth = m_colorBar.ClientSize().cx;
    return true;
}

bool CCatchScreen::StartTimer()
{
    // While a tick is pending a further request changes nothing and does not put the tick off.
    if (m_nTimerID)
        return false;
    // A timer without a window: the system picks the id, and the static callback finds the engine
    // through the singleton.
    m_nTimerID = ::SetTimer(nullptr, 0, kRestartDelay, OnRestartTimer);
    return true;
}

void CALLBACK CCatchScreen::OnRestartTimer(HWND, UINT, UINT_PTR nID, DWORD)
{
    CCatchScreen* pEngine = GetSingleton();
    // The engine may have gone or been replaced since the timer was set; a tick that is not its
    // own is only stopped. For its own tick Begin_Do kills the timer.
    if (!pEngine || pEngine->m_nTimerID != nID) {
        ::KillTimer(nullptr, nID);
        return;
    }
    pEngine->Begin_Do();
}

void CALLBACK CCatchScreen::OnDeleteTimer(HWND, UINT, UINT_PTR nID, DWORD)
{
    ::KillTimer(nullptr, nID);
    g_nDeleteTimer = 0;
    // The comparison keeps any other engine from being deleted in place of the one that ended.
    if (g_pEnding && g_pEnding == GetSingleton())
        RemoveInstance();
    g_pEnding = nullptr;
}

// Serves the first start and each restart alike: the canvas is set up afresh over the same frozen
// picture, and the screen is not grabbed again.
bool CCatchScreen::Begin_Do()
{
    if (!CheckInit("bool CCatchScreen::Begin_Do()"))
        return false;
    // The timer would tick every 200 ms until killed. Clearing the id also lets StartTimer accept
    // the next restart.
    if (m_nTimerID)
        ::KillTimer(nullptr, m_nTimerID);
    m_nTimerID = 0;
    m_nState = STATE_SELECTING;
    // Made here, not at the start: they stay hidden until a tool is
    // chosen, and the overlay shows the frozen screen sooner without them.
    // Without them the context menu still offers every command.
    if (!m_toolBar.GetSafeHwnd() && !CreateToolWindows())
        Release_WriteLogF("the capture's tool windows cannot be made: only its menu offers the tools\n");
    for (CCatchToolWnd* pWnd : ToolWindows())
        Hide(*pWnd);
    // The tool bar comes with the next selection; the menu hides it.
    m_bShowToolBar = true;
    SetToggleText();
    CRect rcClient = ClientRect(m_overlay);
    m_canvas.InitCanvas(&m_overlay, rcClient, static_cast<HBITMAP>(m_bmpScreen.GetSafeHandle()));
    m_text.SetWndAndRegion(&m_overlay, rcClient);
    m_canvas.Lock();
    m_canvas.SelDrawTool(&m_catchRect);
    m_canvas.UnLock();
    m_bUndoDone = false;
    m_toolBar.ResetUndoButtons();
    if (m_overlay.GetSafeHwnd())
        m_overlay.InvalidateRect(nullptr, FALSE);
    return true;
}

void CCatchScreen::PaintOverlay(CDC* pDC, const CRect& rcPaint)
{
    if (m_nState != STATE_NONE) {
        // The order matters: the canvas paints first, then the dimmed screen goes over all but the
        // selection.
        m_canvas.Present(pDC);
        DimOutsideSelection(pDC, rcPaint);
        return;
    }
    // Until the selection is prepared the canvas holds nothing: the frozen
    // screen shows dimmed as it will be, so the screen never flashes empty.
    BlitFrom(m_bmpDimmed.GetSafeHandle() ? m_bmpDimmed : m_bmpScreen, pDC, rcPaint);
}

COLORREF CCatchScreen::FrozenPixel(const CPoint& pt) const
{
    // CLR_INVALID stands for a point outside the picture as well as for a picture whose bits
    // cannot be read.
    DIBSECTION dib = {};
    if (!::GetObjectW(m_bmpScreen.GetSafeHandle(), sizeof(dib), &dib) || !dib.dsBm.bmBits || dib.dsBm.bmBitsPixel != 32 || pt.x < 0 ||
        pt.y < 0 || pt.x >= dib.dsBm.bmWidth || pt.y >= dib.dsBm.bmHeight)
        return CLR_INVALID;
    // In a picture 1920 wide the point (10, 2) is pixel 2 * 1920 + 10 = 3850.
    const uint32_t dw = static_cast<const uint32_t*>(dib.dsBm.bmBits)[static_cast<size_t>(pt.y) * dib.dsBm.bmWidth + pt.x];
    // The picture keeps blue in the low byte and a COLORREF keeps red there, so the channels are
    // taken apart and put together again.
    return RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF);
}

void CCatchScreen::BlitFrom(CBitmap& picture, CDC* pDC, const CRect& rc)
{
    CDC pictureDC;
    if (!pictureDC.CreateCompatibleDC(pDC))
        return;
    HGDIOBJ hOld = ::SelectObject(pictureDC.GetSafeHdc(), picture.GetSafeHandle());
    // The same coordinates serve on both sides, because picture and overlay both start at the
    // screen's origin.
    pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &pictureDC, rc.left, rc.top, SRCCOPY);
    ::SelectObject(pictureDC.GetSafeHdc(), hOld);
}

// Everything but the selection with its frame and handles, which reach
// two pixels past it, shows the dimmed screen; with no selection yet the
// whole screen does. Only the overlay's paint dims: the picture taken
// reads the canvas, never these pixels.
void CCatchScreen::DimOutsideSelection(CDC* pDC, const CRect& rcPaint)
{
    if (!m_bmpDimmed.GetSafeHandle())
        return;
    // The excluded area must not outlast this call; RestoreDC brings the old clipping back.
    const int nSaved = pDC->SaveDC();
    CRect keep = m_catchRect.m_rect;
    // A rectangle whose right lies left of its left would count as empty. Only the copy is put in
    // order, not m_rect.
    keep.NormalizeRect();
    if (!keep.IsRectEmpty()) {
        // A selection from 100 to 200 is left undimmed from 98 to 202.
        keep.InflateRect(2, 2);
        pDC->ExcludeClipRect(&keep);
    }
    BlitFrom(m_bmpDimmed, pDC, rcPaint);
    pDC->RestoreDC(nSaved);
}

void CCatchScreen::SetToggleText()
{
    // The item names what a click will do, so it must be set again whenever m_bShowToolBar
    // changes.
    m_overlay.Menu().SetItemText(ID_CATCH_TOGGLE_TOOLBAR, m_bShowToolBar ? L"隐藏编辑工具栏" : L"显示编辑工具栏");
}

// The common part of the Add commands. The editing state makes GetEditRect answer with the
// selection, and pLimit, where given, receives the selection as the tool's bounds.
void CCatchScreen::ChooseTool(IDrawTool* pTool, CRect* pLimit)
{
    m_nState = STATE_EDITING;
    m_canvas.SelDrawTool(pTool);
    if (pLimit)
        *pLimit = m_catchRect.m_rect;
    // Without the tool windows the tool is chosen all the same; only showing and placing the bars
    // is skipped.
    if (!m_colorBar.GetSafeHwnd())
        return;
    // The width cells are the pencil's alone.
    m_colorBar.ShowWindow(SW_HIDE);
    int nWidth = pTool == &m_pencil ? m_nColorBarWidth : m_nColorBarWidth - CCatchScreenColorBar::WIDTH_CELLS;
    m_colorBar.SetWindowPos(nullptr, 0, 0, nWidth, m_colorBar.ClientSize().cy,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    m_colorBar.Invalidate(FALSE);
    if (m_bShowToolBar)
        m_toolBar.ShowWindow(SW_SHOW);
    m_colorBar.ShowWindow(SW_SHOW);
    m_fontSize.ShowWindow(pTool == &m_text ? SW_SHOW : SW_HIDE);
    // Comes last because it reads each window's size and visibility, which are settled only now.
    PlaceToolWindows();
}

void CCatchScreen::AddRect()
{
    if (!CheckInit("void CCatchScreen::AddRect()"))
        return;
    ChooseTool(&m_rect, &m_rect.m_rcLimit);
}

void CCatchScreen::AddEllpse()
{
    if (!CheckInit("void CCatchScreen::AddEllpse()"))
        return;
    ChooseTool(&m_ellipse, &m_ellipse.m_rcLimit);
}

void CCatchScreen::AddArrow()
{
    if (!CheckInit("void CCatchScreen::AddArrow()"))
        return;
    ChooseTool(&m_arrow, &m_arrow.m_rcLimit);
}

void CCatchScreen::AddPencil()
{
    if (!CheckInit("void CCatchScreen::AddPencil()"))
        return;
    ChooseTool(&m_pencil, &m_pencil.m_rcLimit);
}

void CCatchScreen::AddText()
{
    if (!CheckInit("void CCatchScreen::AddText()"))
        return;
    // No limit is passed: the text tool got the whole overlay as its region in Begin_Do.
    ChooseTool(&m_text, nullptr);
}

void CCatchScreen::UnDo()
{
    if (!CheckInit("void CCatchScreen::UnDo()"))
        return;
    m_bUndoDone = true;
    m_canvas.UnDo();
    // With the last step undone there is nothing left to edit, and the user goes back to
    // selecting.
    if (!m_canvas.CanUnDo())
        ReStart();
}

void CCatchScreen::ReDo()
{
    if (!CheckInit("void CCatchScreen::ReDo()"))
        return;
    m_canvas.ReDo();
}

void CCatchScreen::ReStart()
{
    if (!CheckInit("void CCatchScreen::ReStart()"))
        return;
    // The work is done by Begin_Do at the timer's tick, not inside this call.
    StartTimer();
}

void CCatchScreen::PasteImageAndExit()
{
    if (!CheckInit("void CCatchScreen::PasteImageAndExit()"))
        return;
    // The clipboard has its own copy by now, so the returned bitmap is only deleted. The capture
    // ends even when there was no picture.
    if (HBITMAP hBmp = GetCatchScreenBmp(true))
        ::DeleteObject(hBmp);
    Exit();
}

void CCatchScreen::SaveImage()
{
    if (!CheckInit("void CCatchScreen::SaveImage()"))
        return;
    // A cancelled or failed save keeps the capture open with its drawings.
    if (ShowSaveDialog())
        Exit();
}

void CCatchScreen::RegisterEscape()
{
    m_overlay.RegisterEscape();
}

bool CCatchScreen::ShowSaveDialog()
{
    // Each return of false registers Escape again, because the capture goes on; success does not,
    // since SaveImage then calls Exit.
    m_overlay.UnregisterEscape();
    CFileDialog dialog(FALSE, nullptr, L"KestrinIM截图未命名", OFN_HIDEREADONLY,
                       L"PNG 文件(*.png)|*.png|BMP 文件(*.bmp)|*.bmp|GIF 文件(*.gif)|*.gif|JPEG 文件(*.jpg;*.jpeg)|*.jpg||",
                       &m_overlay);
    if (dialog.DoModal() != IDOK) {
        // 0 means the user cancelled, which needs no message.
        DWORD dwError = ::CommDlgExtendedError();
        if (dwError) {
            // The dialog itself failed: the user keeps the capture and is told.
            Release_WriteLogF("调用系统保存文件对话框失败，错误码：%lu！\n", static_cast<unsigned long>(dwError));
            SysMsgBox(L"调用系统保存文件对话框失败！", &m_overlay, 1, kCaption, 0);
        }
        RegisterEscape();
        return false;
    }
    HBITMAP hBmp = GetCatchScreenBmp(false);
    if (!hBmp) {
        SysMsgBox(L"未截图图片！", &m_overlay, 4, kCaption, 0);
        RegisterEscape();
        return false;
    }
    std::wstring path = CatchSaveFileName(std::wstring(dialog.GetPathName()), static_cast<int>(dialog.m_ofn.nFilterIndex));
    // Asked here because the name may have changed after the dialog closed: "a" chosen under the
    // first filter is written as "a.png".
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
        SysMsgBox(path + L" 已存在，要替换它吗？", &m_overlay, 2, kCaption, 1) != IDOK) {
        ::DeleteObject(hBmp);
        RegisterEscape();
        return false;
    }
    HRESULT hr = SaveBitmap(hBmp, path);
    ::DeleteObject(hBmp);
    if (SUCCEEDED(hr))
        return true;
    SysMsgBox(L"图片保存失败！", &m_overlay, 1, kCaption, 0);
    RegisterEscape();
    return false;
}

void CCatchScreen::Finish()
{
    if (!CheckInit("void CCatchScreen::Finish()"))
        return;
    HBITMAP hBmp = GetCatchScreenBmp(true);
    // The requester gets the path of a saved file, never the bitmap, which is deleted below in any
    // case. Without a requester the clipboard copy is the whole result.
    if (hBmp && m_pRequester) {
        CString path;
        if (SaveImage2LocDir(hBmp, path))
            m_pRequester->InsertImage(path);
    }
    if (hBmp)
        ::DeleteObject(hBmp);
    Exit();
}

void CCatchScreen::Exit()
{
    // Tested before CheckInit, so that an Exit called while one is under way returns quietly
    // instead of being reported; m_bInit may be false by then.
    if (m_bExiting)
        return;
    if (!CheckInit("void CCatchScreen::Exit()"))
        return;
    m_bExiting = true;
    IInsertImage* pRequester = m_pRequester;
    // Cleared before the call, so the requester hears of the end once.
    m_pRequester = nullptr;
    if (m_overlay.GetSafeHwnd())
        m_overlay.ShowWindow(SW_HIDE);
    m_bInit = false;
    if (pRequester)
        pRequester->OnCatchScreenEnd();
    g_pEnding = this;
    // A timer still pending will do for this engine too, because OnDeleteTimer reads g_pEnding
    // only when it fires.
    if (!g_nDeleteTimer)
        g_nDeleteTimer = ::SetTimer(nullptr, 0, 0, OnDeleteTimer);
}

void CCatchScreen::CloseWindows()
{
    // All are hidden first, so they vanish together instead of one by one. The tool windows were
    // made with the overlay as parent and are destroyed before it.
    for (CCatchToolWnd* pWnd : ToolWindows())
        Hide(*pWnd);
    Hide(m_overlay);
    for (CCatchToolWnd* pWnd : ToolWindows())
        if (pWnd->GetSafeHwnd())
            pWnd->DestroyWindow();
    if (m_overlay.GetSafeHwnd())
        m_overlay.DestroyWindow();
    // This timer belongs to no window, so destroying the windows does not end it.
    if (m_nTimerID)
        ::KillTimer(nullptr, m_nTimerID);
    m_nTimerID = 0;
    m_bInit = false;
}

void CCatchScreen::ToggleEditToolBar()
{
    if (!m_toolBar.GetSafeHwnd())
        return;
    // Only the tool bar is toggled. The other two are hidden during the change and come back if
    // they were shown before.
    bool bColorBar = IsShown(m_colorBar), bFontSize = IsShown(m_fontSize);
    m_colorBar.ShowWindow(SW_HIDE);
    m_fontSize.ShowWindow(SW_HIDE);
    m_bShowToolBar = !m_bShowToolBar;
    m_toolBar.ShowWindow(m_bShowToolBar ? SW_SHOW : SW_HIDE);
    SetToggleText();
    if (bColorBar)
        m_colorBar.ShowWindow(SW_SHOW);
    if (bFontSize)
        m_fontSize.ShowWindow(SW_SHOW);
    PlaceToolWindows();
}

void CCatchScreen::PlaceToolWindows()
{
    if (!m_overlay.GetSafeHwnd() || !m_toolBar.GetSafeHwnd())
        return;
    stCatchTools tools;
    const std::array<CCatchToolWnd*, 3> windows = ToolWindows();
    // Must keep the order of ToolWindows(), as index i stands for the same window in both arrays.
    stCatchToolWindow* const places[] = {&tools.toolBar, &tools.colorBar, &tools.fontSize};
    for (int i = 0; i < 3; ++i) {
        places[i]->bVisible = IsShown(*windows[i]);
        places[i]->size = windows[i]->ClientSize();
    }
    // A selection just made brings the tool bar the user keeps shown.
    const bool bBarDue = m_bShowToolBar && !tools.toolBar.bVisible && !m_catchRect.m_rect.IsRectEmpty();
    // Counted as visible before it is shown, so that PlaceCatchTools finds a place for it as well.
    tools.toolBar.bVisible = tools.toolBar.bVisible || bBarDue;
    PlaceCatchTools(m_catchRect.m_rect, ClientRect(m_overlay), tools);
    bool bMoved = false;
    for (int i = 0; i < 3; ++i) {
        if (!places[i]->bPlaced)
            continue;
        windows[i]->SetWindowPos(nullptr, places[i]->pt.x, places[i]->pt.y, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        bMoved = true;
    }
    // Shown after the move, so it appears in its new place, and without taking the activation.
    if (bBarDue)
        m_toolBar.ShowWindow(SW_SHOWNA);
    if (!bMoved)
        return;
    // Moved without drawing, then drawn once where they are now.
    m_overlay.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CCatchScreen::GetEditRect(CRect& r) const
{
    // Outside the editing state the whole overlay counts as the edit area.
    if (m_nState != STATE_EDITING) {
        r = ClientRect(m_overlay);
        return;
    }
    if (m_catchRect.m_rect.IsRectEmpty()) {
        appAssertReleaseReport("0", "void CCatchScreen::GetEditRect(CRect&) const", "IM/CatchScreen", __LINE__);
        r.SetRectEmpty();
        return;
    }
    r = m_catchRect.m_rect;
    // A selection from 100 to 200 gives 102 to 198. When the picture is taken, the two-pixel rim
    // left out here comes from the frozen screen.
    r.DeflateRect(2, 2);
}

// Builds the picture in two layers: the selection cut from the frozen screen, then the edit area
// from the canvas on top. The caller owns the result and must delete it; null means there was
// nothing to take.
HBITMAP CCatchScreen::GetCatchScreenBmp(bool bToClipboard)
{
    CRect rcCatch = m_catchRect.m_rect;
    if (rcCatch.IsRectEmpty()) {
        appAssertReleaseReport("!catchRect.IsRectEmpty()", "HBITMAP CCatchScreen::GetCatchScreenBmp(bool)",
                               "IM/CatchScreen", __LINE__);
        return nullptr;
    }
    if (!m_overlay.GetSafeHwnd())
        return nullptr;
    int nOldState = m_nState;
    // Borrowed so that GetEditRect answers with the selection even if no tool was chosen; the old
    // state is put back below.
    m_nState = STATE_EDITING;
    CRect rcClient = ClientRect(m_overlay);
    CRect rcClip;
    // Cuts off what lies beyond the overlay: on a client area 1920 wide, 1900 to 2000 becomes 1900
    // to 1920.
    rcClip.IntersectRect(&rcCatch, &rcClient);
    CRect rcEdit;
    GetEditRect(rcEdit);
    rcEdit.IntersectRect(&rcEdit, &rcClip);
    HBITMAP hResult = nullptr;
    if (!rcClip.IsRectEmpty()) {
        // A text box still open goes into the picture as a click outside it
        // would put it (the selection's corner is never inside it): its
        // text without the dotted frame and handles.
        if (m_text.m_nMode == CDrawToolText::MODE_SHOWN)
            m_canvas.OnRightButtonUp(0, rcClip.TopLeft());
        // The canvas is drawn off the screen: the edit and the tool windows
        // over the overlay are not part of the picture.
        CClientDC dc(&m_overlay);
        CDC canvasDC;
        CBitmap canvas;
        // If the canvas cannot be drawn off screen, the picture is the bare frozen screen without
        // the drawings.
        const bool bCanvas = canvasDC.CreateCompatibleDC(&dc) && canvas.CreateCompatibleBitmap(&dc, rcClient.Width(), rcClient.Height());
        CBitmap* pOldCanvas = bCanvas ? canvasDC.SelectObject(&canvas) : nullptr;
        if (bCanvas)
            m_canvas.Present(&canvasDC);
        HDC hScreenMem = ::CreateCompatibleDC(dc.GetSafeHdc());
        HGDIOBJ hOld = ::SelectObject(hScreenMem, m_bmpScreen.GetSafeHandle());
        hResult = CopyArea(hScreenMem, rcClip.left, rcClip.top, rcClip.Width(), rcClip.Height());
        ::SelectObject(hScreenMem, hOld);
        ::DeleteDC(hScreenMem);
        if (hResult && bCanvas && !rcEdit.IsRectEmpty()) {
            // Overlay coordinates become picture coordinates by taking off the clip's corner: with
            // the clip at (100, 100) and the edit area at (102, 102) the drawings land at (2, 2).
            HDC hMem = ::CreateCompatibleDC(dc.GetSafeHdc());
            HGDIOBJ hOldResult = ::SelectObject(hMem, hResult);
            ::BitBlt(hMem, rcEdit.left - rcClip.left, rcEdit.top - rcClip.top, rcEdit.Width(), rcEdit.Height(),
                     canvasDC.GetSafeHdc(), rcEdit.left, rcEdit.top, SRCCOPY);
            ::SelectObject(hMem, hOldResult);
            ::DeleteDC(hMem);
        }
        // canvas is declared after canvasDC and so destroyed first; it must be out of the DC by
        // then, or it could not be deleted.
        if (pOldCanvas)
            canvasDC.SelectObject(pOldCanvas);
    }
    m_nState = nOldState;
    if (hResult && bToClipboard)
        PutOnClipboard(m_overlay.GetSafeHwnd(), hResult);
    return hResult;
}

bool CCatchScreen::SaveImage2LocDir(HBITMAP hBmp, CString& path)
{
    if (!WY_CHECK(hBmp, "hBmp"))
        return false;
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // The folder depends on the character's id, so without a character nothing is saved.
    if (!pMe)
        return false;
    std::wstring folder = GetCatchScreenPath(pMe->m_id);
    // The user folder is made at logon; the capture folder also when that
    // one went missing since.
    ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    GUID guid{};
    ::CoCreateGuid(&guid);
    // A fresh GUID gives each capture a file name of its own.
    std::wstring full = folder + GuidToString(guid) + L".jpg";
    // Filled in before the save, so the path means something only when true is returned.
    path = full.c_str();
    return SUCCEEDED(SaveBitmap(hBmp, full));
}
