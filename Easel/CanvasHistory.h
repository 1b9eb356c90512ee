#pragma once
// The snapshot history of a canvas: whole-picture bitmaps in an undo list
// (what makes up the current picture, newest first) and a redo list (what
// UnDo took off it, newest first). Each list holds at most the depth; a
// push onto a full list drops and deletes its oldest snapshot. Every
// bitmap in either list belongs to the history.
#include "Easel/EaselDef.h"

#include <deque>
#include <memory>
#include <type_traits>

class CCanvasHistory {
public:
    explicit CCanvasHistory(int nDepth = 5);
    ~CCanvasHistory();
    CCanvasHistory(const CCanvasHistory&) = delete;
    CCanvasHistory& operator=(const CCanvasHistory&) = delete;

    void Clear();
    // Takes the bitmap over as the newest picture; false for a null one.
    bool Push(HBITMAP hSnapshot);
    // The current picture; null when there is none.
    HBITMAP Newest() const;
    // Moves the newest picture to the redo list; the last one always stays.
    bool UnDo();
    bool CanUnDo() const { return m_undo.size() > 1; }
    // Brings the newest undone picture back on top of the current one.
    bool ReDo();

private:
    struct CBitmapDeleter {
        void operator()(HBITMAP hBitmap) const;
    };
    using Snapshot = std::unique_ptr<std::remove_pointer_t<HBITMAP>, CBitmapDeleter>;
    void PushOnto(std::deque<Snapshot>& list, Snapshot snapshot);

    std::deque<Snapshot> m_undo;
    std::deque<Snapshot> m_redo;
    BYTE m_nDepth;
};
