/*
 * Turns the voice records of categories 16, 23, 26, 27, 28 and 29 into changes of the shared
 * channel model and into application events. In each category ParaseCommand wraps the bytes in a
 * reader, finds the table row for the record's para and lets that row's dispatcher call the
 * handler. A handler typically checks that the record concerns the current channel, reads the
 * counted part behind the head, updates the model and only then raises its event, so listeners
 * find the new state. Whether a game channel is held often decides which category hears it.
 */
#include "Voice/Parser/VoiceSecondaryParsers.h"

#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/Protocol/GameVoiceCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceGuildCmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "IMLib/Protocol/VoicePowerCmd.h"
#include "Voice/Parser/VoiceParserSteps.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceManager.h"

#include <string>

using namespace voice_parser;

namespace {
// Voice fonts a game may choose; any other value means none.
const uint8_t kVoiceFontFirst = 1;
const uint8_t kVoiceFontSecond = 2;

// Takes the category as an argument, for those that have no raising helper of their own in
// voice_parser.
void RaiseOn(unsigned nCategory, const CRecordReader& in, CAppSubId nSubId, LPARAM lParam = 0)
{
    RaiseRecordEvent(nCategory, nSubId, RecordStart(in), in.Size(), lParam);
}

// The comparison uses the full 32 bits, so 65541 does not match sub-channel 5. Without a model or
// an own member the answer is false, which callers treat like somebody else's sub-channel.
bool IsMySubChannel(uint32_t dwSubChannelID)
{
    const ChannelMember* pMe = MyMember();
    return pMe && pMe->wSubChannelID == dwSubChannelID;
}

// A counted text after a fixed head: the record must hold all of it; the
// model's field takes what fits.
bool ReadAnnouncement(CRecordReader& in, size_t nLen, std::string& text, const char* pszWhat)
{
    // Reject runs only when the read fails, and its result then becomes the answer.
    return in.ReadText(text, nLen, nLen) || in.Reject(pszWhat);
}

// The record games hear for a mode change that came as 23/18: the layout of
// 13/80.
stMicModeCmd MicModeRecordFor(const stSubChannelModeCmd& cmd)
{
    // Built from the new record alone, so the result code says changed even when the sub-channel
    // already had this mode.
    stMicModeCmd record;
    record.cmd = protocol::VOICE_CMD;
    record.para = protocol::VOICE_PARA_MIC_MODE;
    record.qwChannelID = cmd.qwChannelID;
    record.wSubChannelID = cmd.wSubChannelID;
    record.byMode = cmd.byMicMode;
    record.byResult = protocol::MIC_MODE_RESULT_CHANGED;
    return record;
}

// 23/14 and 28/14 are the channel creation of 13/17 under other categories.
void RaiseCreateMainChannel(const CRecordReader& in)
{
    // Both categories hear the creation whatever channel is held. The voice event also carries the
    // record size as LPARAM, while the game event carries 0 there.
    RaiseVoice(in, VOICEEVT_CREATE_MAIN_CHANNEL, static_cast<LPARAM>(in.Size()));
    RaiseGame(in, GAMEEVT_CHANNEL_STATE);
}
} // namespace

// ---- 23 ----

#define VOICE2_ROW(NAME, Handler) \
    { protocol::VOICE2_PARA_##NAME, &DispatchListed<protocol::VOICE2_CMD, protocol::VOICE2_PARA_##NAME, &CVoice2Parser::Handler> }
// The macro takes the para of the row and the para given to the dispatcher from one NAME, so the
// two cannot drift apart. A record without a row here is not dispatched.
const stRecordRow<CVoice2Parser> CVoice2Parser::s_rows[] = {
    VOICE2_ROW(CREATE_MAIN_CHANNEL, OnCreateMainChannel),
    VOICE2_ROW(SUB_CHANNEL_MODE, OnSubChannelMode),
    VOICE2_ROW(CHANNEL_COMMENT, OnChannelComment),
    VOICE2_ROW(SUB_CHANNEL_COMMENT, OnSubChannelComment),
};
#undef VOICE2_ROW

// Answers true for whatever arrives, even an unlisted para or a record under 2 bytes, unlike the
// other parsers below, which pass on failure. The length is tested before para is read.
bool CVoice2Parser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    if (const stRecordRow<CVoice2Parser>* pRow = nLen >= 2 ? FindRecordRow(s_rows, pCmd->para) : nullptr)
        pRow->pfnDispatch(*this, in);
    return true;
}

