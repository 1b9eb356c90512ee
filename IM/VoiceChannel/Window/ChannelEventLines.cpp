/*
 * Turns changes in the voice channel into lines of text runs in the message area. A public method
 * checks who and what is concerned, looks up names in the channel model, builds the runs and
 * passes them to WriteLine, in manager lines by way of WriteManagerLine. No model data is kept
 * between calls: the model is fetched anew and may be null. Timing against model updates matters,
 * as the length-limit line compares against the old flags in the model and the grab-right line
 * against the new ones. Some methods also drive the host, for example to redraw the tree, and can
 * do so without writing a line.
 */
#include "IM/VoiceChannel/Window/ChannelEventLines.h"

#include "FreeUI/FreeUIInput.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/VoiceChannel/Panes/ChannelLeftPaneIds.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "Platform/Afx/Afx.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstdio>
#include <cstring>

namespace {
// The user's voice-channel options: the text and the sound of members
// entering and leaving my sub-channel.
const uint32_t kInOutTextFlag = 0x02;
const uint32_t kInOutSoundFlag = 0x04;

// Bits of a sub-channel's extra information.
const uint32_t kGuestsMayNotGrab = 1u << 0;
const uint32_t kVisitorsMayNotGrab = 1u << 1;
const int kDiceIntervalShift = 2;

// One member group and its bit in two different words: dwLengthBit is tested against the length
// flags, dwDiceBit against the extra information. Swapping them would test unrelated bits.
struct stGroup {
    const wchar_t* pszName;
    uint32_t dwLengthBit;  // of the length flags
    uint32_t dwDiceBit;    // of the extra information
};
const stGroup kGroups[] = {{L"游客", 1u << 0, 1u << 10}, {L"嘉宾", 1u << 1, 1u << 11}, {L"会员", 1u << 2, 1u << 12}};

// The format must hold exactly one %lld, because the number is always passed as long long; another
// specifier would be undefined behaviour. The unsigned 16- and 32-bit values callers pass widen
// without loss.
std::wstring Format(const wchar_t* pszFormat, long long n)
{
    wchar_t sz[256];
    swprintf(sz, 256, pszFormat, n);
    return sz;
}

std::wstring Bracketed(const std::wstring& text)
{
    return L"【" + text + L"】";
}

// "【name】" of a record, "【id】" when it has no name or is missing.
std::wstring RecordName(const SubChannel* pRecord, uint16_t wID)
{
    const std::wstring name = pRecord ? appFieldToWide(pRecord->szName, SubChannel::kNameBytes) : std::wstring();
    return Bracketed(name.empty() ? std::to_wstring(wID) : name);
}

using channel_context::ChannelModel;

// Without a logged-on character no option is set, so members come and go with neither text nor
// sound.
uint32_t OptionBits()
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe ? pMe->m_sysSet.voiceChannelSet.dwOptionBits : 0;
}

// The interval is the eight bits from 2 to 9, between the two grab bits and the groups' dice bits
// 10 to 12. For 0x428 the shift gives 0x10A and the mask 0x0A, so 10 seconds; the mask drops bit
// 10, which is the first group's flag.
uint32_t DiceInterval(uint32_t dwExtra)
{
    return (dwExtra >> kDiceIntervalShift) & 0xFF;
}
} // namespace

// nBytes is the size of the nickname field, not the length of the text. A null or empty nickname
// falls back to the id, so the brackets are not left empty.
std::wstring CChannelEventLines::DisplayName(const char* pszNick, size_t nBytes, uint32_t dwUserID)
{
    const std::wstring nick = pszNick ? appFieldToWide(pszNick, nBytes) : std::wstring();
    return Bracketed(nick.empty() ? std::to_wstring(dwUserID) : nick);
}

