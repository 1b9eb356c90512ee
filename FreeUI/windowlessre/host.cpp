/*
 * Stands between a rich-edit window and the windowless text services of riched20.dll. Init
 * measures the system font, creates the services with this object as their host and activates
 * them. After that the window's messages enter through TxWindowProc, which answers some from the
 * host's own state and passes others on through Send. Calls also run the other way: the services
 * read styles, formats, rectangles and limits through the TxGet methods, so a new value is stored
 * in the members before PropertyChange announces it. Pixels become HIMETRIC with screen metrics
 * that all hosts share.
 */
#include "FreeUI/windowlessre/host.h"

#include "FreeUI/windowlessre/FreeRichEditMessages.h"

#include "WySystem/Log.h"

#include <cwchar>
#include <vector>

// {F6642620-D266-11CE-A89E-00AA006CADC5}
const IID IID_ITextEditControl = {0xF6642620, 0xD266, 0x11CE, {0xA8, 0x9E, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};

namespace {
// {C5BDD8D0-D26E-11CE-A89E-00AA006CADC5}
const IID kTextHostIID = {0xC5BDD8D0, 0xD26E, 0x11CE, {0xA8, 0x9E, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};
// {8D33F740-CF58-11CE-A89D-00AA006CADC5}
const IID kTextServicesIID = {0x8D33F740, 0xCF58, 0x11CE, {0xA8, 0x9D, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};

// The part of m_dwStyle that TxGetScrollBars reports; other style bits must not leak into that
// answer.
const DWORD kScrollBarStyles = WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL;
// ECO_AUTOWORDSELECTION is left out on purpose: its state lives in kAutoWordSel of m_dwFlags, and
// GetOptions adds it back.
const DWORD kStyleOptions = ECO_AUTOVSCROLL | ECO_AUTOHSCROLL | ECO_NOHIDESEL | ECO_READONLY | ECO_WANTRETURN | ECO_SAVESEL | ECO_SELECTIONBAR;
const LONG kSelBarWidth = 212;

// Measured from the window's DC with the system font by every Init.
struct stSystemMetrics {
    LONG xWidthSys = 8;
    LONG yHeightSys = 16;
    LONG xPerInch = 96;
    LONG yPerInch = 96;
    // The automatic text colour; refreshed on WM_SYSCOLORCHANGE.
    COLORREF crAuto = 0;
};
// One copy for every host, without a lock. The initial values count only until the first Init has
// measured, and each later Init overwrites them for hosts that already exist.
stSystemMetrics g_metrics;

// HIMETRIC is a hundredth of a millimetre, 2540 to the inch. MulDiv rounds to the nearest unit: at
// 96 dpi 10 pixels give 264.58, so 265, and 265 turns back into 10.
LONG DXtoHimetricX(LONG dx) { return ::MulDiv(dx, 2540, g_metrics.xPerInch); }
LONG DYtoHimetricY(LONG dy) { return ::MulDiv(dy, 2540, g_metrics.yPerInch); }
LONG HimetricXtoDX(LONG x) { return ::MulDiv(x, g_metrics.xPerInch, 2540); }
LONG HimetricYtoDY(LONG y) { return ::MulDiv(y, g_metrics.yPerInch, 2540); }

// riched20 names the interface ids it checks; its own copy wins.
const IID& RichEditIID(const char* pszExport, const IID& fallback)
{
    // GetModuleHandleW finds the DLL only if it is already loaded and adds no reference. The
    // export is a variable and not a function, so the address found is that of the IID itself.
    HMODULE hModule = ::GetModuleHandleW(L"riched20.dll");
    const IID* pIID = hModule ? reinterpret_cast<const IID*>(::GetProcAddress(hModule, pszExport)) : nullptr;
    return pIID ? *pIID : fallback;
}

// The high bit of GetKeyState means held down; the low bit is the toggle state and is masked off.
bool IsKeyDown(int nVirtKey) { return (::GetKeyState(nVirtKey) & 0x8000) != 0; }

// Window or an ancestor minimised.
bool IsIconicChain(HWND hwnd)
{
    // GetParent returns the owner for an owned popup, so the walk goes on from a popup to the
    // window that owns it.
    for (HWND h = hwnd; h; h = ::GetParent(h)) {
        if (::IsIconic(h))
            return true;
    }
    return false;
}
} // namespace

CTxtWinHost::CTxtWinHost() = default;

CTxtWinHost::~CTxtWinHost()
{
    // After a failed Init the services may exist without having been activated, so they are only
    // released. Otherwise the drop target is revoked and the services deactivated while the
    // reference to them is still held.
    if (m_pserv) {
        if (m_nInitState != kInitFailed) {
            SetDropTarget(false);
            m_pserv->OnTxInPlaceDeactivate();
        }
        m_pserv->Release();
    }
    if (m_hdcMeasure)
        ::DeleteDC(m_hdcMeasure);
}

// Hands a message straight to the text services. Without services it returns 0 and reports E_FAIL
// through phr; callers that must tell a real 0 from an unhandled message have to pass phr.
LRESULT CTxtWinHost::Send(UINT msg, WPARAM wparam, LPARAM lparam, HRESULT* phr)
{
    LRESULT lres = 0;
    HRESULT hr = m_pserv ? m_pserv->TxSendMessage(msg, wparam, lparam, &lres) : E_FAIL;
    if (phr)
        *phr = hr;
    return lres;
}

// dwMask names the properties that changed and dwBits gives their new values. For pure change
// signals, such as TXTBIT_CLIENTRECTCHANGE, callers set the same bit in both. The services may
// call the TxGet methods before this returns.
void CTxtWinHost::PropertyChange(DWORD dwMask, DWORD dwBits)
{
    if (m_pserv)
        m_pserv->OnTxPropertyBitsChange(dwMask, dwBits);
}

// Text services that do not read the length again on the property change
// are told the limit itself, so that both cut at the same length.
void CTxtWinHost::MaxLengthChanged()
{
    PropertyChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
    // Sent directly and not through TxWindowProc, whose EM_EXLIMITTEXT case calls this method
    // again.
    Send(EM_EXLIMITTEXT, 0, m_cchTextMost);
}

// Changes only how WM_PAINT draws; the text services are not activated or deactivated here.
void CTxtWinHost::SetInPlaceActive(bool bActive)
{
    if (bActive)
        m_dwFlags |= kInPlaceActive;
    else
        m_dwFlags &= ~kInPlaceActive;
}

BOOL CTxtWinHost::Init(HWND hwnd, const CREATESTRUCTW* pcs)
{
    // The creator's reference. It must be there before the steps run: with a count of 0, a
    // balanced AddRef and Release by the services during their creation would delete the host.
    m_cRefs = 1;
    m_hwnd = hwnd;
    // Until this assignment the state is kInitNone: IsFailed is false, so callbacks are answered,
    // while TxWindowProc still turns messages away. A failed host is not deleted; its creator
    // still has to release it.
    m_nInitState = InitSteps(pcs) ? kInitReady : kInitFailed;
    return m_nInitState == kInitReady;
}

// The text services call the host back while they are made: the host
// answers as a working one until a step fails.
bool CTxtWinHost::InitSteps(const CREATESTRUCTW* pcs)
{
    // The formats come before the services are made, since those may ask for them through
    // TxGetCharFormat and TxGetParaFormat during creation.
    if (FAILED(InitDefaultCharFormat(nullptr)))
        return false;
    // Resets the alignment to left, so it has to run before the style bits below choose another
    // one.
    InitDefaultParaFormat();
    m_dwFlags |= kRichText;
    m_dwStyle = ES_MULTILINE;
    if (pcs) {
        m_hwndParent = pcs->hwndParent;
        m_dwExStyle = pcs->dwExStyle;
        m_dwStyle = pcs->style;
        if (m_dwStyle & ES_SUNKEN)
            m_dwFlags |= kBorder;
        // Lines wrap at the view's width only when neither a horizontal bar nor horizontal
        // autoscroll was asked for.
        if (!(m_dwStyle & (WS_HSCROLL | ES_AUTOHSCROLL)))
            m_dwFlags |= kWordWrap;
        if (m_dwStyle & ES_CENTER)
            m_pf.wAlignment = PFA_CENTER;
        else if (m_dwStyle & ES_RIGHT)
            m_pf.wAlignment = PFA_RIGHT;
    }

    // With a null window this is the screen's DC, so the measuring works without a window too.
    HDC hdc = ::GetDC(m_hwnd);
    if (!hdc)
        return false;
    // SelectObject returns the previous font, or null on failure. The old font is put back before
    // the DC is released.
    HGDIOBJ hOldFont = ::SelectObject(hdc, ::GetStockObject(SYSTEM_FONT));
    if (!hOldFont) {
        ::ReleaseDC(m_hwnd, hdc);
        return false;
    }
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hdc, &tm);
    g_metrics.xWidthSys = tm.tmAveCharWidth;
    g_metrics.yHeightSys = tm.tmHeight;
    g_metrics.xPerInch = ::GetDeviceCaps(hdc, LOGPIXELSX);
    g_metrics.yPerInch = ::GetDeviceCaps(hdc, LOGPIXELSY);
    ::SelectObject(hdc, hOldFont);
    ::ReleaseDC(m_hwnd, hdc);

    // Needs both the metrics just measured and the kBorder flag set from the styles above.
    SetDefaultViewInset();
    m_dwFlags |= kInPlaceActive;

    // The DLL is not loaded here: it must already be in the process, or Init fails.
    HMODULE hRichEdit = ::GetModuleHandleW(L"riched20.dll");
    auto pfnCreate = hRichEdit ? reinterpret_cast<PCreateTextServices>(reinterpret_cast<void*>(::GetProcAddress(hRichEdit, "CreateTextServices"))) : nullptr;
    IUnknown* pUnknown = nullptr;
    if (!pfnCreate || FAILED(pfnCreate(nullptr, this, &pUnknown)) || !pUnknown)
        return false;
    // The query adds its own reference to m_pserv, so the first pointer can be released whatever
    // the outcome.
    HRESULT hr = pUnknown->QueryInterface(RichEditIID("IID_ITextServices", kTextServicesIID), reinterpret_cast<void**>(&m_pserv));
    pUnknown->Release();
    if (FAILED(hr) || !m_pserv)
        return false;

    // Both settings are made before the window's text goes in. EM_SETLANGOPTIONS replaces the
    // whole set of language options, leaving IMF_DUALFONT alone switched on.
    Send(EM_SETEDITSTYLE, SES_USECTF, SES_USECTF);
    Send(EM_SETLANGOPTIONS, 0, IMF_DUALFONT);
    // From here on a failure leaves m_pserv set; the destructor releases it without deactivating
    // it.
    if (pcs && pcs->lpszName && FAILED(m_pserv->TxSetText(pcs->lpszName)))
        return false;
    // The rectangle keeps the window's position as its origin: x 10, y 20, cx 200 and cy 100 give
    // {10, 20, 210, 120}. OnSize later moves only the right and bottom edges.
    if (pcs)
        m_rcClient = {pcs->x, pcs->y, pcs->x + pcs->cx, pcs->y + pcs->cy};
    if (m_hwnd && !(m_dwStyle & ES_DISABLENOSCROLL))
        WY_CHECK(!(::GetWindowLongW(m_hwnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)), "FALSE");
    // At 96 dpi a client area of 200 by 100 pixels gives an extent of 5292 by 2646.
    m_sizelExtent.cx = DXtoHimetricX(m_rcClient.right - m_rcClient.left);
    m_sizelExtent.cy = DYtoHimetricY(m_rcClient.bottom - m_rcClient.top);
    // Activation comes after the rectangle and the extent, which the services may read back while
    // they activate.
    if (FAILED(m_pserv->OnTxInPlaceActivate(&m_rcClient)))
        return false;
    // A read-only control takes no drops. A registration that fails does not fail Init; the flag
    // simply stays clear.
    if (!(m_dwStyle & ES_READONLY))
        SetDropTarget(true);
    return true;
}

HRESULT CTxtWinHost::InitDefaultCharFormat(HFONT hFont)
{
    // A null font stands for the system font; WM_SETFONT with a wparam of 0 relies on this.
    if (!hFont)
        hFont = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    LOGFONTW lf = {};
    // Fails before m_cf is touched, so a bad font handle leaves the former default format in
    // force.
    if (!hFont || !::GetObjectW(hFont, sizeof(lf), &lf))
        return E_FAIL;
    HDC hdcDesktop = ::GetDC(nullptr);
    // The screen is asked directly because this runs in Init before g_metrics has been measured.
    LONG yPerInch = hdcDesktop ? ::GetDeviceCaps(hdcDesktop, LOGPIXELSY) : 96;
    if (hdcDesktop)
        ::ReleaseDC(nullptr, hdcDesktop);
    m_cf = CHARFORMAT2W();
    m_cf.cbSize = sizeof(CHARFORMAT2W);
    // Turns pixels into twips, 1440 to the inch: an lfHeight of -16 at 96 dpi gives 16 * 1440 / 96
    // = 240 twips, or 12 points. The sign only says whether the height is that of the character or
    // the cell, and is dropped.
    m_cf.yHeight = (lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight) * 1440 / yPerInch;
    m_cf.yOffset = 0;
    m_cf.crTextColor = g_metrics.crAuto;
    // Starts with all the font effects on and clears those the font lacks. The two AUTO effects
    // stay, so text and background take the system colours and crTextColor is not what shows.
    m_cf.dwEffects = CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR | CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT;
    if (lf.lfWeight < FW_BOLD)
        m_cf.dwEffects &= ~CFE_BOLD;
    if (!lf.lfItalic)
        m_cf.dwEffects &= ~CFE_ITALIC;
    if (!lf.lfUnderline)
        m_cf.dwEffects &= ~CFE_UNDERLINE;
    if (!lf.lfStrikeOut)
        m_cf.dwEffects &= ~CFE_STRIKEOUT;
    m_cf.dwMask = CFM_ALL | CFM_BACKCOLOR;
    m_cf.bCharSet = lf.lfCharSet;
    m_cf.bPitchAndFamily = lf.lfPitchAndFamily;
    // Copies at most 31 characters. The terminator is certain because m_cf was zeroed above.
    std::wcsncpy(m_cf.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
    return S_OK;
}

void CTxtWinHost::InitDefaultParaFormat()
{
    m_pf = PARAFORMAT();
    m_pf.cbSize = sizeof(PARAFORMAT);
    m_pf.dwMask = PFM_ALL;
    m_pf.wAlignment = PFA_LEFT;
    m_pf.cTabCount = 1;
    // Twips again: the single tab stop lies half an inch from the margin.
    m_pf.rgxTabs[0] = 720;
}

// Without a border the inset is zero. With one it is a quarter of the character height above and
// half a character width at the sides: for a font of 8 by 16 pixels at 96 dpi, 4 pixels each, or
// 106 HIMETRIC. The bottom gets one pixel less, 3 pixels or 79.
void CTxtWinHost::SetDefaultViewInset()
{
    m_rcViewInset = {0, 0, 0, 0};
    if (!(m_dwFlags & kBorder))
        return;
    LONG yInset = g_metrics.yHeightSys / 4;
    LONG xInset = g_metrics.xWidthSys / 2;
    m_rcViewInset.top = DYtoHimetricY(yInset);
    m_rcViewInset.bottom = DYtoHimetricY(yInset - 1);
    m_rcViewInset.left = m_rcViewInset.right = DXtoHimetricX(xInset);
}

// Can be called repeatedly with the same value: kDropTarget records whether the window is
// registered, so it is neither registered twice nor revoked without need.
void CTxtWinHost::SetDropTarget(bool bRegister)
{
    if (!bRegister) {
        if (m_dwFlags & kDropTarget)
            ::RevokeDragDrop(m_hwnd);
        m_dwFlags &= ~kDropTarget;
        return;
    }
    if ((m_dwFlags & kDropTarget) || !m_pserv || !m_hwnd)
        return;
    IDropTarget* pTarget = nullptr;
    if (FAILED(m_pserv->TxGetDropTarget(&pTarget)) || !pTarget)
        return;
    // OLE takes its own reference when registration succeeds, so the one from TxGetDropTarget is
    // given back in either case.
    if (SUCCEEDED(::RegisterDragDrop(m_hwnd, pTarget)))
        m_dwFlags |= kDropTarget;
    pTarget->Release();
}

// -- IUnknown ----------------------------------------------------------------

STDMETHODIMP CTxtWinHost::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Both bases derive from IUnknown, so each cast must name its interface. IUnknown is always
    // answered with the ITextHost pointer, because COM callers compare that pointer to tell
    // objects apart.
    if (riid == IID_ITextEditControl)
        *ppv = static_cast<ITextEditControl*>(this);
    else if (riid == IID_IUnknown || riid == kTextHostIID || riid == RichEditIID("IID_ITextHost", kTextHostIID))
        *ppv = static_cast<ITextHost*>(this);
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CTxtWinHost::AddRef()
{
    // A plain count, not an interlocked one: references must be taken and given back on one
    // thread.
    return ++m_cRefs;
}

STDMETHODIMP_(ULONG) CTxtWinHost::Release()
{
    // The count is copied first, as m_cRefs no longer exists after the delete.
    ULONG c = --m_cRefs;
    if (c == 0)
        delete this;
    return c;
}

// -- ITextEditControl ----------------------------------------------------------

LRESULT CTxtWinHost::TxWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    // Messages that arrive while Init is still running, or after it failed, are answered with 0
    // and reach neither the services nor DefWindowProcW.
    if (m_nInitState != kInitReady)
        return 0;
    HRESULT hr = S_OK;
    LRESULT lres = 0;
    switch (msg) {
    case WM_SIZE:
        OnSize(lparam);
        return 0;
    case WM_SETTEXT: {
        lres = Send(msg, wparam, lparam, &hr);
        if (FAILED(hr))
            return lres;
        // Text set as a whole lifts the limit where needed: 40000 characters under the initial
        // limit of 32767 make it 40000. Shorter text never lowers it.
        LONG nLength = lparam ? static_cast<LONG>(std::wcslen(reinterpret_cast<LPCWSTR>(lparam))) : 0;
        if (nLength > m_cchTextMost) {
            m_cchTextMost = nLength;
            MaxLengthChanged();
        }
        return 1;
    }
    case WM_PAINT: {
        // The caller supplies the DC in wparam and the update rectangle in lparam; BeginPaint is
        // not called here. An active view draws in the rectangle it was activated with and gets
        // null bounds, while an inactive one must be told where to draw.
        bool bActive = (m_dwFlags & kInPlaceActive) != 0;
        RECTL rcBounds = {m_rcClient.left, m_rcClient.top, m_rcClient.right, m_rcClient.bottom};
        m_pserv->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, reinterpret_cast<HDC>(wparam), nullptr, bActive ? nullptr : &rcBounds, nullptr,
                        reinterpret_cast<LPRECT>(lparam), nullptr, 0, bActive ? TXTVIEW_ACTIVE : TXTVIEW_INACTIVE);
        return 0;
    }
    // The host's own colours are renewed before the services hear of the change, and a background
    // chosen through EM_SETBKGNDCOLOR is kept.
    case WM_SYSCOLORCHANGE:
        g_metrics.crAuto = ::GetSysColor(COLOR_WINDOWTEXT);
        if (!(m_dwFlags & kChosenBackground))
            m_crBackground = ::GetSysColor(COLOR_WINDOW);
        TxInvalidateRect(nullptr, TRUE);
        return Send(msg, wparam, lparam);
    case WM_SHOWWINDOW:
        return 0;
    // Rebuilds the default format and announces it, instead of passing the font handle on to the
    // services.
    case WM_SETFONT:
        if (FAILED(InitDefaultCharFormat(reinterpret_cast<HFONT>(wparam))))
            return 0;
        PropertyChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
        return 1;
    case WM_WINDOWPOSCHANGING:
    case WM_NCPAINT:
        return ::DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_NCCALCSIZE:
        return S_MSG_KEY_IGNORED;
    case WM_GETDLGCODE:
        return OnGetDlgCode(wparam, lparam);
    // Gives the client rectangle less the inset. The inset is kept in HIMETRIC, so each side is
    // turned back into pixels first.
    case EM_GETRECT: {
        RECT* prc = reinterpret_cast<RECT*>(lparam);
        if (prc) {
            *prc = m_rcClient;
            prc->left += HimetricXtoDX(m_rcViewInset.left);
            prc->top += HimetricYtoDY(m_rcViewInset.top);
            prc->right -= HimetricXtoDX(m_rcViewInset.right);
            prc->bottom -= HimetricYtoDY(m_rcViewInset.bottom);
        }
        return 0;
    }
    case EM_SETRECT:
        return OnSetRect(reinterpret_cast<const RECT*>(lparam));
    case EM_REPLACESEL:
        return OnReplaceSel(wparam, lparam);
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: {
        // EM_LIMITTEXT carries the limit in wparam, EM_EXLIMITTEXT in lparam. For both, 0 selects
        // 65536 and not an empty control.
        LONG nLimit = static_cast<LONG>(msg == EM_LIMITTEXT ? wparam : lparam);
        m_cchTextMost = nLimit ? nLimit : 65536;
        MaxLengthChanged();
        return 0;
    }
    case EM_SETREADONLY:
        return OnSetReadOnly(static_cast<BOOL>(wparam));
    case WM_KEYDOWN:
        return OnKeyDown(wparam, lparam);
    case WM_CHAR:
        return OnChar(wparam, lparam);
    case EM_GETEVENTMASK:
        return m_dwEventMask;
    case EM_SETEVENTMASK:
        // Kept here as well as forwarded, because EM_GETEVENTMASK is answered from this copy.
        m_dwEventMask = static_cast<DWORD>(lparam);
        return Send(msg, wparam, lparam);
    case EM_HIDESELECTION:
        // A nonzero lparam makes the choice lasting, so style and property change with it. With 0
        // only the message goes on, and the style stays as it was.
        if (lparam) {
            if (wparam) {
                m_dwStyle &= ~ES_NOHIDESEL;
                PropertyChange(TXTBIT_HIDESELECTION, TXTBIT_HIDESELECTION);
            } else {
                m_dwStyle |= ES_NOHIDESEL;
                PropertyChange(TXTBIT_HIDESELECTION, 0);
            }
        }
        return Send(msg, wparam, lparam);
    case EM_SETBKGNDCOLOR:
        return OnSetBackgroundColor(wparam, lparam);
    case EM_SETCHARFORMAT: {
        const CHARFORMATW* pcf = reinterpret_cast<const CHARFORMATW*>(lparam);
        // Only the exact CHARFORMATW size is accepted; the larger CHARFORMAT2W is answered with 0.
        if (!pcf || pcf->cbSize != sizeof(CHARFORMATW))
            return 0;
        if (wparam & SCF_SELECTION)
            return Send(msg, wparam, lparam);
        PropertyChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
        return 1;
    }
    case EM_SETPARAFORMAT: {
        const PARAFORMAT* ppf = reinterpret_cast<const PARAFORMAT*>(lparam);
        if (!ppf || ppf->cbSize != sizeof(PARAFORMAT))
            return 0;
        return Send(msg, wparam, lparam);
    }
    case EM_SETOPTIONS:
    case EM_GETOPTIONS:
        return OnOptions(msg, wparam, lparam);
    default:
        lres = Send(msg, wparam, lparam, &hr);
        // S_FALSE is how the services say that they did not handle a message, and the system's
        // default then applies.
        if (hr == S_FALSE)
            return ::DefWindowProcW(hwnd, msg, wparam, lparam);
        return lres;
    }
}

void CTxtWinHost::OnSize(LPARAM lparam)
{
    LONG nOldHeight = m_rcClient.bottom - m_rcClient.top;
    // Compared before the rectangle changes. The extent follows the window only if it still
    // matched the old height, for example 2646 for 100 pixels at 96 dpi. An extent that differed
    // is left alone.
    bool bExtentFollows = m_sizelExtent.cy == DYtoHimetricY(nOldHeight);
    m_rcClient.right = m_rcClient.left + LOWORD(lparam);
    m_rcClient.bottom = m_rcClient.top + HIWORD(lparam);
    if (bExtentFollows) {
        m_sizelExtent.cx = DXtoHimetricX(m_rcClient.right - m_rcClient.left);
        m_sizelExtent.cy = DYtoHimetricY(m_rcClient.bottom - m_rcClient.top);
    }
    // While minimised, the new rectangle is stored but not announced. The first size message after
    // restoring announces it and repaints the whole window.
    if (IsIconicChain(m_hwnd)) {
        m_dwFlags |= kIconic;
        return;
    }
    PropertyChange(TXTBIT_VIEWINSETCHANGE | TXTBIT_CLIENTRECTCHANGE, TXTBIT_VIEWINSETCHANGE | TXTBIT_CLIENTRECTCHANGE);
    if (m_dwFlags & kIconic) {
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
        m_dwFlags &= ~kIconic;
    }
}

LRESULT CTxtWinHost::OnSetRect(const RECT* prc)
{
    // A null rectangle goes back to the default inset.
    if (!prc) {
        SetDefaultViewInset();
    } else {
        RECT rcClient = m_rcClient;
        if (m_dwFlags & kBorder)
            ::InflateRect(&rcClient, -g_metrics.xWidthSys / 2, -g_metrics.yHeightSys / 4);
        // The area the view may use is at least one average character wide and one line high, even
        // when the window is smaller.
        if (rcClient.right - rcClient.left < g_metrics.xWidthSys)
            rcClient.right = rcClient.left + g_metrics.xWidthSys;
        if (rcClient.bottom - rcClient.top < g_metrics.yHeightSys)
            rcClient.bottom = rcClient.top + g_metrics.yHeightSys;
        RECT rcInside = {};
        // A rectangle wholly outside the client area becomes an empty one at its top left corner,
        // so the insets never come from edges lying outside.
        if (!::IntersectRect(&rcInside, &rcClient, prc))
            rcInside = {rcClient.left, rcClient.top, rcClient.left, rcClient.top};
        // The inset is the distance from each edge. Without a border, a client area of {0, 0, 200,
        // 100} and a request of {10, 10, 150, 90} leave 10, 10, 50 and 10 pixels, which at 96 dpi
        // are 265, 265, 1323 and 265.
        m_rcViewInset.left = DXtoHimetricX(rcInside.left - rcClient.left);
        m_rcViewInset.top = DYtoHimetricY(rcInside.top - rcClient.top);
        m_rcViewInset.right = DXtoHimetricX(rcClient.right - rcInside.right);
        m_rcViewInset.bottom = DYtoHimetricY(rcClient.bottom - rcInside.bottom);
    }
    PropertyChange(TXTBIT_VIEWINSETCHANGE, TXTBIT_VIEWINSETCHANGE);
    return 0;
}

// The text never grows past m_cchTextMost: a replacement that would is cut
// to what fits, never inside a surrogate pair.
LRESULT CTxtWinHost::OnReplaceSel(WPARAM wparam, LPARAM lparam)
{
    LPCWSTR pszText = reinterpret_cast<LPCWSTR>(lparam);
    LONG nLength = static_cast<LONG>(Send(WM_GETTEXTLENGTH, 0, 0));
    if (nLength >= m_cchTextMost)
        return 0;
    size_t nText = pszText ? std::wcslen(pszText) : 0;
    size_t nRoom = static_cast<size_t>(m_cchTextMost - nLength);
    if (nText <= nRoom)
        return Send(EM_REPLACESEL, wparam, lparam);
    // With a limit of 10 and 7 characters present, 3 fit. If the third is a high surrogate, its
    // partner would be cut off, so only 2 go in. pszText cannot be null here, since a null text
    // counts as length 0 and has returned above.
    if (nRoom > 0 && IS_HIGH_SURROGATE(pszText[nRoom - 1]))
        --nRoom;
    // A copy is cut, as the caller's string must stay untouched. It lives until the synchronous
    // Send returns.
    std::vector<wchar_t> cut(pszText, pszText + nRoom);
    cut.push_back(L'\0');
    return Send(EM_REPLACESEL, wparam, reinterpret_cast<LPARAM>(cut.data()));
}

LRESULT CTxtWinHost::OnKeyDown(WPARAM wparam, LPARAM lparam)
{
    // kInDialog is set once a dialog manager has asked for the dialog code. Outside a dialog, Tab,
    // Enter and Escape are ordinary keys for the text.
    if (!(m_dwFlags & kInDialog))
        return Send(WM_KEYDOWN, wparam, lparam);
    switch (wparam) {
    // The parent moves the focus: a wparam of TRUE, with Shift held, goes to the previous control,
    // FALSE to the next.
    case VK_TAB:
        ::SendMessageW(m_hwndParent, WM_NEXTDLGCTL, IsKeyDown(VK_SHIFT), 0);
        return 0;
    case VK_RETURN: {
        // Ctrl+Enter, or ES_WANTRETURN, sends the key to the text instead of the dialog's default
        // button.
        if (IsKeyDown(VK_CONTROL) || (m_dwStyle & ES_WANTRETURN))
            break;
        // The answer holds the button's id in the low word and DC_HASDEFID in the high word.
        // Without a default button the key goes to the text.
        LRESULT lDefId = ::SendMessageW(m_hwndParent, DM_GETDEFID, 0, 0);
        if (HIWORD(lDefId) != DC_HASDEFID)
            break;
        HWND hButton = ::GetDlgItem(m_hwndParent, LOWORD(lDefId));
        ::SendMessageW(m_hwndParent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hButton), TRUE);
        // Enter is passed to the button only once the focus has really left; if the control kept
        // it, the button is not pressed.
        if (::GetFocus() != m_hwnd)
            ::PostMessageW(hButton, WM_KEYDOWN, VK_RETURN, 0);
        return 0;
    }
    // Escape asks the dialog to close. The message is posted, so this call finishes before the
    // parent deals with it.
    case VK_ESCAPE:
        ::PostMessageW(m_hwndParent, WM_CLOSE, 0, 0);
        return 0;
    default:
        break;
    }
    return Send(WM_KEYDOWN, wparam, lparam);
}

