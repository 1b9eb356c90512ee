#pragma once
// The page "群名片" of the flock settings window: the own card in the
// flock (the name shown to it, phone, e-mail, remark) and whether the
// flock's managers may edit it. Saving keeps the card in the own member
// record and sends it (6/52) with the name the flock shows (6/37). UI
// thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinCheckBox.h"
#include "IM/Flock/Settings/FlockSetIds.h"
#include "IM/Flock/Settings/FlockSetPageDlg.h"

class CFlockCardSetDlg : public CFlockSetPageDlg {
public:
    enum { IDD = IDD_FLOCK_CARD_SET };

    CFlockCardSetDlg();

    // The boxes from the own member record; nothing while the flock or the
    // own member is unknown.
    void UpdateCardInfo();
    // Always true; sends nothing while the flock or the own member is
    // unknown.
    bool SaveCard();

    CFreeLimitedEdit m_edtName;
    CFreeLimitedEdit m_edtPhone;
    CFreeLimitedEdit m_edtMail;
    CFreeLimitedEdit m_edtNote;
    CSkinCheckBox m_chkEditable;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    std::vector<IColourTarget*> ColouredControls() override;

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
