#pragma once
// The five pages of the user information window: basic attributes, social
// profile, community, remark and group card. Each is a plain white child
// dialog in the window's page area; the window refills them from its copy
// of the user. Esc on a page closes the whole window; dragging a page moves
// it. UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "IM/Face/LevelPlayCtrl.h"
#include "Platform/Afx/Dialog.h"
#include "Platform/Afx/GdiObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CIMUser;

// An edit that takes no text wider than n times "好".
struct stEditLimit {
    UINT nID;
    int nChars;
};

class CSeeInfoPage : public CDialog {
public:
    // The page's separator lines run across it at these heights; the
    // limited edits are named with their limits.
    explicit CSeeInfoPage(UINT nIDTemplate, std::vector<int> separators = {}, std::vector<stEditLimit> limits = {})
        : CDialog(nIDTemplate), m_separators(std::move(separators)), m_limits(std::move(limits))
    {
    }
    BOOL CreatePage(CWnd* pParent) { return Create(m_lpszTemplateName, pParent); }
    uint32_t GetUserID() const { return m_dwUserID; }
    // Hands every edit of the page to fn (a colour-scheme change), then
    // repaints the page.
    template <class TFn>
    void ForEachEdit(TFn fn)
    {
        for (auto& pEdit : m_edits)
            fn(*pEdit);
        if (GetSafeHwnd())
            Invalidate();
    }

protected:
    void SetText(UINT nID, const std::wstring& text);
    std::wstring GetText(UINT nID) const;
    // An 8-bit field of the user record, shown as UTF-16.
    void SetField(UINT nID, const char* pszField, size_t nField);
    // Every edit of the template becomes a skinned one (limited where
    // named), every label a skinned label.
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    uint32_t m_dwUserID = 0;

private:
    // White and the separators, both in the colour scheme.
    void PaintBackground(HDC hDC);
    void SkinChild(HWND hChild);

    std::vector<int> m_separators;
    std::vector<stEditLimit> m_limits;
    std::vector<std::unique_ptr<CSkinEdit>> m_edits;
    std::vector<std::unique_ptr<CFreeUIStatic>> m_labels;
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
    void RefreshInfo(const CIMUser* pUser);
    // Writes the edits into the model's user, sends them (5/27) and shows
    // his new name wherever it is shown.
    void SaveResult(const CIMUser* pUser);

protected:
    // The edits' change notice enables the window's "应用".
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CSeeUserFlockCardInfoDlg : public CSeeInfoPage {
public:
    CSeeUserFlockCardInfoDlg();
    // The user's card in that group; nothing changes when the model holds
    // neither.
    void FillGroupCards(uint32_t dwFlockID, uint32_t dwUserID);
};
