/*
 * Keeps one head dialog for the process and joins it to the settings window. The dialog's answers
 * pass through a small owner object, which finds the current settings window each time and drops
 * the answer when there is none. The dialog object outlives its window: ShowHeadChooser makes the
 * object once and the window whenever it is gone, and GetHeadChooser hands the object out only
 * while the window exists.
 */
#include "IM/Shell/HeadChooser.h"

#include "IM/HeadImage/UserDefHeadDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Setting/SettingDlg.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <memory>

namespace {
// The settings window as the dialog sees it; the window is looked up at
// each answer, so an answer after it closed goes nowhere.
class CSettingHeadOwner : public IUserDefHeadOwner {
public:
    void SetSysHeadFace(int nHead) override
    {
        if (CSettingDlg* pSetting = CSettingDlg::GetInstance())
            pSetting->SetSysHeadFace(nHead);
    }
    void SetUserDefHeadFile(const std::wstring& path) override
    {
        if (CSettingDlg* pSetting = CSettingDlg::GetInstance())
            pSetting->SetUserDefHeadFile(path.c_str());
    }
    void SetHeadChanged() override
    {
        if (CSettingDlg* pSetting = CSettingDlg::GetInstance())
            pSetting->SetModified();
    }
    bool IsMainWindowCreated() override
    {
        CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
        return pMain && pMain->GetSafeHwnd();
    }
};

// Defined before the dialog pointer, so it is destroyed after the dialog that was built on it.
CSettingHeadOwner g_headOwner;
std::unique_ptr<CUserDefHeadDlg> g_pHeadChooser;
} // namespace

void ShowHeadChooser(CSettingDlg* pSetting)
{
    if (!pSetting || !pSetting->GetSafeHwnd())
        return;
    if (!g_pHeadChooser)
        g_pHeadChooser.reset(new CUserDefHeadDlg(g_headOwner));
    CUserDefHeadDlg& dlg = *g_pHeadChooser;
    if (!dlg.GetSafeHwnd() && !dlg.CreatePopup(pSetting))
        return;
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // With another head type the dialog opens without a selection being made here.
    if (pMe && pMe->m_headType == 1) {
        const std::string name(pMe->m_userDefHead, strnlen(pMe->m_userDefHead, sizeof(pMe->m_userDefHead)));
        dlg.SelectHeadByFileName(appWideToAnsi(GetUserHeadImagePath(pMe->m_id), CP_OEMCP) + name);
    }
    dlg.ShowWindow(SW_SHOW);
    dlg.SetForegroundWindow();
}

CUserDefHeadDlg* GetHeadChooser()
{
    return g_pHeadChooser && g_pHeadChooser->GetSafeHwnd() ? g_pHeadChooser.get() : nullptr;
}

void ReleaseHeadChooser()
{
    // The window has to go before the object that stands behind it.
    if (g_pHeadChooser && g_pHeadChooser->GetSafeHwnd())
        g_pHeadChooser->DestroyWindow();
    g_pHeadChooser.reset();
}
