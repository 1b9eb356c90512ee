/*
 * Turns the application's game events into callback records and hands them to the parser's
 * delivery function. Parse looks the sub-id up in a table of rows, wraps the event in a CGameEvent
 * and runs the row's handler; chat text takes its own path because it passes a per-second throttle
 * first. Plain rows read a fixed layout and rebuild it as one callback record, while others
 * consult or reset the current channel model, or send several records in a fixed order. A handler
 * has to read the layout before it asks for the entries or bytes that follow, since both come from
 * the same reader.
 */
#include "IM/IMService/AppCommandParser_Game.h"

#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/IMService/FixedRecord.h"
#include "IM/Shell/IMApp.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Game.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/GameCallBackCmd.h"
#include "IMLib/Protocol/GameEventCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceManager.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {
// A text field copied into a callback's field: cut to the shorter field less
// its zero, and at the text's own zero.
template <size_t N, size_t M>
void CopyText(char (&szTo)[N], const char (&szFrom)[M])
{
    // No zero is written after the text, so the target has to be zeroed beforehand; the callers
    // brace-initialise their records for this. With fields of 32 and 64 bytes at most 31 bytes are
    // copied, whichever of the two is the longer.
    memcpy(szTo, szFrom, strnlen(szFrom, std::min(N, M) - 1));
}

// A callback record with its name or text copied in from the event's.
template <class TOut, size_t M>
TOut WithName(TOut out, const char (&szName)[M])
{
    // The record is taken by value, so a caller can build it as a temporary, have the name filled
    // in and send it in one expression.
    CopyText(out.szName, szName);
    return out;
}
template <class TOut, size_t M>
TOut WithText(TOut out, const char (&szText)[M])
{
    CopyText(out.szText, szText);
    return out;
}

// One event of a Parse call as a row reads it: its record read through the
// bounded reader, and the way its callback records go out.
class CGameEvent {
public:
    CGameEvent(unsigned nSubId, WPARAM wParam, LPARAM lParam, const CAppCommandParser_Game::Delivery& deliver)
        : m_nSubId(nSubId), m_wParam(wParam), m_lParam(lParam), m_deliver(deliver)
    {
    }

    unsigned SubId() const { return m_nSubId; }
    WPARAM Value() const { return m_wParam; }
    LPARAM Extra() const { return m_lParam; }

    // The record in its layout; false (logged) when it is shorter, false
    // without a word when there is none. Only the rows that take a record
    // read WPARAM as one.
    template <class T>
    bool Read(T& out)
    {
        // Each call starts a new reader at the head of the record. On success the reader stands
        // just past the layout, which is where ReadEntries, Rest and RestSize continue.
        m_in = AppEventRecordReader(m_wParam);
        if (m_in.Read(out))
            return true;
        // A size of 0 means the event brought no record, which is no error and is not logged.
        if (m_in.Size())
            Release_WriteLogF("Game event %u: a record of %u bytes is too short\n", m_nSubId, static_cast<unsigned>(m_in.Size()));
        return false;
    }
    // The entries after the layout: nCount at most, as many as the record holds.
    template <class TEntry>
    std::vector<TEntry> ReadEntries(size_t nCount)
    {
        // The count in the record is not relied on: a count of 10 entries of 8 bytes with 20 bytes
        // left gives 2 entries. Dividing the remaining bytes, rather than multiplying the count,
        // also keeps a huge count from overflowing.
        std::vector<TEntry> entries(std::min(nCount, m_in.Remaining() / sizeof(TEntry)));
        m_in.ReadBytes(entries.data(), entries.size() * sizeof(TEntry));
        return entries;
    }
    // The bytes left after the layout.
    const uint8_t* Rest() const { return m_in.Current(); }
    size_t RestSize() const { return m_in.Remaining(); }

    template <class T>
    void Send(const T& record) const
    {
        // The record goes out as its raw bytes with the size of its static type, so T has to be
        // the full callback type and not a base of it.
        static_assert(std::is_base_of<stVornaCallBackCmd, T>::value, "games receive callback records");
        Deliver(&record, sizeof(T));
    }
    // A record with entries: the head, then the entries as they are.
    template <class T, class TEntry>
    void Send(const T& head, const std::vector<TEntry>& entries) const
    {
        static_assert(std::is_base_of<stVornaCallBackCmd, T>::value, "games receive callback records");
        // The joined bytes live in this local buffer only until Deliver returns.
        const std::vector<uint8_t> bytes = JoinRecord(head, entries);
        Deliver(bytes.data(), bytes.size());
    }
    // Handlers pass pointers to locals and temporaries, so the receiver has to use or copy the
    // bytes before it returns. With an empty delivery function the record is dropped.
    void Deliver(const void* pRecord, size_t nLen) const
    {
        if (m_deliver)
            m_deliver(pRecord, nLen);
    }

private:
    unsigned m_nSubId;
    WPARAM m_wParam;
    LPARAM m_lParam;
    // Held by reference: the parser's delivery function has to outlive the event, which it does
    // because Parse and OnChatText keep the event on their own stack.
    const CAppCommandParser_Game::Delivery& m_deliver;
    CRecordReader m_in{nullptr, 0};
};

using channel_context::ChannelModel;

// False also when there is no channel model. OnMicSetting and OnMicQueueList build on this and use
// the model afterwards without another null test.
bool IsCurrentChannel(uint64_t qwChannelID)
{
    CMainVoiceChannel* pModel = ChannelModel();
    return pModel && qwChannelID == pModel->GetChannelID();
}

using im_context::MyID;

// A row that reads its layout and makes one callback record of it.
template <class TIn, class TOut>
void TranslateWith(CGameEvent& ev, TOut (*pfnMake)(const TIn&))
{
    // Left uninitialised on purpose of speed or not, it is looked at only after Read has
    // succeeded.
    TIn in;
    if (ev.Read(in))
        ev.Send(pfnMake(in));
}
// Taking the maker function as a template argument gives each instantiation the plain signature
// that the row table stores, while TranslateWith deduces the input and output types from the
// function's own type.
template <auto pfnMake>
void Translate(CGameEvent& ev)
{
    TranslateWith(ev, pfnMake);
}