void CVoice2Parser::OnCreateMainChannel(const stNullUserCmd&, CRecordReader& in)
{
    RaiseCreateMainChannel(in);
}

// Voice listeners get the received record, whereas game listeners get a rebuilt mode record and,
// for the user's own sub-channel, a second event with just its id.
void CVoice2Parser::OnSubChannelMode(const stSubChannelModeCmd& cmd, CRecordReader& in)
{
    std::string text;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || !ReadAnnouncement(in, cmd.wAnnouncementLen, text, "announcement"))
        return;
    SubChannel* pRecord = pModel->FindSubChannel(cmd.wSubChannelID);
    if (!pRecord)
        return;
    // Must be taken before the next line overwrites the mode, or it would be false every time. A
    // change from mode 1 to 2 gives LPARAM 1; a repeat of mode 2 that only brings a new text gives
    // 0.
    const bool bChanged = pRecord->byMicMode != cmd.byMicMode;
    pRecord->byMicMode = cmd.byMicMode;
    pRecord->dwMicTime = cmd.dwMicTime;
    pRecord->byTicketSwitch = cmd.byTicketSwitch;
    SetFieldText(pRecord->szAnnouncement, text);
    const bool bMine = IsMySubChannel(cmd.wSubChannelID);
    // The queue details are taken only for the user's own sub-channel in queue mode; otherwise the
    // model keeps the earlier values.
    if (bMine && cmd.byMicMode == SubChannel::MIC_QUEUE) {
        pRecord->byGrabMicAllowed = cmd.byGrabMicAllowed;
        pRecord->byControlledMic = cmd.byControlledMic;
        pRecord->dwMicHolder = cmd.dwMicHolder;
    }
    if (!IsGame()) {
        RaiseVoice(in, VOICEEVT_SUB_CHANNEL_MODE, bChanged ? 1 : 0);
        return;
    }
    // This record is a local, so the pointer passed to the event is valid only until the handler
    // returns.
    const stMicModeCmd record = MicModeRecordFor(cmd);
    RaiseRecordEvent(APPCMD_GAME, GAMEEVT_MEMBER_POWER, &record, sizeof(record));
    if (bMine)
        RaiseGameWords(GAMEEVT_SUB_CHANNEL, cmd.wSubChannelID, 0);
}

// The hall text is stored wherever the user is, but the event is raised only while the user is in
// sub-channel 0.
void CVoice2Parser::OnChannelComment(const stChannelCommentCmd& cmd, CRecordReader& in)
{
    std::string text;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || !ReadAnnouncement(in, cmd.wLen, text, "text"))
        return;
    SetFieldText(pModel->m_hall.szAnnouncement, text);
    if (IsMySubChannel(0))
        RaiseVoice(in, VOICEEVT_CHANNEL_COMMENT);
}

void CVoice2Parser::OnSubChannelComment(const stSubChannelCommentCmd& cmd, CRecordReader& in)
{
    std::string text;
    CMainVoiceChannel* pModel = ReportedModel();
    if (!pModel || !ReadAnnouncement(in, cmd.wLen, text, "text"))
        return;
    // Storing and raising are decided separately: the text goes to the sub-channel if the model
    // has it, the event depends only on where the user is.
    if (SubChannel* pRecord = pModel->FindSubChannel(cmd.wSubChannelID))
        SetFieldText(pRecord->szAnnouncement, text);
    if (IsMySubChannel(cmd.wSubChannelID))
        RaiseVoice(in, VOICEEVT_SUB_CHANNEL_COMMENT);
}

// ---- 26 ----

#define VOICE_INFO_ROW(NAME, ...)                                                                                  \
    {                                                                                                              \
        protocol::VOICE_INFO_PARA_##NAME,                                                                          \
            &DispatchListed<protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_##NAME, &CVoiceInfoParser::__VA_ARGS__> \
    }
const stRecordRow<CVoiceInfoParser> CVoiceInfoParser::s_rows[] = {
    VOICE_INFO_ROW(ANNOUNCEMENT, OnExportAnnouncement),
    VOICE_INFO_ROW(GUILD_MANAGER, Forward<VOICEINFOEVT_GUILD_MANAGER, stGuildMgrGrantCmd>),
    VOICE_INFO_ROW(CHANNEL_POINTS, Forward<VOICEINFOEVT_CHANNEL_POINTS, stChannelPointsCmd>),
    VOICE_INFO_ROW(EXTRA_INFO_SET, OnExtraInfoSet),
    VOICE_INFO_ROW(EXTRA_INFO_LIST, OnExtraInfoList),
};
#undef VOICE_INFO_ROW

