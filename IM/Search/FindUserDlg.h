#pragma once
// The single find window "查找联系人/群/频道": five pages behind a tab
// strip, each on its conditions or its results, and the buttons that act on
// the current page ("查找" and "取消" over conditions, "返回", the add
// button and "关闭" over results). It lives from the first ShowFindUserDlg
// until it is closed, which deletes it with every result; its parent is the
// desktop. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/Managers/FindWindowManager.h"
#include "IM/Search/AdvancedFind.h"
#include "IM/Search/BaseFind.h"
#include "IM/Search/ChannelFind.h"
#include "IM/Search/FlockFind.h"
#include "IM/Search/FlockFindResults.h"
#include "IM/Search/IFind.h"
#include "IM/Search/JiaoyouFind.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/Skin/SkinTab.h"

#include <cstdint>

class CFindUserDlg : public CSkinDialog {
public:
    enum { WIDTH = 409, HEIGHT = 331, TAB_COUNT = 5 };
    enum EButton { BTN_SEARCH, BTN_CANCEL, BTN_ADD, BTN_CLOSE, BTN_RETURN, BTN_COUNT };

    CFindUserDlg();
    ~CFindUserDlg() override;

    // The single window, or null while there is none.
    static CFindUserDlg* GetInstance() { return s_pInstance; }
    // Makes the window when there is none, restores it and gives it the
    // focus; answers 1.
    static int ShowFindUserDlg();
    // Destroys and deletes the window; the next ShowFindUserDlg starts anew.
    static void CloseInstance();

    void ShowBaseFind() { SwitchTo(0); }
    void ShowAdvancedFind() { SwitchTo(1); }
    void ShowJiaoyouFind() { SwitchTo(2); }
    void ShowFlockFind();
    void ShowChannelFind() { SwitchTo(4); }

    // "查找": offline, a box and nothing else; else the page's search.
    void OnFind();
    void OnReturn();
    void OnBnClickedButtonAdd();
    // The buttons for a page state: results show "返回", the add button (its
    // text by page) and "关闭"; conditions "查找" and "取消".
    void UpdateButtons(uint8_t byState);

    IFind* GetCurFind() const { return m_pCurFind; }
    IFind* GetPage(int nTab);
    CBaseFind& GetBaseFind() { return m_baseFind; }
    CAdvancedFind& GetAdvancedFind() { return m_advancedFind; }
    CJiaoyouFind& GetJiaoyouFind() { return m_jiaoyouFind; }
    CFlockFind& GetFlockFind() { return m_flockFind; }
    CChannelFind& GetChannelFind() { return m_channelFind; }
    CFreeUIButton& GetButton(EButton button) { return m_buttons[button]; }
    CSkinTab& GetTab() { return m_tab; }

    // The flock whose join rule is asked for, while it is.
    CFlockJoinPending m_joinPending;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void LoadSkinPos() override;
    void LoadSkinColor() override;
    void ReloadSkin() override;
    void OnDrawClient() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The find pages take the scheme with the skinned children.
    void ColourChildren(const CColourChange& change) override;
    void OnOK() override;
    void OnCancel() override { CloseInstance(); }
    void PostNcDestroy() override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnTabClicked(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct stSkinPos {
        int nTabX = 0, nTabY = 0, nTabW = 0, nTabH = 0, nItemW = 0, nItemH = 0;
        POINT buttons[BTN_COUNT] = {};
        int nPageX = 0, nPageY = 0, nPageW = 0, nPageH = 0;
    };

    void SwitchTo(int nTab);
    void SetUpTabs();
    void LayOut();
    void CreateButtons();

    static CFindUserDlg* s_pInstance;

    CBaseFind m_baseFind;
    CFlockFind m_flockFind;
    CAdvancedFind m_advancedFind;
    CJiaoyouFind m_jiaoyouFind;
    CChannelFind m_channelFind;
    IFind* m_pCurFind = &m_baseFind;
    CSkinTab m_tab;
    CFreeUIButton m_buttons[BTN_COUNT];
    stSkinPos m_pos;
    COLORREF m_crTabText = 0;
    CCommonDlgEntry m_liveEntry{this};
};

// The implementation the shell hands in as IFindWindowManager.
IFindWindowManager& SearchAreaFindWindow();
