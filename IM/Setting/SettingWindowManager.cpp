// The settings area's side of how the other areas open its window.
#include "IM/Setting/SettingWindowManager.h"

#include "IM/Setting/SettingDlg.h"
#include "IM/Setting/SettingGuildPage.h"
#include "IM/Setting/SysSoundSetDlg.h"

namespace {
class CSettingWindowManager : public ISettingWindowManager {
public:
    // Opens or fetches the window first and then selects the page; without a window nothing
    // happens. A value outside the listed cases leaves the window on the page it already shows.
    void ShowSettingPage(enPage ePage, bool bToTop) override
    {
        CSettingDlg* pSettings = CSettingDlg::ShowSettingDlg();
        if (!pSettings)
            return;
        switch (ePage) {
        case PAGE_BASE_INFO: pSettings->ShowBaseInfoPage(); break;
        case PAGE_SYS_BASIC: pSettings->ShowSysBasicPage(); break;
        case PAGE_STATE_SET: pSettings->ShowStateSetPage(); break;
        case PAGE_AUTO_REPLY: pSettings->ShowAutoReplyPage(); break;
        case PAGE_TRANS_FILE: pSettings->ShowTransFilePage(); break;
        }
        if (bToTop)
            pSettings->BringWindowToTop();
    }
    // The dialog object can exist without a window, so both are tested before destroying; closing
    // never opens the window first.
    void CloseSettingWindow() override
    {
        if (CSettingDlg* pSettings = CSettingDlg::GetInstance())
            if (pSettings->GetSafeHwnd())
                pSettings->DestroyWindow();
    }
    void SetSoundPageMute(bool bMute) override { SetOpenSoundPageMute(bMute); }
    // Answers only for a window that already exists. The page is found by its table position (3,
    // 0), and the dynamic_cast yields null if another page class sits there, so callers must
    // expect null.
    IChannelUnionPage* GuildPage() override
    {
        CSettingDlg* pSettings = CSettingDlg::GetInstance();
        if (!pSettings || !pSettings->GetSafeHwnd())
            return nullptr;
        auto* pPage = dynamic_cast<CSettingGuildPage*>(pSettings->GetPage(3, 0));
        return pPage && pPage->GetSafeHwnd() ? pPage->GuildPage() : nullptr;
    }
};
} // namespace

ISettingWindowManager& SettingAreaWindowManager()
{
    static CSettingWindowManager s_manager;
    return s_manager;
}