std::wstring CChannelEventLines::KeyName(uint8_t byVirtualKey)
{
    // GetKeyNameText expects the scan code in bits 16 to 23, as in the lParam of a key message. A
    // key without a scan code maps to 0 and gets an empty name, on which HotKeyText relies to
    // leave out the second key.
    LONG nScan = static_cast<LONG>(MapVirtualKeyW(byVirtualKey, 0)) << 16;
    if (nScan == 0)
        return std::wstring();
    // The navigation keys of the extended block name themselves only with
    // the extended bit; the print-screen group has none.
    if (byVirtualKey >= 33 && byVirtualKey <= 46 && (byVirtualKey < 41 || byVirtualKey > 44))
        nScan |= 1 << 24;
    // The buffer starts zeroed, so a failed lookup gives an empty name.
    wchar_t sz[255] = {};
    FreeUIInput().GetKeyNameText(nScan, sz, 255);
    return sz;
}

// A line is written whole, between BeginLine and EndLine, with the runs in the order given. The
// area is asked for on each call because the host returns null while there is none; the line is
// then dropped and not kept for later.
void CChannelEventLines::WriteLine(int nIcon, const std::vector<stRun>& runs)
{
    IChannelMessageArea* pArea = m_host.GetMessageArea();
    if (!pArea)
        return;
    pArea->BeginLine(nIcon);
    for (const stRun& run : runs)
        pArea->InsertRun(run.text, run.cr, run.dwLink);
    pArea->EndLine();
}

std::wstring CChannelEventLines::ManagerName(uint32_t dwManager) const
{
    // The manager may have left or the model may be gone; the name then falls back to the
    // bracketed id, so the line can still be written.
    const ChannelMember* pManager = ChannelModel() ? ChannelModel()->FindMember(dwManager) : nullptr;
    return pManager ? DisplayName(pManager->szNickName, ChannelMember::kNickBytes, dwManager) : DisplayName(nullptr, 0, dwManager);
}

// The lead, the bracketed name and the bare id. Only the id run carries a link, and dwLink holds
// the user id itself; 0 marks plain text.
std::vector<CChannelEventLines::stRun> CChannelEventLines::ManagerPart(uint32_t dwManager, const wchar_t* pszLead) const
{
    return {{pszLead, kGrey, 0}, {ManagerName(dwManager), kGrey, 0}, {std::to_wstring(dwManager), kBlue, dwManager}};
}

void CChannelEventLines::WriteManagerLine(uint32_t dwManager, const std::vector<stRun>& after)
{
    std::vector<stRun> runs = ManagerPart(dwManager);
    runs.insert(runs.end(), after.begin(), after.end());
    WriteLine(kNoticeIcon, runs);
}

void CChannelEventLines::AddSystemMessage(const std::wstring& text)
{
    WriteLine(kNoticeIcon, {{text, kGrey, 0}});
}

// With manager 0 this tells the limit in force, and no limit gives no line. The countdown is
// released at the end even when nothing was written, but not when a manager's change arrives
// without a model.
void CChannelEventLines::ShowTextSpeedTips(uint16_t wSeconds, uint32_t dwManager)
{
    if (dwManager == 0) {
        if (wSeconds > 0)
            AddSystemMessage(Format(L"当前频道限制文字聊天速度，每 %lld 秒可以说一句话。", wSeconds));
    } else {
        if (!ChannelModel())
            return;
        WriteManagerLine(dwManager, {{wSeconds > 0 ? Format(L"将当前频道的文字聊天速度设置为每%lld秒可以说一句话。", wSeconds)
                                                   : L"将当前频道的文字聊天设置为自由发言，无速度限制。",
                                      kGrey, 0}});
    }
    m_host.AllowNextText();
}

