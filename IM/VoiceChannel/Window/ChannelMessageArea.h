#pragma once
// The channel window's message area as its event lines write into it.
// A line is BeginLine, its runs in order, EndLine; every line goes to the
// end of the area.
#include <windows.h>

#include <cstdint>
#include <string>

class IChannelMessageArea {
public:
    // Starts a notice line with the icon, appending at the end.
    virtual void BeginLine(int nIcon) = 0;
    // One run in its colour; with a user id not 0 a member-id link whose
    // click goes to the window's link handlers with that id.
    virtual void InsertRun(const std::wstring& text, COLORREF cr, uint32_t dwLinkUser = 0) = 0;
    // Ends the line and the insertion, with the selection at the end, and
    // scrolls to the end when the view is not locked and was at its end.
    virtual void EndLine() = 0;

protected:
    ~IChannelMessageArea() = default;
};
