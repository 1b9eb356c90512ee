#pragma once
// CCanvas: a picture that drawing tools edit, with undo and redo. The caller
// gives it a window, the canvas rectangle in that window's client area and
// a background bitmap; forwards the window's mouse messages and
// WM_SETCURSOR in client coordinates; and calls Present from WM_PAINT. The
// canvas routes each event to the current tool, composes the newest
// snapshot with the tool's live drawing, and keeps the picture as a new
// snapshot whenever the tool reports itself done.
// Tools and window stay the caller's; the snapshot bitmaps are the canvas's.
#include "Easel/CanvasHistory.h"
#include "Easel/DrawTool.h"

class CWnd;

class EASEL_API CCanvas {
public:
    CCanvas();
    ~CCanvas();
    // A copy would share the snapshot bitmaps.
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    // Starts over: the history holds one copy of hBackground (the caller
    // keeps its own bitmap). pWnd must not be null: the canvas repaints
    // through it. When the copy fails the canvas is ready but shows no
    // background.
    bool InitCanvas(CWnd* pWnd, const CRect& rect, HBITMAP hBackground);
    // Detaches the current tool and paints once, so that a tool done in
    // OnDetach leaves its work in the history; then attaches pTool (null
    // leaves none).
    void SelDrawTool(IDrawTool* pTool);
    // Paints the canvas into pDC at the canvas rectangle; a tool that is
    // done becomes a history step here.
    void Present(CDC* pDC);
    // Each repaints the canvas and answers true when it changed the picture.
    bool UnDo();
    bool CanUnDo() const;
    bool ReDo();

    // The colour the tools draw with.
    void SetColor(unsigned long colour) { m_crColor = colour; }
    // While locked, Present draws nothing (and so takes no step). Both answer
    // the previous state, so that calls nest.
    bool Lock() { return Exchange(m_bLocked, true); }
    bool UnLock() { return Exchange(m_bLocked, false); }

    // Mouse events in the window's client coordinates. Each reaches the
    // current tool only when the canvas is ready and the point lies inside
    // the canvas rectangle (right and bottom edges outside).
    void OnLeftButtonDown(unsigned int nFlags, CPoint point);
    void OnLeftButtonUp(unsigned int nFlags, CPoint point);
    void OnRightButtonDown(unsigned int nFlags, CPoint point);
    void OnRightButtonUp(unsigned int nFlags, CPoint point);
    void OnMiddleButtonDown(unsigned int nFlags, CPoint point);
    void OnMiddleButtonUp(unsigned int nFlags, CPoint point);
    void OnMouseMove(unsigned int nFlags, CPoint point);
    void OnLButtonDBClick(unsigned int nFlags, CPoint point);
    void OnRButtonDBClick(unsigned int nFlags, CPoint point);
    // True when the tool set the cursor; otherwise the caller sets its own.
    bool OnSetCursor(CPoint point);

protected:
    // The tool's rectangle in client coordinates, 5 pixels larger on every
    // side; empty without a tool.
    void GetDirtyRect(CRect& r) const;
    // The newest snapshot stretched over the canvas-sized memory DC.
    void DrawPreHistory(CDC* pDC);
    void ShowDCToCanvas(CPoint& point) const { point.Offset(-m_rcCanvas.left, -m_rcCanvas.top); }
    void CanvasToShowDC(CPoint& point) const { point.Offset(m_rcCanvas.left, m_rcCanvas.top); }

private:
    using ToolHandler = bool (IDrawTool::*)(unsigned int, const CPoint&);
    // Hands an event to the tool and repaints what it drew before and after.
    void Route(ToolHandler handler, unsigned int nFlags, CPoint point);
    bool Accepts(const CPoint& point) const;
    void InvalidateCanvas();
    static bool Exchange(bool& bFlag, bool bValue)
    {
        bool bOld = bFlag;
        bFlag = bValue;
        return bOld;
    }

    bool m_bReady = false;
    bool m_bLocked = false;
    COLORREF m_crColor = RGB(255, 0, 0);
    CRect m_rcCanvas;
    CWnd* m_pWnd = nullptr;
    IDrawTool* m_pTool = nullptr;
    CCanvasHistory m_history;
};