LRESULT CTxtWinHost::OnChar(WPARAM wparam, LPARAM lparam)
{
    // OnKeyDown keeps Tab and Enter from the text, but the message loop still turns them into
    // WM_CHAR. They are dropped here, or the character would be typed after all. VK_TAB and
    // VK_RETURN have the same values as the tab and carriage return characters.
    if (m_dwFlags & kInDialog) {
        bool bCtrl = IsKeyDown(VK_CONTROL);
        if (wparam == VK_TAB && !bCtrl)
            return 0;
        if ((wparam == VK_RETURN || wparam == L'\n') && !bCtrl && !(m_dwStyle & ES_WANTRETURN))
            return 0;
    }
    return Send(WM_CHAR, wparam, lparam);
}

LRESULT CTxtWinHost::OnGetDlgCode(WPARAM wparam, LPARAM lparam)
{
    LRESULT lres = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    if (m_dwStyle & ES_MULTILINE)
        lres |= DLGC_WANTALLKEYS;
    if (!(m_dwStyle & ES_SAVESEL))
        lres |= DLGC_HASSETSEL;
    // lparam is the message being asked about, which a dialog manager supplies. Its presence marks
    // the control as living in a dialog, and no method here clears the flag again.
    if (lparam) {
        m_dwFlags |= kInDialog;
        if (wparam == VK_BACK)
            lres |= DLGC_WANTMESSAGE;
    }
    return lres;
}

