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
#include "IM/Skin/SettingListCtrl.h"
#include "IM/Skin/SkinDialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The own head on the window, a button of the head command: each state
// shows the head under that state's frame, whose key colour lets the head
// through. Heads keep their colours whatever the scheme.
class CSettingHeadDisplay : public CFreeUIButton {
public:
    enum { HEAD_SIZE = 100 };

    CSettingHeadDisplay();
    // The frames of the normal, hover and pressed states; the disabled
    // state takes the normal one.
    void SetFrames(HMODULE hModule, UINT nNormal, UINT nHover, UINT nDown);
    // A bitmap of the module as the head; false, the head unchanged, when
    // the module has none.
    bool ShowBitmap(HMODULE hModule, UINT nID);
    // A picture file scaled into the square; false, the head unchanged,
    // when it cannot be read.
    bool ShowFile(const std::wstring& path);
    // What is shown: the bitmap's id (0 while a file is), or the file.
    UINT GetHeadBitmap() const { return m_nHeadBitmap; }
    const std::wstring& GetHeadFile() const { return m_strHeadFile; }

private:
    bool TakeHead(HBITMAP hPicture);
    void Compose();

    CBitmap m_bmpHead;
    CBitmap m_bmpFrames[3];
    UINT m_nHeadBitmap = 0;
    std::wstring m_strHeadFile;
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
    // Answers of the chooser: system head n, or a file of the own head
    // folder, of which only the name is kept.
    void SetSysHeadFace(int nIndex);
    void SetUserDefHeadFile(const wchar_t* pszPath);
    // The own head as the main character has it.
    void UpdateHeadFace();
    const CSettingHeadDisplay& GetHeadDisplay() const { return m_headDisplay; }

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
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override { OnBnClickedOk(); }
    void OnCancel() override { CloseWithPrompt(); }
    void OnCloseBtn() override { CloseWithPrompt(); }
    void LoadSkinColor() override;
    void LoadSkinImage() override;
    void ReloadSkin() override;
    void OnDrawClient() override;
    // The column picture and the pages that have a window take the scheme
    // too; the lists get their background again.
    void ColourChildren(const CColourChange& change) override;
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
    void InitHeadButton();
    void LoadHeadFrames();
    void ShowSysHead(uint32_t nHeadNumber);
    void ShowUserDefHead(const std::string& fileName);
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
    void DrawHeadBack(CDC* pDC);
    // The list background, the buttons, the tab window, the lists and the
    // made pages, which take the colours.

    wyTabWnd m_tab;
    CSettingListCtrl m_lists[TAB_COUNT];
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeUIButton m_btnApply;
    CFreeUIButton m_btnHead;
    CSettingHeadDisplay m_headDisplay;
    CToolTipCtrl m_tooltip;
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
