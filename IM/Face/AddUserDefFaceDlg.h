#pragma once
// Adds a picture to the user's custom faces. Until the custom faces come
// with the emoticon subsystem, every run ends as cancelled.
#include "Platform/Afx/Afx.h"

#include <string>

class CAddUserDefFaceDlg {
public:
    // Results after the dialog.
    enum { RESULT_FULL = 1, RESULT_EXISTS = 2, RESULT_ADDED = 3, RESULT_CANCELLED = 0 };

    CAddUserDefFaceDlg(CWnd* pParent, const std::wstring& path, int nMode)
        : m_pParent(pParent), m_strPath(path), m_nMode(nMode)
    {
    }
    INT_PTR DoModal() { return IDCANCEL; }
    int GetResult() const { return RESULT_CANCELLED; }

    CWnd* m_pParent;
    std::wstring m_strPath;
    int m_nMode;
};
