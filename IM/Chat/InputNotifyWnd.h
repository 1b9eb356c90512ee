#pragma once
// The thin strip of the private chat's left pane that shows the peer's
// typing notice: an animated picture (GIF 134 of the general image
// library) followed by a grey line of text. The owner creates it as a
// visible child with id 0 and an empty text and places it; it shows a
// notice with ShowNotify and hides it with Hide. UI thread only.
#include "Platform/Afx/Afx.h"
#include "FreeUI/WyImageDll.h"

class CInputNotifyWnd : public CWnd {
public:
    enum { TIMER_ANIMATE = 1, ANIMATE_MS = 50, GIF_TYPING = 134 };

    CInputNotifyWnd();
    ~CInputNotifyWnd() override;
    CInputNotifyWnd(const CInputNotifyWnd&) = delete;
    CInputNotifyWnd& operator=(const CInputNotifyWnd&) = delete;

    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID);
    // Shows the text after the picture, the picture made on first use.
    void ShowNotify(LPCWSTR pszText);
    // Back to the empty strip, with the given window text.
    void Hide(LPCWSTR pszText = L"");

    bool IsShowing() const { return m_bShowing; }
    bool HasImage() const { return m_pImage != nullptr; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void Draw(CDC& dc);

    WyImageObjectPtr m_pImage;
    bool m_bShowing = false;
    // Set by the timer once the current picture has been shown its delay.
    bool m_bAdvance = false;
    UINT m_nShownMs = 0;
};
