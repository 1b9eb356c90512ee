#pragma once
// The modeless OK/Cancel box of the voice channels' dice activity: laid
// out, skinned and drawn like the message box, one for the whole run. Its
// owner puts the question and the activity id in it and says what OK does;
// OK, Cancel and the close button hide it and keep it for the next
// invitation; others dismiss it with result 8.
#include "IM/MsgBox/SysMsgDlg.h"

#include <cstdint>
#include <functional>

class CSysMsgCanDelDlg : public CSysMsgDlg {
    DECLARE_DYNAMIC(CSysMsgCanDelDlg)
public:
    CSysMsgCanDelDlg();

    // Replaces the question, its layout following the new lines.
    void AddMsgText(const std::wstring& text);
    void OnOK() override;

    uint32_t m_dwValue = 0;
    // Called by OK with the activity id before the box hides.
    std::function<void(uint32_t)> m_onAccept;
};

// Creates the box on first use, parented to the desktop; then shows it
// restored, in front and focused. The box lives until the program ends.
CSysMsgCanDelDlg* ShowSysMsgCanDelDlg();
// The box when it has a window, else null.
CSysMsgCanDelDlg* GetSysMsgCanDelDlg();
