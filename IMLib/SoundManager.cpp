/*
 * Turns client events into WAV playback, driven by a table with one row per event. Each event
 * method hands its row number to PlayEvent, which checks the user's state, the switches and the
 * logon throttle. PlaySoundFile then picks the chosen or the default file and passes it to the
 * sink. The throttled events share one remembered second, so a sound of one kind can hold back
 * another.
 */
#include "IMLib/SoundManager.h"

#include "IMBaseLib/MainCharBase.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/IMTimeManager.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <string>

namespace {
// How an event behaves before the notices of a logon have settled.
enum enSettleRule { SETTLE_THROTTLED, SETTLE_SILENT, SETTLE_PLAYS };

const int kNoChosenFile = -1;

// The switch is a pointer to member, so a row can name a setting before there is any settings
// object; PlayEvent applies it to the current user's settings.
struct stSoundEvent {
    const char* pszDefaultName;
    uint8_t stSysVoiceSetInfo::*pSwitch;
    int nChosenPath;  // index into the settings' sound paths
    bool bLoop;
    enSettleRule eSettle;
};

// PlayEvent indexes this by enEvent, so the rows must keep the order of that enum. The path index
// is separate: the voice-channel row has none, so the video rows are events 5 and 6 but use paths
// 4 and 5.
const stSoundEvent kEvents[] = {
    {"friend_msg.wav", &stSysVoiceSetInfo::byFriendMsg, 0, false, SETTLE_THROTTLED},
    {"flock_msg.wav", &stSysVoiceSetInfo::byFlockMsg, 1, false, SETTLE_THROTTLED},
    {"sys_msg.wav", &stSysVoiceSetInfo::bySystemMsg, 2, false, SETTLE_THROTTLED},
    {"friend_online.wav", &stSysVoiceSetInfo::byFriendOnline, 3, false, SETTLE_SILENT},
    {"voicechannel_inout.wav", &stSysVoiceSetInfo::byFriendMsg, kNoChosenFile, false, SETTLE_SILENT},
    {"vedio_request.wav", &stSysVoiceSetInfo::byVideoRequest, 4, true, SETTLE_PLAYS},
    {"vedio_wait_accept.wav", &stSysVoiceSetInfo::byVideoRequest, 5, true, SETTLE_PLAYS},
};

bool FileExists(const std::wstring& strPath)
{
    DWORD dwAttributes = GetFileAttributesW(strPath.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file the user picked: a drive letter, a colon and a backslash. Network
// and device paths are not followed, so a settings file cannot make the
// client reach out to another machine; relative paths would depend on the
// current folder.
bool IsLocalFullPath(const std::wstring& strPath)
{
    // The shortest path accepted is like "C:\a", four characters. MAX_PATH counts the terminator,
    // hence the limit below it.
    if (strPath.size() < 4 || strPath.size() >= MAX_PATH)
        return false;
    wchar_t chDrive = strPath[0];
    bool bLetter = (chDrive >= L'A' && chDrive <= L'Z') || (chDrive >= L'a' && chDrive <= L'z');
    return bLetter && strPath[1] == L':' && (strPath[2] == L'\\' || strPath[2] == L'/');
}

bool NoticesSettled()
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    WY_ASSERT(pSys);
    // Without the parameter object the notices count as settled, so no sound is held back.
    return !pSys || pSys->AreNoticesSettled();
}

BOOL SystemPlaySound(const wchar_t* pszPath, DWORD dwFlags)
{
    return PlaySoundW(pszPath, nullptr, dwFlags);
}
} // namespace

// Checks the number of rows, not their order. EVENT_COUNT is private to the class, so the 7 is
// written out and must change with the enum.
static_assert(sizeof(kEvents) / sizeof(kEvents[0]) == 7, "one row per event");

CSoundManager::CSoundManager() : m_sink(SystemPlaySound)
{
}

CSoundManager::~CSoundManager()
{
    m_sink(nullptr, 0);
}

void CSoundManager::SetPlaySink(PlaySink sink)
{
    // An empty std::function throws when called. Falling back to the system function lets the
    // destructor and PlaySoundFile call the sink without a test.
    m_sink = sink ? std::move(sink) : PlaySink(SystemPlaySound);
}

bool CSoundManager::IsNewSecond()
{
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    uint32_t dwNow = pTime ? pTime->GetServerTime() : 0;
    // Zero stands for no second remembered. Calls at seconds 1000, 1000 and 1001 give true, false
    // and true. Without a time manager the second stays 0 and each call gives true.
    bool bNew = m_dwLastSoundSecond == 0 || m_dwLastSoundSecond != dwNow;
    m_dwLastSoundSecond = dwNow;
    return bNew;
}

void CSoundManager::PlayEvent(enEvent eEvent)
{
    const stSoundEvent& event = kEvents[eEvent];
    if (!m_pMainChar || m_pMainChar->m_state == IMSTATE_OFFLINE)
        return;
    const stSysVoiceSetInfo& voice = m_pMainChar->m_sysSet.voiceSet;
    if (!(voice.*event.pSwitch) || m_pMainChar->m_sysSet.voiceSetExtra.byAllSoundsOff)
        return;
    // This comes after the offline and switch checks, so an event that is switched off does not
    // use up the second. A silent event returns before IsNewSecond is called and does not use it
    // up either.
    if (event.eSettle != SETTLE_PLAYS && !NoticesSettled()) {
        if (event.eSettle == SETTLE_SILENT || !IsNewSecond())
            return;
    }
    std::string strChosen;
    if (event.nChosenPath != kNoChosenFile) {
        const char* pszPath = voice.szSoundPath[event.nChosenPath];
        // The length is bounded, so a path that fills its array needs no terminator. An empty path
        // fails the test in PlaySoundFile and leads to the default file.
        strChosen.assign(pszPath, strnlen(pszPath, SOUND_PATH_SIZE));
    }
    PlaySoundFile(strChosen.c_str(), event.pszDefaultName, event.bLoop);
}

void CSoundManager::PlayFriendMsgSound() { PlayEvent(EVENT_FRIEND_MSG); }
void CSoundManager::PlayFlockMsgSound() { PlayEvent(EVENT_FLOCK_MSG); }
void CSoundManager::PlaySysMsgSound() { PlayEvent(EVENT_SYS_MSG); }
void CSoundManager::PlayFriendOnlineSound() { PlayEvent(EVENT_FRIEND_ONLINE); }
void CSoundManager::PlayVoiceChannelInOutSound() { PlayEvent(EVENT_VOICE_CHANNEL); }
void CSoundManager::PlayVideoRequestSound() { PlayEvent(EVENT_VIDEO_REQUEST); }
void CSoundManager::PlayVideoWaitAcceptSound() { PlayEvent(EVENT_VIDEO_WAIT); }

BOOL CSoundManager::PlaySoundFile(const char* pszChosenPath, const char* pszDefaultName, bool bLoop)
{
    // SND_LOOP works only together with SND_ASYNC, which kPlayFlags contains.
    const DWORD dwFlags = kPlayFlags | (bLoop ? SND_LOOP : 0);
    std::wstring strPath = pszChosenPath ? appAnsiToWide(pszChosenPath, CP_OEMCP) : std::wstring();
    // The form is tested before the disk is touched, so a network path is turned down without
    // being looked up.
    if (!IsLocalFullPath(strPath) || !FileExists(strPath)) {
        std::wstring strName = pszDefaultName ? appAnsiToWide(pszDefaultName, CP_OEMCP) : std::wstring();
        // The default is named by the caller and must stay inside the sound folder.
        if (strName.size() > kMaxDefaultNameChars || !appIsBareFileName(strName)) {
            appAssertReleaseReport("bare default sound name", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return FALSE;
        }
        strPath = GetConfigPath(L"sound\\") + strName;
        // Without the file the system would play its own alert instead.
        if (!FileExists(strPath))
            return FALSE;
    }
    return m_sink(strPath.c_str(), dwFlags);
}

bool IsGameVoiceChannelID(uint64_t qwChannelID)
{
    // 300000000000 is outside and 300000000001 inside. The bound needs more than 32 bits, so ids
    // must not be narrowed on the way here.
    return qwChannelID >= 300000000001ull;
}
