#pragma once
// The read-only rich view of the notice dialogs of other areas: runs of
// text, some of them links that run an action when clicked, drawn by the
// chat display. The shell makes it. UI thread only.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

class CWnd;

class INoticeTextView {
public:
    virtual ~INoticeTextView() = default;
    // A child of the parent with a white background and "宋体" at 180
    // twips; false when the window was not made.
    virtual bool Create(CWnd* pParent, const RECT& rc, UINT nID) = 0;
    virtual CWnd* GetWnd() = 0;
    // One batch: Begin with the left indent in twips, the runs, End (the
    // view then shows its top).
    virtual void Begin(int nIndentTwips) = 0;
    virtual void AddText(const std::wstring& text, COLORREF crText) = 0;
    virtual void AddLink(const std::wstring& text, std::function<void()> onClick) = 0;
    virtual void End() = 0;
};

std::unique_ptr<INoticeTextView> MakeNoticeTextView();
