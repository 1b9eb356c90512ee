#pragma once
// The small modal dialog in which an auto reply is typed or edited
// ("自动回复（最多50个汉字）"). An empty text is refused.
#include "FreeUI/FreeLimitedEdit.h"
#include "IM/Skin/SkinDialog.h"

#include <string>

class CAddAutoReplyDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CAddAutoReplyDlg)
public:
    explicit CAddAutoReplyDlg(CWnd* pParent);
    ~CAddAutoReplyDlg() override;

    // Before showing: the text to start with.
    void SetText(const std::wstring& text) { m_text = text; }
    // After OK: the typed text.
    const std::wstring& GetText() const { return m_text; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadSkinImage() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CFreeLimitedEdit m_edtText;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    std::wstring m_text;
};
