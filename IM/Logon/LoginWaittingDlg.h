#pragma once
// The window shown while a logon runs, in the logon window's place: the
// caption, a running animation and a cancel button. Cancel returns to the
// logon window with the client offline; the close button ends the client.
// At most one exists. UI thread only.
#include "FreeUI/FreeUIDialog.h"
#include "WySystem/Singleton.h"

class CLoginWaittingDlg : public CFreeUIDialog, public Singleton<CLoginWaittingDlg> {
    DECLARE_DYNAMIC(CLoginWaittingDlg)
public:
    enum { FRAME_COUNT = 8, TIMER_FRAME = 301, FRAME_MS = 100 };
    static const int kMinWidth = 245;
    static const int kMinHeight = 440;

    // Shows the window, making it first when there is none; answers it.
    static CLoginWaittingDlg* ShowWaitDlg();

    // Stops the animation and disables the cancel button.
    void EndWaiting();
    bool IsAnimating() const { return m_bAnimating; }
    int GetFrame() const { return m_nFrame; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDrawClient() override;

protected:
    CLoginWaittingDlg();
    ~CLoginWaittingDlg() override;
    void PostNcDestroy() override;

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnCancelLogon();
    afx_msg void OnCloseClient();
    afx_msg void OnMinimize();
    DECLARE_MESSAGE_MAP()

private:
    void PlaceWindow();
    CRect AnimationRect() const;

    CFreeUIButton m_btnCancel;
    CFont m_fontCaption;
    int m_nFrame = 0;
    bool m_bAnimating = false;
};

// Stops the animation and destroys the window, when there is one.
void CloseLoginWaittingDlg();

