// The games' voice side of CIMApplication: volumes and mutes, the game's own
// channel, channel lists, and the channel the user is in. Requests go to the
// server through the game links; replies come back later as game events.
#include "IM/IMService/FixedRecord.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/IMService/GameServiceLinks.h"
#include "IM/IMService/IMApplication.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/VoiceChannel/Admin/ChannelPasswordCmds.h"
#include "IMBaseLib/FixedText.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/GameCallBackCmd.h"
#include "IMLib/Protocol/GameEventCmd.h"
#include "IMLib/Protocol/GameVoiceCmd.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/GameVoiceChannel.h"
#include "Voice/PhraseFilter.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <oleauto.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
const uint8_t VOICE = protocol::VOICE_CMD;
const uint8_t GAME_VOICE = protocol::GAME_VOICE_CMD;
const uint8_t VOICE2 = protocol::VOICE2_CMD;
const uint8_t VOICE_ACCESS = protocol::VOICE_ACCESS_CMD;
// Power counts downwards: ManagerInSub accepts 0 to 5 and refuses 6 and above.
const uint8_t kManagerPower = 5;
// The link state must exceed this value: 20 is not yet speaking, 21 is.
const uint8_t kSpeakingLinkState = 20;
const size_t kChannelTextHeadBytes = 260;
const size_t kChannelTextBodyBytes = 1024;
const size_t kChannelTextBuffer = 2000;
// Timers on the main frame window; ExitGameChannel stops both.
const UINT_PTR kGameTimerA = 1341;
const UINT_PTR kGameTimerB = 1343;

using channel_context::Voice;

// The model when qwChannelID is its channel; else null.
CMainVoiceChannel* CurrentChannel(uint64_t qwChannelID)
{
    // Gives null both without a model and for another channel, so callers need a single test
    // before they touch the model.
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    return pModel && pModel->GetChannelID() == qwChannelID ? pModel : nullptr;
}

// The BSTR is read as a zero-terminated text: null gives an empty string, and an embedded zero
// ends it early.
std::string Oem(BSTR bstr, size_t nMax)
{
    return ToCodePageCut(bstr, nMax, CP_OEMCP);
}

// The text after one list of the phrase filter, in the OEM code page.
std::string FilteredOem(BSTR bstr, size_t nMax, void (CPhraseFilter::*pfnFilter)(std::wstring&) const)
{
    // The filter sees the whole text before it is cut, so a word across the byte limit is still
    // recognised, and the limit holds for the text after filtering. SysStringLen keeps characters
    // behind an embedded zero for the filter; the conversion below stops at that zero.
    std::wstring text(bstr ? bstr : L"", bstr ? ::SysStringLen(bstr) : 0);
    if (const CPhraseFilter* pFilter = CPhraseFilter::GetSingleton())
        (pFilter->*pfnFilter)(text);
    return ToCodePageCut(text.c_str(), nMax, CP_OEMCP);
}

void Send(const CFixedRecord& record)
{
    // The whole buffer goes out, so the size given to the constructor is the length on the wire,
    // unused zero bytes included.
    SendGameRequest(record.Data(), record.Size());
}

void SendChannelID(uint8_t byCmd, uint8_t byPara, uint64_t qwChannelID)
{
    // 14 bytes: the 6-byte header and the 64-bit channel id.
    CRequestRecord rec(byCmd, byPara, 14);
    rec.Put(6, qwChannelID);
    Send(rec);
}

// A request naming the channel and a sub-channel at 14.
void SendChannelSub(uint8_t byPara, uint64_t qwChannelID, uint16_t wSub)
{
    CRequestRecord rec(VOICE, byPara, 16);
    rec.Put(6, qwChannelID);
    rec.Put(14, wSub);
    Send(rec);
}

// A game event record in its layout, with the header of the reply it stands for.
template <class T>
T EventRecord(uint8_t byCmd, uint8_t byPara)
{
    // Sets just the two header bytes; every other field keeps what the type itself initialises, so
    // callers fill in the rest before raising.
    T rec;
    rec.cmd = byCmd;
    rec.para = byPara;
    return rec;
}

template <class T>
void RaiseRecord(enGameEvent nSubId, const T& record, intptr_t lParam = 0)
{
    // The record goes out as raw bytes, so T must be a plain packed layout. It is lent for the
    // duration of the call.
    RaiseGameEvent(nSubId, &record, sizeof(T), lParam);
}

template <class T, class TEntry>
void RaiseRecord(enGameEvent nSubId, const T& head, const std::vector<TEntry>& entries)
{
    // The entries follow the head without a gap, and the receiver finds them by the head's size,
    // so the count in the head must match the number of entries. The block is freed when this
    // function returns.
    const std::vector<uint8_t> bytes = JoinRecord(head, entries);
    RaiseGameEvent(nSubId, bytes.data(), bytes.size(), 0);
}

// The game channel is already joined: games hear result 8 at once.
void RaiseGameChannelJoined(uint64_t qwChannelID)
{
    // Mimics the server's reply, so a game handles a join that was not needed just like a real
    // one.
    auto joined = EventRecord<stGameChannelJoinedEvent>(GAME_VOICE, 39);
    joined.qwChannelID = qwChannelID;
    joined.byResult = 8;
    RaiseRecord(GAMEEVT_GAME_CHANNEL_JOINED, joined);
}

// My member when sub is my sub-channel of the current channel and its
// record exists; the checks of the microphone-queue methods.
ChannelMember* MeInSub(CMainVoiceChannel* pModel, uint16_t wSub, SubChannel** ppSub)
{
    ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    SubChannel* pSub = pMe && pMe->wSubChannelID == wSub ? pModel->FindSubChannel(wSub) : nullptr;
    *ppSub = pSub;
    return pSub ? pMe : nullptr;
}

// As MeInSub, and I manage the channel.
ChannelMember* ManagerInSub(CMainVoiceChannel* pModel, uint16_t wSub, SubChannel** ppSub)
{
    // Test the returned member, not ppSub: for a member without manager rights the sub-channel is
    // filled in although the result is null.
    ChannelMember* pMe = MeInSub(pModel, wSub, ppSub);
    return pMe && pMe->byPower <= kManagerPower ? pMe : nullptr;
}

// The base-settings request made from the current channel's settings.
CRequestRecord BaseSettingsRequest(const CMainVoiceChannel& model)
{
    // The request carries the complete settings block, so it starts from the current one and
    // callers overwrite just the fields they change. The block has to fit in the 95 bytes from 14
    // to 108, as PutBytes drops an oversized block whole instead of cutting it.
    CRequestRecord rec(VOICE, 55, 109);
    rec.Put(6, model.GetChannelID());
    const stChannelBaseSettings settings = model.GetBaseSettings();
    rec.PutBytes(14, &settings, sizeof(settings));
    return rec;
}