// A row whose reply carries the callback's fields in their order.
template <uint32_t dwType, class TIn, class TOut>
void Pass(CGameEvent& ev)
{
    TIn in;
    // The command is initialised from dwType and the whole event layout is copied behind it, so
    // this suits only callbacks whose remaining part is built from TIn as it stands.
    if (ev.Read(in))
        ev.Send(TOut{{dwType}, in});
}

// A row whose layout is followed by entries that games receive as they are.
template <class TEntry, class TIn, class TOut, class TCount, class TFields>
void TranslateListWith(CGameEvent& ev, TOut (*pfnMake)(const TIn&, size_t nCount), TCount TFields::*pCount)
{
    TIn in;
    if (!ev.Read(in))
        return;
    // The maker gets the number of entries really read, not the number the record claims, so the
    // count in the callback matches the entries behind it. TFields is deduced separately from TIn
    // so that the count field may be declared in a base of the layout.
    const std::vector<TEntry> entries = ev.ReadEntries<TEntry>(in.*pCount);
    ev.Send(pfnMake(in, entries.size()), entries);
}
template <auto pfnMake, class TEntry, auto pCount>
void TranslateList(CGameEvent& ev)
{
    TranslateListWith<TEntry>(ev, pfnMake, pCount);
}

// The settings of a sub-channel of the model (sub-ids 107 and 150).
void SendSubChannel(const CGameEvent& ev, uint16_t wSubID)
{
    // Without a model, or when the model has no such sub-channel, nothing is sent.
    CMainVoiceChannel* pModel = ChannelModel();
    const SubChannel* pSub = pModel ? pModel->FindSubChannel(wSubID) : nullptr;
    if (!pSub)
        return;
    // Only the two low bits go out here, so a permission byte of 6 is sent as 2. The tree of
    // OnSubChannelTree sends the whole byte.
    const uint8_t byBits = static_cast<uint8_t>(pSub->byTextPermission & 3);
    ev.Send(stVornaSubChannelCallBack{{VCB_SUB_CHANNEL}, pModel->GetChannelID(), wSubID, pSub->byPassword, byBits, pSub->byGrabMicAllowed,
                                      pSub->wMemberLimit, pSub->wTextInterval, pSub->wFaceLimit, pSub->byTicketSwitch});
}

stVornaStateCallBack GameChannelState(const stGameChannelStateEvent& in)
{
    // States 2 and 3 go through unchanged and every other value is reported as 1, so 0 and 4 both
    // become 1.
    return {{VCB_GAME_CHANNEL_STATE}, in.byState == 2 || in.byState == 3 ? in.byState : uint8_t(1)};
}

// The state in a created-channel event at which games also get a channel state record; both
// handlers of that layout test for it.
const uint8_t kStateWithChannel = 4;

// 39 for a created or changed channel; its kind is 0.
stVornaChannelStateCallBack ChannelState(const stGameChannelCreatedEvent& in)
{
    return WithName(stVornaChannelStateCallBack{{VCB_CHANNEL_STATE}, in.qwChannelID, 0, {}, in.byFirst, in.bySecond}, in.szName);
}

// One event can make two callbacks: the creation record goes out for any state, and the channel
// state record follows it only for state 4.
void OnGameChannelCreated(CGameEvent& ev)
{
    stGameChannelCreatedEvent in;
    if (!ev.Read(in))
        return;
    ev.Send(WithName(stVornaGameChannelCreatedCallBack{{VCB_GAME_CHANNEL_CREATED}, in.qwChannelID, in.dwValue, {},
                                                       {in.byFlags[0], in.byFlags[1], in.byFirst, in.bySecond, in.byState}},
                     in.szName));
    if (in.byState == kStateWithChannel)
        ev.Send(ChannelState(in));
}

// Reads the same layout as OnGameChannelCreated but sends only the channel state, and nothing at
// all for states other than 4.
void OnChannelState(CGameEvent& ev)
{
    stGameChannelCreatedEvent in;
    if (ev.Read(in) && in.byState == kStateWithChannel)
        ev.Send(ChannelState(in));
}

stVornaGameChannelJoinedCallBack GameChannelJoined(const stGameChannelJoinedEvent& in)
{
    return WithText(stVornaGameChannelJoinedCallBack{{VCB_GAME_CHANNEL_JOINED}, in.qwChannelID, {}, in.byResult}, in.szText);
}

void OnChannelLeft(CGameEvent& ev)
{
    // The event's own parameters are not read; the channel id comes from the model, so nothing is
    // sent once the model is gone.
    if (CMainVoiceChannel* pModel = ChannelModel())
        ev.Send(stVornaChannelCallBack{{VCB_CURRENT_CHANNEL}, {pModel->GetChannelID()}});
}

stVornaChannelListCallBack ChannelList(const stGameChannelListEvent& in, size_t nCount)
{
    stVornaChannelListCallBack out{{VCB_CHANNEL_LIST}, in};
    // The event's fields are copied with the count they claim, which is then replaced by the
    // number of entries that were in the record.
    out.dwCount = static_cast<uint32_t>(nCount);
    return out;
}

// Each of the three lists gives the callback its kind.
template <uint8_t byKind>
void OnChannelInfo(CGameEvent& ev)
{
    stGameChannelInfoEvent in;
    if (!ev.Read(in))
        return;
    ev.Send(WithName(stVornaChannelInfoCallBack{{VCB_CHANNEL_INFO}, byKind, in.qwChannelID, {}, in.dwValue}, in.szName));
}

stVornaMemberJoinedCallBack MemberJoined(const stGameMemberJoinedEvent& in)
{
    return WithName(stVornaMemberJoinedCallBack{{VCB_MEMBER_JOINED}, in.qwChannelID, in.dwUserID, {}, in.byPower, in.byFlag}, in.szName);
}

