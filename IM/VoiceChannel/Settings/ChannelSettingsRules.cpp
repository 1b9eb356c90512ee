/*
 * Turns a member's role into the way the settings window opens, checks what the pages hold and
 * builds the records and flag word that a save sends. Page contents arrive as plain structs, so
 * nothing here touches a control; a refusal names the control by its id and leaves the display to
 * the caller. The Check functions are meant to pass before the matching Build functions run,
 * because the builders narrow numbers to 8 or 16 bits without testing them again.
 */
#include "IM/VoiceChannel/Settings/ChannelSettingsRules.h"

#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "Voice/PhraseFilter.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace ChannelSettings {

const wchar_t kPasswordPlaceholder[] = L"*****************";

namespace {

// The hall's power entry where it holds one, else the member's own.
uint8_t HallPower(const CVoiceChannel& channel, const ChannelMember& me)
{
    // An entry of 0 counts as no entry in the hall, and the power in the member record applies.
    const uint8_t byEntry = channel.m_hall.GetPower(me.dwUserID);
    return byEntry ? byEntry : me.byPower;
}

std::wstring Between(const wchar_t* pszFormat, int nMin, int nMax)
{
    wchar_t sz[96];
    swprintf(sz, 96, pszFormat, nMin, nMax);
    return sz;
}

std::wstring UpTo(const wchar_t* pszFormat, int nMax)
{
    wchar_t sz[96];
    swprintf(sz, 96, pszFormat, nMax);
    return sz;
}

uint8_t Bit(bool b, int nBit)
{
    return b ? static_cast<uint8_t>(1u << nBit) : 0;
}
} // namespace

int NetRowOf(uint8_t byLine)
{
    return byLine == 1 || byLine == 2 ? byLine : 0;
}

int PageCount(int nLevel)
{
    return nLevel == 3 ? 8 : nLevel == 2 ? 6 : 3;
}

// Without a member record the result keeps bOpen false. The restriction is tested before any role,
// so a restricted viewer gets level 2 without editing even when the power or ownership would have
// allowed it.
stOpening OpeningForAnnouncement(const CVoiceChannel& channel, uint32_t dwOwnID, const ChannelMember* pMe)
{
    stOpening opening;
    if (!pMe)
        return opening;
    opening.bOpen = true;
    if (channel.IsViewerRestricted(pMe)) {
        opening.nLevel = 2;
        return opening;
    }
    const uint8_t byPower = HallPower(channel, *pMe);
    const bool bEditor = protocol::IsGeneralManager(byPower) || pMe->byStaffKind == STAFF_SUPER_ADMIN ||
                         channel.m_dwOwner == dwOwnID;
    opening.bEditing = bEditor;
    // A hall manager who is not an editor also gets level 3, but with bEditing false: all eight
    // pages, read-only.
    opening.nLevel = bEditor || channel.IsHallManager(pMe->dwUserID) ? 3 : 1;
    return opening;
}

// wcstoll skips leading blanks and stops at the first character that is no digit, so "12ab" gives
// 12. Negative and oversized numbers both become UINT32_MAX, which makes them fail an upper limit
// instead of wrapping to a small value.
uint32_t NumberOf(const std::wstring& text)
{
    const long long n = wcstoll(text.c_str(), nullptr, 10);
    if (n < 0)
        return UINT32_MAX;
    return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
}

bool IsNumberTextInRange(const std::wstring& text, uint32_t dwMin, uint32_t dwMax, size_t nCompareFrom)
{
    // A comparison of characters, not of values: "" and "0" are refused, and so is "-5", as '-'
    // sorts before '0'. "05" sorts after "0" and goes on to be read as 5.
    if (dwMin > 0 && text.compare(L"0") <= 0)
        return false;
    // Text order matches number order only for equal lengths, hence the threshold: with 65535 and
    // 5, "70000" is refused here, while "7" is too short to be compared. "100000" sorts before
    // "65535" and slips through, to be caught by the numeric test below.
    if (text.size() >= nCompareFrom && text.compare(std::to_wstring(dwMax)) > 0)
        return false;
    const uint32_t n = NumberOf(text);
    return n >= dwMin && n <= dwMax;
}

stRefusal CheckBasePage(const stBasePage& page, const CVoiceChannel* pEditedModel)
{
    if (page.name.empty())
        return {IDC_BASESET_NAME, L"频道名称不能为空！"};
    // The interval counts only while its box is ticked; an empty text then fails, because the
    // range starts at 1.
    if (page.bInterval && !IsNumberTextInRange(page.interval, 1, 65535, 5))
        return {IDC_BASESET_INTERVAL, L"文字聊天速度应在1-65535之间，输入不合法！"};
    if (!IsNumberTextInRange(page.memberLimit, 1, 50000, 5))
        return {IDC_BASESET_MEMBER_LIMIT, L"频道人数限制应在1-50000之间，输入不合法！"};
    if (page.micTime.empty() || !IsNumberTextInRange(page.micTime, 1, 3600, 4))
        return {IDC_BASESET_MIC_TIME, Between(L"麦序时间限制应在%d-%d秒之间，输入不合法！", 1, 3600)};
    if (pEditedModel) {
        // The model's line goes through NetRowOf before the comparison, so a line such as 5, which
        // is shown as row 0, does not look like a change the user made. Either change alone
        // passes; both together are refused.
        const bool bNetChanged = page.nNetRow != NetRowOf(pEditedModel->m_byNetLine);
        const bool bKaraokeChanged = page.bKaraoke != (pEditedModel->m_hall.byVoiceMode == 1);
        if (bNetChanged && bKaraokeChanged)
            return {IDC_BASESET_KARAOKE, L"您已经修改了网络类型，不能一次性再修改卡拉OK模式！"};
    }
    return {};
}

