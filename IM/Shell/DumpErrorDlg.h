#pragma once
// The notice after a crash: it says the program must close and shows the
// whole report that "发送" would send; "取消" sends nothing. Both close it.
#include "Platform/Afx/Afx.h"

#include <string>

class CDumpErrorDlg : public CDialog {
public:
    enum { IDD = 294 };
    // The report text, 8-bit in the OEM code page.
    explicit CDumpErrorDlg(const std::string& report, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

private:
    std::wstring m_report;
};
