#pragma once
// The navigation lists of the windows built like the settings window (the
// settings window and the user information window): the picture of the
// left column they stand on, recoloured with the scheme as the controls'
// pictures are, and the list placed by the tab window above it.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinSelectList.h"
#include "FreeUI/wyTabWnd.h"

#include <vector>

class CSettingListBack : public CFreeColorizeCopies {
public:
    // The plain picture from the module; false when it has none.
    bool Load(HMODULE hModule, UINT nID);
    SIZE GetSize() { return CFreeUIHelper::GetBitmapSize(&m_bmpPlain); }
    // The recoloured picture stretched over rc (at its own size when rc is
    // as large).
    void Draw(CDC* pDC, const CRect& rc);
    // A list paints the picture under it: it gets a copy of the window's
    // part down to the right and bottom of rc, the picture drawn over rc as
    // the window draws it. Made again whenever the picture is recoloured.
    void GiveTo(CSkinSelectList& list, const CRect& rc);

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override { return {{&m_bmpPlain, &m_bmpCopy}}; }

private:
    CBitmap m_bmpPlain;
    CBitmap m_bmpCopy;
};

// A navigation list placed by the tab window.
class CSettingListCtrl : public CSkinSelectList, public IChildTabWnd {
public:
    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }
};
