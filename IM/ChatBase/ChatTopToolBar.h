#pragma once
// The tool bar in the header of a one-to-one or group chat window: a flat
// list bar with tool tips and text buttons over 27 x 25 pictures, white
// where no button lies, a light cyan hover and dark texts; its hover,
// pressed and split-hover backs come from the skin.
#include "FreeUI/FreeToolBar.h"

#include <initializer_list>

class CChatTopToolBar : public CFreeToolBar {
public:
    // The bar at rc with one picture per Pixbank icon, in their order.
    BOOL CreateBar(CWnd* pParent, UINT nID, const CRect& rc, std::initializer_list<UINT> icons);
    // The skin's button backs and the drop-down arrows.
    void LoadSkin();

private:
    CImageList m_images;
};
