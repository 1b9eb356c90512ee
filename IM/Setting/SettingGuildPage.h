#pragma once
// The settings window's page "所属公会": the voice channel area's guild
// page filling it, with the channel-nickname box shown. Saving checks the
// box and saves it as the guild page does; a change of the box marks the
// settings changed.
#include "IM/Managers/ChannelUnionPage.h"
#include "IM/Setting/SettingPage.h"

#include <memory>

class CSettingGuildPage : public CSettingPage {
public:
    CSettingGuildPage();

    BOOL CreatePage(CWnd* pParent) override;
    void InitData() override;
    bool SaveData() override;
    // The hosted guild page is a dialog of its own: it takes the change
    // before the page's controls.
    void TakeScheme(const CColourChange& change) override;

    // The hosted page while it has its window; null otherwise.
    IChannelUnionPage* GuildPage();

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnGuildChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<IChannelUnionPage> m_pGuild;
};
