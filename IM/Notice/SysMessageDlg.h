#pragma once
// The plain window that shows one system message text, such as a text the
// server pushes. One window for the program (made on first demand, hidden
// by "关闭", shown again for the next text). The text is shown as it is:
// a server text that looks like rich text stays plain text.
#include "FreeUI/SingleDialogTL.h"
#include "IM/Notice/NoticeDlgIds.h"

#include <string>

class CSysMessageDlg : public CDialog, public CSingleDialog<CSysMessageDlg> {
public:
    enum { IDD = IDD_SYS_MESSAGE };

    CSysMessageDlg();
    ~CSysMessageDlg() override;

    // Brings the window to the top, centres it and shows the text (8-bit,
    // system code page) as plain text.
    void ShowMessage(const std::string& text);
    // The text the window shows, as the control holds it.
    std::string GetShownText();

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()
};
