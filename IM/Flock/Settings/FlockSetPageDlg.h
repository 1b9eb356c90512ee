#pragma once
// What the pages of the flock settings window share beside their white
// page: the flock they show, the modified mark every change of a control
// sets (WM_USER+1000) unless the program itself filled the control, the
// separator lines, labels in the shared interface font. A child of the
// settings window; UI thread only.
#include "IM/Skin/WhitePageDlg.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CFlock;
class CFreeUIButton;
struct stNullUserCmd;

class CFlockSetPageDlg : public CWhitePageDlg {
public:
    explicit CFlockSetPageDlg(UINT nIDTemplate) : CWhitePageDlg(nIDTemplate) {}

    // A record on the main connection.
    static void Send(const stNullUserCmd& cmd, int nLen);
    // The transfer windows' push buttons, those of the settings sheet.
    static void CreatePushButton(CFreeUIButton& button, CWnd* pParent, UINT nID, const wchar_t* pszText);
    static void LoadPushButtonStates(CFreeUIButton& button);

    uint32_t m_dwFlockID = 0;
    // Set by every change a control reports outside a fill; the settings
    // window reads it.
    bool m_bModified = false;

protected:
    // A control's place on the page, in pixels.
    struct stPlace {
        UINT nID;
        int x, y, cx, cy;
    };

    void OnOK() override {}
    void OnCancel() override {}

    // Moves each control to its place; the labels take the shared font.
    void PlaceControls(std::initializer_list<stPlace> places, std::initializer_list<UINT> labels);
    // The white page with one-pixel separator rectangles in the scheme's
    // colour of RGB(200, 233, 242).
    void PaintPage(CDC& dc, std::initializer_list<CRect> lines);

    // Fills controls with what the program knows. The controls post their
    // change notes, so those come after the fill; a note to the page
    // posted after them ends the fill, and only later notes are the user's.
    template <typename FILL>
    void Fill(FILL&& fill)
    {
        ++m_nFills;
        fill();
        if (!GetSafeHwnd() || !PostMessage(kFillDone))
            --m_nFills;
    }

    // The flock of the page.
    CFlock* Flock() const;
    // The creator or an administrator of the page's flock.
    bool IsManager() const;
    static std::wstring WindowText(const CWnd& wnd);

    afx_msg LRESULT OnValueChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFillDone(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT kFillDone = WM_USER + 1001;
    // Fills whose change notes may still be on their way.
    int m_nFills = 0;
};