// True only when a row exists and its dispatcher answers true, so an unlisted para, a record under
// 2 bytes and a refused record all give false.
bool CVoiceInfoParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    const stRecordRow<CVoiceInfoParser>* pRow = nLen >= 2 ? FindRecordRow(s_rows, pCmd->para) : nullptr;
    return pRow && pRow->pfnDispatch(*this, in);
}

// The head is not looked at; Layout only fixes the type in the handler's signature, and listeners
// receive the whole record.
template <enVoiceInfoEvent nSubId, class Layout>
bool CVoiceInfoParser::Forward(const Layout&, CRecordReader& in)
{
    RaiseOn(APPCMD_VOICEINFO, in, nSubId);
    return true;
}

bool CVoiceInfoParser::OnExportAnnouncement(const stExportAnnouncementCmd& cmd, CRecordReader& in)
{
    std::string text;
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel || !ReadAnnouncement(in, cmd.wLen, text, "text"))
        return false;
    // A sub-channel gone meanwhile is raised without its record, so that
    // the export asks for the next one rather than wait for its time-out.
    SubChannel* pRecord = pModel->FindSubChannel(cmd.wSubChannelID);
    if (pRecord)
        SetFieldText(pRecord->szAnnouncement, text);
    // LPARAM points at the model's own sub-channel record, so listeners must not free it. When it
    // is null the event still goes out, yet the handler answers false.
    RaiseOn(APPCMD_VOICEINFO, in, VOICEINFOEVT_EXPORT_LINE, reinterpret_cast<LPARAM>(pRecord));
    return pRecord != nullptr;
}

bool CVoiceInfoParser::OnExtraInfoSet(const stExtraInfoSetCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    // The record carries a 32-bit id but the lookup takes 16 bits, hence the second comparison:
    // 65541 is cut to 5 and finds sub-channel 5, and 5 != 65541 then refuses it.
    SubChannel* pRecord = pModel->FindSubChannel(static_cast<uint16_t>(cmd.dwSubChannelID));
    if (!pRecord || pRecord->wID != cmd.dwSubChannelID)
        return false;
    // Kept before the overwrite because voice listeners get the old value: a successful change
    // from 3 to 7 raises LPARAM 3 and leaves 7 in the model. A failure is raised too, with 0 and
    // the model unchanged; as an old value may also be 0, only bySuccess tells them apart.
    const uint32_t dwOld = pRecord->dwExtraInfo;
    if (cmd.bySuccess)
        pRecord->dwExtraInfo = cmd.dwValue;
    if (!IsGame())
        RaiseOn(APPCMD_VOICEINFO, in, VOICEINFOEVT_EXTRA_INFO_SET, cmd.bySuccess ? dwOld : 0);
    else if (IsMySubChannel(cmd.dwSubChannelID))
        RaiseGameWords(GAMEEVT_SUB_CHANNEL, cmd.dwSubChannelID, 0);
    return true;
}

bool CVoiceInfoParser::OnExtraInfoList(const stExtraInfoListCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    // The whole list is checked against the record before the loop, so a short one changes nothing
    // and the reads inside need no check of their own.
    if (!in.Fits(cmd.wCount, sizeof(stExtraInfoEntry)))
        return in.Reject("entries");
    for (uint16_t i = 0; i < cmd.wCount; ++i) {
        stExtraInfoEntry entry;
        in.Read(entry);
        SubChannel* pRecord = pModel->FindSubChannel(entry.wSubChannelID);
        // A zero entry does not clear anything: a sub-channel holding 7 still holds 7 after an
        // entry of 0. Unknown sub-channels are skipped, and of two nonzero entries for one id the
        // later wins.
        if (pRecord && entry.dwValue)
            pRecord->dwExtraInfo = entry.dwValue;
    }
    // One event covers the whole list and carries no record, so listeners read the values from the
    // model. In a game channel only the user's own sub-channel is announced.
    if (!IsGame())
        RaiseParserEvent(APPCMD_VOICEINFO, VOICEINFOEVT_EXTRA_INFO_LIST, 0, 0);
    else if (const ChannelMember* pMe = MyMember())
        RaiseGameWords(GAMEEVT_SUB_CHANNEL, pMe->wSubChannelID, 0);
    return true;
}

