#pragma once
// Adds a picture to the user's custom faces (dialog 296): the picture is
// copied into the custom-face folder under its content's MD5 name, entered
// in the own face table of the chosen group and saved; the pickers of the
// open chat windows then show that group.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/SkinEdit.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/WyPictureEx.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <string>

class CAddUserDefFaceDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CAddUserDefFaceDlg)
public:
    // Results after the dialog.
    enum { RESULT_CANCELLED = 0, RESULT_FULL = 1, RESULT_EXISTS = 2, RESULT_ADDED = 3 };
    // Opened from a chat window (its picker or a picture's menu), or from
    // the face manager.
    enum { MODE_MANAGER = 0, MODE_CHAT = 1 };

    // No picture yet: "浏览" chooses one.
    CAddUserDefFaceDlg(CWnd* pParent, int nMode);
    // The picture given and fixed.
    CAddUserDefFaceDlg(CWnd* pParent, const std::wstring& path, int nMode);
    ~CAddUserDefFaceDlg() override;

    int GetResult() const { return m_nResult; }
    // The message for the result, over the caller; nothing for no result.
    void ShowResult(CWnd* pParent) const;

    // The file-open dialog; tests give their own. True with the chosen path.
    typedef bool (*OpenDialogFn)(CWnd* pParent, std::wstring& path);
    static void SetOpenDialog(OpenDialogFn pfn);

    std::wstring m_strPath;
    std::wstring m_strName;
    int m_nResult = RESULT_CANCELLED;
    bool m_bFromFile = false;
    // Before the dialog: the group to preselect; after OK: the chosen one.
    uint8_t m_byGroup = 0;
    int m_nMode;

    CFreeUIStatic m_stcPicture;
    CFreeUIStatic m_stcGroup;
    CFreeUIStatic m_stcName;
    CSkinEdit m_edtPath;
    CFreeComboBox m_cmbGroup;
    CSkinEdit m_edtName;
    CFreeUIButton m_btnBrowse;
    CFreeUIButton m_btnAddGroup;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CWyPictureEx m_preview;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void LoadSkinImage() override;
    // The path in the edit and, when it names a file, its picture.
    void ShowPicture(const std::wstring& path);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDrawClient() override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnBrowse();
    afx_msg void OnAddGroup();
    DECLARE_MESSAGE_MAP()

private:
    void Refuse(const wchar_t* pszText, int nIcon = 4);
    // Steps of OK after the checks; false when the dialog stays open.
    bool CopyAndEnter(const std::wstring& name, uint8_t byGroup);
    int UpdateChatPickers(uint8_t byGroup) const;
};