// The role code for the games' role number; 0 for numbers without one.
uint8_t RoleCode(BYTE byRole)
{
    // The index is the games' role number: 0 gives 2, 1 gives 5, 2 gives 3, 3 gives 6, 4 gives 7.
    // From 5 on the answer is 0, which callers take as no such role.
    static const uint8_t kCodes[] = {2, 5, 3, 6, 7};
    return byRole < sizeof(kCodes) ? kCodes[byRole] : 0;
}

HRESULT SetVolume(LONG nVolume, bool bSpeaker)
{
    CVoiceManager* pVoice = Voice();
    if (!pVoice)
        return S_FALSE;
    // The product is cut towards zero: with a step of 0.3, volume 5 becomes 1.5 and is set as 1.
    // The range is not limited here.
    if (bSpeaker)
        pVoice->SetOutputVolume(static_cast<int>(nVolume * pVoice->GetOutputVolumeStep()));
    else
        pVoice->SetCaptureVolume(static_cast<int>(nVolume * pVoice->GetCaptureVolumeStep()));
    return S_OK;
}

HRESULT GetVolume(LONG* pnVolume, bool bSpeaker)
{
    CVoiceManager* pVoice = Voice();
    // Tested before the pointer, so a null pointer without a voice manager answers S_FALSE, not
    // E_POINTER.
    if (!pVoice)
        return S_FALSE;
    if (!pnVolume)
        return E_POINTER;
    // The step must not be zero, as the engine's volume is divided by it. Because both directions
    // cut towards zero, a value need not come back as it was set: with a step of 0.3, setting 5
    // stores 1, and 1 / 0.3 reads back as 3.
    const double dStep = bSpeaker ? pVoice->GetOutputVolumeStep() : pVoice->GetCaptureVolumeStep();
    *pnVolume = static_cast<LONG>((bSpeaker ? pVoice->GetOutputVolume() : pVoice->GetCaptureVolume()) / dStep);
    return S_OK;
}

HRESULT SetMute(bool bSpeaker, bool bOn)
{
    CVoiceManager* pVoice = Voice();
    if (!pVoice)
        return S_FALSE;
    // EnsureEngine comes before either mute call, the same order as in SetTalkMute.
    pVoice->EnsureEngine();
    if (bSpeaker)
        pVoice->Mute(bOn);
    else
        pVoice->MuteMic(bOn);
    return S_OK;
}

HRESULT MicTest(int (CVoiceManager::*pfnPhase)())
{
    // The phase's own answer is dropped: S_OK tells the game that a voice manager was there, not
    // that the test runs.
    CVoiceManager* pVoice = Voice();
    if (!pVoice)
        return S_FALSE;
    (pVoice->*pfnPhase)();
    return S_OK;
}

HRESULT AnsiFieldToBstr(const char* pField, size_t nField, BSTR* pbstr)
{
    // The read is bounded by the field's size, so a full field without a closing zero is fine. An
    // empty field gives an empty, non-null BSTR, which leaves null to mean out of memory.
    const std::wstring wide = appFieldToWide(pField, nField, CP_ACP);
    *pbstr = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *pbstr ? S_OK : E_OUTOFMEMORY;
}

void PostToMainWindow(UINT nMessage, WPARAM wParam)
{
    CClientApplication* pClient = CClientApplication::GetSingleton();
    // Posted, not sent: the handler runs later from the message loop, after the game's call has
    // returned. Without a main frame the message is dropped.
    if (pClient && pClient->GetMainFrame())
        ::PostMessageW(pClient->GetMainFrame(), nMessage, wParam, 0);
}

// The information of one channel as games receive it: name, member count,
// icon kind, icon number and icon name.
void FillChannelInfo(stGameChannelInfoFields& out, const VoiceChannelInfo& info)
{
    // Copies into the event's own fields, so the record stays valid whatever happens to info
    // afterwards. The icon number is carried in its low 16 bits.
    SetFieldText(out.szName, FieldText(info.szName));
    out.dwValue = info.dwMemberCount;
    out.byValue = info.byIconKind;
    out.wValue = static_cast<uint16_t>(info.dwIconNumber);
    SetFieldText(out.szText, FieldText(info.szIconName));
}
} // namespace

STDMETHODIMP CIMApplication::SetSpeakerVolume(LONG nVolume)
{
    return SetVolume(nVolume, true);
}

STDMETHODIMP CIMApplication::GetSpeakerVolume(LONG* pnVolume)
{
    return GetVolume(pnVolume, true);
}

STDMETHODIMP CIMApplication::UnmuteSpeaker()
{
    return SetMute(true, false);
}

STDMETHODIMP CIMApplication::MuteSpeaker()
{
    return SetMute(true, true);
}

STDMETHODIMP CIMApplication::SetMicVolume(LONG nVolume)
{
    return SetVolume(nVolume, false);
}

STDMETHODIMP CIMApplication::GetMicVolume(LONG* pnVolume)
{
    return GetVolume(pnVolume, false);
}

STDMETHODIMP CIMApplication::UnmuteMic()
{
    return SetMute(false, false);
}

STDMETHODIMP CIMApplication::MuteMic()
{
    return SetMute(false, true);
}

STDMETHODIMP CIMApplication::UnmuteSpeakerEx()
{
    return SetMute(true, false);
}

STDMETHODIMP CIMApplication::MuteSpeakerEx()
{
    return SetMute(true, true);
}

STDMETHODIMP CIMApplication::UnmuteMicEx()
{
    return SetMute(false, false);
}

STDMETHODIMP CIMApplication::MuteMicEx()
{
    return SetMute(false, true);
}

STDMETHODIMP CIMApplication::StartMicTest1()
{
    return MicTest(&CVoiceManager::StartMicTestPhase1);
}

STDMETHODIMP CIMApplication::StartMicTest2()
{
    return MicTest(&CVoiceManager::StartMicTestPhase2);
}

STDMETHODIMP CIMApplication::StopMicTest()
{
    return MicTest(&CVoiceManager::StopMicTest);
}

STDMETHODIMP CIMApplication::SetNetLine(BYTE byLine)
{
    if (CSysParameter* pSys = CSysParameter::GetSingleton())
        pSys->SetNetLine(byLine);
    return S_OK;
}

