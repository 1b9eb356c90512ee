#pragma once
// The games tab's three small dialogs: adding or renaming a web game,
// giving the program path of a client game that failed to start, and
// setting a client game's program path. Each exists at most once, is made
// on demand by its Show function and deletes itself when closed.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/LinkStatic.h"
#include "IM/Games/GameDialogIds.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Skin/SkinDialog.h"

#include <string>

// What the dialogs share: the title, the OK and Cancel buttons at the
// bottom right, labels drawn on the frame, and closing by deleting itself.
class CGameDialogBase : public CSkinDialog {
public:
    struct stLabel {
        const wchar_t* pszText;
        CRect rc;
    };

    CGameDialogBase(UINT nIDTemplate, CWnd* pParent, const wchar_t* pszTitle, CSize size);

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;

    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    // The input error the balloon shows over its field, empty when none.
    std::wstring m_strError;
    CBubbleTipsDlg m_balloon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void PostNcDestroy() override;
    // Closes and deletes the dialog.
    void Close() { DestroyWindow(); }
    void ShowError(const wchar_t* pszText, UINT nControl);
    virtual void LayoutControls() = 0;
    virtual void OnDestroyed() = 0;

    std::vector<stLabel> m_labels;

private:
    const wchar_t* m_pszTitle;
    CSize m_size;
};

class CAddNetGameDlg : public CGameDialogBase {
public:
    enum { IDD = IDD_ADD_NET_GAME, MODE_ADD = 0, MODE_RENAME = 1, MAX_NAME = 16, MAX_LINK = 127 };

    explicit CAddNetGameDlg(CWnd* pParent);

    void SetMode(int nMode) { m_nMode = nMode; }
    void SetName(const std::wstring& name);
    void SetLink(const std::wstring& link);
    void OnOK() override;

    static CAddNetGameDlg* s_pOpen;

protected:
    BOOL OnInitDialog() override;
    void LayoutControls() override;
    void OnDestroyed() override { s_pOpen = nullptr; }

private:
    void FocusAll(UINT nID);

    int m_nMode = MODE_ADD;
    std::wstring m_strOldName;
    std::wstring m_strOldLink;
};

// The path dialogs: a path edit with "设置" to browse for the program.
class CGamePathDlgBase : public CGameDialogBase {
public:
    using CGameDialogBase::CGameDialogBase;

    void OnOK() override;
    std::wstring m_strGameName;

    // The text of the path edit split at its last backslash; false when
    // the directory or the program name is empty or the name does not end
    // in ".exe" (exactly).
    static bool SplitGamePath(const std::wstring& path, std::wstring& directory, std::wstring& exeName);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Stores the checked path for the game.
    virtual void StorePath(const std::wstring& directory, const std::wstring& exeName) = 0;

private:
    void Browse();
};

class CExecuteGameFailedDlg : public CGamePathDlgBase {
public:
    enum { IDD = IDD_EXECUTE_GAME_FAILED, SITE_LINK = 1 };

    explicit CExecuteGameFailedDlg(CWnd* pParent);
    void SetGameName(const std::wstring& name) { m_strGameName = name; }

    CLinkStatic m_stcSite;
    static CExecuteGameFailedDlg* s_pOpen;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDrawClient() override;
    void LayoutControls() override;
    void OnDestroyed() override { s_pOpen = nullptr; }
    void StorePath(const std::wstring& directory, const std::wstring& exeName) override;
    afx_msg LRESULT OnLinkClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CLocateMmoDlg : public CGamePathDlgBase {
public:
    enum { IDD = IDD_LOCATE_MMO };

    explicit CLocateMmoDlg(CWnd* pParent);
    // Shows the game's stored directory, or the folder its registry key
    // names, with its program file.
    void SetMmoName(const std::wstring& name);

    static CLocateMmoDlg* s_pOpen;

protected:
    void LayoutControls() override;
    void OnDestroyed() override { s_pOpen = nullptr; }
    void StorePath(const std::wstring& directory, const std::wstring& exeName) override;
};

// Each makes and shows its dialog when none is open and answers the open one.
CAddNetGameDlg* ShowAddWebGameDlg(CWnd* pParent);
CExecuteGameFailedDlg* ShowExecuteGameFailedDlg(CWnd* pParent);
CLocateMmoDlg* ShowLocateMmoDlg(CWnd* pParent);
