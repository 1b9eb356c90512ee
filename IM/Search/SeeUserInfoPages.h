#pragma once
// The five pages of the user information window: basic attributes, social
// profile, community, remark and group card. Each is a plain white child
// dialog in the window's page area; the window refills them from its copy
// of the user. Esc on a page closes the whole window; dragging a page moves
// it. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/Face/LevelPlayCtrl.h"
#include "Platform/Afx/Dialog.h"
#include "Platform/Afx/GdiObject.h"

#include <cstdint>
#include <string>
#include <vector>

class CIMUser;

class CSeeInfoPage : public CDialog {
public:
    // The page's separator lines run across it at these heights.
    explicit CSeeInfoPage(UINT nIDTemplate, std::vector<int> separators = {})
        : CDialog(nIDTemplate), m_separators(std::move(separators))
    {
    }
    BOOL CreatePage(CWnd* pParent) { return Create(m_lpszTemplateName, pParent); }
    uint32_t GetUserID() const { return m_dwUserID; }

protected:
    void SetText(UINT nID, const std::wstring& text);
    std::wstring GetText(UINT nID) const;
    // An 8-bit field of the user record, shown as UTF-16.
    void SetField(UINT nID, const char* pszField, size_t nField);
    void OnCancel() override;
    void OnOK() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    uint32_t m_dwUserID = 0;

private:
    // White and the separators, both in the colour scheme.
    void PaintBackground(HDC hDC);

    std::vector<int> m_separators;
    CBrush m_brWhite;
};

class CSeeUserAttributeInofDLg : public CSeeInfoPage {
public:
    CSeeUserAttributeInofDLg();
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void RefreshInfo(const CIMUser* pUser);
    // The level tooltip's text, "等级 %u".
    const std::wstring& GetLevelTip() const { return m_levelTip; }

private:
    CLevelPlayCtrl m_level;
    CFreeUIButton m_btnMedal;
    CToolTipCtrl m_tooltip;
    std::wstring m_levelTip;
};

class CSeeUserJiaoyouInfoDlg : public CSeeInfoPage {
public:
    CSeeUserJiaoyouInfoDlg();
    BOOL OnInitDialog() override;
    void RefreshInfo(const CIMUser* pUser);
};

class CSeeUserCommunityInfoDlg : public CSeeInfoPage {
public:
    CSeeUserCommunityInfoDlg();
    void RefreshInfo(const CIMUser* pUser);
};

class CSeeUserRemarkInfoDlg : public CSeeInfoPage {
public:
    CSeeUserRemarkInfoDlg();
    BOOL OnInitDialog() override;
    void RefreshInfo(const CIMUser* pUser);
    // Writes the edits into the model's user, sends them (5/27) and shows
    // his new name wherever it is shown.
    void SaveResult(const CIMUser* pUser);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool m_bFilling = false;
};

class CSeeUserFlockCardInfoDlg : public CSeeInfoPage {
public:
    CSeeUserFlockCardInfoDlg();
    // The user's card in that group; nothing changes when the model holds
    // neither.
    void FillGroupCards(uint32_t dwFlockID, uint32_t dwUserID);
};
