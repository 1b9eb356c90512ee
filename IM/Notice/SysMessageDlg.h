#pragma once
// The plain window that shows one system message text, such as a text the
// server pushes. One window for the program (made on first demand, hidden
// by "关闭", shown again for the next text). The text is shown as it is:
// a server text that looks like rich text stays plain text.
#include "FreeUI/SingleDialogTL.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IMBaseLib/SystemMessageManager.h"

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

// The system-message types that open a window of their own.
enum : uint16_t { SYSMSG_TYPE_GROUP_FULL = 20, SYSMSG_TYPE_TEXT = 302 };

// Takes the oldest held system message off the manager and opens its
// window: a text (302) in the system message window, a group-full reply
// (20) in its notice on the desktop. A group-full reply whose payload is
// shorter than its group id and action opens nothing. False when nothing
// was held.
bool PopFirstSystemMessage();
