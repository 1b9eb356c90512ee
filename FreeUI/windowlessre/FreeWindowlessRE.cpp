/*
 * Keeps one text host for a window and stands between that window and the rich-edit text services.
 * Window messages go through HandleMessage, which answers painting and the cursor here and passes
 * most others to the host's TxWindowProc. The typed calls further down go around that path:
 * SendToServices hands their message straight to the text services. Both paths rest on m_pHost,
 * which CreateHost fills once m_hREParentWnd is set and DestroyHost empties.
 */
#include "FreeUI/windowlessre/FreeWindowlessRE.h"

#include "FreeUI/windowlessre/FreeRichEditMessages.h"

#include "WySystem/Log.h"

CFreeWindowlessRE::~CFreeWindowlessRE()
{
    DestroyHost();
}

// Both members are cleared before the release, so a call that comes back in while the host goes
// away finds no host. A second call does nothing.
void CFreeWindowlessRE::DestroyHost()
{
    CTxtWinHost* pHost = m_pHost;
    m_pHost = nullptr;
    m_bCreated = false;
    if (pHost)
        pHost->Release();
}

// Answers 0 on success and 1 on failure. The host starts with the window's current client
// rectangle.
int CFreeWindowlessRE::CreateHost(DWORD dwStyle)
{
    if (!WY_CHECK(m_hREParentWnd, "m_hREParentWnd"))
        return 1;
    RECT rc = {};
    ::GetClientRect(m_hREParentWnd, &rc);
    HRESULT hr = CreateTextHost(m_hREParentWnd, ::GetParent(m_hREParentWnd), dwStyle, L"", rc.left, rc.top, rc.right - rc.left,
                                rc.bottom - rc.top, &m_pHost);
    if (FAILED(hr)) {
        m_bCreated = false;
        return 1;
    }
    m_bCreated = true;
    // A host that reports IsFailed still counts as created and the answer stays 0; only the
    // activation is skipped.
    if (!m_pHost->IsFailed()) {
        // The flag is raised before the services are activated, so the host already reads as
        // active during that call, and is lowered again if they refuse.
        m_pHost->SetInPlaceActive(true);
        if (FAILED(m_pHost->GetTextServices()->OnTxInPlaceActivate(nullptr)))
            m_pHost->SetInPlaceActive(false);
    }
    return 0;
}

HRESULT CFreeWindowlessRE::CreateTextHost(HWND hWnd, HWND hParentWnd, DWORD dwStyle, LPCWSTR pszName, int x, int y, int nWidth,
                                          int nHeight, CTxtWinHost** ppHost)
{
    CREATESTRUCTW cs = {};
    cs.hwndParent = hParentWnd;
    cs.cy = nHeight;
    cs.cx = nWidth;
    cs.y = y;
    cs.x = x;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = pszName;
    cs.dwExStyle = 0;
    // Every GDI call is carried out at once.
    ::GdiSetBatchLimit(1);
    CTxtWinHost* pHost = new CTxtWinHost;
    if (!pHost->Init(hWnd, &cs)) {
        // Gives up the reference held since new. On this path *ppHost stays untouched; on success
        // that reference passes to the caller.
        pHost->Release();
        return E_FAIL;
    }
    *ppHost = pHost;
    return S_OK;
}

LRESULT CFreeWindowlessRE::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hREParentWnd)
        return S_MSG_KEY_IGNORED;
    switch (message) {
    case WM_DESTROY:
    case WM_TIMER:
        return S_MSG_KEY_IGNORED;
    case WM_PAINT:
        return OnPaint();
    case WM_SETCURSOR:
        return OnSetCursor();
    default:
        break;
    }
    // The range covers WM_USER + 1302 to WM_USER + 1309, and WM_USER + 1312 is tested by itself.
    // WM_FREEUI_RE_CUSTOMPAINT (+ 1306), for example, is answered as ignored and never reaches the
    // text services.
    bool bControlOwn = (message >= WM_FREEUI_RE_SHOWSCROLLBAR && message <= WM_FREEUI_RE_GETVIEWRECT) || message == WM_FREEUI_RE_NOTIFY;
    if (bControlOwn || !m_pHost)
        return S_MSG_KEY_IGNORED;
    return m_pHost->TxWindowProc(m_hREParentWnd, message, wParam, lParam);
}