stVornaMemberTextCallBack MemberChanged(const stGameMemberChangedEvent& in)
{
    return WithName(stVornaMemberTextCallBack{{VCB_MEMBER_CHANGED}, in.qwChannelID, in.dwUserID}, in.szName);
}

stVornaMemberMovedCallBack MemberMoved(const stGameMemberMovedEvent& in)
{
    return {{VCB_MEMBER_MOVED}, in.qwChannelID, in.wSubChannelID, in.dwUserID, in.byValue};
}

stVornaMicSettingCallBack MicSetting(const stGameMicSettingEvent& in, uint16_t wSubChannelID, uint16_t wSetting)
{
    return {{VCB_MIC_SETTING}, in.qwChannelID, wSubChannelID, wSetting, in.dwValue, in.dwUserID};
}

// 64 names the sub-channel, 65 takes the member's own, which must not be the
// main channel; both send the setting of the member's sub-channel.
void OnMicSetting(CGameEvent& ev)
{
    stGameMicSettingEvent in;
    if (!ev.Read(in) || !IsCurrentChannel(in.qwChannelID))
        return;
    // Not null here, because IsCurrentChannel has just compared the id with the one of this model.
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMember = pModel->FindMember(in.dwUserID);
    const bool bOfSub = ev.SubId() == GAMEEVT_MIC_SETTING_OF_SUB;
    // Sub-channel id 0 is the main channel, which only the variant that takes the member's own
    // sub-channel refuses.
    if (!pMember || (bOfSub && pMember->wSubChannelID == 0))
        return;
    // The setting is looked up by the member's sub-channel in both variants, and only the id sent
    // differs. For a member in sub-channel 5 with a limit of 20 and an event naming 7, the plain
    // variant sends 7 with 20 and the other sends 5 with 20.
    if (const SubChannel* pSub = pModel->FindSubChannel(pMember->wSubChannelID))
        ev.Send(MicSetting(in, bOfSub ? pMember->wSubChannelID : in.wSubChannelID, pSub->wMemberLimit));
}

// Sends the same callback as OnMicSetting with the setting 0. It looks nothing up in the model, so
// the event need not concern the current channel.
stVornaMicSettingCallBack MicSettingReset(const stGameMicSettingEvent& in)
{
    return MicSetting(in, in.wSubChannelID, 0);
}

stVornaMemberValuesCallBack MemberValues(const stGameMemberValuesEvent& in)
{
    return {{VCB_MEMBER_VALUES}, in.qwChannelID, in.dwFirst, in.dwSecond, in.wValue, 0, in.byFlag};
}

stVornaMemberDetailsCallBack MemberDetails(const stGameMemberDetailsEvent& in, size_t nCount)
{
    stVornaMemberDetailsCallBack out{{VCB_MEMBER_DETAILS}, in};
    out.wCount = static_cast<uint16_t>(nCount);
    return out;
}

stVornaOwnDataCallBack OwnData(const stGameOwnDataEvent& in)
{
    return WithName(stVornaOwnDataCallBack{{VCB_OWN_DATA}, in.dwUserID}, in.szName);
}

void OnOffline(CGameEvent& ev)
{
    // Games are told before the model is touched, so the model still holds its channel while the
    // callback is being delivered.
    ev.Send(stVornaCallBackCmd{VCB_OFFLINE});
    CMainVoiceChannel* pModel = ChannelModel();
    // Only a game channel is taken down; a model of another kind of channel stays as it is. The
    // hall's id is already 0 when Reset runs.
    if (pModel && pModel->IsGameChannel()) {
        pModel->m_hall.qwChannelID = 0;
        pModel->Reset();
    }
}

stVornaSubMemberPairCallBack SubMemberLeft(const stGameSubMemberLeftEvent& in)
{
    return {{VCB_SUB_MEMBER_PAIR_LEFT}, {in.qwChannelID, in.wSubChannelID, in.dwFirst, in.dwSecond, in.byFlag}};
}

stVornaSubMemberPairFlagsCallBack SubMemberFlags(const stGameSubMemberFlagsEvent& in)
{
    return {{VCB_SUB_MEMBER_PAIR_FLAGS}, in.qwChannelID, in.wSubChannelID, in.dwFirst, in.dwSecond, in.byFlag, in.bySecondFlag};
}

// Kinds 1 and 6 leave the channel, kind 7 closes it; others tell nothing.
void OnChannelExit(CGameEvent& ev)
{
    stGameChannelByteEvent in;
    if (!ev.Read(in))
        return;
    // The byte behind the channel id is 0 here, while OnChannelLeaveResult sends the same command
    // with 1, so a receiver can tell the two origins apart.
    if (in.byValue == 1 || in.byValue == 6)
        ev.Send(stVornaChannelByteCallBack{{VCB_CHANNEL_EXIT}, {in.qwChannelID, 0}});
    else if (in.byValue == 7)
        ev.Send(stVornaChannelCallBack{{VCB_CHANNEL_CLOSED}, {in.qwChannelID}});
}

void OnChannelJoinResult(CGameEvent& ev)
{
    stGameChannelJoinResultEvent in;
    if (!ev.Read(in))
        return;
    ev.Send(WithName(stVornaChannelStateCallBack{{VCB_CHANNEL_JOIN_RESULT}, in.qwChannelID, in.dwValue, {}, in.byFirst, in.bySecond, in.byKind},
                     in.szName));
    // Follows the join result as a second record. Its last field is set to 1 here, whereas
    // ChannelFlags and OnChannelEntered leave that field at its default.
    ev.Send(stVornaChannelFlagsCallBack{{VCB_CHANNEL_FLAGS}, in.qwChannelID, in.byFlags[0], in.byFlags[1], 1});
}

