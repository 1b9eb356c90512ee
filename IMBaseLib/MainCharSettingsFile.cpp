/*
 * Loads and saves the user's option records in MainChar.ini, using one table that gives each
 * record its section, key, place in stSysSet and defaults. A load first checks the version, which
 * may discard the file, then reads the records one by one, and a record that cannot be read gets
 * its defaults. The proxy password takes its own path: it is kept protected under a separate key
 * and put back after its record is read. The full save skips the voice channel extra and update
 * postponement records and the HideCurrentWnd number, which have save functions of their own.
 */
#include "IMBaseLib/MainCharSettingsFile.h"

#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "WySystem/StringConv.h"
#include "WySystem/UserSecret.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>

// Changing this text makes CheckMainCharVersion delete every file written under the old one, so
// users fall back to the default options.
const wchar_t kMainCharVersion[] = L"20090801";

namespace {
const wchar_t kVersionSection[] = L"IMVersion";
const wchar_t kVersionKey[] = L"MainCharVersion";
const wchar_t kCatchScreenSection[] = L"SysCatchScreenSetInfo";
const wchar_t kHideCurrentWndKey[] = L"HideCurrentWnd";
const uint32_t kVoiceChannelExtraDefault = 1000;
const uint32_t kVoiceChannelExtraMinimum = 10;

// Texts in the records are 8-bit in the OEM code page, so whatever reads them must convert with
// the same one.
std::string ToCodePage(const std::wstring& text)
{
    return appWideToAnsi(text, CP_OEMCP);
}

void DefaultBase(stSysSet& s)
{
    // One byte per member in the order of stSysBaseSetInfo. The ones turn on byTopMost,
    // byNoOnlineNotice, byAutoHideDocked, byAutoPlayGlimmer, byAutoOpenVideo and byTabContacts.
    const uint8_t kDefaults[sizeof(stSysBaseSetInfo)] = {0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1};
    memcpy(&s.baseSet, kDefaults, sizeof(kDefaults));
}

void DefaultBaseExtra(stSysSet& s)
{
    // Sets this one flag; the rest of the record keeps what it held, which after the constructor
    // is zero.
    s.baseSetExtra.byRefuseStrangerChannelInvite = 0;
}

void DefaultHotKeys(stSysSet& s)
{
    s.hotKeySet.dwSendKey = 0;             // Ctrl+Enter
    // The modifiers sit above bit 16, with 4 for Alt and 2 for Ctrl as in the HOTKEYF_ flags, not
    // the MOD_ values of RegisterHotKey. So 0x60051 is 6, Ctrl and Alt, with virtual key 0x51, Q.
    s.hotKeySet.dwNextMessageKey = 0x4005A; // Alt+Z
    s.hotKeySet.dwCaptureKey = 0x60051;     // Ctrl+Alt+Q
    s.hotKeySet.dwBossKey = 0;
}

void DefaultVoice(stSysSet& s)
{
    // The order must match that of szSoundPath, since the loop below pairs name and slot by index.
    static const wchar_t* const kSounds[SOUND_PATH_COUNT] = {
        L"friend_msg.wav",    L"flock_msg.wav",         L"sys_msg.wav",         L"friend_online.wav",
        L"vedio_request.wav", L"vedio_wait_accept.wav", L"curtains_change.wav",
    };
    stSysVoiceSetInfo& v = s.voiceSet;
    v.byFriendMsg = v.byFlockMsg = v.bySystemMsg = v.byFriendOnline = v.byVideoRequest = v.byCurtain = 1;
    const std::wstring folder = GetUserPathRoot() + L"sound\\";
    for (int i = 0; i < SOUND_PATH_COUNT; ++i)
        appCopyText(v.szSoundPath[i], ToCodePage(folder + kSounds[i]).c_str());
}

void DefaultVoiceExtra(stSysSet& s)
{
    s.voiceSetExtra.byAllSoundsOff = 0;
}

void DefaultOnlineState(stSysSet& s)
{
    stSysOnlineStateSetInfo& o = s.onlineStateSet;
    o.bySwitchWhenIdle = 1;
    o.bySwitchInFullScreen = 1;
    o.dwIdleMinutes = 5;
    o.wIdleState = 4;
    o.wFullScreenState = 7;
}

void DefaultAutoReply(stSysSet& s)
{
    static const wchar_t* const kAutoReplies[] = {L"您好，我现在有事不在，一会和您联系", L"工作中，请勿打扰", L"我去吃饭了，一会再联系"};
    static const wchar_t* const kQuickReplies[] = {L"哦", L"知道了，知道了", L"我去吃饭了"};
    stSysAutoReplySetInfo& r = s.autoReplySet;
    r.dwAutoReplyInUse = 0;
    r.dwAutoReplyState = 0;
    r.dwUnused = 0;
    r.dwAutoReplyCount = 3;
    r.dwQuickReplyChosen = 1;
    r.dwQuickReplyCount = 3;
    // Writes all ten slots, so texts beyond the three defaults are emptied. The converted string
    // is a temporary that lives to the end of the statement, long enough for the copy.
    for (int i = 0; i < REPLY_TEXT_COUNT; ++i) {
        appCopyText(r.szAutoReply[i], i < 3 ? ToCodePage(kAutoReplies[i]).c_str() : "", REPLY_TEXT_SIZE - 1);
        appCopyText(r.szQuickReply[i], i < 3 ? ToCodePage(kQuickReplies[i]).c_str() : "", REPLY_TEXT_SIZE - 1);
    }
}

void DefaultAgency(stSysSet& s)
{
    memset(&s.agencySet, 0, sizeof(s.agencySet));
}

void DefaultTransFile(stSysSet& s)
{
    appCopyText(s.transFileSet.szReceiveFolder, ToCodePage(GetReceiveFilePath()).c_str());
    s.transFileSet.dwSecurityLevel = 2;
}

void DefaultCatchScreen(stSysSet& s)
{
    s.catchScreenSet = {4, 160, 240, 12, 300, 300};
}

void DefaultColorize(stSysSet& s)
{
    memset(&s.colorizeSet, 0, sizeof(s.colorizeSet));
    // Set after the memset, which clears the whole record.
    s.colorizeSet.byValue = 150;
}

void DefaultVoiceChannel(stSysSet& s)
{
    memset(s.voiceChannelSet.dwHotKey, 0, sizeof(s.voiceChannelSet.dwHotKey));
    s.voiceChannelSet.dwSpeakKey = VK_CONTROL;
    // Decimal 40 is 0x28: bit 8 is on, so speaking works while dwSpeakKey is held, and
    // kVoiceOptionMicBoost, 0x40, is off.
    s.voiceChannelSet.dwOptionBits = 40;
}

void DefaultVoiceChannelExtra(stSysSet& s)
{
    s.voiceChannelSetExtra.byMouseButton = 0;
    s.voiceChannelSetExtra.byVoiceLevel = 0;
    // The same value as the constructor of CMainCharBase sets, and the one ReadMainCharSettings
    // puts in place of a value that is too small.
    s.voiceChannelSetExtra.dwValue = kVoiceChannelExtraDefault;
}

void DefaultDelayUpdate(stSysSet& s)
{
    s.delayUpdateSet.byPostpone = 0;
    s.delayUpdateSet.wDays = 0;
    s.delayUpdateSet.dwChoiceTime = 0;
}

// One record: where it lives in the file and in the settings.
struct stRecord {
    const wchar_t* pszSection;
    const wchar_t* pszKey;
    size_t nOffset;
    // Also the length a stored value must have: after a change of a record's size, old values are
    // refused on reading and the defaults apply.
    size_t nSize;
    // May set only some members; the others keep their present values.
    void (*applyDefaults)(stSysSet&);
    // False for records that the full save leaves out; SaveVoiceChannelSysSet and
    // SaveDelayUpdateSysSet write those.
    bool bSavedAtLogout;
};

// Takes offset and size from the same member, so the two cannot disagree in an entry.
#define VORNA_RECORD(section, key, member, defaults, saved) \
    {section, key, offsetof(stSysSet, member), sizeof(stSysSet::member), defaults, saved}

// In file order; HideCurrentWnd, a plain number, sits between the capture
// and colourize records.
const stRecord kRecords[] = {
    VORNA_RECORD(L"SysBaseSetInfo", L"SysBaseSetInfoValue", baseSet, DefaultBase, true),
    VORNA_RECORD(L"SysBaseSetInfoExtra", L"SysBaseSetInfoValueExtra", baseSetExtra, DefaultBaseExtra, true),
    VORNA_RECORD(L"SysHotKeySetInfo", L"SysHotKeySetInfoValue", hotKeySet, DefaultHotKeys, true),
    VORNA_RECORD(L"SysVoiceSetInfo", L"SysVoiceSetInfoValue", voiceSet, DefaultVoice, true),
    VORNA_RECORD(L"SysVoiceSetInfoExtra", L"SysVoiceSetInfoValueExtra", voiceSetExtra, DefaultVoiceExtra, true),
    VORNA_RECORD(L"SysOnlineStateSetInfo", L"SysOnlineStateSetInfoValue", onlineStateSet, DefaultOnlineState, true),
    VORNA_RECORD(L"SysAutoReplySetInfo", L"SysAutoReplySetInfoValue", autoReplySet, DefaultAutoReply, true),
    VORNA_RECORD(L"SysAgencySetInfo", L"SysAgencySetInfoValue", agencySet, DefaultAgency, true),
    VORNA_RECORD(L"SysTransFileSetInfo", L"SysTransFileSetInfoValue", transFileSet, DefaultTransFile, true),
    VORNA_RECORD(L"SysCatchScreenSetInfo", L"SysCatchScreenSetInfoValue", catchScreenSet, DefaultCatchScreen, true),
    VORNA_RECORD(L"SysColorizeSetInfo", L"SysColorizeSetInfoValue", colorizeSet, DefaultColorize, true),
    VORNA_RECORD(L"VoiceChannelSysSet", L"VoiceChannelSysSetValue", voiceChannelSet, DefaultVoiceChannel, true),
    VORNA_RECORD(L"VoiceChannelSysSetExtra", L"VoiceChannelSysSetExtraValue", voiceChannelSetExtra, DefaultVoiceChannelExtra,
                 false),
    VORNA_RECORD(L"DelayUpdateSysSet", L"DelayUpdateSysSetValue", delayUpdateSet, DefaultDelayUpdate, false),
};
#undef VORNA_RECORD

// These are positions in kRecords. Inserting, removing or moving an entry there means changing
// them too, or the special handling hits the wrong record.
const size_t kAgencyRecord = 7;
const size_t kColorizeRecord = 10;
const size_t kVoiceChannelRecord = 11;
const size_t kVoiceChannelExtraRecord = 12;
const size_t kDelayUpdateRecord = 13;

uint8_t* RecordBytes(stSysSet& s, const stRecord& r)
{
    return reinterpret_cast<uint8_t*>(&s) + r.nOffset;
}

void ReadRecord(const wchar_t* pszPath, stSysSet& s, const stRecord& r)
{
    // Read into a scratch copy so a refused value leaves the record alone
    // apart from what its defaults name.
    std::string scratch(r.nSize, '\0');
    // Windows stores a checksum with the value and fails the call when the key is missing, the
    // length differs or the checksum does not match. All three cases lead to the defaults.
    if (GetPrivateProfileStructW(r.pszSection, r.pszKey, &scratch[0], static_cast<UINT>(r.nSize), pszPath))
        memcpy(RecordBytes(s, r), scratch.data(), r.nSize);
    else
        r.applyDefaults(s);
}

void WriteRecord(const wchar_t* pszPath, stSysSet& s, const stRecord& r)
{
    WritePrivateProfileStructW(r.pszSection, r.pszKey, RecordBytes(s, r), static_cast<UINT>(r.nSize), pszPath);
}

// The proxy password never lies in the file as it is: the record keeps an
// empty field and the password goes beside it, protected for this Windows
// user. A file of an older client may still hold one in the record; it is
// read and leaves the record at the next save.
const wchar_t kAgencySecretKey[] = L"SysAgencySetInfoSecret";

// Works on a copy so that the password in memory stays usable after the save. Only agencySet of
// the copy is filled, which is enough because WriteRecord takes just the bytes at the record's
// offset.
void WriteAgencyRecord(const wchar_t* pszPath, stSysSet& s, const stRecord& r)
{
    stSysSet copy;
    memcpy(&copy.agencySet, &s.agencySet, sizeof(copy.agencySet));
    char* pszPassword = copy.agencySet.szPassword;
    // strnlen stops at the end of the field, so a password that fills it without a closing zero is
    // not read past.
    std::string password(pszPassword, strnlen(pszPassword, sizeof(copy.agencySet.szPassword)));
    // The hexadecimal digits of the protected form are plain ASCII.
    const std::string sealed = appProtectForUser(password);
    const std::wstring secret(sealed.begin(), sealed.end());
    SecureZeroMemory(&password[0], password.size());
    // Must come before WriteRecord, which writes the whole record with the password field in it.
    SecureZeroMemory(pszPassword, sizeof(copy.agencySet.szPassword));
    WriteRecord(pszPath, copy, r);
    SecureZeroMemory(&copy.agencySet, sizeof(copy.agencySet));
    // A null value makes Windows remove the key, so an empty protected form leaves no earlier
    // password behind in the file.
    WritePrivateProfileStringW(r.pszSection, kAgencySecretKey, secret.empty() ? nullptr : secret.c_str(), pszPath);
}

void ReadAgencySecret(const wchar_t* pszPath, stSysSet& s, const stRecord& r)
{
    wchar_t szSecret[1024] = {};
    GetPrivateProfileStringW(r.pszSection, kAgencySecretKey, L"", szSecret, 1024, pszPath);
    std::string password;
    // With no stored secret, or one that cannot be unprotected, the password that came with the
    // record stays.
    if (!szSecret[0] || !appUnprotectForUser(appWideToAnsi(szSecret), password))
        return;
    appCopyText(s.agencySet.szPassword, password.c_str());
    SecureZeroMemory(&password[0], password.size());
}

void ReadHideCurrentWnd(const wchar_t* pszPath, stSysSet& s)
{
    s.hideCurrentWnd = static_cast<int32_t>(GetPrivateProfileIntW(kCatchScreenSection, kHideCurrentWndKey, 0, pszPath));
}

std::wstring PathOf(const CMainCharBase& mainChar)
{
    return GetMainCharSettingPath(mainChar.m_id);
}
} // namespace

