#pragma once
// The skinned dialog: a frame drawn from nine part bitmaps and an optional
// caption bitmap in place of the system frame, three caption buttons, a
// double-buffered paint, a cut-corner window region, dragging by any point
// and resizing by a thin border, and the colour scheme.
//
// Painting copies one prepared frame cache; the parts are recoloured and
// the cache rebuilt only when the window is resized or reskinned, and a
// scheme change recolours the cache from the plain frame.
#include "FreeUI/ColorizeParam.h"
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "Platform/Afx/Afx.h"

#include <functional>
#include <memory>
#include <vector>

class CFreeUIDialog : public CDialog {
    DECLARE_DYNAMIC(CFreeUIDialog)
public:
    // Title-button flags.
    enum { ExitButton = 2, MaximizeButton = 4, MinimizeButton = 8 };
    // Parts, in the order of the part bitmaps.
    enum {
        PartTopLeft, PartTop, PartTopRight, PartLeft, PartCenter, PartRight, PartBottomLeft, PartBottom, PartBottomRight, PartCount
    };

    CFreeUIDialog(UINT nIDTemplate, CWnd* pParent, BOOL bColorize, int nTitleButton);
    ~CFreeUIDialog() override;

    BOOL OnInitDialog() override;

    virtual void Repaint();
    virtual BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB);
    virtual BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount);
    virtual BOOL SetBright(int nBright, int nContrast);
    virtual void UpdateColorize();
    virtual void CreateColorizeBitmaps();
    // The scheme handed on to the dialog's parts after the dialog took it
    // itself; each hands its change to ColourChildren.
    virtual BOOL SetChildrenShiftRGB(int nShiftR, int nShiftG, int nShiftB);
    virtual BOOL SetChildrenColorize(BYTE byHue, BYTE bySaturation, float fAmount);
    virtual BOOL SetChildrenBright(int nBright, int nContrast);
    // The colour visitor: the change to every direct child window that is a
    // colour target, but for the caption buttons (the dialog's own Set*
    // recolour them) and the children that keep their colours. A dialog
    // with parts beyond its skinned children (panes, pictures without a
    // window, things drawn from the scheme) overrides it, calling it first.
    virtual void ColourChildren(const CColourChange& change);
    // The change to the dialog standing as a pane of another: its own
    // pictures, then its parts.
    void TakeScheme(const CColourChange& change)
    {
        change.To(*this);
        ColourChildren(change);
    }
    // A child that keeps its own colours under every scheme (a head
    // picture, say).
    void KeepColours(const CWnd& child) { m_keptColours.push_back(&child); }
    virtual void LoadColorizeParam();
    // Recolours a bitmap of the derived dialog's own into its copy.
    virtual BOOL ColorizeImage(CBitmap& plain, CBitmap& copy);
    // For WM_CTLCOLOR of a label that stands on the dialog's picture: the
    // picture as a brush, shifted so the label shows the part under it, and
    // a transparent text background. Null before the picture exists.
    HBRUSH FrameBrushFor(CDC* pDC, CWnd* pLabel);
    // Whether the control's top lies in the caption band (the frame's top
    // parts or the caption picture), where plain labels show the frame's
    // picture under them rather than a box of the dialog's colour.
    bool StandsOnCaption(CWnd& control) const;
    // Opens the off-screen DC of a paint, frame drawn; Flip shows it.
    virtual CDC* BeginRender(CDC* pDC);
    virtual void OnDrawClient();
    void Flip(CDC* pDC);

    // Part setters (module, bitmap id, fill mode); the fill mode has no
    // effect on drawing.
    BOOL SetTopLeftImage(HMODULE hModule, UINT nID, int nFillMode);
    BOOL SetTopImage(HMODULE hModule, UINT nID, int nFillMode);
    BOOL SetTopRightImage(HMODULE hModule, UINT nID, int nFillMode);
    BOOL SetLeftImage(HMODULE hModule, UINT nID, int nFillMode);
    BOOL SetCenterImage(HMODULE hModule, UINT nID, int nFillMode);
    BOOL SetRightImage(HMODULE hModule, UINT nID, int nFillMode);
    BOOL SetBottomLeftImage(HMODULE hModule, UINT nID, int nFillMode);
    BOOL SetBottomImage(HMODULE hModule, UINT nID, int nFillMode);
    BOOL SetBottomRightImage(HMODULE hModule, UINT nID, int nFillMode);
    // All nine parts, ids in part order.
    void SetFrameImages(HMODULE hModule, const UINT (&ids)[PartCount], int nFillMode);
    void SetCaptionImage(HMODULE hModule, UINT nID);
    // A negative x counts from the right edge of the client area from the
    // next size change on.
    void SetCloseButton(HMODULE hModule, UINT nNormal, UINT nHover, UINT nDown, UINT nDisable, int x, int y, COLORREF crKey);
    void SetMinButton(HMODULE hModule, UINT nNormal, UINT nHover, UINT nDown, UINT nDisable, int x, int y, COLORREF crKey);
    // Bitmaps 202, 203, 201, 202 of the module, key RGB(250, 0, 0), placed
    // at x plus the client width at once.
    void SetMaxButton(HMODULE hModule, int x, int y);

    std::unique_ptr<CBitmap> m_pPartPlain[PartCount];
    // The recoloured copies; a dialog that keeps its colours has none and
    // draws the plain parts.
    CBitmap m_bmpPart[PartCount];
    SIZE m_sizePart[PartCount] = {};
    bool m_bShowIcon = true;
    bool m_bResizable = true;
    bool m_bNoColorize;
    int m_nTitleButton;
    CFreeUIButton m_btnClose;
    int m_nCloseX = 0, m_nCloseY = 0;
    CFreeUIButton m_btnMin;
    int m_nMinX = 0, m_nMinY = 0;
    CFreeUIButton m_btnMax;
    int m_nMaxX = 0, m_nMaxY = 0;
    // The frame of the current size, recoloured.
    CBitmap m_bmpFrame;
    // The same frame without the scheme (what a label's background colour
    // is read from, what a scheme change recolours), made on first use
    // and dropped with each rebuild; null before the frame exists. Most
    // windows never ask for it, and it is as large as the window.
    CBitmap* PlainFrame();
    CBitmap m_bmpCaptionPlain;
    CBitmap m_bmpCaption;
    SIZE m_sizeCaption = {};
    int m_nCaptionTop = 0;
    int m_nCaptionRight = 0;
    CFreeUIStatic m_stcCaption;
    bool m_bWindowRgn = true;
    int m_nCornerSize = 3;
    stCOLORIZEPARAM m_colorizeParam{};
    bool m_bColorizeOnly = false;
    CDC m_MemDC;
    CBitmap m_MemBitmap;
    CBitmap* m_pMemBitmapOld = nullptr;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    // Rebuilds the frame cache at the client size.
    void RebuildFrame(CDC* pDC);

private:
    CBrush m_brFrame;
    CBitmap m_bmpFramePlain;
    std::vector<const CWnd*> m_keptColours;

    BOOL SetPartImage(int nPart, HMODULE hModule, UINT nID);
    void SetCaptionButton(CFreeUIButton& button, HMODULE hModule, const UINT ids[4], int x, int y, COLORREF crKey);
    void BuildFrame(CDC* pDC, CBitmap& target, bool bPlain, int cx, int cy);
    void SetWindowRegion(CDC* pDC, int cx, int cy);
    void ReplaceCopy(CBitmap& plain, CBitmap& copy, CDC* pDC);
    // A scheme change: the frame cache (when it exists) is recoloured from
    // the plain frame, handed to recolourFrame with the cache's DC, and
    // each caption button that has a window takes it.
    void ApplySchemeChange(const std::function<void(HBITMAP, HDC)>& recolourFrame,
                           const std::function<void(CFreeUIButton&)>& toButton);
};
