#pragma once
// The guild page of the user information window. Its content comes with
// the guild page of the voice channel administration; until then it is an
// empty white page that keeps the shown user's sex code.
#include "IM/Search/SeeUserInfoPages.h"

#include <cstdint>

class CChannelUnionInfo : public CSeeInfoPage {
public:
    CChannelUnionInfo();
    // The shown user, for the page's cancel.
    void SetUserID(uint32_t dwUserID) { m_dwUserID = dwUserID; }
    // Lays out and shows the guild caption, name and list.
    void ShowGuildInfo();

    // 0 or 1.
    uint8_t m_bySex = 0;
};
