// The notices of the flock category as the client shows them: the flock
// notice windows.
#include "IM/Flock/Bus/AppCommandParser_Flock.h"
#include "IM/Flock/FlockIds.h"
#include "IM/Flock/Notices/FlockInforNotifyDlg.h"
#include "IM/Flock/Notices/FlockSysMsgNotifyDlg.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"

namespace {
const int kIconNotice = 4;

class CClientFlockBusNotices : public IFlockBusNotices {
public:
    void ShowSysMsg(const CSystemMessageManager::SystemMessage& msg, uint8_t byKind) override
    {
        // The dialog deletes itself once its window is gone.
        auto* pDlg = new CFlockSysMsgNotifyDlg;
        pDlg->SetSysMsg(&msg, true, byKind);
        if (!pDlg->Create(IDD_FLOCK_SYSMSG_NOTIFY, CWnd::GetDesktopWindow()))
            return;
        pDlg->ShowWindow(SW_SHOWNORMAL);
        pDlg->SetForegroundWindow();
    }
    void ShowInfoNotice(const std::wstring& text, uint32_t dwKind, uint32_t dwFlockID, const std::wstring& caption) override
    {
        // One of each kind at a time: the server may name any flock.
        if (CFlockInforNotifyDlg::IsShowingKind(dwKind))
            return;
        CFlockInforNotifyDlg* pNotice = CFlockInforNotifyDlg::CreateDlg(CWnd::FromHandle(GetMainWindowManager().GetMainWindow()));
        if (!pNotice)
            return;
        pNotice->SetInfomation(text, dwKind, dwFlockID);
        pNotice->SetCaptionText(caption.c_str());
        pNotice->SetWindowText(caption.c_str());
        pNotice->ShowWindow(SW_SHOW);
    }
    void ShowBox(const std::wstring& text, CWnd* pParent) override
    {
        SysMsgBox(text, pParent, kIconNotice, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
    }
};
} // namespace

IFlockBusNotices& ClientFlockBusNotices()
{
    static CClientFlockBusNotices s_notices;
    return s_notices;
}
