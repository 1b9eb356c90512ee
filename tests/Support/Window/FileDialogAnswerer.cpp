/*
 * Drives a modal file dialog from a thread timer. Each tick looks for a visible dialog of the
 * thread, runs the answer once, and later cancels what is still up. A timer callback gets no
 * context of its own, so Tick finds its object through s_pCurrent, which holds one answerer at a
 * time.
 */
#include "Support/Window/FileDialogAnswerer.h"

namespace {
BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lParam)
{
    wchar_t szClass[16] = {};
    ::GetClassNameW(hWnd, szClass, 16);
    if (lstrcmpW(szClass, L"#32770") != 0 || !::IsWindowVisible(hWnd))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    // FALSE ends the enumeration at the first match.
    return FALSE;
}
} // namespace

CFileDialogAnswerer* CFileDialogAnswerer::s_pCurrent = nullptr;

CFileDialogAnswerer::CFileDialogAnswerer(std::function<void(HWND)> answer) : m_answer(std::move(answer))
{
    s_pCurrent = this;
    m_nTimer = ::SetTimer(nullptr, 0, 50, &CFileDialogAnswerer::Tick);
}

CFileDialogAnswerer::~CFileDialogAnswerer()
{
    ::KillTimer(nullptr, m_nTimer);
    s_pCurrent = nullptr;
}

void CALLBACK CFileDialogAnswerer::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    CFileDialogAnswerer* pThis = s_pCurrent;
    HWND hDlg = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&hDlg));
    if (!pThis || !hDlg)
        return;
    if (!pThis->m_bAnswered && ::GetDlgItem(hDlg, FILE_NAME_BOX)) {
        // Set before the call: an answer that pumps messages can let another tick in, which must
        // not answer again.
        pThis->m_bAnswered = true;
        pThis->m_answer(hDlg);
        return;
    }
    // Counts only ticks that find a dialog; at 50 ms each, the 61st comes after about three
    // seconds.
    if (++pThis->m_nTicksAfter > 60)
        ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
}

void CFileDialogAnswerer::PressButton(HWND hDlg, int nID)
{
    ::PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nID)));
}

void CFileDialogAnswerer::ChooseFilter(HWND hDlg, int nIndex)
{
    HWND hFilter = ::GetDlgItem(hDlg, FILTER_BOX);
    // As a user's pick: the selection, then the end of the choice.
    ::SendMessageW(hFilter, CB_SETCURSEL, nIndex, 0);
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(FILTER_BOX, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hFilter));
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(FILTER_BOX, CBN_SELENDOK), reinterpret_cast<LPARAM>(hFilter));
}

std::wstring CFileDialogAnswerer::ItemText(HWND hDlg, int nID)
{
    wchar_t buf[MAX_PATH] = {};
    ::GetDlgItemTextW(hDlg, nID, buf, MAX_PATH);
    return buf;
}
