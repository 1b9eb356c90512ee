#pragma once
// CFileDialog: the system's open-file or save-file dialog. The filter is
// given as MFC takes it, pairs of "label|patterns|" closed by one more "|";
// m_ofn is the system's record and may be changed before DoModal (initial
// folder, title, flags, filter index), and tells the chosen filter after.
#include "Platform/Afx/Dialog.h"

#include <commdlg.h>

#include <vector>

class AFX_API CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt = nullptr, LPCWSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);

    OPENFILENAMEW m_ofn;

    // IDOK with a chosen file; IDCANCEL when the user cancelled or the
    // dialog failed, which CommDlgExtendedError then tells (non-zero).
    INT_PTR DoModal() override;

    // The chosen file: full path, name with extension, extension without
    // its dot, name without extension.
    CString GetPathName() const { return CString(m_ofn.lpstrFile); }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

protected:
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    // The filter with its separators turned into the NULs the system reads.
    std::vector<wchar_t> m_filter;
    wchar_t m_szFileName[MAX_PATH] = {};
    wchar_t m_szFileTitle[MAX_PATH] = {};
};