LRESULT CTxtWinHost::OnSetReadOnly(BOOL bReadOnly)
{
    if (bReadOnly) {
        // The style is changed before the announcement, because TxGetPropertyBits reads it if the
        // services ask again.
        m_dwStyle |= ES_READONLY;
        SetDropTarget(false);
        PropertyChange(TXTBIT_READONLY, TXTBIT_READONLY);
    } else {
        m_dwStyle &= ~ES_READONLY;
        SetDropTarget(true);
        PropertyChange(TXTBIT_READONLY, 0);
    }
    return 1;
}

LRESULT CTxtWinHost::OnSetBackgroundColor(WPARAM wparam, LPARAM lparam)
{
    COLORREF crOld = m_crBackground;
    m_crBackground = static_cast<COLORREF>(lparam);
    // A nonzero wparam means the system's window colour, and the colour in lparam is then ignored.
    if (wparam) {
        m_dwFlags &= ~kChosenBackground;
        m_crBackground = ::GetSysColor(COLOR_WINDOW);
    } else {
        m_dwFlags |= kChosenBackground;
    }
    // Colour and flag must be in place by now: the services may ask TxGetSysColor for COLOR_WINDOW
    // during this call. It bypasses TxWindowProc, whose case would also refresh g_metrics.crAuto.
    Send(WM_SYSCOLORCHANGE, 0, 0);
    if (crOld != m_crBackground)
        TxInvalidateRect(nullptr, TRUE);
    return crOld;
}

