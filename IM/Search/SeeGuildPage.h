#pragma once
// The guild page of the user information window: the voice channel area's
// guild page filling it, its channel-nickname box shown, its role icons in
// the shown user's set.
#include "IM/Managers/ChannelUnionPage.h"
#include "IM/Search/SeeUserInfoPages.h"

#include <cstdint>
#include <memory>

class CSeeGuildPage : public CSeeInfoPage {
public:
    CSeeGuildPage();
    // The shown user, for the page's cancel.
    void SetUserID(uint32_t dwUserID) { m_dwUserID = dwUserID; }
    // The shown user's sex value picks the role icons' set.
    void SetIconSet(uint8_t bySex) { m_pGuild->SetIconSet(bySex); }
    // The hosted page while it has its window; null otherwise.
    IChannelUnionPage* GuildPage() { return m_pGuild->PageWindow() ? m_pGuild.get() : nullptr; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<IChannelUnionPage> m_pGuild;
};
