#pragma once
// The chat-records tab of a chat window's right pane, as the pane hosts
// it: a page of its tab window that shows one conversation's stored
// records and copies a double-clicked one into the window's input box. The
// pane makes it through a maker, which the shell sets to the records
// viewer; without one the pane opens no records tab. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/wyTabWnd.h"

#include <cstdint>
#include <functional>
#include <memory>

class CWYIMSendRichEdit;

// Posted by the tab to the top-level window: Alt+C and Alt+S there are the
// chat window's close and send keys.
#define WM_RECORD_CLOSE_KEY (WM_USER + 210)
#define WM_RECORD_SEND_KEY (WM_USER + 211)

// A child of its pane that the pane's colour visitor reaches like a skinned
// control.
class IChatRecordTab : public IChildTabWnd, public CSkinnedPane {
public:
    virtual ~IChatRecordTab() = default;
    // A hidden child of the pane; the tab window shows it.
    virtual BOOL Create(CWnd* pParent) = 0;
    // The window's input box; not owned.
    virtual void SetInputEdit(CWYIMSendRichEdit* pEdit) = 0;
    // nType as CChatRecordPages takes it (0 friend, 1 discussion group,
    // 2 flock), dwID the conversation.
    virtual void LoadConversation(int nType, uint32_t dwID) = 0;
    virtual void LoadSkin() = 0;

    // Create under the pane's control id.
    bool CreateTab(CWnd* pParent, UINT nID);
    // The page's window gone, if it is still there.
    void DestroyTab();
};

typedef std::function<std::unique_ptr<IChatRecordTab>()> ChatRecordTabMaker;
// The maker every chat pane uses; an empty one makes nothing.
void SetChatRecordTabMaker(ChatRecordTabMaker maker);
// Null without a maker.
std::unique_ptr<IChatRecordTab> MakeChatRecordTab();