// Result 1 also tells the channel state of kind 1, result 2 an exit.
void OnChannelLeaveResult(CGameEvent& ev)
{
    stGameChannelByteEvent in;
    if (!ev.Read(in))
        return;
    // The result itself is passed on whatever its value, and the further record comes after it. A
    // result of 3, for example, sends this record alone.
    ev.Send(stVornaChannelByteCallBack{{VCB_CHANNEL_LEAVE_RESULT}, in});
    if (in.byValue == 1)
        ev.Send(stVornaChannelStateCallBack{{VCB_CHANNEL_STATE}, in.qwChannelID, 0, {}, 0, 0, 1});
    else if (in.byValue == 2)
        ev.Send(stVornaChannelByteCallBack{{VCB_CHANNEL_EXIT}, {in.qwChannelID, 1}});
}

stVornaChannelStateCallBack ChannelRecord(const stGameChannelRecordEvent& in)
{
    // The last field is the kind: ChannelState leaves it 0, OnChannelLeaveResult sends 1 and this
    // one sends 2, all under the same command.
    return WithName(stVornaChannelStateCallBack{{VCB_CHANNEL_STATE}, in.qwChannelID, 0, {}, 0, 0, 2}, in.szName);
}

stVornaMemberTextPairCallBack MemberText(const stGameMemberTextEvent& in)
{
    return WithText(stVornaMemberTextPairCallBack{{VCB_MEMBER_TEXT}, in.qwChannelID, in.dwFirst, in.dwSecond}, in.szText);
}

// The directory's names reach games with their last byte 0 and otherwise as
// they came.
void OnDirectory(CGameEvent& ev)
{
    stGameDirectoryEvent in;
    if (!ev.Read(in))
        return;
    // The entries are changed before they go out, which is why this row does not use
    // TranslateList.
    std::vector<stVornaDirectoryEntry> entries = ev.ReadEntries<stVornaDirectoryEntry>(in.wCount);
    // The entries are raw bytes from the record, so a name that fills its field has no zero of its
    // own. Setting the last byte ends it, at the cost of that name's last byte.
    for (stVornaDirectoryEntry& entry : entries)
        entry.szName[sizeof(entry.szName) - 1] = 0;
    ev.Send(stVornaDirectoryCallBack{{VCB_DIRECTORY}, static_cast<uint16_t>(entries.size())}, entries);
}

stVornaDirectoryPairsCallBack DirectoryPairs(const stGameDirectoryPairsEvent& in, size_t nCount)
{
    return {{VCB_DIRECTORY_PAIRS}, in.dwDirectoryID, static_cast<uint32_t>(nCount)};
}

stVornaDirectoryChannelCallBack DirectoryChannel(const stGameDirectoryChannelEvent& in)
{
    return WithName(stVornaDirectoryChannelCallBack{{VCB_DIRECTORY_CHANNEL}, in.dwDirectoryID, in.qwChannelID, {}, in.info.dwValue}, in.info.szName);
}

void OnMember(CGameEvent& ev)
{
    CMainVoiceChannel* pModel = ChannelModel();
    // WPARAM is the user id itself here and not a record, so Read must not be called in this
    // handler. Everything sent comes from the model, and an unknown member sends nothing.
    const ChannelMember* pMember = pModel ? pModel->FindMember(static_cast<uint32_t>(ev.Value())) : nullptr;
    if (!pMember)
        return;
    ev.Send(WithName(stVornaMemberCallBack{{VCB_MEMBER}, pModel->GetChannelID(), pMember->wSubChannelID, pMember->dwUserID, {},
                                           pMember->byPower, pMember->byStaffKind},
                     pMember->szNickName));
}

stVornaChannelFlagsCallBack ChannelFlags(const stGameChannelFlagsEvent& in)
{
    return {{VCB_CHANNEL_FLAGS}, in.qwChannelID, in.byFirst, in.bySecond};
}

void OnStereoMix(CGameEvent& ev)
{
    stGameSubChannelByteEvent in;
    // The voice manager is only tested for existence; without it the event is dropped before its
    // record is read.
    if (!CVoiceManager::GetSingleton() || !ev.Read(in))
        return;
    // The switch arrives in LPARAM, outside the record, and only its low byte is kept.
    const uint8_t byOn = static_cast<uint8_t>(ev.Extra());
    ev.Send(stVornaStereoMixCallBack{{VCB_STEREO_MIX}, in.qwChannelID, in.wSubChannelID, byOn, in.byValue == protocol::kStereoMixing});
}

// Only for my own sub-channel of the current channel.
void OnMicQueueList(CGameEvent& ev)
{
    stGameMicQueueEvent in;
    if (!ev.Read(in) || !IsCurrentChannel(in.qwChannelID))
        return;
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel->GetMyMember();
    const SubChannel* pSub = pModel->FindSubChannel(in.wSubChannelID);
    // The list is sent only while the user sits in the very sub-channel it belongs to, and only if
    // the model knows that sub-channel.
    if (!pMe || pMe->wSubChannelID != in.wSubChannelID || !pSub)
        return;
    // Read after the layout and limited to what the record holds; the callback's count is taken
    // from this vector and not from the event.
    const std::vector<uint32_t> ids = ev.ReadEntries<uint32_t>(in.wCount);
    // The mode and the time of the queue are not in the event, so they are taken from the model's
    // sub-channel.
    ev.Send(stVornaMicQueueListCallBack{{VCB_MIC_QUEUE_LIST}, in.qwChannelID, in.wSubChannelID, pSub->byMicMode, pSub->dwMicTime,
                                        static_cast<uint16_t>(ids.size())},
            ids);
}

void OnMicQueue(CGameEvent& ev)
{
    // This event carries plain numbers instead of a record: the low 16 bits of LPARAM are the
    // sub-channel id, and WPARAM is the value sent behind it.
    if (CMainVoiceChannel* pModel = ChannelModel())
        ev.Send(stVornaMicQueueCallBack{{VCB_MIC_QUEUE}, pModel->GetChannelID(), static_cast<uint16_t>(ev.Extra()),
                                        static_cast<uint32_t>(ev.Value())});
}

