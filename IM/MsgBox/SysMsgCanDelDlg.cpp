#include "IM/MsgBox/SysMsgCanDelDlg.h"

#include "IM/MsgBox/MsgBoxIds.h"

IMPLEMENT_DYNAMIC(CSysMsgCanDelDlg, CSysMsgDlg)

CSysMsgCanDelDlg::CSysMsgCanDelDlg() : CSysMsgDlg(IDD_SYS_MSG_CANDEL, nullptr, BUTTONS_OK_CANCEL, 2)
{
}
