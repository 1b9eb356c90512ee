/*
 * Runs dialogs, modal or modeless, and moves values between their controls and program variables.
 * Both kinds load a template and meet in CreateDlgIndirect; DoModal then adds a message loop and
 * disables the parent around it. Initialisation calls UpdateData(FALSE) and OK calls
 * UpdateData(TRUE), the two directions that the DDX functions tell apart by m_bSaveAndValidate.
 * One CDataExchange is shared by a whole pass: the first failure marks it, after which PrepareCtrl
 * returns null and the remaining functions do nothing.
 */
#include "Platform/Afx/Dialog.h"

#include "Platform/Afx/AfxState.h"
#include "Platform/Afx/WinApp.h"

#include <cwchar>

// Supplies the runtime class that DYNAMIC_DOWNCAST in AfxDlgProc tests against.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    // FALSE tells the system's dialog procedure to carry on with its default handling of the
    // message.
    if (message != WM_INITDIALOG)
        return FALSE;
    // WM_INITDIALOG arrives while the create call is still running, so the window must already be
    // in the permanent map by then. CreateDlgIndirect sets the creation hook beforehand for this.
    CDialog* pDlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hWnd));
    // The result decides the focus: TRUE lets the system focus its default control, FALSE keeps a
    // focus that OnInitDialog set itself.
    return pDlg ? pDlg->OnInitDialog() : TRUE;
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    // Null makes the DDX functions return at once, so variables after the failed one keep their
    // old values.
    if (m_bFailed)
        return nullptr;
    HWND hWndCtrl = ::GetDlgItem(CWnd::GetSafeHwnd(m_pDlgWnd), nIDC);
    // Despite its name this holds a window handle. Fail focuses it and DDV_MaxChars limits it, so
    // a DDV call must directly follow the DDX call for its control.
    m_idLastControl = hWndCtrl;
    return hWndCtrl;
}

void CDataExchange::Fail()
{
    if (m_bFailed)
        return;
    // The flag is set before the focus moves, so a nested call to Fail caused by the focus change
    // returns at once.
    m_bFailed = TRUE;
    if (m_bSaveAndValidate && m_idLastControl)
        ::SetFocus(m_idLastControl);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_pParentWnd(pParentWnd)
{
    m_nIDHelp = nIDTemplate;
}

CDialog::CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd) : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

LPCDLGTEMPLATE CDialog::LoadTemplate(HINSTANCE* phInst) const
{
    *phInst = AfxGetResourceHandle();
    // No name means InitModalIndirect supplied a template in memory, and the default resource
    // module stays in phInst.
    if (!m_lpszTemplateName)
        return m_lpDialogTemplate;
    // The module where the resource is found is also returned, so the dialog is created with that
    // same instance. A resource locked this way needs no unlocking or freeing.
    HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, MAKEINTRESOURCEW(5));
    HRSRC hResource = ::FindResourceW(hInst, m_lpszTemplateName, MAKEINTRESOURCEW(5));
    HGLOBAL hTemplate = hResource ? ::LoadResource(hInst, hResource) : nullptr;
    *phInst = hInst;
    return hTemplate ? static_cast<LPCDLGTEMPLATE>(::LockResource(hTemplate)) : nullptr;
}

