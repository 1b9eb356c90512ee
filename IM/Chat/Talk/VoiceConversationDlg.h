#pragma once
// The voice tab of the private chat's right pane: it holds the three pages
// of a one-to-one talk and shows one at a time, the own request waiting
// for the peer, the peer's request waiting for the user, and the talk.
// Pages are made on first show and go with the tab. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/wyTabWnd.h"
#include "IM/Chat/Talk/AcceptVoiceDlg.h"
#include "IM/Chat/Talk/InVoiceConversationDlg.h"
#include "IM/Chat/Talk/RequestVoiceDlg.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>

class CVoiceConversationDlg : public CDialog, public IChildTabWnd, public CSkinnedPane {
public:
    enum { IDD = 310 };

    CVoiceConversationDlg();
    ~CVoiceConversationDlg() override;

    // Set before the window is created.
    uint32_t m_dwPeerID = 0;

    // Show: the page fills the tab, the page shown before hides, and its
    // timer starts. Hide: the page hides and its timer stops.
    void ShowRequestVoice(bool bShow);
    void ShowAcceptVoice(bool bShow);
    void ShowInVoiceConversation(bool bShow);
    // The page shown now hides.
    void HideCurrentPage();
    // Each page that has its window takes the scheme.
    void TakeScheme(const CColourChange& change) override { ColourSkinnedChildren(*this, change); }

    CVoicePage* GetCurrentPage() const { return m_pCurrent; }
    CRequestVoiceDlg& GetRequestPage() { return m_request; }
    CAcceptVoiceDlg& GetAcceptPage() { return m_accept; }
    CInVoiceConversationDlg& GetTalkPage() { return m_talk; }

    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }

protected:
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // Makes the page on first use; shows or hides it as the current page.
    bool ShowPage(CVoicePage& page, bool bShow);
    void FitCurrentPage();

    CRequestVoiceDlg m_request;
    CAcceptVoiceDlg m_accept;
    CInVoiceConversationDlg m_talk;
    CVoicePage* m_pCurrent = nullptr;
};