// True when the file carries the current version and is kept. Otherwise the file is deleted and
// begun anew with only the version key, so the reads that follow find no records and give
// defaults. A missing file or key reads as 0 and takes the same way.
bool CheckMainCharVersion(const wchar_t* pszPath)
{
    wchar_t szVersion[64] = {};
    GetPrivateProfileStringW(kVersionSection, kVersionKey, L"0", szVersion, 64, pszPath);
    if (wcscmp(szVersion, kMainCharVersion) == 0)
        return true;
    DeleteFileW(pszPath);
    // Written after the delete, which would otherwise remove it together with the old file.
    WritePrivateProfileStringW(kVersionSection, kVersionKey, kMainCharVersion, pszPath);
    return false;
}

void ReadMainCharSettings(const wchar_t* pszPath, CMainCharBase& mainChar)
{
    CheckMainCharVersion(pszPath);
    stSysSet& s = mainChar.m_sysSet;
    for (size_t i = 0; i < sizeof(kRecords) / sizeof(kRecords[0]); ++i) {
        if (i == kColorizeRecord)
            ReadHideCurrentWnd(pszPath, s);
        ReadRecord(pszPath, s, kRecords[i]);
    }
    // Has to follow the loop, because reading the record overwrites the whole of agencySet,
    // including the password field.
    ReadAgencySecret(pszPath, s, kRecords[kAgencyRecord]);
    // Applies to a value read from the file as well: 10 becomes 1000, while 11 stays.
    if (s.voiceChannelSetExtra.dwValue <= kVoiceChannelExtraMinimum)
        s.voiceChannelSetExtra.dwValue = kVoiceChannelExtraDefault;
}

