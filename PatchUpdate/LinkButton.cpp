/*
 * Turns a static control into a clickable link that measures, colours and opens itself.
 * PreSubclassWindow does the set-up in a fixed order: address, underlined font, size, cursor, then
 * tooltip, whose area depends on the final size. Later font or address changes go back through
 * FitToText, which ends by refreshing the tooltip. Mouse moves keep m_bOverControl, a successful
 * click sets m_bVisited, and CtlColor turns both into the text colour at the next repaint. A click
 * goes through OpenURL, which tries the shell first and the registered browser command second.
 */
#include "PatchUpdate/LinkButton.h"

#include "PatchUpdate/RenewerIds.h"
#include "WySystem/ScopedHandle.h"

#include <windows.h>

BEGIN_MESSAGE_MAP(CLinkButton, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
    ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

namespace {
const UINT_PTR kToolId = 1;
const int kLinkCursorId = 106;

struct ShellResultText {
    int nResult;
    const wchar_t* pszText;
};
// ShellExecute reports failure as a value of 32 or below. ErrorText searches this table, and a
// value without a row gets the "Unknown Error" text.
const ShellResultText kShellResults[] = {
    {0, L"The operating system is out\nof memory or resources."},
    {SE_ERR_FNF, L"The specified file was not found."},
    {SE_ERR_PNF, L"The specified path was not found."},
    {SE_ERR_ACCESSDENIED, L"The operating system denied\naccess to the specified file."},
    {SE_ERR_OOM, L"There was not enough memory to complete the operation."},
    {ERROR_BAD_FORMAT, L"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {SE_ERR_SHARE, L"A sharing violation occurred. "},
    {SE_ERR_ASSOCINCOMPLETE, L"The filename association is\nincomplete or invalid."},
    {SE_ERR_DDETIMEOUT, L"The DDE transaction could not\nbe completed because the request timed out."},
    {SE_ERR_DDEFAIL, L"The DDE transaction failed."},
    {SE_ERR_DDEBUSY, L"The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {SE_ERR_NOASSOC, L"There is no application associated\nwith the given filename extension."},
    {SE_ERR_DLLNOTFOUND, L"The specified dynamic-link library was not found."},
};

// An address the browser may be given: http or https, and nothing that
// could end its argument or start another (blanks, quotes, controls).
bool IsWebAddress(const CString& strURL)
{
    // The scheme is compared in lower case, so "HTTPS" passes as well. Lowering keeps the length,
    // so nScheme is also valid in strURL.
    CString lower = strURL;
    lower.MakeLower();
    int nScheme = lower.Find(L"://");
    if (nScheme < 0 || (lower.Left(nScheme) != L"http" && lower.Left(nScheme) != L"https"))
        return false;
    // The 3 stands for "://". With "http" nScheme is 4, so an address of just 7 characters has
    // nothing after the scheme and is refused.
    if (strURL.GetLength() <= nScheme + 3)
        return false;
    for (int i = 0; i < strURL.GetLength(); ++i) {
        wchar_t c = strURL[i];
        if (c <= L' ' || c == L'"' || c == 0x7F)
            return false;
    }
    return true;
}

bool ReadClassesValue(const CString& strKey, CString& strValue)
{
    wchar_t szValue[MAX_PATH * 2] = {};
    // The size is in bytes, not characters. RegQueryValueW reads the key's default value, which is
    // where classes keep their type name and command.
    LONG cb = sizeof(szValue);
    if (::RegQueryValueW(HKEY_CLASSES_ROOT, strKey, szValue, &cb) != ERROR_SUCCESS)
        return false;
    strValue = szValue;
    return !strValue.IsEmpty();
}

struct LibraryTraits {
    typedef HMODULE Type;
    static HMODULE Invalid() { return nullptr; }
    static void Close(HMODULE h) { ::FreeLibrary(h); }
};
} // namespace

CLinkButton::CLinkButton() : m_crLink(RGB(0, 0, 238)), m_crVisited(RGB(85, 26, 139)), m_crHover(::GetSysColor(COLOR_HIGHLIGHT)) {}

CLinkButton::~CLinkButton()
{
    // The handle is this object's own copy made by CopyImage, so it has to be destroyed here.
    if (m_hLinkCursor)
        ::DestroyCursor(m_hLinkCursor);
}

void CLinkButton::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // Without SS_NOTIFY a static control lets the mouse through to its parent and sends no
    // STN_CLICKED.
    ModifyStyle(0, SS_NOTIFY);
    CString text;
    GetWindowText(text);
    // Address and text stand in for each other: an address set before subclassing is kept,
    // otherwise the text serves as the address, and a control without text shows the address.
    if (m_strURL.IsEmpty())
        m_strURL = text;
    if (text.IsEmpty())
        SetWindowText(m_strURL);
    MakeLinkFont(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    // Still the control's own procedure: the message map does not see this.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), FALSE);
    FitToText();
    LoadLinkCursor();
    if (m_toolTip.Create(this)) {
        CRect client;
        GetClientRect(&client);
        m_toolTip.AddTool(this, m_strURL, &client, kToolId);
    }
}

void CLinkButton::MakeLinkFont(HFONT hBase)
{
    LOGFONTW lf{};
    // WM_GETFONT answers null while a control uses the system font, so the default GUI font
    // becomes the base.
    if (!hBase || !::GetObjectW(hBase, sizeof(lf), &lf))
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lf.lfUnderline = TRUE;
    // The previous font must be let go first, as the CFont can hold only one handle.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
}

LRESULT CLinkButton::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // Any font given to the link becomes the base of its link font.
    MakeLinkFont(reinterpret_cast<HFONT>(wParam));
    // The control is given the underlined copy in place of the caller's font, and the size is then
    // taken again because the new font may measure differently.
    LRESULT lResult = DefWindowProc(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), lParam);
    FitToText();
    return lResult;
}

void CLinkButton::SetURL(const CString& strURL)
{
    m_strURL = strURL;
    // Before the window exists the address is only stored; PreSubclassWindow uses it later.
    if (!::IsWindow(m_hWnd))
        return;
    FitToText();
    UpdateToolTip();
}

void CLinkButton::FitToText()
{
    if (!::IsWindow(m_hWnd) || !m_font.GetSafeHandle())
        return;
    CRect rect;
    GetWindowRect(&rect);
    CWnd* pParent = GetParent();
    if (pParent)
        pParent->ScreenToClient(&rect);
    CString text;
    GetWindowText(text);
    CSize extent;
    {
        // A fresh DC holds the system font, so the link font is selected for measuring. The old
        // font goes back before the DC is released at the end of the block.
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(&m_font);
        extent = dc.GetTextExtent(text);
        dc.SelectObject(pOld);
    }
    DWORD dwStyle = GetStyle();
    // Shrinks the control around the spot where the text was drawn. A 40-pixel-high control with
    // 16-pixel text moves its top down by 12 and ends 16 below that.
    if (dwStyle & SS_CENTERIMAGE)
        rect.top += (rect.Height() - extent.cy) / 2;
    rect.bottom = rect.top + extent.cy;
    switch (dwStyle & SS_TYPEMASK) {
    case SS_CENTER:
        // Half of the spare width goes to the left: 200 wide with 80 of text shifts left by 60.
        // Right-aligned text keeps its right edge instead, and other types keep their left edge.
        rect.left += (rect.Width() - extent.cx) / 2;
        break;
    case SS_RIGHT:
        rect.left = rect.right - extent.cx;
        break;
    default:
        break;
    }
    rect.right = rect.left + extent.cx;
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateToolTip();
}

void CLinkButton::LoadLinkCursor()
{
    wchar_t szPath[MAX_PATH] = {};
    ::GetWindowsDirectoryW(szPath, MAX_PATH);
    CString path(szPath);
    path += L"\\winhlp32.exe";
    // Loaded as data only: the cursor resource is wanted and no code of the module runs.
    CScopedHandle<LibraryTraits> module(::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module.IsValid())
        return;
    HCURSOR hCursor = ::LoadCursorW(module.Get(), MAKEINTRESOURCEW(kLinkCursorId));
    // The loaded cursor belongs to the module, which is freed on return, so a copy is kept. If any
    // step fails the member stays null and OnSetCursor falls back to the default handling.
    if (hCursor)
        m_hLinkCursor = static_cast<HCURSOR>(::CopyImage(hCursor, IMAGE_CURSOR, 0, 0, 0));
}

void CLinkButton::UpdateToolTip()
{
    if (!m_toolTip.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    m_toolTip.UpdateTipText(m_strURL, this, kToolId);
    m_toolTip.SetToolRect(this, kToolId, &client);
}

BOOL CLinkButton::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip has to be shown the mouse messages to know when to appear.
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

HBRUSH CLinkButton::CtlColor(CDC* pDC, UINT)
{
    // Hover wins over visited, and visited over the plain link colour.
    pDC->SetTextColor(m_bOverControl ? m_crHover : (m_bVisited ? m_crVisited : m_crLink));
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CLinkButton::RedrawLink()
{
    // The text has no background of its own: the parent repaints under it.
    CWnd* pParent = GetParent();
    if (!pParent) {
        Invalidate();
        return;
    }
    CRect rect;
    GetWindowRect(&rect);
    pParent->ScreenToClient(&rect);
    pParent->InvalidateRect(&rect, TRUE);
}

void CLinkButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CStatic::OnMouseMove(nFlags, point);
    CRect client;
    GetClientRect(&client);
    // The first move over the link takes the capture, so moves outside still arrive here. That is
    // how leaving is noticed, and the capture is then given back.
    if (!m_bOverControl) {
        m_bOverControl = true;
        RedrawLink();
        SetCapture();
    } else if (!client.PtInRect(point)) {
        m_bOverControl = false;
        ::ReleaseCapture();
        RedrawLink();
    }
}

BOOL CLinkButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_hLinkCursor)
        return CStatic::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_hLinkCursor);
    return TRUE;
}

