// The main frame's part in custom head images: the answers of 3/20 reach
// the windows that show heads.
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/HeadImage/UserDefHeadDlg.h"
#include "IM/HeadImage/UserDefHeadResult.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Main/IMDlg.h"
#include "IM/Setting/SettingDlg.h"
#include "IM/Shell/HeadChooser.h"
#include "IM/Shell/MainFrame.h"
#include "IM/Shell/Ntray.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/FileHelper.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const size_t kMaxRecordFileName = 64;

// The settings window, its head dialog, the main window's face and tray tip
// and the head images follow a new own head; the chat and information
// windows of other users have no head operations yet.
class CFrameHeadViews : public IUserDefHeadViews {
public:
    void ReloadHead(uint32_t dwUserID) override
    {
        if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
            pHeads->UpdateHeadImageByUserID(dwUserID);
    }
    bool IsHeadPageVisible() override
    {
        CUserDefHeadDlg* pDlg = GetHeadChooser();
        return pDlg && pDlg->IsWindowVisible();
    }
    void ShowOwnHead(const std::string& fileName, bool bPreview) override
    {
        if (CUserDefHeadDlg* pDlg = GetHeadChooser()) {
            if (bPreview) {
                // A new upload: the list has it now and it is the head chosen.
                pDlg->ReloadHeadList();
                if (const CMainCharacter* pMe = CMainCharacter::GetSingleton())
                    pDlg->SelectHeadByFileName(appWideToAnsi(GetUserHeadImagePath(pMe->m_id), CP_OEMCP) + fileName);
            } else {
                pDlg->InvalidateHeadList();
            }
            pDlg->InvalidatePreview();
        }
        if (CSettingDlg* pSetting = CSettingDlg::GetInstance())
            pSetting->SetUserDefHeadFile(appAnsiToWide(fileName).c_str());
        CIMDlg* pBuddy = CIMMainDlg::GetIMDlg();
        if (pBuddy && pBuddy->GetSafeHwnd()) {
            pBuddy->UpdateTrayTip();
            pBuddy->UpdateFace();
        }
        g_TrayIcon.UpdateShowIcon();
    }
    void RefreshHeadPage() override
    {
        if (CUserDefHeadDlg* pDlg = GetHeadChooser()) {
            pDlg->InvalidateHeadList();
            pDlg->InvalidatePreview();
        }
    }
    void ShowFriendHead(uint32_t) override {}
};
} // namespace

void CMainFrame::OnUserDefHeadResult(const char* pszFileName, const uint8_t* pData, uint32_t dwUserID,
                                     uint32_t nLength, uint8_t byType, uint8_t byKind)
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar || !pszFileName)
        return;
    stOwnHeads own;
    own.dwOwnID = pMainChar->m_id;
    own.pbyHeadType = &pMainChar->m_headType;
    own.pszCurrentHead = pMainChar->m_userDefHead;
    own.nCurrentHeadSize = sizeof(pMainChar->m_userDefHead);
    own.addHead = [pMainChar](const std::string& name) { pMainChar->AddUserDefHead(name); };
    CFrameHeadViews views;
    CUserDefHeadResult result(CFileHelper::GetModuleDir(), own, views, SendRecordBytes);
    // A name longer than the record's field is refused by the result.
    const std::string name(pszFileName, strnlen(pszFileName, kMaxRecordFileName + 1));
    result.OnResult({byType, byKind, dwUserID, name, pData, nLength});
}