DWORD CTxtWinHost::GetOptions() const
{
    return (m_dwStyle & kStyleOptions) | ((m_dwFlags & kAutoWordSel) ? ECO_AUTOWORDSELECTION : 0);
}

// The options live in the style bits of the same values. No operation
// switches the selection bar on; each change is told to the text services.
LRESULT CTxtWinHost::OnOptions(UINT msg, WPARAM wparam, LPARAM lparam)
{
    if (msg == EM_GETOPTIONS)
        return GetOptions();
    // Masking keeps a caller from reaching style bits that are not options, such as ES_MULTILINE.
    DWORD dwGiven = static_cast<DWORD>(lparam) & kStyleOptions & ~ECO_SELECTIONBAR;
    bool bGivenAuto = (lparam & ECO_AUTOWORDSELECTION) != 0;
    DWORD dwOld = m_dwStyle;
    bool bOldAuto = (m_dwFlags & kAutoWordSel) != 0;
    DWORD dwCur = m_dwStyle & kStyleOptions;
    bool bAuto = bOldAuto;
    switch (LOWORD(wparam)) {
    case ECOOP_SET:
        dwCur = dwGiven;
        bAuto = bGivenAuto;
        break;
    case ECOOP_OR:
        dwCur |= dwGiven;
        bAuto = bAuto || bGivenAuto;
        break;
    case ECOOP_AND:
        dwCur &= dwGiven;
        bAuto = bAuto && bGivenAuto;
        break;
    case ECOOP_XOR:
        dwCur ^= dwGiven;
        bAuto = bAuto != bGivenAuto;
        break;
    default:
        // An unknown operation changes nothing and returns the current options.
        return GetOptions();
    }
    // Only the option bits are replaced; alignment, border and the other styles keep their values.
    m_dwStyle = (m_dwStyle & ~kStyleOptions) | dwCur;
    m_dwFlags = bAuto ? (m_dwFlags | kAutoWordSel) : (m_dwFlags & ~kAutoWordSel);

    // XOR leaves just the bits that differ, so setting an option to the value it already has
    // announces nothing.
    DWORD dwChanged = dwOld ^ m_dwStyle;
    DWORD dwMask = 0, dwBits = 0;
    if (dwChanged & ES_NOHIDESEL) {
        dwMask |= TXTBIT_HIDESELECTION;
        // The senses are opposite: ES_NOHIDESEL set means that TXTBIT_HIDESELECTION is off.
        dwBits |= (m_dwStyle & ES_NOHIDESEL) ? 0 : TXTBIT_HIDESELECTION;
    }
    if (dwChanged & ES_READONLY) {
        dwMask |= TXTBIT_READONLY;
        dwBits |= (m_dwStyle & ES_READONLY) ? TXTBIT_READONLY : 0;
        SetDropTarget(!(m_dwStyle & ES_READONLY));
    }
    if (dwChanged & ES_SELECTIONBAR) {
        dwMask |= TXTBIT_SELBARCHANGE;
        // A change signal and not a state, so it is set in both mask and bits. The width is stored
        // before the announcement below for the services to read.
        dwBits |= TXTBIT_SELBARCHANGE;
        m_lSelBarWidth = (m_dwStyle & ES_SELECTIONBAR) ? kSelBarWidth : 0;
    }
    if (bAuto != bOldAuto) {
        dwMask |= TXTBIT_AUTOWORDSEL;
        dwBits |= bAuto ? TXTBIT_AUTOWORDSEL : 0;
    }
    // All changes go out in one call, after style, flags and width have reached their final
    // values.
    if (dwMask)
        PropertyChange(dwMask, dwBits);
    return GetOptions();
}