BOOL CDialog::Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // An id from the constructor or an earlier call is kept. A string name carries no number, so
    // it leaves the help id alone.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName));
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATE lpTemplate = LoadTemplate(&hInst);
    if (!lpTemplate)
        return FALSE;
    if (!pParentWnd)
        pParentWnd = AfxGetMainWnd();
    const BOOL bMade = CreateDlgIndirect(lpTemplate, pParentWnd, hInst);
    // A child dialog is part of its parent's surface, so waiting tips are dropped only for a popup
    // or overlapped one.
    if (bMade && !(GetStyle() & WS_CHILD))
        AfxDropWaitingTips();
    return bMade;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (!pParentWnd)
        pParentWnd = AfxGetMainWnd();
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd, hInst ? hInst : AfxGetResourceHandle());
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    // One object drives one window at a time; a second create while m_hWnd is set is refused.
    if (!lpDialogTemplate || m_hWnd)
        return FALSE;
    // The hook must surround the create call, because messages reach the window before
    // CreateDialogIndirectParamW returns its handle.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(hInst, lpDialogTemplate, CWnd::GetSafeHwnd(pParentWnd), &AfxDlgProc, 0);
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    // Both are tested: the system must have returned a window and this object must still be
    // attached to it. A dialog destroyed during its own initialisation therefore counts as not
    // created.
    return hWnd != nullptr && m_hWnd != nullptr;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    // Clearing the name is what makes LoadTemplate choose the pointer. Only the pointer is stored,
    // so the template must stay valid until DoModal has used it.
    m_lpszTemplateName = nullptr;
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATE lpTemplate = LoadTemplate(&hInst);
    if (!lpTemplate)
        return -1;

    HWND hWndParent = CWnd::GetSafeHwnd(CWnd::GetSafeOwner(m_pParentWnd, &m_hWndTop));
    BOOL bEnableParent = FALSE;
    // Only a parent that was enabled gets disabled and noted, so one that was already disabled is
    // not wrongly enabled afterwards.
    if (hWndParent && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }

    AfxDropWaitingTips();
    // -1 remains the answer if the window cannot be created.
    m_nModalResult = -1;
    // Set before creation so that OnInitDialog can already end the dialog. The flag is tested
    // again below, and the loop is skipped if it was cleared meanwhile.
    m_nFlags |= WF_CONTINUEMODAL;
    if (CreateDlgIndirect(lpTemplate, CWnd::FromHandle(hWndParent), hInst)) {
        if (m_nFlags & WF_CONTINUEMODAL) {
            DWORD dwFlags = MLF_SHOWONIDLE;
            if (GetStyle() & DS_NOIDLEMSG)
                dwFlags |= MLF_NOIDLEMSG;
            RunModalLoop(dwFlags);
        }
        if (m_hWnd)
            SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~WF_CONTINUEMODAL;

    // The parent is enabled and activated before the dialog is destroyed. Otherwise no enabled
    // owner would be there to take the activation, and Windows could bring another application
    // forward.
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (hWndParent && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);
    DestroyWindow();
    if (m_hWndTop) {
        ::EnableWindow(m_hWndTop, TRUE);
        m_hWndTop = nullptr;
    }
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    // Covers both a running loop and one that has not started yet. The window itself is not
    // destroyed here; DoModal does that once the loop has returned.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnSetFont(CFont*)
{
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM)
{
    // The virtual is told first, then Default lets the dialog apply the font.
    OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
    return Default();
}

void CDialog::OnOK()
{
    // A failed validation leaves the dialog open so the user can correct the value; OnCancel skips
    // the check.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    UINT message = pMsg->message;
    // Only keyboard and mouse messages are offered to the dialog; paint, timer and other messages
    // go on to normal dispatch.
    bool bInput = (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
    if (!bInput)
        return FALSE;
    // TRUE means the message was already processed, including Tab, Enter and Escape handling, and
    // must not be dispatched again.
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Unhandled plain commands get a last chance at the application.
    if (nCode != CN_COMMAND || nID >= 0xF000)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Subclassing happens on the first exchange only. Later passes in either direction find the
    // handle set and return.
    if (rControl.m_hWnd)
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (hWndCtrl)
        rControl.SubclassWindow(hWndCtrl);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!hWndCtrl)
        return;
    if (pDX->m_bSaveAndValidate) {
        // The reported length may exceed the real one, so ReleaseBuffer measures the text again up
        // to its terminator. The extra 1 in the copy call is room for that terminator.
        int nLen = ::GetWindowTextLengthW(hWndCtrl);
        ::GetWindowTextW(hWndCtrl, value.GetBufferSetLength(nLen), nLen + 1);
        value.ReleaseBuffer();
    } else {
        ::SetWindowTextW(hWndCtrl, value);
    }
}

namespace {
// Tells the user why the value cannot be taken, then ends the exchange.
void FailWithBox(CDataExchange* pDX, LPCWSTR lpszText)
{
    CWinApp* pApp = AfxGetApp();
    // The box comes before Fail, so the focus moves to the faulty control after the box has
    // closed.
    AfxShowMessageBox(CWnd::GetSafeHwnd(pDX->m_pDlgWnd), lpszText, pApp ? pApp->m_pszAppName : nullptr, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

// The control's text as a whole signed or unsigned decimal number.
bool ReadNumber(HWND hWndCtrl, bool bSigned, long long& out)
{
    wchar_t buf[64] = {};
    ::GetWindowTextW(hWndCtrl, buf, 64);
    wchar_t* p = buf;
    while (*p == L' ' || *p == L'\t')
        ++p;
    // The minus sign is refused here because wcstoll would accept it and the unsigned caller
    // checks only the upper bound. Blank text fails too, leaving out unchanged.
    if (!*p || (!bSigned && *p == L'-'))
        return false;
    wchar_t* end = nullptr;
    out = wcstoll(p, &end, 10);
    while (*end == L' ' || *end == L'\t')
        ++end;
    // All the text must be used: " 42 " passes, "12a" stops at the letter and fails, and a lone
    // "-" converts nothing, leaving end equal to p.
    return *end == 0 && end != p;
}
} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!hWndCtrl)
        return;
    if (pDX->m_bSaveAndValidate) {
        long long n = 0;
        // Reading into 64 bits first lets the range be checked: 2147483648 is refused rather than
        // wrapped. Still larger input is clamped by wcstoll and also falls outside. The variable
        // is untouched on failure.
        if (!ReadNumber(hWndCtrl, true, n) || n < INT_MIN || n > INT_MAX)
            return FailWithBox(pDX, L"请输入一个整数。");
        value = static_cast<int>(n);
    } else {
        wchar_t buf[32];
        swprintf(buf, 32, L"%d", value);
        ::SetWindowTextW(hWndCtrl, buf);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!hWndCtrl)
        return;
    if (pDX->m_bSaveAndValidate) {
        long long n = 0;
        // 4294967295 is the largest value accepted.
        if (!ReadNumber(hWndCtrl, false, n) || n > UINT_MAX)
            return FailWithBox(pDX, L"请输入一个不小于 0 的整数。");
        value = static_cast<UINT>(n);
    } else {
        wchar_t buf[32];
        swprintf(buf, 32, L"%u", value);
        ::SetWindowTextW(hWndCtrl, buf);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!hWndCtrl)
        return;
    // The value is the button state itself: 0 unchecked, 1 checked, 2 indeterminate for a
    // three-state box.
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!hWndCtrl)
        return;
    // The group runs from this button to the next one with WS_GROUP.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The value is a zero-based position in the group, not a control id. With the second of three
    // buttons checked it becomes 1; with none it stays -1, and loading -1 clears them all.
    int iButton = 0;
    // The test comes last because the first button normally carries WS_GROUP itself and would end
    // the walk at once.
    do {
        if (::SendMessageW(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0) != 0)
                    value = iButton;
            } else {
                ::SendMessageW(hWndCtrl, BM_SETCHECK, iButton == value, 0);
            }
            // Only radio buttons count, so a label between them does not shift the positions.
            ++iButton;
        }
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl && !(::GetWindowLongPtrW(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate) {
        // Exactly nChars passes: with a limit of 8, a length of 9 fails. When loading, the edit
        // control is given the limit instead, which stops longer typing early.
        if (value.GetLength() > nChars) {
            CString text;
            text.Format(L"最多只能输入 %d 个字符。", nChars);
            FailWithBox(pDX, text);
        }
    } else if (pDX->m_idLastControl) {
        ::SendMessageW(pDX->m_idLastControl, EM_LIMITTEXT, nChars, 0);
    }
}