stVornaMicQueueUserCallBack MicQueueJoined(const stGameMicQueueJoinedEvent& in)
{
    // Shares its command with MicQueueUserJoined, whose event also has a value; this layout has
    // none, so 0 stands in that field.
    return {{VCB_MIC_QUEUE_JOINED}, {in.qwChannelID, in.wSubChannelID, 0, in.dwUserID}};
}

stVornaMicQueueUserCallBack MicQueueUserJoined(const stGameMicQueueUserEvent& in)
{
    return {{VCB_MIC_QUEUE_JOINED}, {in.qwChannelID, in.wSubChannelID, in.dwValue, in.dwUserID}};
}

stVornaMicQueueUserCallBack MicQueueLeft(const stGameMicQueueUserEvent& in)
{
    return {{VCB_MIC_QUEUE_LEFT}, {in.qwChannelID, in.wSubChannelID, in.dwValue, in.dwUserID}};
}

stVornaMicTimeAddedCallBack MicTimeAdded(const stGameMicTimeAddedEvent& in)
{
    return {{VCB_MIC_TIME_ADDED}, in.qwChannelID, in.wSubChannelID, in.dwValue, in.dwSeconds, in.dwUserID};
}

stVornaMicQueueMovedCallBack MicQueueMoved(const stGameMicQueueMovedEvent& in)
{
    return {{VCB_MIC_QUEUE_MOVED}, in.qwChannelID, in.wSubChannelID, in.dwValue, in.dwUserID, in.dwOldPosition, in.dwNewPosition};
}

stVornaMicQueueCallBack MicQueueCleared(const stGameMicQueueSubEvent& in)
{
    return {{VCB_MIC_QUEUE_CLEARED}, in.qwChannelID, in.wSubChannelID, in.dwValue};
}

void OnSubChannel(CGameEvent& ev)
{
    // WPARAM is the sub-channel's id, of which the low 16 bits are used, and not a pointer to a
    // record.
    SendSubChannel(ev, static_cast<uint16_t>(ev.Value()));
}

void OnSubChannelMic(CGameEvent& ev)
{
    CMainVoiceChannel* pModel = ChannelModel();
    // WPARAM points to a SubChannel object itself and not to an event record, so it is read in
    // place and has to stay alive until the callback is sent.
    const SubChannel* pSub = reinterpret_cast<const SubChannel*>(ev.Value());
    if (pModel && pSub)
        ev.Send(stVornaSubChannelValueCallBack{{VCB_SUB_CHANNEL_MIC},
                                               {pModel->GetChannelID(), pSub->wID, pSub->byMicMode, static_cast<uint32_t>(ev.Extra())}});
}

// Only the user's own speaking reaches games, as a queue entry of his.
void OnSpeaker(CGameEvent& ev)
{
    stGameSpeakerEvent in;
    // The main character is tested first, so MyID is asked only while there is one. The third
    // value has no source in this event and is sent as 0.
    if (ev.Read(in) && in.byOwn == 1 && CMainCharacter::GetSingleton())
        ev.Send(stVornaMicQueueUserCallBack{{VCB_MIC_QUEUE_JOINED}, {in.qwChannelID, in.wSubChannelID, 0, MyID()}});
}

// 69: every top-level sub-channel followed by its children; entries beyond
// the ones reached stay 0.
void OnSubChannelTree(CGameEvent& ev)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return;
    // Every sub-channel counts; those below the second level are not reached.
    const size_t n = pModel->GetSubChannelCount();
    // The entries are value-initialised, so each one the walk does not fill goes out as zeros.
    // With a count of 6 and a walk that reaches 5 sub-channels, 6 entries are sent and the last is
    // all 0.
    std::vector<stVornaSubChannelTreeEntry> entries(n);
    size_t i = 0;
    auto put = [&](const SubChannel& sub, bool bChild) {
        // Keeps the walk inside the vector should it meet more sub-channels than were counted; the
        // surplus ones are left out.
        if (i >= n)
            return;
        stVornaSubChannelTreeEntry& e = entries[i++];
        // The braces leave the name zeroed, which CopyText needs, so this assignment has to come
        // before the copy. A top-level entry always gets the parent id 0, whatever the sub-channel
        // itself holds.
        e = {bChild, bChild ? sub.wParentID : uint16_t(0), sub.wID, sub.byTextPermission, sub.dwMicTime,
             static_cast<uint32_t>(sub.members.size())};
        CopyText(e.szName, sub.szName);
    };
    for (const auto& top : pModel->m_hall.children) {
        put(top.second, false);
        for (const auto& child : top.second.children)
            put(child.second, true);
    }
    // The count is that of the whole vector, so it covers the entries left at 0 as well.
    ev.Send(stVornaSubChannelTreeCallBack{{VCB_SUB_CHANNEL_TREE}, pModel->GetChannelID(), static_cast<uint16_t>(n)}, entries);
}

// 112 and 113 pass the results they know and report the rest as 6 and 5.
void OnSubChannelResult(CGameEvent& ev)
{
    stGameSubChannelByteEvent in;
    // The model is only a gate here: without a channel the result is dropped, but the ids that are
    // sent come from the event.
    if (!ChannelModel() || !ev.Read(in))
        return;
    const bool bEnter = ev.SubId() == GAMEEVT_SUB_CHANNEL_ENTER;
    const uint8_t by = in.byValue;
    // Value 6 is known only for leaving. Entering with 5 or 9 therefore reports 6, leaving with 5
    // or 9 reports 5, and leaving with 6 passes 6 on.
    const bool bKept = by == 1 || by == 2 || by == 3 || by == 4 || by == 7 || (!bEnter && by == 6);
    const uint8_t byResult = bKept ? by : bEnter ? 6 : 5;
    ev.Send(stVornaSubChannelResultCallBack{{bEnter ? VCB_SUB_CHANNEL_ENTER : VCB_SUB_CHANNEL_LEAVE}, in.qwChannelID, in.wSubChannelID,
                                            byResult});
}

