#pragma once
// The chat-records tab of a chat window's right pane, as the pane hosts
// it: a page of its tab window that loads one conversation's stored
// records. The pane makes it through a maker, so the records viewer's own
// page can take its place; the default page shows the newest page of the
// conversation's records in a record view. UI thread only.
#include "FreeUI/wyTabWnd.h"
#include "IM/ChatBase/ChatRecordPages.h"
#include "IM/ChatBase/WYIMShowRichEdit.h"

#include <cstdint>
#include <functional>
#include <memory>

class IChatRecordTab : public IChildTabWnd {
public:
    virtual ~IChatRecordTab() = default;
    // A visible child of the pane under the id.
    virtual bool CreateTab(CWnd* pParent, UINT nID) = 0;
    // nType as CChatRecordPages takes it (0 friend, 1 discussion group,
    // 2 flock), dwID the conversation.
    virtual void LoadConversation(int nType, uint32_t dwID) = 0;
    virtual void DestroyTab() = 0;
};

typedef std::function<std::unique_ptr<IChatRecordTab>()> ChatRecordTabMaker;
// The maker every private chat pane uses; the default page until set.
void SetChatRecordTabMaker(ChatRecordTabMaker maker);
std::unique_ptr<IChatRecordTab> MakeChatRecordTab();

class CChatRecordTab : public CWnd, public IChatRecordTab {
public:
    CChatRecordTab();
    ~CChatRecordTab() override;

    bool CreateTab(CWnd* pParent, UINT nID) override;
    void LoadConversation(int nType, uint32_t dwID) override;
    void DestroyTab() override;
    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }

    const CChatRecordPages& Pages() const { return m_pages; }
    CWYIMShowRichEdit m_view;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage();
    CChatRecordPages m_pages;
};