void CChannelEventLines::ShowTextChatLimitTips(uint8_t byPermission, uint32_t dwManager)
{
    // Bit 1 opens the chat to everybody and bit 0 to visitors, and the first outranks the second.
    // So 3 means all may write, 2 all but visitors, and 0 or 1 nobody.
    const bool bEverybody = (byPermission & 2) != 0, bVisitors = (byPermission & 1) != 0;
    if (dwManager == 0) {
        if (!bEverybody)
            AddSystemMessage(L"当前频道禁止所有人进行公开文字聊天。");
        else if (!bVisitors)
            AddSystemMessage(L"当前频道禁止游客进行公开文字聊天。");
        // Permission 3 from the server itself has no restriction to tell and writes nothing,
        // whereas a manager who sets 3 does get a line below.
        return;
    }
    if (!ChannelModel())
        return;
    const wchar_t* pszText = !bEverybody ? L"将当前频道设置为禁止所有人进行公开文字聊天。"
                             : bVisitors ? L"将当前频道设置为允许所有人进行公开文字聊天。"
                                         : L"将当前频道设置为禁止游客进行公开文字聊天。";
    WriteManagerLine(dwManager, {{pszText, kGrey, 0}});
}

namespace {
// In this and the next two helpers a value outside the tested ones takes the last text, so an
// unknown value still gives a complete sentence.
const wchar_t* MembersOnlyText(uint8_t byValue)
{
    return byValue == 1 ? L"只对会员开放。" : L"对所有人开放。";
}
const wchar_t* FindModeText(uint8_t byValue)
{
    return byValue == 1 ? L"只能通过ID查找。" : L"可任意查找。";
}
const wchar_t* NetLineText(uint8_t byValue)
{
    return byValue == 1 ? L"网通。" : byValue == 2 ? L"双线。" : L"电信。";
}
// Here 0 is a kind of its own, unlike in the helpers above, where 0 falls to the last text.
const wchar_t* ChannelTypeText(uint8_t byValue)
{
    return byValue == 0 ? L"网游。" : byValue == 1 ? L"娱乐。" : L"其他。";
}
} // namespace

// Writes nothing for manager 0 or without a model, so the setting methods built on it report a
// manager's change only, not the state found on entering.
void CChannelEventLines::WriteSettingLine(uint32_t dwManager, const wchar_t* pszLead, const std::wstring& value)
{
    if (dwManager && ChannelModel())
        WriteManagerLine(dwManager, {{pszLead, kGrey, 0}, {value, kGrey, 0}});
}

void CChannelEventLines::ShowMembersOnlyTips(uint8_t byValue, uint32_t dwManager)
{
    WriteSettingLine(dwManager, L"将全部子频道设置为", MembersOnlyText(byValue));
}

void CChannelEventLines::ShowFindModeTips(uint8_t byValue, uint32_t dwManager)
{
    WriteSettingLine(dwManager, L"将当前频道设置为", FindModeText(byValue));
}

void CChannelEventLines::ShowNetLineTips(uint8_t byValue, uint32_t dwManager)
{
    WriteSettingLine(dwManager, L"将当前频道网络设置为", NetLineText(byValue));
}

void CChannelEventLines::ShowChannelTypeTips(uint8_t byValue, uint32_t dwManager)
{
    WriteSettingLine(dwManager, L"将当前频道类型设置为", ChannelTypeText(byValue));
}

void CChannelEventLines::ShowMicTimeTips(uint32_t dwSeconds, uint32_t dwManager)
{
    WriteSettingLine(dwManager, L"将当前频道麦序时间设置为", Format(L"%lld秒。", dwSeconds));
}

void CChannelEventLines::ShowTicketSwitchTips(uint8_t byDisabled, uint32_t dwManager)
{
    if (!dwManager)
        return;
    // The flag arrives inverted: 1 disables tickets, so links are turned on for 0. This comes
    // before the model check, because the message area must follow the switch even when no line
    // can be written.
    m_host.SetTicketLinks(byDisabled == 0);
    if (ChannelModel())
        WriteManagerLine(dwManager, {{byDisabled ? L"禁用了当前频道的飞机票功能。" : L"开启了当前频道的飞机票功能。", kGrey, 0}});
}

