#pragma once
// The flock's announcement, the one page of the flock chat window's right
// tab window: a read-only chat display that shows the announcement as one
// message, faces and links decoded as in chat. The right pane creates it
// as a "FreeRichEdit" child of its tab window. UI thread only.
#include "FreeUI/wyTabWnd.h"
#include "IM/ChatBase/WYIMShowRichEdit.h"

class CFlockAnnouncement : public CWYIMShowRichEdit, public IChildTabWnd {
public:
    static constexpr size_t kMaxChars = 128;
    static constexpr long kTextLimit = 800000;

    // The page as a child of the tab window: white, read-only.
    BOOL CreatePage(CWnd* pTabWnd, UINT nID);
    // Replaces the content with the first 128 characters of the text (8-bit,
    // the system code page); an empty text leaves the page empty.
    void SetAnnouncement(const char* pszText);

    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }

private:
    bool m_bInit = false;
};
