#pragma once
// The whisper panel of the channel window's right pane, as far as the
// message area's member links reach it: the other click on a member's id
// opens the panel's menu for that member. The panel's window, partners
// and menu come with the whisper chat; until then it keeps only whom the
// menu was asked for. UI thread only.
#include <cstdint>

class CSecretChatContentsDlg {
public:
    void PopMemberMenu(uint32_t dwUserID) { m_dwMenuTarget = dwUserID; }
    uint32_t MenuTarget() const { return m_dwMenuTarget; }

private:
    uint32_t m_dwMenuTarget = 0;
};