STDMETHODIMP CIMApplication::SetVoiceFont(LONG nType)
{
    CVoiceManager* pVoice = Voice();
    if (!pVoice)
        return S_FALSE;
    // Anything but 1 or 2 is turned into 0 before the voice manager sees it, so -1 and 7 both
    // select 0.
    const int nFont = nType == 1 || nType == 2 ? static_cast<int>(nType) : 0;
    // Read before the font is set, so the result is judged by the engine state the call began
    // with.
    const bool bEngine = pVoice->HasEngine();
    const int nAnswer = pVoice->SetVoiceFont(nFont);
    // Without an engine any answer is accepted. With one, 0 and 2 count as success and all others
    // give S_FALSE.
    return bEngine && nAnswer != 0 && nAnswer != 2 ? S_FALSE : S_OK;
}

STDMETHODIMP CIMApplication::IsSpeakerOn(LONG* pnOn)
{
    CVoiceManager* pVoice = Voice();
    if (!pVoice)
        return S_FALSE;
    // The question is whether the speaker is on, so the mute flag is inverted. A null pointer is
    // tolerated here, unlike in GetVolume.
    if (pnOn)
        *pnOn = pVoice->IsMuted() ? 0 : 1;
    return S_OK;
}

STDMETHODIMP CIMApplication::IsMicOn(LONG* pnOn)
{
    CVoiceManager* pVoice = Voice();
    if (!pVoice)
        return S_FALSE;
    if (pnOn)
        *pnOn = pVoice->IsMicMuted() ? 0 : 1;
    return S_OK;
}

STDMETHODIMP CIMApplication::SetTalkMute(LONG nOn)
{
    CVoiceManager* pVoice = Voice();
    if (!pVoice)
        return S_FALSE;
    pVoice->EnsureEngine();
    pVoice->SetTalkMute(nOn != 0);
    return S_OK;
}

STDMETHODIMP CIMApplication::GetGameChannelMemberCount(LONG* pnCount)
{
    CGameVoiceChannel* pGame = CGameVoiceChannel::GetSingleton();
    if (!pGame)
        return S_FALSE;
    if (pnCount)
        *pnCount = static_cast<LONG>(pGame->GetMemberCount());
    return S_OK;
}

STDMETHODIMP CIMApplication::GetGameChannelMember(LONG nIndex, LONG* pnUserID, SHORT* pn4, SHORT* pn6, SHORT* pn12,
                                                  SHORT* pn14, LONG*, LONG* pn16, BSTR* pbstr32, BSTR* pbstr65,
                                                  BYTE* pby100)
{
    CGameVoiceChannel* pGame = CGameVoiceChannel::GetSingleton();
    if (!pGame)
        return S_FALSE;
    // All pointers are tested before the first write, so a refused call leaves every output
    // untouched.
    if (!pnUserID || !pn4 || !pn6 || !pn12 || !pn14 || !pn16 || !pbstr32 || !pbstr65 || !pby100)
        return E_POINTER;
    // A negative index is replaced by the member count, one past the last entry: -1 with 3 members
    // asks for index 3. A negative and a too large index thus take the same way, and GetMember has
    // to cope with an index past the end. The result is held by value while the outputs are
    // filled.
    const GameVoiceMember member = pGame->GetMember(nIndex < 0 ? pGame->GetMemberCount() : static_cast<size_t>(nIndex));
    *pnUserID = static_cast<LONG>(member.dwUserID);
    *pn4 = static_cast<SHORT>(member.wValueA);
    *pn6 = static_cast<SHORT>(member.wValueB);
    *pn12 = static_cast<SHORT>(member.wValueD);
    *pn14 = static_cast<SHORT>(member.wValueE);
    *pn16 = static_cast<LONG>(member.dwValueF);
    *pby100 = static_cast<BYTE>(member.dwInitialised);
    HRESULT hr = AnsiFieldToBstr(member.szFirstName, sizeof(member.szFirstName), pbstr32);
    if (SUCCEEDED(hr))
        hr = AnsiFieldToBstr(member.szSecondName, sizeof(member.szSecondName), pbstr65);
    return hr;
}

STDMETHODIMP CIMApplication::QueryGameVoiceState()
{
    // A bare 6-byte header: the command and its sub-command are the whole question.
    Send(CRequestRecord(GAME_VOICE, 34, 6));
    return S_OK;
}