// Result 4 carries the value of the change; others report 5.
void OnSubChannelChange(CGameEvent& ev)
{
    stGameSubChannelByteEvent in;
    if (!ChannelModel() || !ev.Read(in))
        return;
    const bool bChanged = in.byValue == 4;
    // LPARAM counts only when the result is 4: result 4 with 12 in LPARAM sends 12 and 4, while
    // result 2 with the same LPARAM sends 0 and 5.
    const uint16_t wValue = bChanged ? static_cast<uint16_t>(ev.Extra()) : 0;
    ev.Send(stVornaSubChannelChangeCallBack{{VCB_SUB_CHANNEL_CHANGE}, in.qwChannelID, wValue, in.wSubChannelID, bChanged ? uint8_t(4) : uint8_t(5)});
}

void OnChannelEntered(CGameEvent& ev)
{
    stGameChannelEnteredEvent in;
    if (!ev.Read(in))
        return;
    // The first of up to three records sent in this order: the channel's settings, its flags, then
    // the settings of sub-channel 0.
    ev.Send(WithName(stVornaChannelEnteredCallBack{{VCB_CHANNEL_ENTERED},
                                                   in.qwChannelID,
                                                   in.dwUserID,
                                                   {},
                                                   {in.bySetting0, in.bySetting1, in.bySetting2, in.byLevelSetting},
                                                   {in.wSetting[0], in.wSetting[1]},
                                                   {in.byOption[0], in.byOption[1]},
                                                   {in.dwValue[0], in.dwValue[1], in.dwValue[2]},
                                                   in.byMode,
                                                   in.dwOwnerValue,
                                                   in.byLevel,
                                                   in.dwLimit,
                                                   in.byLimitKind,
                                                   in.dwExtra,
                                                   in.byExtraKind},
                     in.szName));
    ev.Send(stVornaChannelFlagsCallBack{{VCB_CHANNEL_FLAGS}, in.qwChannelID, in.byFlags[0], in.byFlags[1]});
    // Taken from the model and not from the event, so this last record is missing when the model
    // does not hold sub-channel 0.
    SendSubChannel(ev, 0);
}

void OnSubChannelMembers(CGameEvent& ev)
{
    stGameMemberListEvent in;
    if (!ev.Read(in))
        return;
    const std::vector<stGameMemberListEntry> members = ev.ReadEntries<stGameMemberListEntry>(in.wCount);
    // The event's entries differ in layout from the callback's, so they are converted one by one
    // instead of being passed on by TranslateList.
    std::vector<stVornaMemberListEntry> entries(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const stGameMemberListEntry& m = members[i];
        // Of the event's flags only the third and the second go out, in that order. The name is
        // zeroed here first because CopyText adds no zero.
        entries[i] = {m.wValue, m.dwUserID, {}, m.byFlags[2], m.byFlags[1]};
        CopyText(entries[i].szName, m.szName);
    }
    ev.Send(stVornaMemberListCallBack{{VCB_MEMBER_LIST}, in.qwChannelID, static_cast<uint16_t>(entries.size())}, entries);
}

stVornaChannelEntriesCallBack ChannelEntries(const stGameChannelEntriesEvent& in, size_t nCount)
{
    stVornaChannelEntriesCallBack out{{VCB_CHANNEL_ENTRIES}, in};
    out.wCount = static_cast<uint16_t>(nCount);
    return out;
}

void OnChannelEntries(CGameEvent& ev)
{
    // The list is passed on only while there is a channel model; the model's contents are not
    // consulted.
    if (ChannelModel())
        TranslateList<ChannelEntries, stVornaChannelEntry, &stGameChannelEntriesEvent::wCount>(ev);
}

// Timer ids are told apart per window, so these two must stay distinct from each other and from
// other timers on the main frame.
const UINT_PTR kGameTimerA = 1341;
const UINT_PTR kGameTimerB = 1343;
// One hour: 60 x 60 x 1000 milliseconds.
const UINT kGameTimerMs = 3600000;

// The channel is kept for another hour: the frame's two hour timers start
// again.
void OnChannelKept(CGameEvent& ev)
{
    // Setting a timer with an id the window already uses replaces it, so the hour begins anew
    // instead of a second timer being added. With no callback function given, the expiry reaches
    // the frame as WM_TIMER.
    CClientApplication* pClient = CClientApplication::GetSingleton();
    if (pClient && pClient->GetMainFrame()) {
        ::SetTimer(pClient->GetMainFrame(), kGameTimerA, kGameTimerMs, nullptr);
        ::SetTimer(pClient->GetMainFrame(), kGameTimerB, kGameTimerMs, nullptr);
    }
    // Games are told even when there is no main frame whose timers could be started.
    Pass<VCB_CHANNEL_KEPT, stGameChannelEvent, stVornaChannelCallBack>(ev);
}

// A row that does nothing still makes Parse answer true, which sets these sub-ids apart from
// unknown ones.
void OnIgnored(CGameEvent&) {}

// Ties a sub-id to its handler. Two rows may share a handler, which then tells them apart through
// SubId, as OnMicSetting and OnSubChannelResult do.
struct stGameRow {
    unsigned nSubId;
    void (*pfnRow)(CGameEvent& ev);
};

