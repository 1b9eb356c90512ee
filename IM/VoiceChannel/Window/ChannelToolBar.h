#pragma once
// The top tool bar of the channel window (control 33261): "改名", "收藏"
// (with a drop-down arrow), "频道", "视图" (with a drop-down arrow) and
// "帮助" (a whole drop-down button), each with its icon. UI thread only.
#include "FreeUI/FreeToolBar.h"

#include <windows.h>

class CChannelToolBar : public CFreeToolBar {
public:
    enum : UINT {
        IDC_TOOLBAR = 33261,
        ID_RENAME = 33262,
        ID_FAVOURITES = 33263,
        ID_CHANNEL_INFO = 33264,
        ID_VIEW = 33265,
        ID_HELP = 33266,
    };

    // Its place in the window of that size from the skin's positions:
    // a negative left or top counts from the right or bottom edge; the
    // right edge is the width position itself.
    static CRect PlaceIn(CSize window, int nLeft, int nTop, int nRight, int nHeight);

    BOOL CreateIn(CWnd* pParent, const CRect& rc);
    // With the texts off the buttons show their icons only (their names in
    // their tips), as narrow as they can be.
    void ShowTexts(bool bShow);
    // Where the last button ends, in the bar's client coordinates.
    int ButtonsRight();

private:
    CImageList m_images;
};