void CChannelEventLines::ShowVoiceModeTips(uint8_t byMode, uint32_t dwManager)
{
    // The mode is told only while the hall's voice flag is set. With manager 0 the line simply
    // starts without the manager part.
    if (!ChannelModel() || !ChannelModel()->m_hall.byVoiceFlag)
        return;
    std::vector<stRun> runs = dwManager ? ManagerPart(dwManager) : std::vector<stRun>();
    runs.push_back({L"将当前频道设置为", kGrey, 0});
    runs.push_back({byMode ? L"卡拉OK模式。" : L"语音会话模式。", kGrey, 0});
    WriteLine(kNoticeIcon, runs);
}

// Mode 3 as found names the hall's turn time even in a sub-channel.
void CChannelEventLines::ShowChannelModeTips(uint8_t byMode, uint32_t dwManager)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return;
    // A mode that is neither of these two takes the free-microphone text.
    const bool bChair = byMode == SubChannel::MIC_MANAGERS, bQueue = byMode == SubChannel::MIC_QUEUE;
    CString text;
    if (dwManager == 0) {
        text.LoadString(bQueue ? IDS_CHANNEL_MODE_QUEUE_FOUND : (bChair ? IDS_CHANNEL_MODE_CHAIR_FOUND : IDS_CHANNEL_MODE_FREE_FOUND));
        std::wstring line = text.GetString();
        const size_t nAt = line.find(L"%d");
        // The placeholder is replaced by hand, two characters for "%d", so the resource text is
        // not used as a format string; a text without it stays as loaded.
        if (bQueue && nAt != std::wstring::npos)
            line.replace(nAt, 2, std::to_wstring(pModel->m_hall.dwMicTime));
        AddSystemMessage(line);
        return;
    }
    // Stricter than ManagerName: a manager who is not in the member list gets no line here, not
    // even one with his id.
    if (!pModel->FindMember(dwManager))
        return;
    text.LoadString(bQueue ? IDS_CHANNEL_MODE_QUEUE_SET : (bChair ? IDS_CHANNEL_MODE_CHAIR_SET : IDS_CHANNEL_MODE_FREE_SET));
    WriteManagerLine(dwManager, {{text.GetString(), kGrey, 0}});
}

// The low byte is the first key and the high byte the second. 0x4111 joins the names of virtual
// keys 0x11 and 0x41, Ctrl and A, with a plus sign; 0x0041 names A alone, since key 0 has no name.
std::wstring CChannelEventLines::HotKeyText(uint16_t wHotKey) const
{
    const std::wstring low = KeyName(static_cast<uint8_t>(wHotKey & 0xFF));
    const std::wstring high = KeyName(static_cast<uint8_t>(wHotKey >> 8));
    return L"可以使用" + low + (high.empty() ? std::wstring() : L"+" + high) + L"按键说话。";
}

// The nickname comes from the caller and not from the model, so the manager need not be in the
// member list. A hot key of 0 leaves out the last run.
void CChannelEventLines::PushToTalkLine(const wchar_t* pszLead, uint32_t dwManager, const char* pszManagerNick,
                                        const wchar_t* pszText, uint16_t wHotKey)
{
    if (!dwManager || !ChannelModel())
        return;
    std::vector<stRun> runs = {{pszLead, kGrey, 0},
                               {DisplayName(pszManagerNick, ChannelMember::kNickBytes, dwManager), kGrey, 0},
                               {std::to_wstring(dwManager), kBlue, dwManager},
                               {pszText, kGrey, 0}};
    if (wHotKey)
        runs.push_back({HotKeyText(wHotKey), kGrey, 0});
    WriteLine(kNoticeIcon, runs);
}

void CChannelEventLines::ShowBePushToTalkTips(uint32_t dwManager, const char* pszManagerNick, uint16_t wHotKey)
{
    PushToTalkLine(L"您已经被管理员", dwManager, pszManagerNick, L"设置为按键说话，", wHotKey);
}

