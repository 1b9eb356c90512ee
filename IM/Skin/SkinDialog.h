#pragma once
// The dialog base of the client. To the skinned frame it adds what the
// client's dialogs share: frame and caption-button bitmaps, caption-button
// positions, client margins and the caption text colour, taken from the
// current skin while a user is logged on and from built-in values before;
// minimise, maximise/restore and close caption buttons; a minimum tracking
// size.
//
// A derived dialog registers itself with CCommonDlgManager in its
// constructor and unregisters in its destructor (when the manager exists),
// calls CSkinDialog::OnInitDialog and CSkinDialog::LoadSkinImage first in
// its own overrides. Its skinned children take the colour scheme by
// themselves (CFreeUIDialog::ColourChildren); it names only the parts
// beyond them.
#include "FreeUI/FreeUIDialog.h"

class CSkinDialog : public CFreeUIDialog {
    DECLARE_DYNAMIC(CSkinDialog)
public:
    // Control ids of the caption buttons and label.
    enum { IDC_MIN_BUTTON = 1003, IDC_CLOSE_BUTTON = 1004, IDC_MAX_BUTTON = 1005, IDC_CAPTION_LABEL = 1127 };

    CSkinDialog(UINT nIDTemplate, CWnd* pParent, int nTitleButton);
    ~CSkinDialog() override;

    // Whether the skin's values apply: a user is logged on and the user's
    // and the skin's settings are loaded.
    static bool IsSkinned();
    // The four state bitmaps of a push button of a derived dialog: the
    // skin's while skinned, the built-in ones before; the button takes the
    // size of the bitmap.
    static void LoadPushButtonImages(CFreeUIButton& button);

    BOOL OnInitDialog() override;
    // The same text on the caption label and as the window text, once the
    // window exists.
    void SetCaptionText(const wchar_t* pszText);

    // Frame and caption-button bitmaps, then the caption label's colour.
    virtual void LoadSkinImage();
    // Caption-button positions and client margins.
    virtual void LoadSkinPos();
    // The caption text colour.
    virtual void LoadSkinColor();
    // Everything again, then the frame and buttons are laid out anew and the
    // window repainted.
    virtual void ReloadSkin();
    // The caption close button; cancels the dialog.
    virtual void OnCloseBtn();
    // The dialog's plain picture under the middle of a control, for boxes
    // that fill their background with one colour and recolour it
    // themselves: one painted "transparent" over a clipped parent would
    // show whatever its window held. White before the picture exists.
    COLORREF PlainFrameColourUnder(CWnd& control);

    int m_nMinTrackWidth = 400;
    int m_nMinTrackHeight = 300;
    int m_nTitleRed = 0;
    int m_nTitleGreen = 0;
    int m_nTitleBlue = 0;
    // The width of the skinned frame that a derived dialog keeps free.
    int m_nLeftMargin = 0;
    int m_nRightMargin = 0;
    int m_nTopMargin = 0;
    int m_nBottomMargin = 0;

protected:
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMinimizeButton();
    afx_msg void OnCloseButton();
    afx_msg void OnMaximizeButton();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    DECLARE_MESSAGE_MAP()

private:
    void CreateCaptionButton(CFreeUIButton& button, UINT nID);
    void LoadSkinnedImages(HMODULE hVeneer);
    void LoadBuiltInImages(HMODULE hPanelset);
};
