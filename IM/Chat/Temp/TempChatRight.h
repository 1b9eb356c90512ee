#pragma once
// The right pane of the temporary chat window: the personal show pane and,
// on demand, the chat-records page in its place, 350 pixels wide. The
// owner sets the peer and itself before creating the pane (dialog 275).
// UI thread only.
#include "FreeUI/ColourTarget.h"
#include "IM/ChatBase/ChatRecordTab.h"
#include "IM/Chat/PersonalShowDlg.h"

#include <cstdint>
#include <memory>

class CTempChatDlg;

class CTempChatRightDlg : public CDialog, public CSchemeTaker {
public:
    enum { IDD = 275 };
    static constexpr int kRecordPageWidth = 350;

    CTempChatRightDlg();
    ~CTempChatRightDlg() override;

    uint32_t m_dwPeerID = 0;
    CTempChatDlg* m_pOwner = nullptr;

    BOOL OnInitDialog() override;

    // Opens the records page, or closes it; the window grows or shrinks by
    // the difference to the personal show pane.
    void ToggleChatRecord();
    // 350 with the records page; else the personal show pane's width.
    int GetPaneWidth() const;
    bool HasRecordPage() const { return m_pRecordPage != nullptr; }
    IChatRecordTab* GetRecordPage() const { return m_pRecordPage.get(); }

    // The heads page or the records page takes the scheme.
    void TakeScheme(const CColourChange& change) override;

    CPersonalShowDlg m_personalShow;

protected:
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnCloseRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSendRequest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The chat window of the peer, found in the chat manager.
    CTempChatDlg* Window() const;
    void Resize(CTempChatDlg& chat, int nGrow);

    std::unique_ptr<IChatRecordTab> m_pRecordPage;
};