// Every sub-id the category knows but the chat text, which the parser keeps
// a throttle for.
const stGameRow kRows[] = {
    {GAMEEVT_IGNORED_1, OnIgnored},
    {GAMEEVT_IGNORED_8, OnIgnored},
    {GAMEEVT_IGNORED_80, OnIgnored},
    {GAMEEVT_GAME_CHANNEL_STATE, Translate<GameChannelState>},
    {GAMEEVT_GAME_CHANNEL_CREATED, OnGameChannelCreated},
    {GAMEEVT_GAME_CHANNEL_JOINED, Translate<GameChannelJoined>},
    {GAMEEVT_CHANNEL_LEFT, OnChannelLeft},
    {GAMEEVT_CHANNEL_LIST, TranslateList<ChannelList, uint64_t, &stGameChannelListEvent::dwCount>},
    {GAMEEVT_CHANNEL_INFO_LIST0, OnChannelInfo<0>},
    {GAMEEVT_CHANNEL_INFO_LIST1, OnChannelInfo<1>},
    {GAMEEVT_CHANNEL_INFO_LIST2, OnChannelInfo<2>},
    {GAMEEVT_MEMBER_JOINED, Translate<MemberJoined>},
    {GAMEEVT_MEMBER_CHANGED, Translate<MemberChanged>},
    {GAMEEVT_MEMBER_MOVED, Translate<MemberMoved>},
    {GAMEEVT_MIC_SETTING, OnMicSetting},
    {GAMEEVT_MIC_SETTING_OF_SUB, OnMicSetting},
    {GAMEEVT_MIC_SETTING_RESET, Translate<MicSettingReset>},
    {GAMEEVT_MEMBER_VALUES, Translate<MemberValues>},
    {GAMEEVT_MEMBER_DETAILS, TranslateList<MemberDetails, stVornaValueFlagEntry, &stGameMemberDetailsEvent::wCount>},
    {GAMEEVT_MEMBER_POWER, Pass<VCB_MEMBER_POWER, stGameMemberPowerEvent, stVornaMemberPowerCallBack>},
    {GAMEEVT_MEMBER_FLAG, Pass<VCB_MEMBER_FLAG, stGameMemberFlagEvent, stVornaMemberFlagCallBack>},
    {GAMEEVT_OWN_DATA, Translate<OwnData>},
    {GAMEEVT_SUB_MEMBER_PAIR, Pass<VCB_SUB_MEMBER_PAIR, stGameSubMemberPairEvent, stVornaSubMemberPairCallBack>},
    {GAMEEVT_OFFLINE, OnOffline},
    {GAMEEVT_SUB_MEMBER_LEFT, Translate<SubMemberLeft>},
    {GAMEEVT_SUB_MEMBER_FLAGS, Translate<SubMemberFlags>},
    {GAMEEVT_CHANNEL_STATE, OnChannelState},
    {GAMEEVT_CHANNEL_EXIT, OnChannelExit},
    {GAMEEVT_CHANNEL_JOIN_RESULT, OnChannelJoinResult},
    {GAMEEVT_CHANNEL_LEAVE_RESULT, OnChannelLeaveResult},
    {GAMEEVT_CHANNEL_RECORD, Translate<ChannelRecord>},
    {GAMEEVT_MEMBER_VALUE_PAIR, Pass<VCB_MEMBER_VALUE_PAIR, stGameMemberValuePairEvent, stVornaMemberValuePairCallBack>},
    {GAMEEVT_CHANNEL_INFO_CHANGED, Pass<VCB_CHANNEL_INFO_CHANGED, stGameChannelEvent, stVornaChannelCallBack>},
    {GAMEEVT_MEMBER_TEXT_ADDED, Translate<MemberText>},
    {GAMEEVT_MEMBER_TEXT_REMOVED, Translate<MemberText>},
    {GAMEEVT_MEMBER_VALUE, Pass<VCB_MEMBER_VALUE, stGameMemberValueEvent, stVornaMemberValueCallBack>},
    {GAMEEVT_CHANNEL_CLOSED, Pass<VCB_CHANNEL_CLOSED, stGameChannelEvent, stVornaChannelCallBack>},
    {GAMEEVT_DIRECTORY, OnDirectory},
    {GAMEEVT_DIRECTORY_PAIRS, TranslateList<DirectoryPairs, stVornaValuePair, &stGameDirectoryPairsEvent::wCount>},
    {GAMEEVT_DIRECTORY_CHANNEL, Translate<DirectoryChannel>},
    {GAMEEVT_MEMBER, OnMember},
    {GAMEEVT_CHANNEL_FLAGS, Translate<ChannelFlags>},
    {GAMEEVT_STEREO_MIX, OnStereoMix},
    {GAMEEVT_CHANNEL_BYTE, Pass<VCB_CHANNEL_BYTE, stGameChannelByteEvent, stVornaChannelByteCallBack>},
    {GAMEEVT_MIC_QUEUE_LIST, OnMicQueueList},
    {GAMEEVT_MIC_QUEUE, OnMicQueue},
    {GAMEEVT_MIC_QUEUE_JOINED, Translate<MicQueueJoined>},
    {GAMEEVT_MIC_QUEUE_USER_JOINED, Translate<MicQueueUserJoined>},
    {GAMEEVT_MIC_QUEUE_LEFT, Translate<MicQueueLeft>},
    {GAMEEVT_MIC_CONTROL, Pass<VCB_MIC_CONTROL, stGameMicControlEvent, stVornaSubChannelValueCallBack>},
    {GAMEEVT_MIC_TIME_ADDED, Translate<MicTimeAdded>},
    {GAMEEVT_MIC_QUEUE_MOVED, Translate<MicQueueMoved>},
    {GAMEEVT_MIC_QUEUE_CLEARED, Translate<MicQueueCleared>},
    {GAMEEVT_MIC_QUEUE_REMOVED, Pass<VCB_MIC_QUEUE_REMOVED, stGameMicQueueRemovedEvent, stVornaMicQueueUserCallBack>},
    {GAMEEVT_SUB_CHANNEL, OnSubChannel},
    {GAMEEVT_SUB_CHANNEL_MIC, OnSubChannelMic},
    {GAMEEVT_SPEAKER, OnSpeaker},
    {GAMEEVT_SUB_CHANNEL_TREE, OnSubChannelTree},
    {GAMEEVT_SUB_CHANNEL_ENTER, OnSubChannelResult},
    {GAMEEVT_SUB_CHANNEL_LEAVE, OnSubChannelResult},
    {GAMEEVT_SUB_CHANNEL_CHANGE, OnSubChannelChange},
    {GAMEEVT_CHANNEL_ENTERED, OnChannelEntered},
    {GAMEEVT_SUB_CHANNEL_MEMBERS, OnSubChannelMembers},
    {GAMEEVT_CHANNEL_ENTRIES, OnChannelEntries},
    {GAMEEVT_CHANNEL_KEPT, OnChannelKept},
};

