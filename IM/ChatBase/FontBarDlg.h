#pragma once
// The strip of font controls above a chat input box: a face list, a size
// list and the bold, italic, underline and colour buttons. Every change
// goes at once to the whole input box and into the user's chat font, from
// which the next chat window starts. Heights are points x 20, kept within
// 165..405: the chat text's header carries them to peers, which drop
// messages whose height leaves that range, so no screen resolution may
// bend them. UI thread only.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FontComboBox.h"
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIButton.h"
#include "Platform/Afx/ToolBarCtrl.h"

class CWYIMSendRichEdit;

// The standard colour dialog over pParent, starting at cr; false on cancel.
bool SystemColorDialog(CWnd* pParent, COLORREF& cr);

class CFontBarDlg : public CDialog, public CColourTargetWithParts<CFreeColorizeCopies> {
    DECLARE_DYNAMIC(CFontBarDlg)
public:
    static constexpr int kMinPoints = 8;
    static constexpr int kMaxPoints = 20;
    static constexpr int kFallbackPoints = 10;

    // The input box to drive, or null.
    explicit CFontBarDlg(CWYIMSendRichEdit* pEdit);
    ~CFontBarDlg() override;

    // The bar's pictures from the skin library, recoloured by the scheme.
    void LoadSkin(HMODULE hSkin);
    // The stored chat font to the input box; a stored height above 20
    // points becomes 10 points, in the setting too.
    void ApplyFontSetting();
    // The toggles from the stored effects.
    void UpdateButtons();

    // Points x 20, kept where peers take it (8 points would be 160).
    static int TwipsOfPoints(int nPoints);

    // The colour dialog; tests give their own. True with the chosen colour.
    typedef bool (*ColorDialogFn)(CWnd* pParent, COLORREF& cr);
    static void SetColorDialog(ColorDialogFn pfn);

    CFontComboBox m_cboFace;
    CFreeComboBox m_cboSize;
    CFreeUIButton m_btnBold;
    CFreeUIButton m_btnItalic;
    CFreeUIButton m_btnUnderline;
    CFreeUIButton m_btnColor;
    CHARFORMATW m_cf = {};
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bUnderline = false;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    std::vector<stColorizeCopy> ColorizeCopies() override;
    // The bar's whole record goes to its buttons and lists.
    void ColourParts(const CColourChange&) override { PassScheme(); }
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnToggle(UINT nID);
    afx_msg void OnColor();
    afx_msg void OnFaceChange();
    afx_msg void OnSizeChange();
    DECLARE_MESSAGE_MAP()

private:
    CFreeUIButton* Toggle(UINT nID, bool*& pState, DWORD& dwBit);
    void SetToggleLook(CFreeUIButton& button, bool bOn);
    void CreateButtons();
    void PassScheme();
    bool ReadLists();
    void ApplyToEdit();

    CWYIMSendRichEdit* m_pEdit;
    HMODULE m_hSkin = nullptr;
    CToolTipCtrl m_tooltip;
    CBitmap m_bmpPlain[3];  // left end, right end, middle
    CBitmap m_bmpCopy[3];
    CBitmap m_bmpPaint;
};
