#pragma once
// The games tab: the games tree filling the panel. The first show reads
// the game catalogue and the user's paths, fills the tree and asks the
// server for the user's web games; later shows change nothing.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/SingleDialogTL.h"
#include "IM/Games/GameDialogIds.h"
#include "IM/Games/NetGameCollectTree.h"
#include "IM/Managers/GameWindowManager.h"

class CNetGamePanelDlg : public CDialog, public CSingleDialog<CNetGamePanelDlg>, public CSkinnedPane {
public:
    enum { IDD = IDD_NET_GAME_PANEL };

    CNetGamePanelDlg() : CDialog(IDD) {}
    ~CNetGamePanelDlg() override;

    static CNetGamePanelDlg* GetSingleton() { return s_tSingleDialog; }

    // Called each time the main window shows the panel.
    void Refresh();

    // The main window's colour operations: they recolour the tree.
    void TakeScheme(const CColourChange& change) override;

    CNetGameCollectTree m_tree;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void RepaintAfterColour();

    CImageList m_groupImages;
    bool m_bRefresh = true;
};