// The first match wins, so a second row with the same sub-id would never run. Null means the
// category does not know the sub-id.
const stGameRow* FindRow(unsigned nSubId)
{
    for (const stGameRow& row : kRows) {
        if (row.nSubId == nSubId)
            return &row;
    }
    return nullptr;
}

// The chat text's head of font fields, and the most of its body games take.
const size_t kChatHeadChars = 70;
const size_t kChatBodyBytes = 1024;

// The wide text after the chat record's layout, up to its zero or the
// record's end.
std::wstring WideText(const CGameEvent& ev)
{
    std::wstring text;
    const uint8_t* p = ev.Rest();
    // Goes on only while a whole 16-bit unit is left, so a record of 5 text bytes without a zero
    // gives 2 characters and its odd last byte is ignored.
    for (size_t at = 0; at + 2 <= ev.RestSize(); at += 2) {
        uint16_t c = 0;
        // Copied bytewise because the text follows a packed record and need not be aligned for a
        // 16-bit read.
        memcpy(&c, p + at, 2);
        if (!c)
            break;
        text += static_cast<wchar_t>(c);
    }
    return text;
}

uint32_t ColourOfHead(const std::wstring& head)
{
    // The colour sits in characters 36 to 43, so a head needs at least 44 characters to have one;
    // a shorter head gives 0.
    if (head.size() < 44)
        return 0;
    // The eight characters are read as a decimal number up to the first one that is no digit:
    // 00000255 gives 255, and a field without a number gives 0.
    return static_cast<uint32_t>(wcstoul(head.substr(36, 8).c_str(), nullptr, 10));
}
} // namespace

CAppCommandParser_Game::CAppCommandParser_Game()
    : m_deliver([](const void* pRecord, size_t nLen) {
          // The application is looked up at each delivery and not when the parser is made, so a
          // parser may exist before it; until then records are dropped.
          if (CIMApp* pApp = GetIMApp())
              pApp->SendCallBackMsg(pRecord, nLen);
      })
{
}

CAppCommandParser_Game::CAppCommandParser_Game(Delivery deliver) : m_deliver(std::move(deliver)) {}

// False means an unknown sub-id or a chat text held back by the throttle. A known sub-id answers
// true even when its record was too short or its handler had nothing to send.
bool CAppCommandParser_Game::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    if (nSubId == GAMEEVT_CHAT_TEXT)
        return OnChatText(wParam);
    const stGameRow* pRow = FindRow(nSubId);
    if (!pRow)
        return false;
    // The event refers to the parser's own delivery function and lives for this call only, so
    // handlers must not keep it.
    CGameEvent ev(nSubId, wParam, lParam, m_deliver);
    pRow->pfnRow(ev);
    return true;
}

bool CAppCommandParser_Game::PassesThrottle(uint32_t dwSender)
{
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    // Without a server time there is nothing to measure against, so the message passes.
    if (!pTime)
        return true;
    const uint32_t t = pTime->GetServerTime();
    // 0 stands for no message seen yet; the first one is counted and sets the second.
    if (m_dwChatSecond == 0) {
        ++m_dwChatCount;
        m_dwChatSecond = t;
        return true;
    }
    // Tested for any difference and not for a later time, so a server clock that goes backwards
    // starts a new second too.
    if (t != m_dwChatSecond) {
        m_dwChatCount = 0;
        m_dwChatSecond = t;
        return true;
    }
    if (m_dwChatCount < kChatPerSecond) {
        ++m_dwChatCount;
        return true;
    }
    // From here on the second's allowance is used up. The user's own messages still pass, and they
    // are tested first because they need no channel model.
    if (dwSender == MyID())
        return true;
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMember = pModel ? pModel->FindMember(dwSender) : nullptr;
    // Past the limit only members with a power of 5 or lower get through; a sender the model does
    // not know, or a missing model, means the message is held back.
    return pMember && pMember->byPower <= 5;
}

// 68: the colour from the text's head, the rest of the text as an OEM body.
bool CAppCommandParser_Game::OnChatText(WPARAM wParam)
{
    CGameEvent ev(GAMEEVT_CHAT_TEXT, wParam, 0, m_deliver);
    stGameChatTextEvent in;
    // Answers true, as Parse does for its other rows with an unreadable record. The throttle has
    // not been asked yet, so such an event uses up nothing of the second's allowance.
    if (!ev.Read(in))
        return true;
    if (!PassesThrottle(in.dwSenderID))
        return false;
    const std::wstring text = WideText(ev);
    const std::wstring head = text.substr(0, std::min(text.size(), kChatHeadChars));
    // A text of 75 characters gives a body made of the last 5; one of 70 or fewer has no body, and
    // the callback is still sent with an empty one.
    const std::string body = text.size() > kChatHeadChars ? ToCodePageCut(text.substr(kChatHeadChars).c_str(), kChatBodyBytes, CP_OEMCP) : std::string();
    // The length includes the closing zero, so a body of 5 bytes is announced as 6 and an empty
    // one as 1.
    const stVornaChatTextCallBack out{{VCB_CHAT_TEXT}, in.qwChannelID, in.dwTimestamp, in.dwSenderID, ColourOfHead(head),
                                      static_cast<uint16_t>(body.size() + 1)};
    // The range runs one past the body to take in the zero of c_str, which keeps the bytes sent
    // equal to the length announced in the head.
    ev.Send(out, std::vector<char>(body.c_str(), body.c_str() + body.size() + 1));
    return true;
}