void CChannelEventLines::ShowAllPushToTalkTips(uint32_t dwManager, const char* pszManagerNick, uint16_t wHotKey)
{
    PushToTalkLine(L"管理员", dwManager, pszManagerNick, L"设置所有人为按键说话，", wHotKey);
}

void CChannelEventLines::ShowReceptionChannelTips(uint32_t dwManager, uint16_t wSubChannelID, uint16_t wPrevious, uint8_t bySet)
{
    // An unknown sub-channel stops both the line and the redraw. With manager 0 there is no line,
    // but the tree is still marked, so the mark follows the server's own notices too.
    const SubChannel* pRecord = ChannelModel() ? ChannelModel()->FindSubChannel(wSubChannelID) : nullptr;
    if (!pRecord)
        return;
    if (dwManager)
        WriteManagerLine(dwManager, {{L"已将子频道", kGrey, 0},
                                     {RecordName(pRecord, wSubChannelID), kGrey, 0},
                                     {bySet ? L"设置为接待频道。" : L"取消接待频道。", kGrey, 0}});
    m_host.MarkReceptionChannel(wSubChannelID, wPrevious, bySet != 0);
}

bool CChannelEventLines::ConcernsMe(uint32_t dwManager, uint16_t wSubChannelID) const
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!dwManager || !pMe || !pModel->FindSubChannel(wSubChannelID))
        return false;
    return pMe->wSubChannelID == wSubChannelID || pMe->dwUserID == dwManager;
}

void CChannelEventLines::ShowFaceLimitTips(uint32_t dwManager, uint16_t wSubChannelID, uint16_t wLimit)
{
    if (!ConcernsMe(dwManager, wSubChannelID))
        return;
    std::wstring text;
    if (ChannelModel()->GetMyMember()->wSubChannelID == wSubChannelID)
        text = Format(L"将当前频道消息中表情个数上限设置为%lld。", wLimit);
    else
        text = L"将子频道" + RecordName(ChannelModel()->FindSubChannel(wSubChannelID), wSubChannelID) +
               Format(L"的消息中表情个数上限设置为%lld。", wLimit);
    WriteManagerLine(dwManager, {{text, kGrey, 0}});
}

void CChannelEventLines::ShowMsgLengthLimitTips(uint32_t dwManager, uint16_t wSubChannelID, uint16_t wLength, uint8_t byNewFlags)
{
    if (!ConcernsMe(dwManager, wSubChannelID))
        return;
    const SubChannel* pRecord = ChannelModel()->FindSubChannel(wSubChannelID);
    const bool bMine = ChannelModel()->GetMyMember()->wSubChannelID == wSubChannelID;
    const std::wstring place = bMine ? L"当前频道中" : L"子频道" + RecordName(pRecord, wSubChannelID) + L"中";
    // The XOR leaves only the groups whose flag changed, one line for each. With old flags 1 and
    // new flags 3 only the second group, 嘉宾, is told; with equal flags nothing is written, even if
    // the length differs. Had the model already taken the new flags, no line would ever appear.
    for (const stGroup& group : kGroups) {
        if (((pRecord->byLengthFlag ^ byNewFlags) & group.dwLengthBit) == 0)
            continue;
        const std::wstring text = (byNewFlags & group.dwLengthBit)
                                      ? L"将" + place + group.pszName + Format(L"的消息长度上限设置为%lld。", wLength)
                                      : L"取消了" + place + group.pszName + L"的消息长度限制。";
        WriteManagerLine(dwManager, {{text, kGrey, 0}});
    }
}