// ---- 27 ----

#define VOICE_POWER_ROW(NAME, ...) \
    { protocol::VOICE_POWER_PARA_##NAME, &DispatchListed<protocol::VOICE_POWER_CMD, protocol::VOICE_POWER_PARA_##NAME, &CVoicePowerParser::__VA_ARGS__> }
const stRecordRow<CVoicePowerParser> CVoicePowerParser::s_rows[] = {
    VOICE_POWER_ROW(VIP_LIST, OnVipList),
};
#undef VOICE_POWER_ROW

bool CVoicePowerParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    const stRecordRow<CVoicePowerParser>* pRow = nLen >= 2 ? FindRecordRow(s_rows, pCmd->para) : nullptr;
    return pRow && pRow->pfnDispatch(*this, in);
}

// Nothing is stored in the model; the listeners get the list undecoded and must read it
// themselves.
bool CVoicePowerParser::OnVipList(const stNullUserCmd&, CRecordReader& in)
{
    RaiseOn(APPCMD_VOICEPOWER, in, VOICEPOWEREVT_VIP_LIST);
    return true;
}

// ---- 28 ----

#define VOICE_NORMAL_ROW(NAME, ...) \
    { protocol::VOICE_NORMAL_PARA_##NAME, &DispatchListed<protocol::VOICE_NORMAL_CMD, protocol::VOICE_NORMAL_PARA_##NAME, &CVoiceNormalParser::__VA_ARGS__> }
// Forward raises in this category's own events, ForwardToVoice in the main voice category. Choose
// by who listens, since the record is passed on whole in both.
const stRecordRow<CVoiceNormalParser> CVoiceNormalParser::s_rows[] = {
    VOICE_NORMAL_ROW(RESIDENT_GUILD, Forward<VOICENORMALEVT_RESIDENT_GUILD>),
    VOICE_NORMAL_ROW(RECENT_CHANGED, OnRecentChanged),
    VOICE_NORMAL_ROW(DICE_ROLL, OnDiceRoll),
    VOICE_NORMAL_ROW(DICE_LAUNCHED, Forward<VOICENORMALEVT_DICE_LAUNCHED>),
    VOICE_NORMAL_ROW(DICE_ACTIVITY, Forward<VOICENORMALEVT_DICE_ACTIVITY>),
    VOICE_NORMAL_ROW(DICE_ENABLED, Forward<VOICENORMALEVT_DICE_ENABLED>),
    VOICE_NORMAL_ROW(CREATE_MAIN_CHANNEL, OnCreateMainChannel),
    VOICE_NORMAL_ROW(SUB_TYPE, OnSubType),
    VOICE_NORMAL_ROW(CHANNEL_SETTINGS, ForwardToVoice<VOICEEVT_CHANNEL_SETTINGS>),
    VOICE_NORMAL_ROW(CHANNEL_INFO, ForwardToVoice<VOICEEVT_CHANNEL_INFO_FAIL>),
    VOICE_NORMAL_ROW(MIC_QUEUE_TIMED, OnTimedMicQueue),
};
#undef VOICE_NORMAL_ROW

bool CVoiceNormalParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    const stRecordRow<CVoiceNormalParser>* pRow = nLen >= 2 ? FindRecordRow(s_rows, pCmd->para) : nullptr;
    return pRow && pRow->pfnDispatch(*this, in);
}

template <enVoiceNormalEvent nSubId>
bool CVoiceNormalParser::Forward(const stNullUserCmd&, CRecordReader& in)
{
    RaiseOn(APPCMD_VOICENORMAL, in, nSubId);
    return true;
}

template <enVoiceEvent nSubId>
bool CVoiceNormalParser::ForwardToVoice(const stNullUserCmd&, CRecordReader& in)
{
    RaiseVoice(in, nSubId);
    return true;
}

bool CVoiceNormalParser::OnCreateMainChannel(const stNullUserCmd&, CRecordReader& in)
{
    RaiseCreateMainChannel(in);
    return true;
}

