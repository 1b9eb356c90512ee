#pragma once
// The "系统公告" announcement that slides up from the tray corner with the
// server's text in a read-only rich edit, and may close itself some minutes
// after it arrived (the pointer resting on it holds it open). Links in the
// text open through the client's one web-address opener, http and https
// only. At most one, held by the class; it deletes itself when its window
// is gone. Never takes the focus. UI thread only.
#include "IM/ChatBase/WYIMShowRichEdit.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Notice/TraySlideDlg.h"

#include <cstdint>
#include <string>

class CSysNotifyDlg : public CTraySlideDlg {
    DECLARE_DYNAMIC(CSysNotifyDlg)
public:
    enum { IDD = IDD_SYS_NOTIFY };

    // Shows the announcement (text 8-bit, system code page), making the
    // window when there is none.
    static void PopSysNotify(const std::string& text, bool bAutoClose, uint16_t wDelayMinutes);
    // The one announcement, or null.
    static CSysNotifyDlg* GetInstance();

    CSysNotifyDlg();
    ~CSysNotifyDlg() override;

    // New text, close rule and slide.
    void SetNotifyText(const std::string& text, bool bAutoClose, uint16_t wDelayMinutes);
    // The text as the edit holds it.
    std::wstring GetShownText();

    BOOL OnInitDialog() override;
    void OnDrawClient() override;
    // The rich edit takes the scheme as a part of its own.
    void ColourChildren(const CColourChange& change) override;

    CWYIMShowRichEdit m_edit;
    uint8_t m_byAutoClose = 0;
    uint16_t m_wDelayMinutes = 0;

protected:
    UINT GetCloseDelayMs() const override { return m_byAutoClose ? m_wDelayMinutes * 60000u : 0; }
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_crEditBack = CLR_INVALID;
};