void CChannelEventLines::ShowGrabMicRightTips(uint32_t dwManager, uint16_t wSubChannelID, uint32_t dwPrevious)
{
    if (!ConcernsMe(dwManager, wSubChannelID))
        return;
    const SubChannel* pRecord = ChannelModel()->FindSubChannel(wSubChannelID);
    std::wstring place = L"将当前频道";
    // Seen from another room the place is named, and sub-channel 0 is worded as the hall.
    if (ChannelModel()->GetMyMember()->wSubChannelID != wSubChannelID)
        place = (wSubChannelID ? L"将子频道" : L"将大厅频道") + RecordName(pRecord, wSubChannelID);
    const uint32_t dwNew = pRecord->dwExtraInfo, dwChanged = dwNew ^ dwPrevious;
    const auto line = [&](const std::wstring& text) { WriteManagerLine(dwManager, {{place, kGrey, 0}, {text, kGrey, 0}}); };
    if (dwChanged & kVisitorsMayNotGrab)
        line((dwNew & kVisitorsMayNotGrab) ? L"设置为禁止游客抢麦。" : L"设置为允许游客抢麦。");
    if (dwChanged & kGuestsMayNotGrab)
        line((dwNew & kGuestsMayNotGrab) ? L"设置为禁止嘉宾抢麦。" : L"设置为允许嘉宾抢麦。");
    // The interval is shared by all groups, so a new one concerns each group whose bit is set,
    // even if that bit did not change. From 0x428 to 0x450 bit 10 stays set and the interval goes
    // from 10 to 20, so only the first group gets a line, with 20 seconds.
    const bool bIntervalChanged = DiceInterval(dwNew) != DiceInterval(dwPrevious);
    for (const stGroup& group : kGroups) {
        const bool bSet = (dwNew & group.dwDiceBit) != 0;
        const std::wstring interval =
            std::wstring(L"中") + group.pszName + Format(L"摇骰子时间间隔设置为：%lld秒。", DiceInterval(dwNew));
        // A changed bit is told first, as set with the interval or as lifted; the else keeps a
        // group from getting a second line when bit and interval change together. A group whose
        // bit was and stays clear is passed over.
        if (dwChanged & group.dwDiceBit)
            line(bSet ? interval : std::wstring(L"中") + group.pszName + L"摇骰子限制取消。");
        else if (bSet && bIntervalChanged)
            line(interval);
    }
}

// Text and sound are separate options, so the sound can play when no line is written. A null
// member gives neither.
void CChannelEventLines::MemberLine(const ChannelMember* pMember, uint32_t dwUserID, const wchar_t* pszVerb)
{
    if (!pMember)
        return;
    const uint32_t dwOptions = OptionBits();
    if (dwOptions & kInOutTextFlag) {
        CMainVoiceChannel* pModel = ChannelModel();
        WY_CHECK(pModel, "pVoiceChannel");
        const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
        if (pMe) {
            // The place is my own sub-channel, not one read from the member's record, so the line
            // does not depend on whether that record has been updated for the move.
            const SubChannel* pMine = pModel->FindSubChannel(pMe->wSubChannelID);
            const std::wstring name = pMine ? appFieldToWide(pMine->szName, SubChannel::kNameBytes) : std::wstring();
            std::wstring place = Bracketed(name);
            // Without a name the place is the bracketed id, or the hall's fixed text for id 0.
            if (name.empty())
                place = pMe->wSubChannelID ? Bracketed(std::to_wstring(pMe->wSubChannelID)) : L"频道大厅";
            WriteLine(kNoticeIcon, {{DisplayName(pMember->szNickName, ChannelMember::kNickBytes, dwUserID), kGrey, 0},
                                    {std::to_wstring(dwUserID), kBlue, dwUserID},
                                    {pszVerb, kGrey, 0},
                                    {place + L"。", kGrey, 0}});
        }
    }
    if (dwOptions & kInOutSoundFlag)
        m_host.PlayInOutSound();
}

void CChannelEventLines::MemberEnterMyChannel(const ChannelMember* pMember, uint32_t dwUserID)
{
    MemberLine(pMember, dwUserID, L"进入频道");
}

void CChannelEventLines::MemberLeaveMyChannel(const ChannelMember* pMember, uint32_t dwUserID)
{
    MemberLine(pMember, dwUserID, L"退出了频道");
}

