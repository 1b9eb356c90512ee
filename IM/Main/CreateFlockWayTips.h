#pragma once
// The help window that tells how flocks are made, opened from the groups
// page's hint row "创建群说明". One per process, made on first use and kept.
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/SingleDialogTL.h"
#include "IM/Skin/SkinDialog.h"

#define IDD_CREATE_FLOCK_WAY_TIPS 277

class CCreateFlockWayTips : public CSkinDialog, public CSingleDialog<CCreateFlockWayTips> {
public:
    enum { IDD = IDD_CREATE_FLOCK_WAY_TIPS };
    enum { kWidth = 362, kHeight = 245, LINE_COUNT = 7 };

    CCreateFlockWayTips();
    ~CCreateFlockWayTips() override;

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;

    CFreeUIStatic m_lines[LINE_COUNT];

protected:
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
