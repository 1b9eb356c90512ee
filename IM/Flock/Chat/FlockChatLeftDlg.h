#pragma once
// The left pane of the flock chat window: the chat left pane with the
// flock's tools on its middle tool bar (animated emoticons, picture,
// screen capture, the receive-mode toggle, chat records), the picker of
// animated emoticons, the display's refuse-pictures state and the text
// line beside the tool bar. The owner (m_pOwner, the flock window) is set
// before the pane is created from dialog 202. UI thread only.
#include "IM/ChatBase/ChatLeftBaseDlg.h"

#include <cstdint>
#include <functional>
#include <string>

class CShowGlimmerDlg;

class CFlockChatLeftDlg : public CChatLeftBaseDlg {
public:
    enum { IDD = 202 };
    enum { IMAGE_NOTIFY = 4, IMAGE_NO_NOTICE = 7 };
    static constexpr COLORREF kTextLineColour = RGB(250, 253, 255);

    CFlockChatLeftDlg();
    ~CFlockChatLeftDlg() override;

    BOOL OnInitDialog() override;
    void CreateMidToolBar() override;
    void ReLayOut() override;

    // The toggle's image from the flock's receive mode, then a repaint.
    void UpdateShieldMsgBar();
    // The image the toggle shows for a flock's kind flags.
    static int ShieldImageFor(uint32_t dwKindFlags);
    // Switches the flock between receive-and-notify and receive without
    // notice, through the flock command helper.
    void OnClickedShieldMsgBar();
    void OnMagicFace();
    int GetShieldImage() const;

    // Called when the records button's timer fired.
    std::function<void()> m_toggleRecords;
    // Made on first use; the picker deletes itself with its window.
    CShowGlimmerDlg* m_pGlimmer = nullptr;
    // The display's refuse-pictures state: the flock's bit 4 at start and
    // the refuse-pictures command.
    bool m_bRefusePictures = false;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnMagicCommand() { OnMagicFace(); }
    afx_msg void OnPicture() { OnSendPicture(); }
    afx_msg void OnCapture() { BeginCatchScreen(); }
    afx_msg void OnShieldCommand() { OnClickedShieldMsgBar(); }
    void ToggleRecords() override;
    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    uint32_t FlockID() const;

    CBrush m_textLineBrush;
};
