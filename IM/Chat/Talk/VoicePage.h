#pragma once
// What the pages of the voice tab share: white, skinned buttons, the
// private chat window of their peer found through the chat manager (a
// missing one is reported), a press anywhere drags that window by its
// caption unless it is maximised, and the peer's head in its grey frame
// above icon 550. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeUIButton.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class CPrivateChatMainDlg;

class CVoicePage : public CDialog, public CSkinnedPane {
public:
    // Where the request and accept pages put their line and buttons.
    enum { kStatusTop = 190, kStatusHeight = 14, kStatusWidth = 160, kButtonTop = 212, kButtonHeight = 22, kPictureWidth = 0 };

    explicit CVoicePage(UINT nIDTemplate) : CDialog(nIDTemplate, nullptr), m_nTemplate(nIDTemplate) {}

    BOOL CreatePage(CWnd* pParent) { return Create(m_nTemplate, pParent); }

    uint32_t m_dwPeerID = 0;

    // The skin's pictures on the page's buttons again.
    void ApplySkin();
    // The buttons and boxes take the chat window's scheme.
    void TakeScheme(const CColourChange& change) override { ColourSkinnedChildren(*this, change); }

    // The peer's private chat window; null, reported with the caller's
    // name, when there is none.
    CPrivateChatMainDlg* FindChat(const char* pszCaller) const;
    // A press on the page or the tab drags the chat window.
    static void DragChatWindow(uint32_t dwPeerID);

protected:
    static constexpr COLORREF kWhite = RGB(255, 255, 255);
    static constexpr COLORREF kFrameGrey = RGB(187, 187, 187);

    // The page's skinned buttons; set before the window is created.
    std::vector<CFreeUIButton*> m_buttons;

    BOOL OnInitDialog() override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    // The peer's head in a 110-pixel frame at top 15 and icon 550 below.
    void PaintPeerCard(CDC& dc);
    void LoadPeerHead();
    struct stRowItem {
        UINT nID;
        int nWidth;
    };
    // One row of controls at that height, centred across the page; a
    // width of 0 keeps the control's own size (a button as its picture).
    void PlaceRow(int cx, int y, int nHeight, std::initializer_list<stRowItem> items, int nGap = 6);

    CBitmap m_bmpPeerHead;

private:
    int WidthOf(const stRowItem& item) const;
    UINT m_nTemplate;
};