// The DC belongs to m_backBuffer, so callers must not release it. It is kept while the size stays
// the same: 300 by 200 twice reuses it, 300 by 220 makes a new one. Null means an empty size or a
// failed bitmap.
HDC CFreeWindowlessRE::BackBuffer(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return nullptr;
    if (m_hdcBack && m_backBuffer.GetWidth() == nWidth && m_backBuffer.GetHeight() == nHeight)
        return m_hdcBack;
    // Making the bitmap anew lets go of the old one and its DC.
    m_hdcBack = m_backBuffer.Create(nWidth, -nHeight, 32) ? m_backBuffer.GetDC() : nullptr;
    return m_hdcBack;
}

// The order matters: white ground, text, then the control's own painting over it, and one copy to
// the window, so no half-drawn state shows. EndPaint runs even when nothing was drawn, otherwise
// Windows would keep sending WM_PAINT.
LRESULT CFreeWindowlessRE::OnPaint()
{
    PAINTSTRUCT ps = {};
    HDC hdc = ::BeginPaint(m_hREParentWnd, &ps);
    RECT rcUpdate = ps.rcPaint;
    if (hdc && rcUpdate.right > rcUpdate.left && rcUpdate.bottom > rcUpdate.top) {
        // Stays empty if the control does not fill it; BackBuffer then answers null and nothing is
        // drawn.
        RECT rcView = {};
        ::SendMessageW(m_hREParentWnd, WM_FREEUI_RE_GETVIEWRECT, reinterpret_cast<WPARAM>(&rcView), 0);
        int nWidth = rcView.right - rcView.left;
        int nHeight = rcView.bottom - rcView.top;
        HDC hdcMem = BackBuffer(nWidth, nHeight);
        if (hdcMem) {
            // What one paint leaves selected or set in the kept DC is not
            // the next paint's concern.
            const int nSaved = ::SaveDC(hdcMem);
            ::SetBkColor(hdcMem, RGB(255, 255, 255));
            ::ExtTextOutW(hdcMem, 0, 0, ETO_OPAQUE, &rcView, nullptr, 0, nullptr);
            if (m_pHost) {
                LPARAM lUpdate = (rcUpdate.right == 0 && rcUpdate.bottom == 0) ? 0 : reinterpret_cast<LPARAM>(&rcUpdate);
                // The memory DC travels in wParam, so the text is drawn off screen.
                m_pHost->TxWindowProc(m_hREParentWnd, WM_PAINT, reinterpret_cast<WPARAM>(hdcMem), lUpdate);
            }
            ::SendMessageW(m_hREParentWnd, WM_FREEUI_RE_CUSTOMPAINT, reinterpret_cast<WPARAM>(hdcMem), reinterpret_cast<LPARAM>(&rcUpdate));
            ::BitBlt(hdc, 0, 0, nWidth, nHeight, hdcMem, 0, 0, SRCCOPY);
            ::RestoreDC(hdcMem, nSaved);
        }
    }
    ::EndPaint(m_hREParentWnd, &ps);
    return 0;
}

LRESULT CFreeWindowlessRE::OnSetCursor()
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hREParentWnd, &pt);
    if (!m_pHost)
        return 0;
    if (::PtInRect(&m_pHost->m_rcClient, pt)) {
        HDC hdc = ::GetDC(m_hREParentWnd);
        bool bActive = (m_pHost->m_dwFlags & CTxtWinHost::kInPlaceActive) != 0;
        // Active services get null for the client rectangle; inactive ones have to be given it.
        m_pHost->GetTextServices()->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr, hdc, nullptr, bActive ? nullptr : &m_pHost->m_rcClient,
                                                  pt.x, pt.y);
        if (hdc)
            ::ReleaseDC(m_hREParentWnd, hdc);
        return 0;
    }
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return S_MSG_KEY_IGNORED;
}