// -- ITextHost -----------------------------------------------------------------

HDC CTxtWinHost::TxGetDC()
{
    // Made on first use, and the font it starts with is remembered for TxReleaseDC. If it cannot
    // be made, the window's DC is lent instead and is not counted.
    if (!m_hdcMeasure) {
        m_hdcMeasure = ::CreateCompatibleDC(nullptr);
        m_hMeasureFont = m_hdcMeasure ? ::GetCurrentObject(m_hdcMeasure, OBJ_FONT) : nullptr;
    }
    if (!m_hdcMeasure)
        return ::GetDC(m_hwnd);
    ++m_nMeasureUses;
    return m_hdcMeasure;
}

INT CTxtWinHost::TxReleaseDC(HDC hdc)
{
    // The handle tells the two kinds apart: any DC other than the shared one came from GetDC and
    // goes back to the window.
    if (!hdc || hdc != m_hdcMeasure)
        return ::ReleaseDC(m_hwnd, hdc);
    if (m_nMeasureUses == 0)
        return 0;
    // Uses may nest, so the font is restored only when the count returns to 0; doing it earlier
    // would change the font under an outer measurement. Restoring it also frees the services'
    // font, since a font still selected into a DC cannot be deleted.
    if (--m_nMeasureUses == 0 && ::GetCurrentObject(hdc, OBJ_FONT) != m_hMeasureFont)
        ::SelectObject(hdc, m_hMeasureFont);
    return 1;
}

