#include "IM/Shell/FlockFindWindowMaker.h"

#include "IM/Flock/FlockInforNotifyDlg.h"
#include "WySystem/Log.h"

namespace {
// The join-verification dialog and the flock settings window are not part
// of the client yet: their requests are logged.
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
        Release_WriteLogF("join verification for flock %u not shown: no such dialog", dwFlockID);
    }

    void ShowFlockData(uint32_t dwFlockID) override
    {
        Release_WriteLogF("data of flock %u not shown: no settings window", dwFlockID);
    }
};
} // namespace

IFlockFindWindows& ClientFlockFindWindows()
{
    static CFlockFindWindows s_windows;
    return s_windows;
}
