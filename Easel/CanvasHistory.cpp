/*
 * Steps through whole-picture snapshots by moving ownership between two lists, so UnDo and ReDo
 * copy no bitmap. Whatever leaves a list for good is deleted through its Snapshot.
 */
#include "Easel/CanvasHistory.h"

void CCanvasHistory::CBitmapDeleter::operator()(HBITMAP hBitmap) const
{
    ::DeleteObject(hBitmap);
}

CCanvasHistory::CCanvasHistory(int nDepth) : m_nDepth(static_cast<BYTE>(nDepth))
{
}

CCanvasHistory::~CCanvasHistory() = default;

void CCanvasHistory::Clear()
{
    m_undo.clear();
    m_redo.clear();
}

void CCanvasHistory::PushOnto(std::deque<Snapshot>& list, Snapshot snapshot)
{
    // At depth 5, a sixth push first destroys the back entry, and with it the bitmap.
    if (list.size() >= m_nDepth)
        list.pop_back();
    list.push_front(std::move(snapshot));
}

bool CCanvasHistory::Push(HBITMAP hSnapshot)
{
    if (!hSnapshot)
        return false;
    PushOnto(m_undo, Snapshot(hSnapshot));
    return true;
}

HBITMAP CCanvasHistory::Newest() const
{
    return m_undo.empty() ? nullptr : m_undo.front().get();
}

bool CCanvasHistory::UnDo()
{
    if (!CanUnDo())
        return false;
    // Moved out before pop_front, which then destroys only an emptied pointer.
    Snapshot newest = std::move(m_undo.front());
    m_undo.pop_front();
    PushOnto(m_redo, std::move(newest));
    return true;
}

bool CCanvasHistory::ReDo()
{
    if (m_redo.empty() || !m_redo.front())
        return false;
    Snapshot newest = std::move(m_redo.front());
    m_redo.pop_front();
    PushOnto(m_undo, std::move(newest));
    return true;
}
