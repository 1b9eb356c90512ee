#pragma once
// A person's whole personal signature in a tooltip-coloured box near the
// pointer. The user card, the contact trees and the chat windows share the
// one window; they fill it, place it and hide it.
#include "FreeUI/SingleDialogTL.h"
#include "IM/Main/UserInforTipsIds.h"

#include <string>

class CUserPersonalSignTipsDlg : public CDialog, public CSingleDialog<CUserPersonalSignTipsDlg> {
public:
    enum { IDD = IDD_USER_SIGN_TIPS, MEASURE_WIDTH = 186, MARGIN = 3 };

    CUserPersonalSignTipsDlg() : CDialog(IDD) {}
    ~CUserPersonalSignTipsDlg() override
    {
        if (GetSafeHwnd())
            DestroyWindow();
    }

    void SetSignText(const std::wstring& text) { m_strText = text; }
    // 0 for an empty text, which is not stored.
    int SetTipText(const std::wstring& text);
    const std::wstring& GetText() const { return m_strText; }
    void SetFormat(UINT nFormat) { m_nFormat = nFormat; }
    // Sizes the window to the text and places it 22 pixels below the
    // point, left of it when it would reach past the screen's right edge.
    void PlaceAt(int x, int y);

    // Where a box of the size goes for the point, given the screen width
    // the box may reach.
    static CRect PlaceRect(CPoint pt, CSize size, int nScreenRight);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    std::wstring m_strText;
    UINT m_nFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS;
};
