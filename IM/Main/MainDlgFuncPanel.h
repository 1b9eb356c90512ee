#pragma once
// The switch of the main window's centre area: one image button each for
// the contact panel, the voice-channel panel and the games panel, stacked
// or side by side as the skin says ("FuncPanelMode" 1: side by side).
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/Main/MainIds.h"
#include "Platform/Afx/Afx.h"

class CMainDlgFuncPanel : public CDialog, public CSchemeTaker {
public:
    enum { IDD = IDD_FUNC_PANEL };
    enum { BUTTON_FRIENDS, BUTTON_VOICE, BUTTON_GAMES, BUTTON_COUNT };

    CMainDlgFuncPanel() : CDialog(IDD) {}

    // The panel's size as its last layout computed it.
    SIZE GetPanelSize() const { return m_size; }
    int GetSelected() const { return m_nSelected; }
    bool IsHorizontal() const { return m_bHorizontal; }
    // Makes the button selected and switches the centre area; nothing when
    // it is already selected.
    void Select(int nButton);

    // The buttons take the change and the panel repaints.
    void TakeScheme(const CColourChange& change) override;

    CFreeUIButton m_buttons[BUTTON_COUNT];

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnFriends() { Select(BUTTON_FRIENDS); }
    afx_msg void OnVoice() { Select(BUTTON_VOICE); }
    afx_msg void OnGames() { Select(BUTTON_GAMES); }
    DECLARE_MESSAGE_MAP()

private:
    void SetButtonImages();
    void Layout();

    CBitmap m_bmpPaint;
    int m_nSelected = BUTTON_FRIENDS;
    bool m_bHorizontal = false;
    SIZE m_size = {0, 0};
    CToolTipCtrl m_tooltip;
};