// The file is chosen by m_id, so the id must be set before this call. With an empty path nothing
// is read and the settings stay as they are.
void LoadMainCharSetting(CMainCharBase& mainChar)
{
    const std::wstring path = PathOf(mainChar);
    if (!path.empty())
        ReadMainCharSettings(path.c_str(), mainChar);
}

// Writes no version key and relies on the one that ReadMainCharSettings left in the file. Without
// it, the next load would delete what is saved here.
void WriteMainCharSettings(CMainCharBase& mainChar, const wchar_t* pszPath)
{
    for (const stRecord& r : kRecords) {
        // The loop variable is a reference into kRecords, so its address tells which entry it is.
        if (&r == &kRecords[kAgencyRecord])
            WriteAgencyRecord(pszPath, mainChar.m_sysSet, r);
        else if (r.bSavedAtLogout)
            WriteRecord(pszPath, mainChar.m_sysSet, r);
    }
}

void SaveMainCharSetting(CMainCharBase& mainChar)
{
    const std::wstring path = PathOf(mainChar);
    if (!path.empty())
        WriteMainCharSettings(mainChar, path.c_str());
}

// Writes only the HideCurrentWnd number, as decimal text that GetPrivateProfileIntW can read back.
// The capture record in the same section is written by WriteMainCharSettings.
void SaveCatchScreenSetting(CMainCharBase& mainChar)
{
    const std::wstring path = PathOf(mainChar);
    if (path.empty())
        return;
    WritePrivateProfileStringW(kCatchScreenSection, kHideCurrentWndKey, std::to_wstring(mainChar.m_sysSet.hideCurrentWnd).c_str(),
                               path.c_str());
}

void CMainCharBase::SaveVoiceChannelSysSet()
{
    const std::wstring path = PathOf(*this);
    if (path.empty())
        return;
    WriteRecord(path.c_str(), m_sysSet, kRecords[kVoiceChannelRecord]);
    // The full save leaves this record out, so a change to it lasts beyond the session only
    // through this call.
    WriteRecord(path.c_str(), m_sysSet, kRecords[kVoiceChannelExtraRecord]);
}

void CMainCharBase::SaveDelayUpdateSysSet()
{
    const std::wstring path = PathOf(*this);
    if (!path.empty())
        WriteRecord(path.c_str(), m_sysSet, kRecords[kDelayUpdateRecord]);
}
