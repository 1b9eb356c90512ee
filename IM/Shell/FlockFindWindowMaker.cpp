#include "IM/Shell/FlockFindWindowMaker.h"

#include "IM/Flock/Notices/FlockInforNotifyDlg.h"
#include "IM/Flock/Settings/FlockSettingDlgManager.h"
#include "IM/Flock/Settings/FlockTypeVerifyInfoDlg.h"

namespace {
class CFlockFindWindows : public IFlockFindWindows {
public:
    bool IsNoticeShowing(uint32_t dwFlockID, uint32_t dwKind) override
    {
        return CFlockInforNotifyDlg::IsShowing(dwFlockID, dwKind);
    }

    void ShowNotice(const std::wstring& text, uint32_t dwKind, uint32_t dwFlockID) override
    {
        CFlockInforNotifyDlg* pNotice = CFlockInforNotifyDlg::CreateDlg(nullptr);
        if (!pNotice)
            return;
        pNotice->SetInfomation(text, dwKind, dwFlockID);
        pNotice->ShowWindow(SW_SHOW);
    }

    void ShowJoinVerify(uint32_t dwFlockID) override
    {
        CFlockTypeVerifyInfoDLg::ShowFor(dwFlockID, L"申请加入群填写验证信息：");
    }

    // A found flock is seldom one of the user's: its window shows the
    // basic data page alone, which asks the server for the data.
    void ShowFlockData(uint32_t dwFlockID) override { CFlockSettingDlgManager::OpenFlockBaseData(dwFlockID); }
};
} // namespace

IFlockFindWindows& ClientFlockFindWindows()
{
    static CFlockFindWindows s_windows;
    return s_windows;
}