WINBOOL CTxtWinHost::TxShowScrollBar(INT fnBar, WINBOOL fShow)
{
    if (IsFailed())
        return FALSE;
    // Hiding a bar leaves a repaint owing, which TxGetScrollBars carries out the next time it is
    // asked.
    if (!fShow)
        m_bScrollInvalidatePending = TRUE;
    return static_cast<WINBOOL>(::SendMessageW(m_hwnd, WM_FREEUI_RE_SHOWSCROLLBAR, fnBar, fShow));
}

WINBOOL CTxtWinHost::TxEnableScrollBar(INT fuSBFlags, INT fuArrowflags)
{
    return IsFailed() ? FALSE : ::EnableScrollBar(m_hwnd, fuSBFlags, fuArrowflags);
}

WINBOOL CTxtWinHost::TxSetScrollRange(INT fnBar, LONG nMinPos, INT nMaxPos, WINBOOL fRedraw)
{
    if (IsFailed())
        return FALSE;
    stREScrollRecord record = {};
    // The size is that of the whole record, not of its si part alone.
    record.si.cbSize = sizeof(stREScrollRecord);
    record.si.fMask = SIF_RANGE | SIF_PAGE;
    record.si.nMin = nMinPos;
    record.si.nMax = nMaxPos;
    record.si.nPage = static_cast<UINT>(m_rcClient.bottom - m_rcClient.top);
    record.bRedraw = fRedraw;
    // The record lives on this stack, so the message has to be sent and not posted, and the
    // receiver must not keep the pointer.
    return static_cast<WINBOOL>(::SendMessageW(m_hwnd, WM_FREEUI_RE_SETSCROLLRANGE, fnBar, reinterpret_cast<LPARAM>(&record)));
}

