/*
 * Keeps one box behind TheBox for the whole run: showing it makes the object and its window when
 * missing, and answering it leaves both in place for the next show.
 */
#include "IM/MsgBox/SysMsgCanDelDlg.h"

#include "IM/MsgBox/MsgBoxIds.h"

#include <memory>

IMPLEMENT_DYNAMIC(CSysMsgCanDelDlg, CSysMsgDlg)

namespace {
std::unique_ptr<CSysMsgCanDelDlg>& TheBox()
{
    static std::unique_ptr<CSysMsgCanDelDlg> box;
    return box;
}
} // namespace

CSysMsgCanDelDlg::CSysMsgCanDelDlg() : CSysMsgDlg(IDD_SYS_MSG_CANDEL, nullptr, BUTTONS_OK_CANCEL, 2)
{
}

void CSysMsgCanDelDlg::AddMsgText(const std::wstring& text)
{
    SetMessageText(text);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CSysMsgCanDelDlg::OnOK()
{
    if (m_onAccept)
        m_onAccept(m_dwValue);
    // On a modeless box EndDialog only hides the window, so its handle stays valid.
    EndDialog(IDOK);
}

CSysMsgCanDelDlg* ShowSysMsgCanDelDlg()
{
    std::unique_ptr<CSysMsgCanDelDlg>& box = TheBox();
    if (!box)
        box.reset(new CSysMsgCanDelDlg);
    // Without a window the object still comes back, so non-null does not mean shown.
    if (!box->GetSafeHwnd() && !box->Create(IDD_SYS_MSG_CANDEL, CWnd::GetDesktopWindow()))
        return box.get();
    box->ShowWindow(SW_RESTORE);
    box->SetForegroundWindow();
    box->SetFocus();
    return box.get();
}

CSysMsgCanDelDlg* GetSysMsgCanDelDlg()
{
    CSysMsgCanDelDlg* pBox = TheBox().get();
    return pBox && pBox->GetSafeHwnd() ? pBox : nullptr;
}