void CLinkButton::OnClicked()
{
    // Cleared before the redraw, since the hover colour would otherwise hide the visited one.
    m_bOverControl = false;
    int nResult = OpenURL();
    if (nResult > 32) {
        m_bVisited = true;
        RedrawLink();
        return;
    }
    ::MessageBeep(MB_ICONEXCLAMATION);
    CString title;
    title.LoadString(IDS_RENEWER_TITLE);
    AfxShowMessageBox(m_hWnd, ErrorText(nResult), title, MB_ICONEXCLAMATION | MB_OK);
}

int CLinkButton::OpenURL()
{
    // A refused address does not reach the shell or the fallback; the user sees the "denied
    // access" text.
    if (!IsWebAddress(m_strURL))
        return SE_ERR_ACCESSDENIED;
    int nResult = ShellOpen(m_strURL);
    if (nResult > 32)
        return nResult;
    CString type, command;
    // The default value of ".htm" names a type, and that type's key holds the open command. If
    // either is missing, the shell's own error is reported.
    if (!ReadClassesValue(L".htm", type) || !ReadClassesValue(type + L"\\shell\\open\\command", command))
        return nResult;
    // 33 is the smallest value callers take as success. A failed fallback returns the shell's
    // first result, which explains more.
    return RunCommand(BuildFallbackCommand(command, m_strURL)) ? 33 : nResult;
}

