/*
 * Fills an OPENFILENAMEW whose pointers lead into the object's own buffers, runs the system dialog
 * on it, and takes the chosen path apart. GetFileName cuts the path, and the extension and title
 * are cut from that name.
 */
#include "Platform/Afx/FileDialog.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags, LPCWSTR lpszFilter,
                         CWnd* pParentWnd)
    : m_ofn(), m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt)
{
    m_pParentWnd = pParentWnd;
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = MAX_PATH;
    // The pointer is to the member's copy, so the caller's string need not outlive the
    // constructor.
    if (lpszDefExt)
        m_ofn.lpstrDefExt = m_strDefExt.GetString();
    if (lpszFileName)
        lstrcpynW(m_szFileName, lpszFileName, MAX_PATH);
    if (lpszFilter) {
        // "Text|*.txt|" becomes "Text", "*.txt" and two closing nulls; data() is taken after the
        // last push because growth moves the buffer.
        for (LPCWSTR p = lpszFilter; *p; ++p)
            m_filter.push_back(*p == L'|' ? L'\0' : *p);
        m_filter.push_back(L'\0');
        m_filter.push_back(L'\0');
        m_ofn.lpstrFilter = m_filter.data();
    }
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = CWnd::GetSafeHwnd(CWnd::GetSafeOwner(m_pParentWnd, &m_hWndTop));
    BOOL bChosen = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    // Clearing the handle leaves nothing over for a second DoModal.
    if (m_hWndTop) {
        ::EnableWindow(m_hWndTop, TRUE);
        m_hWndTop = nullptr;
    }
    return bChosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetFileName() const
{
    CString strPath = GetPathName();
    // With no backslash ReverseFind gives -1, so Mid(0) keeps the whole string.
    return strPath.Mid(strPath.ReverseFind(L'\\') + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString strName = GetFileName();
    // The last dot counts: "a.tar.gz" has the extension "gz" and the title "a.tar".
    int nDot = strName.ReverseFind(L'.');
    return nDot < 0 ? CString() : strName.Mid(nDot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind(L'.');
    return nDot < 0 ? strName : strName.Left(nDot);
}