WINBOOL CTxtWinHost::TxSetScrollPos(INT fnBar, INT nPos, WINBOOL fRedraw)
{
    if (IsFailed())
        return FALSE;
    stREScrollRecord record = {};
    record.si.cbSize = sizeof(stREScrollRecord);
    // Only the position is marked valid; range and page are zero here and must not be taken over.
    record.si.fMask = SIF_POS;
    record.si.nPos = nPos;
    record.bRedraw = fRedraw;
    return static_cast<WINBOOL>(::SendMessageW(m_hwnd, WM_FREEUI_RE_SETSCROLLPOS, fnBar, reinterpret_cast<LPARAM>(&record)));
}

void CTxtWinHost::TxInvalidateRect(LPCRECT prc, WINBOOL fMode)
{
    if (!IsFailed() && m_nViewChangeHolds == 0)
        ::InvalidateRect(m_hwnd, prc, fMode);
}

void CTxtWinHost::TxViewChange(WINBOOL)
{
    // UpdateWindow sends WM_PAINT at once, so the window procedure is entered again before this
    // returns.
    if (!IsFailed() && m_nViewChangeHolds == 0)
        ::UpdateWindow(m_hwnd);
}

WINBOOL CTxtWinHost::TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight)
{
    if (IsFailed() || !::CreateCaret(m_hwnd, hbmp, xWidth, yHeight))
        return FALSE;
    // Set by the first success and not cleared afterwards.
    m_bCaretMade = true;
    return TRUE;
}

WINBOOL CTxtWinHost::TxShowCaret(WINBOOL fShow)
{
    if (IsFailed() || !m_bCaretMade)
        return FALSE;
    // Hiding a caret is cumulative in Windows: after two hides it takes two shows to make it
    // visible again.
    return fShow ? ::ShowCaret(m_hwnd) : ::HideCaret(m_hwnd);
}

WINBOOL CTxtWinHost::TxSetCaretPos(INT x, INT y)
{
    return IsFailed() ? FALSE : ::SetCaretPos(x, y);
}

WINBOOL CTxtWinHost::TxSetTimer(UINT idTimer, UINT uTimeout)
{
    if (IsFailed())
        return FALSE;
    m_dwFlags |= kTimer;
    // With no callback given, ticks arrive at the window as WM_TIMER and reach the services
    // through the default case of TxWindowProc.
    return ::SetTimer(m_hwnd, idTimer, uTimeout, nullptr) != 0;
}

void CTxtWinHost::TxKillTimer(UINT idTimer)
{
    if (IsFailed())
        return;
    ::KillTimer(m_hwnd, idTimer);
    m_dwFlags &= ~kTimer;
}

void CTxtWinHost::TxScrollWindowEx(INT dx, INT dy, LPCRECT lprcScroll, LPCRECT lprcClip, HRGN hrgnUpdate, LPRECT lprcUpdate, UINT fuScroll)
{
    if (IsFailed())
        return;
    // A caller that asks for the uncovered area back gets the scroll.
    if (m_nViewChangeHolds > 0 && !hrgnUpdate && !lprcUpdate)
        return;
    ::ScrollWindowEx(m_hwnd, dx, dy, lprcScroll, lprcClip, hrgnUpdate, lprcUpdate, fuScroll);
}

void CTxtWinHost::TxSetCapture(WINBOOL fCapture)
{
    if (IsFailed())
        return;
    if (fCapture)
        ::SetCapture(m_hwnd);
    else
        ::ReleaseCapture();
}

