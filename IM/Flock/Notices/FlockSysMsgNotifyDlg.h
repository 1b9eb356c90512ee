#pragma once
// The flock system-message dialog: one system message of a display kind
// (1 to 12) as rich text with user and flock links, and for invitations
// and questions the buttons that answer the server. The view is filled at
// initialisation from the message SetSysMsg copied in. A message reopened
// from the message list (not live) never refuses an invitation on the
// wire. The questions of kinds 3 and 9 are made with the asking window as
// parent, which their callers disable and the dialog enables again when it
// closes.
#include "IM/Flock/Notices/FlockNoticeBaseDlg.h"
#include "IM/Flock/Notices/FlockSysMsgText.h"
#include "IM/Managers/NoticeTextView.h"
#include "IMBaseLib/SystemMessageManager.h"

#include <cstdint>
#include <memory>

class CFlockSysMsgNotifyDlg : public CFlockNoticeBaseDlg {
public:
    enum { WIDTH = 340, HEIGHT = 150, REFUSED_HEIGHT = 190 };
    enum { KIND_INVITATION = 1, KIND_APPLY_RESULT = 2, KIND_REMOVE_MEMBER = 3, KIND_DISMISS = 9 };
    // A user belongs to at most this many flocks.
    enum { MAX_FLOCKS = 20 };

    explicit CFlockSysMsgNotifyDlg(CWnd* pParent = nullptr);
    ~CFlockSysMsgNotifyDlg() override;

    // Copies the message with its live flag and display kind; null changes
    // nothing.
    void SetSysMsg(const CSystemMessageManager::SystemMessage* pMsg, bool bLive, uint8_t byKind);
    void FillMsgContext();

    BOOL OnInitDialog() override;

    const stFlockMsgContent& GetContent() const { return m_content; }
    // What a click on a link run does: the user's information, or the
    // flock's settings window.
    void ClickRun(size_t nRun);
    std::unique_ptr<INoticeTextView> m_pView;

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void AcceptInvitation();
    void RefuseInvitation();

    bool m_bLive = true;
    uint8_t m_byKind = 0;
    bool m_bHasMsg = false;
    CSystemMessageManager::SystemMessage m_msg;
    stFlockMsgContent m_content;
};
