#pragma once
// CCatchScreenFontSizeDlg: the capture's font-size picker, shown beside the
// colour bar while the text tool is chosen: a text icon and a combo box of
// the sizes 8 to 20 that sets the text tool's size.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeIcon.h"
#include "IM/CatchScreen/CatchToolWnd.h"

class CCatchScreenFontSizeDlg : public CCatchToolWnd {
public:
    enum { WIDTH = 130, HEIGHT = 36, SMALLEST = 8, LARGEST = 20 };

    explicit CCatchScreenFontSizeDlg(CCatchScreen* pEngine);

    BOOL OnInitDialog() override;
    CFreeComboBox& SizeCombo() { return m_combo; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnPaint();
    afx_msg void OnSizeChange();
    DECLARE_MESSAGE_MAP()

private:
    CFreeComboBox m_combo;
    CFreeIcon m_icon;
};
