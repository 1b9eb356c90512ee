#pragma once
// The "举报" dialog a chat window opens modally to report a malicious
// account: the private chat its peer (kind 0), a flock chat one of the
// flock's members (kind 1), a discussion group one of its members (kind 2).
// The user picks the account, ticks reasons, may tick up to six of that
// account's recent messages as evidence and add a description. No report
// service exists yet, so "提交" tells the user the report site is under
// maintenance (or that he is offline) rather than claiming a report that
// never left; nothing is sent or kept. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/LinkButton.h"
#include "FreeUI/SkinCheckBox.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <functional>
#include <string>

class CVornaPoliceDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CVornaPoliceDlg)
public:
    enum { KIND_USER = 0, KIND_FLOCK = 1, KIND_DISCUSS = 2 };
    enum { REASON_COUNT = 6, EVIDENCE_ROWS = 6 };

    CVornaPoliceDlg(CWnd* pParent, int nKind, uint32_t dwID);
    ~CVornaPoliceDlg() override;

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;
    // Ends the dialog, then tells the user what became of the report.
    void OnOK() override;

    // What an evidence row says for a stored chat text: the body after the
    // font header, or "表情", "图片" or nothing when its first code is a
    // face, a picture or a web link.
    static std::wstring EvidenceLabel(const std::wstring& chatText);
    // A label fitted into a row by the given text width: the label shown
    // (cut with "…" near 350 pixels when wider) and the label's part of
    // the row, at most 350 pixels.
    struct stFittedRow {
        std::wstring label;
        int nWidth = 0;
    };
    static stFittedRow FitEvidenceLabel(const std::wstring& label, const std::function<int(const std::wstring&)>& width);

    CFreeUIStatic m_stcTarget;
    CFreeUIStatic m_stcReason;
    CFreeUIStatic m_stcEvidence;
    CFreeUIStatic m_stcDescription;
    CFreeComboBox m_cboTarget;
    CSkinCheckBox m_chkReasons[REASON_COUNT];
    CSkinCheckBox m_chkEvidence[EVIDENCE_ROWS];
    CFreeLimitedEdit m_edtDescription;
    CLinkButton m_lnkHelp;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

    static const wchar_t kPlaceholder[];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnReason(UINT nID);
    afx_msg void OnTargetChanged();
    afx_msg void OnHelpLink();
    afx_msg void OnDescriptionFocus();
    afx_msg void OnDescriptionLeave();
    DECLARE_MESSAGE_MAP()

private:
    void FillTargets();
    void AddTarget(const std::wstring& name, uint32_t dwUserID);
    // The conversation's newest page and unwritten messages, offered
    // for the account when they are his.
    void LoadEvidence(uint32_t dwSender);
    void OfferEvidence(const std::wstring& chatText);
    void HideEvidence();
    void UpdateSubmit();
    COLORREF FrameColourUnder(CWnd& control);
    // The skinned controls that follow the colour scheme.

    int m_nKind;
    uint32_t m_dwID;
    int m_nNextRow = 1;
    CCommonDlgEntry m_liveEntry{this};
};
