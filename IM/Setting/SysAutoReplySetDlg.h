#pragma once
// The page "自动回复": the auto replies with the one chosen for away and
// the one for busy, and the quick replies the chat windows offer. The page
// works on a copy of the record and stores it when the window saves.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "IM/Setting/ReplyLists.h"
#include "IM/Setting/SettingPage.h"

#include <string>

class CSysAutoReplySetDlg : public CSettingPage {
public:
    CSysAutoReplySetDlg();

    void InitData() override;
    bool SaveData() override;

    CReplyLists m_lists;
    CFreeComboBox m_cmbState;
    CFreeComboBox m_cmbNumber;
    CListBox m_lstReplies;
    CFreeComboBox m_cmbQuickNumber;
    CFreeLimitedEdit m_edtQuick;

protected:
    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void GetSeparatorTitles(UINT* pIDs, int& nCount) const override;
    // Opens the add dialog with the text; false when it was cancelled.
    bool AskReplyText(std::wstring& text);

    afx_msg void OnStateChanged();
    afx_msg void OnNumberChanged();
    afx_msg void OnReplySelChanged();
    afx_msg void OnAddReply();
    afx_msg void OnEditReply();
    afx_msg void OnDeleteReply();
    afx_msg void OnQuickNumberChanged();
    afx_msg void OnAddQuick();
    afx_msg void OnDeleteQuick();
    DECLARE_MESSAGE_MAP()

private:
    int& ShownNumber();
    void RebuildNumbers();
    void RebuildReplies();
    void RebuildQuickNumbers();
    void ShowNumber(int nNumber);
    void EnableReplyButtons();
    void EnableQuick();
    void ShowQuick(int nNumber);
    std::wstring QuickEditText() const;
    void Tell(const wchar_t* pszText);
};
