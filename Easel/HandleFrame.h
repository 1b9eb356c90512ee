#pragma once
// The eight sizing handles of a rectangle that the selection and text tools
// draw, and the two corners that span the rectangle while it is drawn or
// resized: the anchor stays put, the moving corner follows the pointer.
#include "Easel/EaselDef.h"

class CHandleFrame {
public:
    // Handles in the order they are hit-tested and stored.
    enum Handle {
        NONE = 0,
        TOP_LEFT = 1,
        LEFT_MIDDLE,
        BOTTOM_LEFT,
        TOP_MIDDLE,
        TOP_RIGHT,
        RIGHT_MIDDLE,
        BOTTOM_RIGHT,
        BOTTOM_MIDDLE,
        HANDLE_COUNT = BOTTOM_MIDDLE,
    };

    CHandleFrame();

    // Corners unset (-1) and handle squares empty: no frame is shown.
    void Clear();
    bool IsSet() const;
    // Anchor and moving corner both at the point.
    void Start(const CPoint& point);
    // The rectangle the corners span, left <= right and top <= bottom.
    CRect Spanned() const;

    // Places the 4-by-4 handle squares on the corners and side middles of rc.
    void Adjust(const CRect& rc);
    // r becomes the square of half side n around the point.
    static void SquareAround(const CPoint& point, CRect& r, int n) { r.SetRect(point.x - n, point.y - n, point.x + n, point.y + n); }
    // Fills the handle squares black.
    void Draw(CDC* pDC) const;
    // The handle whose square holds the point, NONE when none does.
    int HitTest(const CPoint& point) const;
    // Sets the corners so that the side or corner opposite the handle stays.
    void Grab(int nHandle, const CRect& rc);
    // The moving corner follows the point: the side handles in x or y only.
    void Follow(int nHandle, const CPoint& point);
    // Pushes a moving coordinate that meets the anchor's away by dx or dy,
    // so the spanned rectangle never collapses.
    void KeepApart(int dx, int dy);
    // While a rectangle is drawn: the moving corner goes to the point, kept
    // apart from the anchor by dx and dy; the handles follow. Answers the
    // rectangle spanned.
    CRect Stretch(const CPoint& point, int dx, int dy);
    // Draws the spanned rectangle with the pen and a hollow brush, then the
    // handles.
    void DrawFrame(CDC* pDC, CPen* pPen) const;

    // The system's sizing cursors and the given one for the inside, loaded
    // once.
    void LoadCursors(LPCWSTR lpszInsideCursor);
    // Sets the cursor for a point over a handle or inside rcInside; false
    // when the point is over neither.
    bool SetCursorAt(const CPoint& point, const CRect& rcInside) const;

    CRect m_rcHandle[HANDLE_COUNT];
    CPoint m_ptAnchor;
    CPoint m_ptMoving;

private:
    enum Cursor { CURSOR_NS, CURSOR_WE, CURSOR_NESW, CURSOR_NWSE, CURSOR_INSIDE, CURSOR_COUNT };
    HCURSOR m_hCursor[CURSOR_COUNT] = {};
};
