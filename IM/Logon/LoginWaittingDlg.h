#pragma once
// The window shown while a logon runs, in the logon window's place: the
// caption, a ring of dots on the animation manager's timer, a progress bar
// playing as an animated picture, and a cancel button. Cancel returns to the
// logon window with the client offline; the close button ends the client.
// At most one exists. UI thread only.
#include "FreeUI/FreeUIDialog.h"
#include "IM/Face/PictureEx.h"
#include "WySystem/Singleton.h"

class CLoginWaittingDlg : public CFreeUIDialog, public Singleton<CLoginWaittingDlg> {
    DECLARE_DYNAMIC(CLoginWaittingDlg)
public:
    enum { FIRST_FRAME = 192, FRAME_COUNT = 8, FRAME_MS = 100 };
    static const int kMinWidth = 245;
    static const int kMinHeight = 440;

    // Shows the window, making it first when there is none; answers it.
    static CLoginWaittingDlg* ShowWaitDlg();

    // Stops both animations and disables the cancel button.
    void EndWaiting();
    // The ring runs on the animation manager.
    bool IsAnimating() const;
    CRect AnimationRect() const;
    CPictureEx m_picture;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDrawClient() override;

protected:
    CLoginWaittingDlg();
    ~CLoginWaittingDlg() override;
    void PostNcDestroy() override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnCancelLogon();
    afx_msg void OnCloseClient();
    afx_msg void OnMinimize();
    DECLARE_MESSAGE_MAP()

private:
    void PlaceWindow();
    void StartAnimations();
    void PlacePicture(int cx);

    CFreeUIButton m_btnCancel;
    CFont m_fontCaption;
    // The client background under the picture, taken at the next paint
    // after the size changed.
    CBitmap m_bmpPictureBack;
    bool m_bPictureBackDirty = true;
};

// Stops the animation and destroys the window, when there is one.
void CloseLoginWaittingDlg();

