// The games area's side of how the main window shows its panel.
#include "IM/Games/GameWindowManager.h"

#include "IM/Games/NetGamePanelDlg.h"

namespace {
// Holds no state; each call looks the panel up again.
class CGameWindowManager : public IGameWindowManager {
public:
    CWnd* GetGamePanel(CWnd* pParent) override { return CNetGamePanelDlg::GetSingleDialog(pParent); }
    // Does nothing while there is no panel.
    void RefreshGamePanel() override
    {
        if (CNetGamePanelDlg* pPanel = CNetGamePanelDlg::GetSingleton())
            pPanel->Refresh();
    }
    // Callers must expect null: it is returned without a panel and also while the panel has no
    // window.
    IColourTarget* GetGamePanelColours() override
    {
        CNetGamePanelDlg* pPanel = CNetGamePanelDlg::GetSingleton();
        return pPanel && pPanel->GetSafeHwnd() ? pPanel : nullptr;
    }
};
} // namespace

IGameWindowManager& GamesAreaWindowManager()
{
    static CGameWindowManager s_manager;
    return s_manager;
}