void CTxtWinHost::TxSetFocus()
{
    if (!IsFailed())
        ::SetFocus(m_hwnd);
}

void CTxtWinHost::TxSetCursor(HCURSOR hcur, WINBOOL)
{
    if (!IsFailed())
        ::SetCursor(hcur);
}

WINBOOL CTxtWinHost::TxScreenToClient(LPPOINT lppt)
{
    return IsFailed() ? FALSE : ::ScreenToClient(m_hwnd, lppt);
}

WINBOOL CTxtWinHost::TxClientToScreen(LPPOINT lppt)
{
    return IsFailed() ? FALSE : ::ClientToScreen(m_hwnd, lppt);
}

HRESULT CTxtWinHost::TxActivate(LONG*)
{
    return IsFailed() ? E_FAIL : S_OK;
}

HRESULT CTxtWinHost::TxDeactivate(LONG)
{
    return IsFailed() ? E_FAIL : S_OK;
}

HRESULT CTxtWinHost::TxGetClientRect(LPRECT prc)
{
    if (IsFailed() || !prc)
        return E_FAIL;
    *prc = m_rcClient;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetViewInset(LPRECT prc)
{
    // In HIMETRIC, unlike the client rectangle, which is in pixels.
    if (IsFailed() || !prc)
        return E_FAIL;
    *prc = m_rcViewInset;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** ppCF)
{
    // Lends a pointer to the member, not a copy: it is valid as long as the host lives, and
    // WM_SETFONT rewrites the format behind it. The cbSize of m_cf shows that it is really a
    // CHARFORMAT2W.
    if (IsFailed() || !ppCF)
        return E_FAIL;
    *ppCF = reinterpret_cast<const CHARFORMATW*>(&m_cf);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** ppPF)
{
    if (IsFailed() || !ppPF)
        return E_FAIL;
    *ppPF = &m_pf;
    return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int nIndex)
{
    if (IsFailed())
        return 0;
    // Only the window background can be replaced; every other index gets the system's colour.
    if (nIndex == COLOR_WINDOW && (m_dwFlags & kChosenBackground))
        return m_crBackground;
    return ::GetSysColor(nIndex);
}

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* pstyle)
{
    if (IsFailed() || !pstyle)
        return E_FAIL;
    *pstyle = (m_dwFlags & kTransparent) ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* plength)
{
    if (IsFailed() || !plength)
        return E_FAIL;
    *plength = static_cast<DWORD>(m_cchTextMost);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* pdwScrollBar)
{
    if (IsFailed() || !pdwScrollBar)
        return E_FAIL;
    // The flag starts out TRUE, so the first query repaints too. It is cleared even when a hold
    // swallows the invalidation, as the holder repaints everything when it lets go.
    if (m_bScrollInvalidatePending) {
        TxInvalidateRect(nullptr, FALSE);
        m_bScrollInvalidatePending = FALSE;
    }
    *pdwScrollBar = m_dwStyle & kScrollBarStyles;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(TCHAR* pch)
{
    if (IsFailed() || !pch)
        return E_FAIL;
    *pch = m_chPasswordChar;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* pcp)
{
    if (IsFailed() || !pcp)
        return E_FAIL;
    *pcp = m_laccelpos;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL lpExtent)
{
    if (IsFailed() || !lpExtent)
        return E_FAIL;
    *lpExtent = m_sizelExtent;
    return S_OK;
}

HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*)
{
    return IsFailed() ? E_FAIL : S_OK;
}

HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT* ppf)
{
    if (IsFailed())
        return E_FAIL;
    // Takes over the new default in place, so a pointer given out by TxGetParaFormat sees it as
    // well. A null format changes nothing.
    if (ppf)
        m_pf = *ppf;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits)
{
    if (IsFailed() || !pdwBits)
        return E_FAIL;
    // Builds the full state from style and flags, then returns only the bits asked for; a bit
    // outside dwMask reads as 0 whatever its state.
    DWORD dwBits = 0;
    if (m_dwFlags & kRichText)
        dwBits |= TXTBIT_RICHTEXT;
    if (m_dwStyle & ES_MULTILINE)
        dwBits |= TXTBIT_MULTILINE;
    if (m_dwStyle & ES_READONLY)
        dwBits |= TXTBIT_READONLY;
    if (m_dwStyle & ES_PASSWORD)
        dwBits |= TXTBIT_USEPASSWORD;
    // Inverted: the selection hides on loss of focus unless ES_NOHIDESEL is set.
    if (!(m_dwStyle & ES_NOHIDESEL))
        dwBits |= TXTBIT_HIDESELECTION;
    if (m_dwFlags & kAutoWordSel)
        dwBits |= TXTBIT_AUTOWORDSEL;
    if (m_dwFlags & kVertical)
        dwBits |= TXTBIT_VERTICAL;
    if (m_dwFlags & kWordWrap)
        dwBits |= TXTBIT_WORDWRAP;
    if (m_dwFlags & kAllowBeep)
        dwBits |= TXTBIT_ALLOWBEEP;
    if (m_dwFlags & kSaveSelection)
        dwBits |= TXTBIT_SAVESELECTION;
    *pdwBits = dwBits & dwMask;
    return S_OK;
}

// The EN_ codes are window message numbers of their own (EN_CHANGE is
// WM_CUT's): they travel inside one message of the control's.
HRESULT CTxtWinHost::TxNotify(DWORD iNotify, void* pv)
{
    if (IsFailed())
        return E_FAIL;
    ::SendMessageW(m_hwnd, WM_FREEUI_RE_NOTIFY, iNotify, reinterpret_cast<LPARAM>(pv));
    return S_OK;
}

HIMC CTxtWinHost::TxImmGetContext()
{
    // Each context obtained here has to come back through TxImmReleaseContext, which names the
    // same window.
    return IsFailed() ? nullptr : ::ImmGetContext(m_hwnd);
}

void CTxtWinHost::TxImmReleaseContext(HIMC himc)
{
    if (!IsFailed())
        ::ImmReleaseContext(m_hwnd, himc);
}

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* lSelBarWidth)
{
    if (IsFailed() || !lSelBarWidth)
        return E_FAIL;
    *lSelBarWidth = m_lSelBarWidth;
    return S_OK;
}
