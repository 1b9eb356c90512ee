#pragma once
// The question a chat window asks when Esc would close it while its input
// box still holds text, with a check box that stops the question for good.
// Shown modally; IDOK closes the chat.
#include "IM/Notice/AskOnceDlg.h"

class CCloseChatNotifyDlg : public CAskOnceDlg {
    DECLARE_DYNAMIC(CCloseChatNotifyDlg)
public:
    explicit CCloseChatNotifyDlg(CWnd* pParent);

    // True when the logged-on user asked never to be asked again.
    static bool IsSuppressed();

    // The check box starts from the user's flag.
    BOOL OnInitDialog() override;
    // Ends with IDOK, then keeps the check box's state as the user's flag.
    void OnOK() override;
};
