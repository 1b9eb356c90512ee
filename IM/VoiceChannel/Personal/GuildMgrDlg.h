#pragma once
// The guild management page of a channel, a page of the service in a
// window of its own, opened when the server grants the user access. The
// address is the setup's guild page with the channel, the user, his power,
// whether he is a super manager and the grant's token in the query, every
// value percent-encoded; the address is never logged. Links clicked in the
// page open in the same window (web addresses only). One exists at a time;
// its window deletes it. UI thread only.
#include "FreeUI/WebBrowser/WebBrowser2.h"
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"

#include <cstdint>
#include <string>

struct stGuildMgrQuery {
    uint64_t qwChannelID = 0;
    uint32_t dwUserID = 0;
    std::wstring channelName;
    int nPower = 0;
    int nSuperFlag = 0;
    uint32_t dwToken = 0;
};
// The page followed by its query.
std::wstring GuildMgrAddress(const std::wstring& page, const stGuildMgrQuery& query);

class CGuildMgrDlg : public CChannelPromptDlg {
    DECLARE_DYNAMIC(CGuildMgrDlg)
public:
    enum { kWidth = 755, kHeight = 500 };

    CGuildMgrDlg(uint64_t qwChannelID, uint32_t dwUserID, int nPower, uint32_t dwToken);
    ~CGuildMgrDlg() override;

    static CGuildMgrDlg* GetInstance() { return s_pInstance; }

    BOOL Create();
    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    // The address loaded: "about:blank" unless the channel window's model is
    // this channel and the user is its member.
    std::wstring PageAddress() const;

    CWebBrowser2 m_browser;

protected:
    void OnOK() override {}
    void OnCancel() override;
    void PostNcDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CRect BrowserRect(int nTopLess) const;

    static CGuildMgrDlg* s_pInstance;
    uint64_t m_qwChannelID;
    uint32_t m_dwUserID;
    int m_nPower;
    uint32_t m_dwToken;
};

// The server's grant: nothing without the channel window (0); otherwise
// the window is made on first use, shown and brought to the front (1). An
// open window keeps its values and page.
int ShowGuildMgrDlg(uint32_t dwChannelLow, uint32_t dwChannelHigh, uint32_t dwUserID, int nPower, uint32_t dwToken);