// A record that reports no change counts as handled. Otherwise the event is raised before the
// cache is trimmed, so a listener that reads the cache during the raise still finds the old
// entries.
bool CVoiceNormalParser::OnRecentChanged(const stRecentChangedCmd& cmd, CRecordReader& in)
{
    if (!cmd.byChanged)
        return true;
    RaiseOn(APPCMD_VOICENORMAL, in, VOICENORMALEVT_RECENT_CHANGED);
    CVoiceChannelInfoManager* pCache = CVoiceChannelInfoManager::GetSingleton();
    if (!pCache)
        return true;
    // With byClearAll set the channel id is not used and the whole recent category goes; otherwise
    // only that channel leaves it.
    if (cmd.byClearAll)
        pCache->ClearCategory(CVoiceChannelInfoManager::CATEGORY_RECENT);
    else
        pCache->RemoveFromCategory(cmd.qwChannelID, CVoiceChannelInfoManager::CATEGORY_RECENT);
    return true;
}

// Rolls in other sub-channels are dropped without an event but still answered as handled.
bool CVoiceNormalParser::OnDiceRoll(const stDiceRollHeadCmd& cmd, CRecordReader& in)
{
    if (IsMySubChannel(cmd.wSubChannelID))
        RaiseOn(APPCMD_VOICENORMAL, in, VOICENORMALEVT_DICE_ROLL);
    return true;
}

bool CVoiceNormalParser::OnSubType(const stSubTypeCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    // No event follows, so users of the sub-type have to read it from the model.
    pModel->m_dwSubType = cmd.dwSubType;
    return true;
}

bool CVoiceNormalParser::OnTimedMicQueue(const stTimedMicQueueCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    // Checked before the queue is cleared, so a refused record leaves the old queue and turn times
    // in place.
    if (!in.Fits(cmd.wCount, sizeof(uint32_t)))
        return in.Reject("ids");
    // Only the queue of the user's own sub-channel is kept up to date here; a record for another
    // one, or for one no longer in the model, answers false.
    SubChannel* pRecord = IsMySubChannel(cmd.wSubChannelID) ? pModel->FindSubChannel(cmd.wSubChannelID) : nullptr;
    if (!pRecord)
        return false;
    // The record replaces the queue instead of adding to it, and ids are pushed in the order they
    // arrive. A count of 0 leaves the queue empty, and the turn below is still restarted.
    pRecord->micQueue.clear();
    for (uint16_t i = 0; i < cmd.wCount; ++i) {
        uint32_t dwUserID = 0;
        in.Read(dwUserID);
        pRecord->PushMicQueue(dwUserID);
    }
    // The turn is timed from the handling of this record on the server clock, because the start is
    // taken here and not from the record. Both values are set before the event, so its listeners
    // can use them.
    pModel->m_dwMicTurnStart = ServerNow();
    pModel->m_dwMicTurnLength = cmd.dwTurnLength;
    // In a game channel the model is updated just the same, but no event is raised.
    if (!IsGame())
        RaiseOn(APPCMD_VOICENORMAL, in, VOICENORMALEVT_MIC_QUEUE_TIMED, reinterpret_cast<LPARAM>(pRecord));
    return true;
}

// ---- 29 ----

#define VOICE_GUILD_ROW(NAME, ...) \
    { protocol::VOICE_GUILD_PARA_##NAME, &DispatchListed<protocol::VOICE_GUILD_CMD, protocol::VOICE_GUILD_PARA_##NAME, &CVoiceGuildParser::__VA_ARGS__> }
const stRecordRow<CVoiceGuildParser> CVoiceGuildParser::s_rows[] = {
    VOICE_GUILD_ROW(ORDER, OnGuildOrder),
};
#undef VOICE_GUILD_ROW

bool CVoiceGuildParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    const stRecordRow<CVoiceGuildParser>* pRow = nLen >= 2 ? FindRecordRow(s_rows, pCmd->para) : nullptr;
    return pRow && pRow->pfnDispatch(*this, in);
}

// A refused list ends the handler before the event; any other result for the current channel
// reaches the listeners, saved or not.
bool CVoiceGuildParser::OnGuildOrder(const stGuildOrderCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    // The count and entries are read only for a saved order. Other results leave the model's order
    // as it was, and listeners learn the outcome from the record.
    if (cmd.byResult == protocol::GUILD_ORDER_SAVED) {
        stGuildOrderCount count;
        // The order of the two tests matters: count.wCount has a meaning only once the read has
        // succeeded.
        if (!in.Read(count) || !in.Fits(count.wCount, sizeof(stGuildOrderEntry)))
            return in.Reject("entries");
        for (uint16_t i = 0; i < count.wCount; ++i) {
            stGuildOrderEntry entry;
            in.Read(entry);
            // Entries for sub-channels the model does not have are passed over, and those not
            // listed keep their old order.
            if (SubChannel* pRecord = pModel->FindSubChannel(entry.wSubChannelID))
                pRecord->wOrder = entry.wOrder;
        }
    }
    RaiseOn(APPCMD_VOICEGUILD, in, VOICEGUILDEVT_ORDER);
    return true;
}