int CLinkButton::ShellOpen(const CString& strURL)
{
    // The returned HINSTANCE is really a number; going through INT_PTR keeps the cast valid in
    // 64-bit builds.
    return static_cast<int>(reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", strURL, nullptr, nullptr, SW_SHOWNORMAL)));
}

bool CLinkButton::RunCommand(const CString& strCommandLine)
{
    // CreateProcessW may write into the command line, so it gets a private, writable copy.
    CString line = strCommandLine;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return true;
}

CString CLinkButton::BuildFallbackCommand(const CString& strCommand, const CString& strURL)
{
    CString command = strCommand;
    // For b.exe -u "%1" the placeholder is at 10 and its quote at 9, so the first 9 characters are
    // kept, trimmed to b.exe -u, and the quoted address follows. Text after "%1" is dropped; a
    // command without it is kept whole.
    int nPlaceholder = command.Find(L"%1");
    if (nPlaceholder >= 0) {
        if (nPlaceholder > 0 && command[nPlaceholder - 1] == L'"')
            --nPlaceholder;
        command = command.Left(nPlaceholder);
    }
    command.TrimRight();
    return command + L" \"" + strURL + L"\"";
}

CString CLinkButton::ErrorText(int nResult)
{
    CString text = L"Unable to open hyperlink:\n\n";
    for (const ShellResultText& entry : kShellResults) {
        if (entry.nResult == nResult)
            return text + entry.pszText;
    }
    CString unknown;
    unknown.Format(L"Unknown Error (%d) occurred.", nResult);
    return text + unknown;
}
