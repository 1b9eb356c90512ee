#pragma once
// The page "群资料" of the flock settings window: the flock's name,
// number, creator, member limit, kind and sub-kind, announcement and
// introduction. Every user sees them; the creator changes them all, an
// administrator all but the name, and saving sends them (6/28). A kind
// whose sub-kinds come in groups lists them under the groups' headings in
// the grouped drop-down. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "IM/Flock/Settings/FlockSetIds.h"
#include "IM/Flock/Settings/FlockSetPageDlg.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Skin/GameListDropDownWnd.h"
#include "IMLib/Protocol/GroupUserCmd.h"

class CFlockBaseSetDlg : public CFlockSetPageDlg {
public:
    enum { IDD = IDD_FLOCK_BASE_SET };

    CFlockBaseSetDlg();
    ~CFlockBaseSetDlg() override;

    // The flock's data as the server sent it: shown while the page is
    // visible, then the rights applied. The page takes the record's flock.
    void UpdateBaseDlgInfo(const stFlockInfoGroupUserCmd* pCmdInfo);
    // Checks the input and sends it; false keeps the settings window open
    // (an empty name, a missing kind or sub-kind). A user without the
    // rights sends nothing and gets true.
    bool SaveBaseInfo();
    // The kinds of the category table, the given one selected with its
    // sub-kinds.
    void LoadType(uint16_t wKind, uint32_t dwSubKind);
    // The sub-kinds of the kind in the row, the given one selected; the box
    // shows only when it has any.
    void LoadSubType(int nRow, uint32_t dwSubKind);
    // Read-only boxes and disabled combos but for the creator and the
    // administrators; the name for the creator alone.
    void ApplyRights();

    CFreeLimitedEdit m_edtName;
    CSkinEdit m_edtNumber;
    CSkinEdit m_edtCreator;
    CFreeComboBox m_cmbLimit;
    CFreeComboBox m_cmbKind;
    CFreeComboBox m_cmbSubKind;
    CFreeLimitedEdit m_edtAnnouncement;
    CFreeLimitedEdit m_edtIntro;
    CGameListDropDownWnd m_groupList;
    CBubbleTipsDlg m_balloon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    std::vector<IColourTarget*> ColouredControls() override;

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void ShowTypeTip();
    // The received data in the boxes.
    void ShowData(const stFlockInfoGroupUserCmd& info);
};
