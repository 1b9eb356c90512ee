#pragma once
// The modeless OK/Cancel box of the voice channels' dice activity: laid
// out, skinned and drawn like the message box. Its owner sets the value and
// handles OK and showing; destroying its window ends it with result 8.
#include "IM/MsgBox/SysMsgDlg.h"

#include <cstdint>

class CSysMsgCanDelDlg : public CSysMsgDlg {
    DECLARE_DYNAMIC(CSysMsgCanDelDlg)
public:
    CSysMsgCanDelDlg();

    uint32_t m_dwValue = 0;
};
