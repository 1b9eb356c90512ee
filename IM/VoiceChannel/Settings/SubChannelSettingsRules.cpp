/*
 * Checks the base page's entries and packs them into the save request, without touching a window.
 * BuildBaseSetCmd does not check anything again, so CheckBasePage has to accept the page first.
 */
#include "IM/VoiceChannel/Settings/SubChannelSettingsRules.h"

#include "IM/VoiceChannel/Settings/SubChannelSettingsIds.h"
#include "Voice/PhraseFilter.h"
#include "WySystem/StringConv.h"

#include <windows.h>

namespace SubChannelSettings {

using ChannelSettings::IsNumberTextInRange;
using ChannelSettings::NumberOf;

// Returns at the first failure, naming the control and its message; an empty refusal means the
// page is accepted.
ChannelSettings::stRefusal CheckBasePage(const stBasePage& page, uint8_t byLevel)
{
    if (page.name.empty())
        return {IDC_SUBBASE_NAME, L"频道名称不能为空！"};
    if (page.bInterval && !IsNumberTextInRange(page.interval, 1, 65535, 5))
        return {IDC_SUBBASE_INTERVAL, L"文字聊天速度应在1-65535之间，输入不合法！"};
    if (byLevel == 2 && !IsNumberTextInRange(page.memberLimit, 1, 50000, 5))
        return {IDC_SUBBASE_MEMBER_LIMIT, L"二级频道人数限制应在1-50000之间，输入不合法！"};
    if (byLevel == 3 && !IsNumberTextInRange(page.memberLimit, 1, 50000, 5))
        return {IDC_SUBBASE_MEMBER_LIMIT, L"三级频道人数限制应在1-50000之间，输入不合法！"};
    if (page.micTime.empty() || !IsNumberTextInRange(page.micTime, 1, 3600, 4))
        return {IDC_SUBBASE_MIC_TIME, L"麦序时间限制应在1-3600秒之间，输入不合法！"};
    return {};
}

SubChannelBaseSetCmd BuildBaseSetCmd(const stBasePage& page, uint64_t qwChannelID, uint16_t wSubChannelID)
{
    SubChannelBaseSetCmd cmd;
    cmd.qwChannelID = qwChannelID;
    cmd.wSubChannelID = wSubChannelID;
    // The filter changes the text in place, so it works on a copy and the page keeps what the user
    // typed.
    std::wstring name = page.name;
    if (const CPhraseFilter* pFilter = CPhraseFilter::GetSingleton())
        pFilter->FilterSensitiveWords(name);
    appFillAnsiField(cmd.szName, sizeof(cmd.szName), name, CP_OEMCP);
    // The cast matters for levels CheckBasePage does not test: 70000 would go out as 4464.
    cmd.wMemberLimit = static_cast<uint16_t>(NumberOf(page.memberLimit));
    cmd.dwMicTime = NumberOf(page.micTime);
    cmd.wTextInterval = page.bInterval && !page.interval.empty() ? static_cast<uint16_t>(NumberOf(page.interval)) : 0;
    // Three outcomes: no check or an empty box sends no password, the placeholder sets byPassword
    // alone, and other text also fills szPassword and sets byPasswordChanged.
    if (page.bPassword && !page.password.empty()) {
        cmd.byPassword = 1;
        if (page.password != ChannelSettings::kPasswordPlaceholder) {
            appFillAnsiField(cmd.szPassword, sizeof(cmd.szPassword), page.password, CP_OEMCP);
            cmd.byPasswordChanged = 1;
        }
    }
    // The checks deny and the bits grant. With visitors denied and public text allowed this gives
    // 0 | 2 = 2.
    cmd.byTextPermission = static_cast<uint8_t>((page.bNoVisitorText ? 0 : 1) | (page.bNoPublicText ? 0 : 2));
    cmd.byTicketSwitch = page.bNoTickets ? 1 : 0;
    return cmd;
}
} // namespace SubChannelSettings