// A result of 0 may be a real answer or a failure; phr tells them apart. It receives E_FAIL when
// there is no created host or it has no text services.
LRESULT CFreeWindowlessRE::SendToServices(UINT message, WPARAM wParam, LPARAM lParam, HRESULT* phr)
{
    LRESULT lres = 0;
    HRESULT hr = E_FAIL;
    if (m_bCreated && m_pHost && m_pHost->GetTextServices())
        hr = m_pHost->GetTextServices()->TxSendMessage(message, wParam, lParam, &lres);
    if (phr)
        *phr = hr;
    return SUCCEEDED(hr) ? lres : 0;
}

CPoint CFreeWindowlessRE::PosFromChar(long nChar)
{
    POINTL pt = {0, 0};
    HRESULT hr = E_FAIL;
    // The position comes back through pt, not as the result, so success is judged by hr. A failure
    // reads as (0, 0), like a character at the origin.
    SendToServices(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), nChar, &hr);
    return SUCCEEDED(hr) ? CPoint(pt.x, pt.y) : CPoint(0, 0);
}

void CFreeWindowlessRE::GetSel(long& nStartChar, long& nEndChar)
{
    // Without services this stays an empty selection at 0.
    CHARRANGE cr = {0, 0};
    SendToServices(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}

// Equal ends, such as 5 and 5, only place the caret; 0 and -1 select the whole text.
void CFreeWindowlessRE::SetSel(long nStartChar, long nEndChar, bool bHideCaret)
{
    CHARRANGE cr = {nStartChar, nEndChar};
    SendToServices(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    if (bHideCaret)
        HideCaret();
}

// Windows counts hides, so each one needs its own ShowCaret before the caret is seen again.
void CFreeWindowlessRE::HideCaret()
{
    if (m_pHost && m_pHost->MadeCaret())
        ::HideCaret(m_hREParentWnd);
}

void CFreeWindowlessRE::ShowCaret()
{
    if (m_pHost && m_pHost->MadeCaret())
        ::ShowCaret(m_hREParentWnd);
}

// The caller must release the interface; it is null if the services did not supply one.
IRichEditOle* CFreeWindowlessRE::GetIRichEditOle()
{
    IRichEditOle* pOle = nullptr;
    SendToServices(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&pOle));
    return pOle;
}

DWORD CFreeWindowlessRE::GetDefaultCharFormat(CHARFORMATW& cf)
{
    cf.cbSize = sizeof(CHARFORMATW);
    return static_cast<DWORD>(SendToServices(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}

// The services tell CHARFORMATW from CHARFORMAT2W by cbSize, as both use the same message, so it
// is set here whatever the caller left in it. The answer is the mask of attributes, 0 on failure.
DWORD CFreeWindowlessRE::GetSelectionCharFormat(CHARFORMAT2W& cf)
{
    cf.cbSize = sizeof(CHARFORMAT2W);
    return static_cast<DWORD>(SendToServices(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}

BOOL CFreeWindowlessRE::SetDefaultCharFormat(CHARFORMATW& cf)
{
    cf.cbSize = sizeof(CHARFORMATW);
    return static_cast<BOOL>(SendToServices(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}

BOOL CFreeWindowlessRE::SetParaFormat(PARAFORMAT2& pf)
{
    pf.cbSize = sizeof(PARAFORMAT2);
    return static_cast<BOOL>(SendToServices(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

// Only the attributes named in cf.dwMask change. With an empty selection the format applies to
// text typed at the caret.
BOOL CFreeWindowlessRE::SetSelectionCharFormat(CHARFORMATW& cf)
{
    cf.cbSize = sizeof(CHARFORMATW);
    return static_cast<BOOL>(SendToServices(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}

BOOL CFreeWindowlessRE::SetSelectionCharFormat2(CHARFORMAT2W& cf)
{
    cf.cbSize = sizeof(CHARFORMAT2W);
    return static_cast<BOOL>(SendToServices(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}