// ---- 16 ----

#define GAME_VOICE_ROW(NAME, ...) \
    { protocol::GAME_VOICE_PARA_##NAME, &DispatchListed<protocol::GAME_VOICE_CMD, protocol::GAME_VOICE_PARA_##NAME, &CGameVoiceParser::__VA_ARGS__> }
const stRecordRow<CGameVoiceParser> CGameVoiceParser::s_rows[] = {
    GAME_VOICE_ROW(NOTICE_8, Forward<GAMEEVT_IGNORED_1>),
    GAME_VOICE_ROW(VOICE_FONT, OnVoiceFont),
    GAME_VOICE_ROW(CHANNEL_STATE, Forward<GAMEEVT_GAME_CHANNEL_STATE>),
    GAME_VOICE_ROW(CHANNEL_CREATED, OnChannelCreated),
    GAME_VOICE_ROW(CHANNEL_JOINED, OnChannelJoined),
};
#undef GAME_VOICE_ROW

bool CGameVoiceParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    const stRecordRow<CGameVoiceParser>* pRow = nLen >= 2 ? FindRecordRow(s_rows, pCmd->para) : nullptr;
    return pRow && pRow->pfnDispatch(*this, in);
}

template <enGameEvent nSubId>
bool CGameVoiceParser::Forward(const stNullUserCmd&, CRecordReader& in)
{
    RaiseGame(in, nSubId);
    return true;
}

bool CGameVoiceParser::OnChannelCreated(const stNullUserCmd&, CRecordReader& in)
{
    // Game and voice listeners are both told, game first, without asking which kind of channel is
    // held.
    RaiseGame(in, GAMEEVT_GAME_CHANNEL_CREATED);
    RaiseVoice(in, VOICEEVT_GAME_CHANNEL_CREATED);
    return true;
}

bool CGameVoiceParser::OnVoiceFont(const stGameVoiceFontCmd& cmd, CRecordReader& in)
{
    // Without a voice manager the font cannot be set, so the game is not told either and the
    // record answers false.
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    if (!pVoice)
        return false;
    // 1 and 2 pass unchanged, while 3 becomes 0. Only the voice manager gets this mapped value;
    // the event below carries the record as received.
    const uint8_t byFont = cmd.byFont == kVoiceFontFirst || cmd.byFont == kVoiceFontSecond ? cmd.byFont : 0;
    pVoice->SetVoiceFont(byFont);
    RaiseGame(in, GAMEEVT_IGNORED_8);
    return true;
}

bool CGameVoiceParser::OnChannelJoined(const stGameChannelJoinedCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // Any other byEnter value, or a missing model, skips the switch, but the joined event at the
    // end is raised all the same.
    if (cmd.byEnter == protocol::GAME_CHANNEL_ENTER && pModel) {
        // Another channel open in the window is left first.
        const WPARAM wLeave = pModel->GetChannelID() == cmd.qwChannelID ? 0 : 1;
        // Raised before Reset, while the model still describes the old channel. With channel 10
        // held and 20 in the record wLeave is 1; with 20 already held it is 0.
        RaiseVoiceWords(VOICEEVT_LEAVE_CHANNEL, wLeave, 0);
        // Fetched again because listeners of the leave event may have changed or removed the
        // singleton, so the earlier pointer must not be used after the raise.
        pModel = CMainVoiceChannel::GetSingleton();
        if (pModel) {
            // Reset comes first so that the id and the two marks set after it are what remains in
            // the model.
            pModel->Reset();
            pModel->m_hall.qwChannelID = cmd.qwChannelID;
            pModel->m_dwGameChannel = 1;
            pModel->m_byInChannel = 1;
        }
    }
    // Comes last so that game listeners find the model already moved to the new channel.
    RaiseGame(in, GAMEEVT_GAME_CHANNEL_JOINED);
    return true;
}