STDMETHODIMP CIMApplication::CreateGameChannel(BSTR bstrName, BYTE byFirst, BSTR bstrPassword, BYTE bySecond, BYTE byThird,
                                               BYTE byFourth)
{
    // Layout: name at 6 to 46, byFirst at 47, password at 48 to 80, the other three bytes at 81 to
    // 83; 84 to 89 stay zero. Each text is cut one byte short of its field, which keeps a closing
    // zero.
    CRequestRecord rec(GAME_VOICE, 36, 90);
    rec.PutText(6, Oem(bstrName, 40), 41);
    rec.Put(47, byFirst);
    rec.PutText(48, Oem(bstrPassword, 32), 33);
    rec.Put(81, bySecond);
    rec.Put(82, byThird);
    rec.Put(83, byFourth);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::GetChannelList(BYTE byKind)
{
    // One row per kind: the category to look in, the request when it is empty, and the event for
    // each channel. Kind 1, for example, reads category 3, asks with 68 and reports with
    // GAMEEVT_CHANNEL_INFO_LIST1. The request numbers do not rise with the kind, so they cannot be
    // computed from it.
    static const struct {
        int nCategory;
        uint8_t byRequest;
        enGameEvent nInfoEvent;
    } kKinds[] = {{2, 64, GAMEEVT_CHANNEL_INFO_LIST0}, {3, 68, GAMEEVT_CHANNEL_INFO_LIST1}, {4, 66, GAMEEVT_CHANNEL_INFO_LIST2}};
    // Guards the table index; it must follow the number of rows.
    if (byKind >= 3)
        return S_OK;
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    const std::vector<uint64_t>* pList = pInfos ? pInfos->GetCategoryList(kKinds[byKind].nCategory) : nullptr;
    // A filled list is answered from the cache without asking the server; the request goes out
    // when there is no manager, no list or an empty one.
    if (!pList || pList->empty()) {
        Send(CRequestRecord(VOICE, kKinds[byKind].byRequest, 6));
        return S_OK;
    }
    auto list = EventRecord<stGameChannelListEvent>(VOICE, 160);
    list.byKind = byKind;
    list.dwCount = static_cast<uint32_t>(pList->size());
    // The list of ids goes first, so a game knows the channels before their details arrive. pList
    // is a pointer and not a copy: the list must not change while these events are handled.
    RaiseRecord(GAMEEVT_CHANNEL_LIST, list, *pList);
    for (uint64_t qwID : *pList) {
        const VoiceChannelInfo* pInfo = pInfos->FindChannelInfo(qwID);
        // An id without stored information is still part of dwCount, so a game can receive fewer
        // information events than the count announces.
        if (!pInfo)
            continue;
        auto info = EventRecord<stGameChannelInfoEvent>(VOICE, 65);
        info.qwChannelID = qwID;
        FillChannelInfo(info, *pInfo);
        RaiseRecord(kKinds[byKind].nInfoEvent, info);
    }
    return S_OK;
}

STDMETHODIMP CIMApplication::SetChannelFavorite(BYTE byOp, hyper qwChannelID, BSTR)
{
    // 0 sends request 70 and 1 sends 71; any other operation is ignored and still answered S_OK.
    if (byOp <= 1)
        SendChannelID(VOICE, byOp == 0 ? 70 : 71, static_cast<uint64_t>(qwChannelID));
    return S_OK;
}

STDMETHODIMP CIMApplication::JoinGameChannelEx(hyper qwChannelID, LONG nFirst, LONG nSecond, BSTR bstrFirst, BSTR bstrSecond,
                                               BYTE byFlag)
{
    const uint64_t qwID = static_cast<uint64_t>(qwChannelID);
    CMainVoiceChannel* pModel = CurrentChannel(qwID);
    // Already in this game channel: the reply is raised locally and no request is sent.
    if (pModel && pModel->IsGameChannel()) {
        RaiseGameChannelJoined(qwID);
        return S_OK;
    }
    // Layout: channel id at 6, the two numbers at 14 and 18, the texts at 22 to 54 and 55 to 87,
    // the flag in the last byte, 88.
    CRequestRecord rec(GAME_VOICE, 40, 89);
    rec.Put(6, qwID);
    rec.Put(14, static_cast<uint32_t>(nFirst));
    rec.Put(18, static_cast<uint32_t>(nSecond));
    rec.PutText(22, Oem(bstrFirst, 32), 33);
    rec.PutText(55, Oem(bstrSecond, 32), 33);
    rec.Put(88, byFlag);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::RequestChannelInfo(hyper qwChannelID)
{
    SendChannelID(VOICE, 110, static_cast<uint64_t>(qwChannelID));
    return S_OK;
}

STDMETHODIMP CIMApplication::JoinGameChannel(hyper qwChannelID, LONG nValue, BSTR bstrFirst, BSTR bstrSecond, BYTE byFlag)
{
    const uint64_t qwID = static_cast<uint64_t>(qwChannelID);
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // Stricter than JoinGameChannelEx: m_byInChannel must be set too. A model that names the
    // channel but is not yet in it goes through the full join again.
    if (pModel && pModel->GetChannelID() == qwID && pModel->IsGameChannel() && pModel->m_byInChannel) {
        RaiseGameChannelJoined(qwID);
        return S_OK;
    }
    if (pModel) {
        IVoiceChannelWindow* pWindow = UsableVoiceChannelWindow();
        // An ordinary channel is left through its window, and this has to happen before Reset,
        // while the model still describes the channel being left.
        if (!pModel->IsGameChannel() && pWindow)
            pWindow->ExitVoiceChannel(true);
        pModel->Reset();
        // Written after Reset, which would otherwise clear it, and before the request leaves, so
        // the model already names the new channel when the reply arrives.
        pModel->m_hall.qwChannelID = qwID;
    }
    if (CVoiceManager* pVoice = Voice())
        pVoice->ClearLinkFlags();
    // Not the layout of JoinGameChannelEx: the texts start at 14 and 47, the flag is at 80, and
    // the number comes last, at 81 to 84.
    CRequestRecord rec(GAME_VOICE, 41, 85);
    rec.Put(6, qwID);
    rec.PutText(14, Oem(bstrFirst, 32), 33);
    rec.PutText(47, Oem(bstrSecond, 32), 33);
    rec.Put(80, byFlag);
    rec.Put(81, static_cast<uint32_t>(nValue));
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::ReplayChannelDirectory()
{
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    // Without categories no event is raised at all, not even an empty directory.
    if (!pInfos || pInfos->GetCategoryOrder().empty())
        return S_OK;
    const std::vector<uint32_t>& categories = pInfos->GetCategoryOrder();
    auto list = EventRecord<stGameDirectoryEvent>(VOICE, 180);
    list.wCount = static_cast<uint16_t>(categories.size());
    std::vector<stVornaDirectoryEntry> entries(categories.size());
    for (size_t i = 0; i < categories.size(); ++i) {
        // Every id in the category order must have a category behind it: the result of
        // FindCategory is used without a test, here and in the loop below.
        entries[i].dwID = categories[i];
        SetFieldText(entries[i].szName, FieldText(pInfos->FindCategory(categories[i])->szName));
    }
    // Sent before the details, so games know each directory id before pairs and channels refer to
    // it.
    RaiseRecord(GAMEEVT_DIRECTORY, list, entries);
    for (uint32_t dwCategory : categories) {
        const stChannelGroup* pGroup = pInfos->FindCategory(dwCategory);
        // Categories with ids up to 20 appear in the directory list above but get no pair or
        // channel events.
        if (dwCategory <= 20)
            continue;
        if (!pGroup->order.empty()) {
            auto ids = EventRecord<stGameDirectoryPairsEvent>(VOICE, 182);
            ids.dwDirectoryID = dwCategory;
            ids.wCount = static_cast<uint16_t>(pGroup->order.size());
            std::vector<stVornaValuePair> values;
            // Each 64-bit channel id is split into two 32-bit halves, the low one first:
            // 0x0000000500000007 becomes the pair 7, 5.
            for (uint64_t qwID : pGroup->order)
                values.push_back({static_cast<uint32_t>(qwID), static_cast<uint32_t>(qwID >> 32)});
            RaiseRecord(GAMEEVT_DIRECTORY_PAIRS, ids, values);
        }
        // These events follow the order of the channels container, which can differ from the order
        // list; the pairs event above carries the latter.
        for (const auto& channel : pGroup->channels) {
            auto rec = EventRecord<stGameDirectoryChannelEvent>(VOICE, 197);
            rec.qwChannelID = channel.first;
            rec.dwDirectoryID = dwCategory;
            FillChannelInfo(rec.info, *channel.second);
            RaiseRecord(GAMEEVT_DIRECTORY_CHANNEL, rec);
        }
    }
    return S_OK;
}

STDMETHODIMP CIMApplication::RaiseGameEvent93(LONG nUserID)
{
    // The cast to 32 bits without sign comes first, so a negative LONG is not sign-extended in a
    // 64-bit WPARAM: -1 arrives as 0xFFFFFFFF.
    RaiseGameValueEvent(GAMEEVT_MEMBER, static_cast<uint32_t>(nUserID), 0);
    return S_OK;
}

STDMETHODIMP CIMApplication::ExitGameChannel(hyper)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel) {
        appAssertReleaseReport("pVoiceChannel", __PRETTY_FUNCTION__, "IM/IMService/IMApplication", 871);
        return S_OK;
    }
    // Copied before Reset empties the model; the request and the disconnect both need the id of
    // the channel being left.
    const uint64_t qwID = pModel->GetChannelID();
    SendChannelID(VOICE, 39, qwID);
    CVoiceManager* pVoice = Voice();
    if (pVoice)
        pVoice->Disconnect(qwID);
    // Order matters: the server is told and the voice link is cut while the id is at hand, then
    // the model is reset, then the link flags are cleared.
    pModel->Reset();
    if (pVoice)
        pVoice->ClearLinkFlags();
    CClientApplication* pClient = CClientApplication::GetSingleton();
    if (pClient && pClient->GetMainFrame()) {
        ::KillTimer(pClient->GetMainFrame(), kGameTimerA);
        ::KillTimer(pClient->GetMainFrame(), kGameTimerB);
    }
    return S_OK;
}

STDMETHODIMP CIMApplication::SetMicMode(hyper, SHORT, BYTE byMode)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    SubChannel* pSub = pMe ? pModel->FindSubChannel(pMe->wSubChannelID) : nullptr;
    // A mode that is already set sends nothing.
    if (!pSub || pSub->byMicMode == byMode)
        return S_OK;
    CRequestRecord rec(VOICE, 79, 17);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(14, pMe->wSubChannelID);
    rec.Put(16, byMode);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::UpdateSpeaking(hyper qwChannelID, BYTE* pbySpeaking)
{
    // The output is zeroed right after this test, so each early return below reports not speaking.
    if (!pbySpeaking)
        return E_POINTER;
    *pbySpeaking = 0;
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    CVoiceManager* pVoice = Voice();
    ChannelMember* pMe = pModel && pVoice ? pModel->GetMyMember() : nullptr;
    if (!pMe)
        return S_OK;
    // The engine type picks the rule: type 1 asks whether the member may speak, other types
    // whether the member may hold the microphone.
    const bool bMay = pVoice->GetEngineType() == 1 ? pModel->CanMemberSpeak(pMe) : pModel->CanMemberHoldMic(pMe);
    const bool bTalking = bMay && pVoice->GetLinkStateByte(pModel->GetChannelID()) > kSpeakingLinkState;
    // The server hears of changes alone, so polling is cheap. With link state 21 and bySpeaking 0
    // the first poll sends 1; the next one finds bySpeaking already 1 and sends nothing.
    if (bTalking != (pMe->bySpeaking != 0)) {
        CRequestRecord rec(VOICE, 122, 17);
        rec.Put(6, pModel->GetChannelID());
        rec.Put(14, pMe->wSubChannelID);
        rec.Put<uint8_t>(16, bTalking ? 1 : 0);
        Send(rec);
        // Updated at once instead of waiting for a reply; otherwise every poll until then would
        // send the same change again.
        pMe->bySpeaking = bTalking ? 1 : 0;
    }
    *pbySpeaking = bTalking ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CIMApplication::SetChannelBaseInfo(hyper qwChannelID, BSTR bstrName, BYTE byFirst, BYTE bySecond, BYTE byThird,
                                                BYTE byFourth, BSTR bstrSecondText)
{
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    if (!pModel)
        return S_OK;
    // 40 bytes at most, so that the name and its closing zero fit in the 41-byte field.
    const std::string name = FilteredOem(bstrName, 40, &CPhraseFilter::FilterSensitiveWords);
    CRequestRecord rec = BaseSettingsRequest(*pModel);
    // The field still holds the current name, and PutText writes the text's bytes without a
    // closing zero. Without this clearing, Hi over Lobby would read Hibby. The second text at 22
    // is cleared for the same reason.
    rec.PutBytes(55, std::string(41, '\0').data(), 41);
    rec.PutText(55, name, 41);
    rec.PutBytes(22, std::string(33, '\0').data(), 33);
    rec.PutText(22, Oem(bstrSecondText, 32), 33);
    // The bytes do not lie in argument order: first at 20, fourth at 21, third at 101, second at
    // 103.
    rec.Put(20, byFirst);
    rec.Put(21, byFourth);
    rec.Put(101, byThird);
    rec.Put(103, bySecond);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::SendChannelRequest51(hyper qwChannelID, SHORT nValue16, LONG nValue, BYTE)
{
    // nValue fills 14 to 17, byte 18 stays zero, and nValue16 ends the record at 19 and 20.
    CRequestRecord rec(VOICE, 51, 21);
    rec.Put(6, static_cast<uint64_t>(qwChannelID));
    rec.Put(14, static_cast<uint32_t>(nValue));
    rec.Put(19, static_cast<uint16_t>(nValue16));
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::SendChannelRequest121(hyper qwChannelID, SHORT nValue16, LONG nFirst, LONG nSecond, BYTE byFlag)
{
    // Here the 16-bit value comes first: 14, then the two numbers at 16 and 20, and the flag at
    // 24.
    CRequestRecord rec(VOICE, 121, 25);
    rec.Put(6, static_cast<uint64_t>(qwChannelID));
    rec.Put(14, static_cast<uint16_t>(nValue16));
    rec.Put(16, static_cast<uint32_t>(nFirst));
    rec.Put(20, static_cast<uint32_t>(nSecond));
    rec.Put(24, byFlag);
    Send(rec);
    return S_OK;
}

// The caller (the link handler, a game) is answered at once: the question
// before a switch waits for the user, and a modal box inside an incoming
// call would hold the caller and take calls into its loop.
STDMETHODIMP CIMApplication::JoinChannel(hyper qwChannelID)
{
    if (qwChannelID != 0)
        PostToMainWindow(WM_MAINFRAME_JOIN_LINK, static_cast<WPARAM>(qwChannelID));
    return S_OK;
}

STDMETHODIMP CIMApplication::JoinChannelEx(hyper qwChannelID, BYTE)
{
    // Acts during the game's call, unlike JoinChannel, which leaves the work to the message loop.
    if (qwChannelID != 0)
        GetVoiceChannelWindows().EnterChannel(static_cast<uint64_t>(qwChannelID), 1);
    return S_OK;
}

STDMETHODIMP CIMApplication::NotifyGameClosed(BYTE byValue)
{
    PostToMainWindow(WM_MAINFRAME_GAME_CLOSED, byValue);
    return S_OK;
}

STDMETHODIMP CIMApplication::QuitClient(BYTE byValue)
{
    PostToMainWindow(WM_MAINFRAME_QUIT, byValue);
    return S_OK;
}

STDMETHODIMP CIMApplication::SendChannelRequest127(LONG nValue, BYTE byValue)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // Channel id 0 means that the user is in no channel, so there is nothing to name in the
    // request.
    if (!pModel || pModel->GetChannelID() == 0)
        return S_OK;
    CRequestRecord rec(VOICE, 127, 19);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(14, static_cast<uint32_t>(nValue));
    rec.Put(18, byValue);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::GetSubChannelMembers(hyper qwChannelID, SHORT nSub)
{
    // Sub-channel ids are unsigned, while the interface passes SHORT: -1 stands for 65535.
    // Comparing without the cast would miss ids above 32767.
    const uint16_t wSub = static_cast<uint16_t>(nSub);
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    const SubChannel* pSub = pMe ? pModel->FindSubChannel(wSub) : nullptr;
    if (!pSub)
        return S_OK;
    // Pointers into the sub-channel's own members. They stay good because everything is copied
    // into entries before the event is raised.
    std::vector<const ChannelMember*> members;
    for (const auto& entry : pSub->members)
        members.push_back(&entry.second);
    auto list = EventRecord<stGameMemberListEvent>(VOICE_ACCESS, 8);
    list.qwChannelID = pModel->GetChannelID();
    list.wCount = static_cast<uint16_t>(members.size());
    std::vector<stGameMemberListEntry> entries(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        entries[i].dwUserID = members[i]->dwUserID;
        const ChannelMember& m = *members[i];
        entries[i].wValue = m.wSubChannelID;
        // This order is the layout games rely on. The copy takes its size from the entry's field,
        // so that field must not be larger than these four bytes.
        const uint8_t byFlags[] = {m.byIconRow, m.byState, m.byPower, m.byStaffKind};
        memcpy(entries[i].byFlags, byFlags, sizeof(entries[i].byFlags));
        SetFieldText(entries[i].szName, FieldText(members[i]->szNickName));
    }
    RaiseRecord(GAMEEVT_SUB_CHANNEL_MEMBERS, list, entries);
    // For my own sub-channel the server is asked as well, after the local list has gone out; for
    // others the local list is all.
    if (wSub == pMe->wSubChannelID) {
        CRequestRecord rec(VOICE2, 17, 16);
        rec.Put(6, pModel->GetChannelID());
        rec.Put(14, wSub);
        Send(rec);
    }
    return S_OK;
}

STDMETHODIMP CIMApplication::SetChannelOption(hyper qwChannelID, BYTE byValue)
{
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    // Skips the request when the mode is already the current one.
    if (!pModel || pModel->GetBaseSettings().byVoiceMode == byValue)
        return S_OK;
    CRequestRecord rec = BaseSettingsRequest(*pModel);
    // The settings block starts at 14, so this is its byte 90. All other settings go back to the
    // server as they were.
    rec.Put(104, byValue);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::SetAllSpeakMode(hyper qwChannelID, SHORT nSub)
{
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe || pMe->wSubChannelID != static_cast<uint16_t>(nSub))
        return S_OK;
    // Bytes 16 to 54 stay zero.
    CRequestRecord rec(VOICE, 202, 55);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(14, static_cast<uint16_t>(nSub));
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::SetMemberSpeakMode(hyper qwChannelID, LONG nUserID)
{
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    ChannelMember* pUser = pMe ? pModel->FindMember(static_cast<uint32_t>(nUserID)) : nullptr;
    if (!pUser || pUser->wSubChannelID != pMe->wSubChannelID)
        return S_OK;
    // Like the request of SetAllSpeakMode, with the target's user id added at 55 to 58.
    CRequestRecord rec(VOICE, 201, 59);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(14, pMe->wSubChannelID);
    rec.Put(55, pUser->dwUserID);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::SetStereoMixMode(hyper qwChannelID, BYTE byOn)
{
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    if (!pModel)
        return S_OK;
    ChannelMember* pMe = pModel->GetMyMember();
    // Without my own member record the sub-channel is given as 0 and the call still goes on.
    const uint16_t wSub = pMe ? pMe->wSubChannelID : 0;
    if (byOn == 0) {
        CRequestRecord rec(VOICE, 171, 16);
        rec.Put(6, pModel->GetChannelID());
        rec.Put(14, wSub);
        Send(rec);
        return S_OK;
    }
    // Switching on stays inside the client: the mixer mute is set and the games get an event, with
    // no request to the server.
    if (CVoiceManager* pVoice = Voice())
        pVoice->SetStereoMixerMute(true);
    auto mix = EventRecord<stGameSubChannelByteEvent>(VOICE, 172);
    mix.qwChannelID = pModel->GetChannelID();
    mix.wSubChannelID = wSub;
    mix.byValue = protocol::kStereoMixing;
    RaiseRecord(GAMEEVT_STEREO_MIX, mix, 1);
    return S_OK;
}

STDMETHODIMP CIMApplication::RequestMic(hyper qwChannelID, SHORT nSub)
{
    SubChannel* pSub = nullptr;
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    // The left side must come first: pSub is non-null only once MeInSub has succeeded.
    if (MeInSub(pModel, static_cast<uint16_t>(nSub), &pSub) && pSub->byMicMode == SubChannel::MIC_QUEUE)
        SendChannelSub(87, pModel->GetChannelID(), pSub->wID);
    return S_OK;
}

STDMETHODIMP CIMApplication::ReleaseMic(hyper qwChannelID, SHORT nSub)
{
    SubChannel* pSub = nullptr;
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    ChannelMember* pMe = MeInSub(pModel, static_cast<uint16_t>(nSub), &pSub);
    // Only the head of the queue has the microphone to give back, so a waiting member's call sends
    // nothing.
    if (pMe && pSub->byMicMode == SubChannel::MIC_QUEUE && pModel->GetMicQueueHead(*pSub) == pMe->dwUserID)
        SendChannelSub(82, pModel->GetChannelID(), pSub->wID);
    return S_OK;
}

STDMETHODIMP CIMApplication::GetMicQueue(hyper qwChannelID, SHORT nSub)
{
    SubChannel* pSub = nullptr;
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    // The event carries the microphone time and the sub-channel id, taken from the model; no
    // request is sent.
    if (MeInSub(pModel, static_cast<uint16_t>(nSub), &pSub) && pSub->byMicMode == SubChannel::MIC_QUEUE)
        RaiseGameValueEvent(GAMEEVT_MIC_QUEUE, pSub->dwMicTime, pSub->wID);
    return S_OK;
}

STDMETHODIMP CIMApplication::SetMemberRole(hyper qwChannelID, LONG nUserID, BYTE byRole)
{
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    ChannelMember* pUser = pModel ? pModel->FindMember(static_cast<uint32_t>(nUserID)) : nullptr;
    const uint8_t byCode = RoleCode(byRole);
    // Unknown users and role numbers without a code are dropped silently.
    if (!pUser || !byCode)
        return S_OK;
    CRequestRecord rec(VOICE, 47, 21);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(14, pUser->dwUserID);
    rec.Put(18, byCode);
    // The user's sub-channel at this moment, read from the model; the game does not supply it.
    rec.Put(19, pUser->wSubChannelID);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::RemoveMemberRole(hyper qwChannelID, LONG nUserID, BYTE byRole)
{
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    ChannelMember* pUser = pModel ? pModel->FindMember(static_cast<uint32_t>(nUserID)) : nullptr;
    const uint8_t byCode = RoleCode(byRole);
    // A role can be taken away only if the user holds it now: role number 1 gives code 5, so
    // byPower must be 5.
    if (!pUser || !byCode || pUser->byPower != byCode)
        return S_OK;
    // The role itself is not in the record; user and sub-channel are.
    CRequestRecord rec(VOICE, 49, 20);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(14, pUser->dwUserID);
    rec.Put(18, pUser->wSubChannelID);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::RaiseGameEvent107(hyper qwChannelID, SHORT nSub)
{
    // The channel id serves as a filter here; the event carries the sub-channel alone.
    if (CurrentChannel(static_cast<uint64_t>(qwChannelID)))
        RaiseGameValueEvent(GAMEEVT_SUB_CHANNEL, static_cast<uint16_t>(nSub), 0);
    return S_OK;
}

STDMETHODIMP CIMApplication::JoinMicQueue(hyper qwChannelID, SHORT nSub, BYTE byJoin)
{
    SubChannel* pSub = nullptr;
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    ChannelMember* pMe = MeInSub(pModel, static_cast<uint16_t>(nSub), &pSub);
    if (!pMe)
        return S_OK;
    // Joining names the sub-channel. Leaving uses the request that ManageMicQueue sends to take
    // out another member, with my own user id in it.
    if (byJoin) {
        SendChannelSub(81, pModel->GetChannelID(), pSub->wID);
        return S_OK;
    }
    CRequestRecord rec(VOICE, 136, 20);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(14, pSub->wID);
    rec.Put(16, pMe->dwUserID);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::ManageMicQueue(hyper qwChannelID, SHORT nSub, LONG nUserID, BYTE byAdd)
{
    SubChannel* pSub = nullptr;
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    if (!ManagerInSub(pModel, static_cast<uint16_t>(nSub), &pSub))
        return S_OK;
    // The two requests differ in layout: adding has the user at 14 and the sub-channel at 18,
    // removing has the sub-channel at 14 and the user at 16.
    if (byAdd) {
        CRequestRecord rec(VOICE, 163, 21);
        rec.Put(6, pModel->GetChannelID());
        rec.Put(14, static_cast<uint32_t>(nUserID));
        rec.Put(18, pSub->wID);
        rec.Put<uint8_t>(20, 4);
        Send(rec);
        return S_OK;
    }
    CRequestRecord rec(VOICE, 136, 20);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(14, pSub->wID);
    rec.Put(16, static_cast<uint32_t>(nUserID));
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::ClearMicOrder(hyper qwChannelID, SHORT nSub)
{
    SubChannel* pSub = nullptr;
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    if (!ManagerInSub(pModel, static_cast<uint16_t>(nSub), &pSub))
        return S_OK;
    // The sub-channel sits at 18; bytes 14 to 17 stay zero.
    CRequestRecord rec(VOICE, 135, 20);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(18, pSub->wID);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::ForbidGrabMic(hyper qwChannelID, SHORT nSub, BYTE byValue)
{
    SubChannel* pSub = nullptr;
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    if (!ManagerInSub(pModel, static_cast<uint16_t>(nSub), &pSub))
        return S_OK;
    // The sub-channel is at 18, as in ClearMicOrder, followed by the value at 20.
    CRequestRecord rec(VOICE, 90, 21);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(18, pSub->wID);
    rec.Put(20, byValue);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::ControlMic(hyper qwChannelID, SHORT nSub, BYTE byValue)
{
    SubChannel* pSub = nullptr;
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    if (!ManagerInSub(pModel, static_cast<uint16_t>(nSub), &pSub))
        return S_OK;
    // Despite its equal size this is not the layout of ForbidGrabMic: the sub-channel is at 14,
    // the value at 16, and the last four bytes stay zero.
    CRequestRecord rec(VOICE, 89, 21);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(14, pSub->wID);
    rec.Put(16, byValue);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::MoveMicOrder(hyper qwChannelID, SHORT nSub, LONG nUserID, BYTE byDirection)
{
    SubChannel* pSub = nullptr;
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    if (!ManagerInSub(pModel, static_cast<uint16_t>(nSub), &pSub))
        return S_OK;
    // Positions count from 0, the member who has the microphone. That one cannot be moved, and a
    // position at or beyond the queue's end is refused.
    const uint32_t p = pModel->GetMicQueuePos(*pSub, static_cast<uint32_t>(nUserID));
    const uint32_t n = static_cast<uint32_t>(pSub->micQueue.size());
    if (p == 0 || p >= n)
        return S_OK;
    // With 4 in the queue, the member at 3 can go to 2 or straight to 1, but not back, as 3 + 1 is
    // not below 4. The member at 1 can only go back, to 2. Position 0 is no target, so nobody
    // displaces the speaker.
    uint32_t dwNew = 0;
    if (byDirection == 0 && p > 1)
        dwNew = p - 1;
    else if (byDirection == 1 && p + 1 < n)
        dwNew = p + 1;
    else if (byDirection == 2 && p > 1)
        dwNew = 1;
    else
        return S_OK;
    // Both the old and the new position go along, at 24 and 28.
    CRequestRecord rec(VOICE, 134, 33);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(18, pSub->wID);
    rec.Put(20, static_cast<uint32_t>(nUserID));
    rec.Put(24, p);
    rec.Put(28, dwNew);
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::SendChannelText(hyper qwChannelID, LONG nColour, BSTR bstrText)
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    if (!pMainChar || !pModel)
        return S_OK;
    wchar_t szHead[kChannelTextHeadBytes] = {};
    // Writes the font head in padded columns: face 32, height 4, colour 8, character set 3, pitch
    // 3, effects 10. The widths are minimums, so a larger number makes its column wider. Colour
    // 255, for example, is padded to eight characters. One element less than the buffer is offered
    // because _snwprintf adds no closing zero when the text fills its limit.
    _snwprintf(szHead, kChannelTextHeadBytes - 1, L"%32ls%4d%8u%3d%3d%10u-%u", m_charFormat.szFaceName,
               static_cast<int>(m_charFormat.yHeight), static_cast<unsigned>(nColour), static_cast<int>(m_charFormat.bCharSet),
               static_cast<int>(m_charFormat.bPitchAndFamily), static_cast<unsigned>(m_charFormat.dwEffects), 134217665u);
    // Only the body is filtered: the head is the font record, no text.
    std::string text = ToCodePageCut(szHead, kChannelTextHeadBytes, CP_OEMCP) +
                       FilteredOem(bstrText, kChannelTextBodyBytes, &CPhraseFilter::FilterAbusiveWords);
    // The head gives at most 260 bytes and the body at most 1024, together 1284, so this limit of
    // 1999 begins to matter only if one of those is raised.
    if (text.size() > kChannelTextBuffer - 1)
        text.resize(kChannelTextBuffer - 1);
    // The text starts at 20 and is followed by one closing zero: 75 bytes of text make a record of
    // 96, with a length field of 76.
    CRequestRecord rec(VOICE, 63, 20 + text.size() + 1);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(14, pMainChar->m_id);
    rec.Put(18, static_cast<uint16_t>(text.size() + 1));
    rec.PutBytes(20, text.data(), text.size());
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::RaiseGameEvent111(hyper qwChannelID)
{
    if (CurrentChannel(static_cast<uint64_t>(qwChannelID)))
        RaiseGameValueEvent(GAMEEVT_SUB_CHANNEL_TREE, 0, 0);
    return S_OK;
}

STDMETHODIMP CIMApplication::EnterSubChannel(hyper qwChannelID, SHORT nSub, BYTE byWithPassword, BSTR bstrPassword)
{
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    // The parameters are tested up front because both ways of entering read the net type from
    // them.
    if (!pModel || !CSysParameter::GetSingleton())
        return S_OK;
    if (byWithPassword) {
        // The password goes through its own helper, which needs the network service itself, not
        // SendGameRequest. The string is built with the BSTR's stored length.
        if (IWYNetworkIO* pNet = GetGameNetIO())
            SendSubChannelPassword(*pNet, pModel->GetChannelID(), static_cast<uint16_t>(nSub),
                                   std::wstring(bstrPassword ? bstrPassword : L"", bstrPassword ? ::SysStringLen(bstrPassword) : 0),
                                   CSysParameter::GetSingleton()->GetNetType());
        return S_OK;
    }
    // The net type takes 16 bits at 16; bytes 18 to 25 stay zero.
    CRequestRecord rec(VOICE, 35, 26);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(14, static_cast<uint16_t>(nSub));
    rec.Put<uint16_t>(16, CSysParameter::GetSingleton()->GetNetType());
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::AddMicTime(hyper qwChannelID, SHORT, LONG nUserID)
{
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    SubChannel* pSub = pMe ? pModel->FindSubChannel(pMe->wSubChannelID) : nullptr;
    // Extra time goes to the member at position 0 alone. The queue is tested for being empty
    // first, so position 0 really is somebody.
    if (!pSub || pSub->micQueue.empty() || pModel->GetMicQueuePos(*pSub, static_cast<uint32_t>(nUserID)) != 0)
        return S_OK;
    CRequestRecord rec(VOICE, 132, 28);
    rec.Put(6, pModel->GetChannelID());
    rec.Put(18, pSub->wID);
    // The amount is the sub-channel's configured microphone time; the game cannot choose another.
    rec.Put(20, pSub->dwMicTime);
    rec.Put(24, static_cast<uint32_t>(nUserID));
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::CreateSubChannel(hyper qwChannelID, SHORT nParent, BYTE byWithPassword, BSTR bstrPassword,
                                              BSTR bstrName)
{
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    if (!pModel)
        return S_OK;
    const std::string name = Oem(bstrName, 40);
    // Tested after conversion and before the parent, so an empty name answers S_FALSE even when
    // the parent is unknown.
    if (name.empty())
        return S_FALSE;
    const SubChannel* pParent = pModel->FindSubChannel(static_cast<uint16_t>(nParent));
    if (!pParent)
        return S_OK;
    // A child lies one level below its parent. From 255 the sum would be 256, which wraps to 0 in
    // the record's byte; a parent of level 0 is treated as bad data as well.
    if (pParent->byLevel == 0 || pParent->byLevel == 255) {
        Release_WriteLogF("频道数据错误fatherid= %d，level = %d \n", static_cast<int>(pParent->wID), pParent->byLevel + 1);
        return S_FALSE;
    }
    // Layout: name at 14 to 54, password flag at 55, password at 56 to 88, level at 218, parent id
    // at 219. The rest stays zero.
    CRequestRecord rec(VOICE2, 16, 223);
    rec.Put(6, pModel->GetChannelID());
    rec.PutText(14, name, 41);
    rec.Put<uint8_t>(55, byWithPassword ? 1 : 0);
    if (byWithPassword)
        rec.PutText(56, Oem(bstrPassword, 32), 33);
    rec.Put<uint8_t>(218, static_cast<uint8_t>(pParent->byLevel + 1));
    rec.Put(219, pParent->wID);
    // The model remembers what was asked for before the request leaves. There is one such slot, so
    // a second request overwrites the first; the password text is not kept, just the flag.
    SubChannel& pending = pModel->m_pendingSubChannel;
    appCopyText(pending.szName, name.c_str());
    pending.byLevel = static_cast<uint8_t>(pParent->byLevel + 1);
    pending.wParentID = pParent->wID;
    pending.byPassword = byWithPassword ? 1 : 0;
    Send(rec);
    return S_OK;
}

STDMETHODIMP CIMApplication::RequestSubChannel(hyper qwChannelID, SHORT nSub)
{
    CMainVoiceChannel* pModel = CurrentChannel(static_cast<uint64_t>(qwChannelID));
    // The id is passed on without a look in the model, so a sub-channel the client does not know
    // yet can be asked for.
    if (pModel)
        SendChannelSub(21, pModel->GetChannelID(), static_cast<uint16_t>(nSub));
    return S_OK;
}
