#pragma once
// The one settings window of the logged-on user ("个人设置"): four
// categories in a tab window, one navigation list each, and one page at a
// time on the right. Pages are made the first time they are shown; every
// made page is checked before the user leaves it and saved together on
// "确定" or "应用". The window also takes the own head image and sends the
// changed profile to the server.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinSelectList.h"
#include "FreeUI/wyTabWnd.h"
#include "IM/Setting/SettingPage.h"
#include "IM/Skin/SkinDialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The picture behind the head image and the navigation lists, recoloured
// with the scheme as the controls' pictures are.
class CSettingListBack : public CFreeColorizeCopies {
public:
    // The plain picture from the module; false when it has none.
    bool Load(HMODULE hModule, UINT nID);
    SIZE GetSize() { return CFreeUIHelper::GetBitmapSize(&m_bmpPlain); }
    // The recoloured picture with its top left corner at (x, y).
    void Draw(CDC* pDC, int x, int y);

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override { return {{&m_bmpPlain, &m_bmpCopy}}; }

private:
    CBitmap m_bmpPlain;
    CBitmap m_bmpCopy;
};

// A navigation list placed by the tab window.
class CSettingListCtrl : public CSkinSelectList, public IChildTabWnd {
public:
    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }
};

// Where a page's save result goes.
enum enSettingPageKind {
    SETTING_PAGE_PERSONAL,  // the result is not looked at
    SETTING_PAGE_SYSTEM,    // false ends the save
    SETTING_PAGE_HOTKEY,    // a system page saved only after its entry was clicked
    SETTING_PAGE_GUILD,     // saved last
};

// One entry of a navigation list and its page.
struct stSettingPageSlot {
    int nTab;
    int nEntry;
    const wchar_t* pszName;
    enSettingPageKind eKind;
    std::function<std::unique_ptr<CSettingPage>()> make;
    std::unique_ptr<CSettingPage> pPage;  // made on first showing
};

class CSettingDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CSettingDlg)
public:
    enum { TAB_COUNT = 4, WIDTH = 540, HEIGHT = 430 };

    // Makes the window when there is none, then shows and focuses it.
    static CSettingDlg* ShowSettingDlg();
    // The open window, or null.
    static CSettingDlg* GetInstance();

    void ShowBaseInfoPage();
    void ShowSysBasicPage();
    void ShowAutoReplyPage();
    void ShowTransFilePage();
    void ShowStateSetPage();
    // Selects the entry and shows its page, as a click on the list does
    // once the checks pass; false when they refuse.
    bool ShowEntry(int nTab, int nEntry);

    // The head-image chooser alone (the main window's "更换头像").
    void SetHeadNoSettingDlg();
    // Answers of the chooser.
    void SetSysHeadFace(int nIndex);
    void SetUserDefHeadFile(const wchar_t* pszPath);

    // Every made page reloads from the model; "应用" is disabled.
    void RefreshAllPages();
    void SetModified();
    bool IsModified() const { return m_bModified; }
    bool CheckPages();
    bool SaveAllPages();
    void CloseWithPrompt();

    // The page of an entry when it was made, else null.
    CSettingPage* GetPage(int nTab, int nEntry) const;
    CSettingPage* GetShownPage() const { return m_pShownPage; }
    int GetActiveTab() const;

    afx_msg void OnBnClickedOk();
    afx_msg void OnBnClickedApply();
    afx_msg void OnBnClickedHead();

protected:
    CSettingDlg();
    ~CSettingDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override { OnBnClickedOk(); }
    void OnCancel() override { CloseWithPrompt(); }
    void OnCloseBtn() override { CloseWithPrompt(); }
    void LoadSkinColor() override;
    void LoadSkinImage() override;
    void ReloadSkin() override;
    void OnDrawClient() override;
    BOOL SetChildrenShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetChildrenColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetChildrenBright(int nBright, int nContrast) override;
    void PostNcDestroy() override;

    afx_msg void OnBnClickedCancel();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnTabChanging(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPageValueChanged(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()

private:
    void InitNavLists();
    void InitButtons();
    void LoadTabImages();
    // The lists paint the window's picture under them: a copy each, made
    // again whenever the picture is recoloured.
    void GiveListsBackground();
    void Layout();
    void ShowPage(stSettingPageSlot& slot);
    stSettingPageSlot* FindSlot(int nTab, int nEntry);
    CRect PageArea() const;
    bool IsOffline() const;
    void SendProfileRequests();
    void SendGuildRequests();
    void SendHeadChange();
    void Destroy();
    void DrawHead(CDC* pDC);
    // The list background, the buttons, the tab window, the lists and the
    // made pages, which take the colours.
    template <class TFn>
    void ForEachColoured(TFn fn);

    wyTabWnd m_tab;
    CSettingListCtrl m_lists[TAB_COUNT];
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeUIButton m_btnApply;
    CFreeUIButton m_btnHead;
    CFont m_fontBold;
    CSettingListBack m_listBack;
    std::vector<stSettingPageSlot> m_slots;
    CSettingPage* m_pShownPage = nullptr;
    int m_nListWidth = 130;
    int m_nSysHeadIndex = -1;
    std::string m_userDefHeadFile;
    uint8_t m_byHeadKind = 0;
    bool m_bHeadChanged = false;
    bool m_bHotKeyVisited = false;
    bool m_bModified = false;
    COLORREF m_crTabText = 0;
};
