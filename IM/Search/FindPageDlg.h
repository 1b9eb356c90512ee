#pragma once
// What the condition and result dialogs of the find pages share: a white
// page (recoloured by the scheme) under labels that take its colour, a press
// anywhere dragging the find window, Enter doing nothing and Escape closing
// the whole find window once the key's message is done, and the colour
// scheme passed to the skinned controls the dialog names.
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Skin/WhitePageDlg.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

class CFindPageDlg : public CWhitePageDlg {
public:
    explicit CFindPageDlg(UINT nIDTemplate) : CWhitePageDlg(nIDTemplate) {}

protected:
    void OnOK() override {}
    void OnCancel() override;

    // The page's white under one-pixel lines from x 76 to 356 at the given
    // heights, both as the scheme shows them.
    void PaintPage(CDC& dc, COLORREF crLine, std::initializer_list<int> lineYs);
    // Enter in a condition dialog runs the find window's search; true when
    // the key was taken.
    static bool SearchOnEnter(const MSG* pMsg);
    // Sends a request on the main connection.
    static void SendRequest(const void* pRecord, size_t nLen);
    // The balloon over a refused control, saying why; bActivate as
    // CBubbleTipsDlg::ShowBubbleTips takes it.
    static void ShowBalloon(CBubbleTipsDlg& balloon, CWnd& target, const wchar_t* pszText, bool bActivate);
};