void CChannelEventLines::BeDispatchTips(uint32_t dwManager, uint16_t wTarget)
{
    CMainVoiceChannel* pModel = ChannelModel();
    // An unknown manager ends the method here, so the dice query below is not sent either.
    if (!WY_CHECK(pModel, "pVoiceChannel") || !pModel->FindMember(dwManager))
        return;
    std::vector<stRun> runs = ManagerPart(dwManager, L"您被管理员");
    runs.push_back({L"调度到频道", kGrey, 0});
    runs.push_back({RecordName(pModel->FindSubChannel(wTarget), wTarget) + L"。", kGrey, 0});
    WriteLine(kNoticeIcon, runs);
    const ChannelMember* pMe = pModel->GetMyMember();
    if (!pMe)
        return;
    // The query uses the sub-channel my member record holds at this moment, not wTarget.
    stAskDiceActivityCmd query(pModel->GetChannelID());
    query.wSubChannelID = pMe->wSubChannelID;
    // The size is taken from the concrete type here, because the host receives only a reference to
    // the base record and could not tell the full length.
    m_host.SendRecord(query, sizeof(query));
    const SubChannel* pMine = pModel->FindSubChannel(pMe->wSubChannelID);
    // An open invitation is ended only when my sub-channel's record is known and has no dice
    // running.
    if (pMine && !pMine->diceRunning)
        m_host.EndDiceQuestion();
}

void CChannelEventLines::ChannelDispatchTips(uint32_t dwManager, uint16_t wCount)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    const ChannelMember* pMe = pModel->GetMyMember();
    // Only the manager who did the moving reads this line; the target named in it is his own
    // sub-channel.
    if (!pModel->FindMember(dwManager) || !pMe || pMe->dwUserID != dwManager)
        return;
    WriteManagerLine(dwManager, {{L"将", kGrey, 0},
                                 {Bracketed(std::to_wstring(wCount)), kGrey, 0},
                                 {L"人调度到频道", kGrey, 0},
                                 {RecordName(pModel->FindSubChannel(pMe->wSubChannelID), pMe->wSubChannelID) + L"。", kGrey, 0}});
}

// The name and brackets are blue like the id but carry link 0, so only the number can be clicked.
// The nickname is passed in, and no model is needed.
void CChannelEventLines::ShowRollDiceActivityTips(uint32_t dwManager, const std::wstring& managerNick)
{
    WriteLine(kDiceIcon, {{L"频道管理员 " + managerNick + L"(", kBlue, 0},
                          {std::to_wstring(dwManager), kBlue, dwManager},
                          {L")发起了Vorna摇骰子活动，快来参加吧！", kBlue, 0}});
}

void CChannelEventLines::OnMemberLinkWhisper(uint32_t dwUserID)
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // A link to nobody or to myself is ignored without a notice.
    if (dwUserID == 0 || (pMe && pMe->m_id == dwUserID))
        return;
    // The black list is asked before the member list, so a blocked user gives the black-list
    // notice even after leaving the channel.
    if (m_host.IsBlackListed(dwUserID)) {
        m_host.ShowNotice(L"对方在您的黑名单中，不能发起聊天。");
        return;
    }
    // The link stays in the message area after its member has gone, so presence is checked at the
    // click and not when the line is written.
    if (ChannelModel() && ChannelModel()->FindMember(dwUserID)) {
        m_host.StartWhisper(dwUserID);
        return;
    }
    m_host.ShowNotice(L"对方已经离开了频道，不能进行频道私聊。");
}

// No model check is needed here: without a model or a matching member, ManagerName shows the
// creator's id instead of a nickname.
void CChannelEventLines::ShowSubChannelCreatedTips(uint32_t dwCreator, const std::wstring& name)
{
    WriteManagerLine(dwCreator, {{L"新建子频道【" + name + L"】。", kGrey, 0}});
}

void CChannelEventLines::ShowCommentUpdatedTips(uint32_t dwManager)
{
    WriteManagerLine(dwManager, {{L"更新了当前频道的公告。", kGrey, 0}});
}