ChannelBaseSetCmd BuildBaseSetCmd(const stBasePage& page, uint64_t qwChannelID)
{
    ChannelBaseSetCmd cmd;
    stChannelBaseSettings& s = cmd.settings;
    cmd.qwChannelID = qwChannelID;
    // The filter rewrites this copy, so the page's own text stays as typed.
    std::wstring name = page.name;
    if (const CPhraseFilter* pFilter = CPhraseFilter::GetSingleton())
        pFilter->FilterSensitiveWords(name);
    appFillAnsiField(s.szName, sizeof(s.szName), name, CP_OEMCP);
    // Type and game are sent as a pair: if either is -1 (no selection), both fields stay as the
    // new record has them.
    if (page.nType >= 0 && page.nGame >= 0) {
        s.byChannelType = static_cast<uint8_t>(page.nType);
        s.dwSubType = static_cast<uint32_t>(page.nGame);
    }
    s.byNetLine = page.nNetRow >= 0 && page.nNetRow <= 2 ? static_cast<uint8_t>(page.nNetRow) : 0;
    s.dwMicTime = NumberOf(page.micTime);
    // The cast fits because CheckBasePage limits the text to 50000; an unchecked 70000 would be
    // cut to 4464.
    s.wMemberLimit = static_cast<uint16_t>(NumberOf(page.memberLimit));
    s.wTextInterval = page.bInterval && !page.interval.empty() ? static_cast<uint16_t>(NumberOf(page.interval)) : 0;
    s.byMembersOnly = page.bMembersOnly ? 1 : 0;
    s.byFindMode = page.bFindByID ? 1 : 0;
    // Three outcomes for a ticked box: an empty text leaves the password fields untouched, the
    // placeholder sets byPassword alone so that the old password is kept, and any other text is
    // sent with byPasswordChanged set.
    if (page.bPassword && !page.password.empty()) {
        s.byPassword = 1;
        if (page.password != kPasswordPlaceholder) {
            appFillAnsiField(s.szPassword, sizeof(s.szPassword), page.password, CP_OEMCP);
            s.byPasswordChanged = 1;
        }
    }
    // The page holds prohibitions and the record permissions, so the boxes are inverted: neither
    // ticked gives 3, only bNoVisitorText gives 2, both give 0.
    s.byTextPermission = static_cast<uint8_t>(Bit(!page.bNoVisitorText, 0) | Bit(!page.bNoPublicText, 1));
    s.byTicketSwitch = page.bNoTickets ? 1 : 0;
    s.byVoiceMode = page.bKaraoke ? 1 : 0;
    return cmd;
}

stRefusal CheckExtraPage(const stExtraPage& page, int nFirst, int nLast)
{
    // Each check runs when its number lies within nFirst to nLast: 2, 2 tests only the length, 1,
    // 3 tests all three. An empty box passes as 0 here, since these ranges start at 0.
    if (nFirst <= 1 && nLast >= 1 && !IsNumberTextInRange(page.faces, 0, 20, 2))
        return {IDC_EXTRASET_FACES, UpTo(L"表情个数限制应在0-%d之间，输入不合法！", 20)};
    if (nFirst <= 2 && nLast >= 2 && !IsNumberTextInRange(page.length, 0, 500, 3))
        return {IDC_EXTRASET_LENGTH, UpTo(L"非管理员用户消息长度限制应在0-%d之间，输入不合法！", 500)};
    if (nFirst <= 3 && nLast >= 3 && !IsNumberTextInRange(page.dice, 0, 255, 3))
        return {IDC_EXTRASET_DICE, UpTo(L"非管理员用户摇骰子时间应在0-%d之间，输入不合法！", 255)};
    return {};
}

TextChatLimitCmd BuildTextChatLimit(const stExtraPage& page, uint64_t qwChannelID, uint16_t wSubChannelID)
{
    TextChatLimitCmd cmd;
    cmd.qwChannelID = qwChannelID;
    cmd.dwSubChannelID = wSubChannelID;
    cmd.wFaceLimit = static_cast<uint16_t>(NumberOf(page.faces));
    // Visitors are bit 0, guests bit 1 and members bit 2, so visitors and members together give 5.
    cmd.byLengthFlag = static_cast<uint8_t>(Bit(page.abLengthTargets[0], 0) | Bit(page.abLengthTargets[1], 1) |
                                            Bit(page.abLengthTargets[2], 2));
    cmd.wLengthLimit = static_cast<uint16_t>(NumberOf(page.length));
    return cmd;
}

uint32_t BuildRuleFlags(const stExtraPage& page, uint32_t dwModelFlags)
{
    // The bits this page owns: 0 and 1 for the two grab boxes, 2 to 9 for the dice interval, 10 to
    // 12 for its targets. They are cleared first, so that an unticked box removes a flag the model
    // had.
    const uint32_t kPageBits = 0x3u | (0xFFu << 2) | (0x7u << 10);
    uint32_t dw = dwModelFlags & ~kPageBits;
    dw |= page.bNoGrabGuests ? 1u : 0u;
    dw |= page.bNoGrabVisitors ? 2u : 0u;
    // With bNoGrabGuests ticked and a dice interval of 60 this gives 1 | 240 = 241. The mask keeps
    // a number above 255 from spilling into the target bits.
    dw |= (NumberOf(page.dice) & 0xFFu) << 2;
    for (int i = 0; i < 3; ++i)
        dw |= page.abDiceTargets[i] ? 1u << (10 + i) : 0u;
    return dw;
}
} // namespace ChannelSettings
