/*
 * Keeps the settings of one user and moves them to and from that user's own file.
 * LoadUserParameter fixes the file path first, and the later saves and group lookups go through
 * it. Reads check the text strictly and fall back to defaults, so a damaged value does no more
 * than reset one setting. A user's logon state can also be read without loading that user, by id
 * or by folder name.
 */
#include "IMLib/Config/UserParameter.h"

#include "IMLib/Config/ProfileFile.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {
const char kTreeSection[] = "FriendTreeShowMode";
const char kStateSection[] = "DefaultState";
const char kFontSection[] = "ChatTextFont";
const char kVoiceSection[] = "VoiceChannelState";
const char kGroupSection[] = "FriendTreeGroupState";
const char kFlockTreeSection[] = "GroupTreeShowMode";
const char kGameSection[] = "GameIdentification";
const char kUISection[] = "UI";

const uint32_t kDefaultFontEffects = 3221225448u;
const int32_t kDefaultVoiceChannelX = 820;
const int32_t kDefaultVoiceChannelY = 650;
const wchar_t kDefaultFontFace[] = L"宋体";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A whole decimal number, optionally signed, between blanks; anything else
// (no digits, trailing text, out of range) is not a value.
bool ParseDecimal(const std::string& strText, long long nMin, long long nMax, long long& nOut)
{
    // " -12 " gives -12, while "", "-" and "12a" are refused. On refusal nOut is left untouched.
    size_t nBegin = 0, nEnd = strText.size();
    while (nBegin < nEnd && IsBlank(strText[nBegin]))
        ++nBegin;
    while (nEnd > nBegin && IsBlank(strText[nEnd - 1]))
        --nEnd;
    size_t nDigits = nBegin;
    if (nDigits < nEnd && (strText[nDigits] == '-' || strText[nDigits] == '+'))
        ++nDigits;
    // Reached by an empty text and by a sign standing alone.
    if (nDigits == nEnd)
        return false;
    // strtoll would stop at the first other character and return 12 for "12a", so the digits are
    // checked beforehand.
    for (size_t i = nDigits; i < nEnd; ++i) {
        if (strText[i] < '0' || strText[i] > '9')
            return false;
    }
    std::string strNumber = strText.substr(nBegin, nEnd - nBegin);
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // spoil a good value.
    errno = 0;
    long long nValue = strtoll(strNumber.c_str(), nullptr, 10);
    if (errno == ERANGE || nValue < nMin || nValue > nMax)
        return false;
    nOut = nValue;
    return true;
}

// Reads of one user's file; without a file every read gives its default.
class CSettingReader {
public:
    explicit CSettingReader(const std::wstring& strPath) : m_file(strPath), m_bHasFile(!strPath.empty()) {}

    // Parsed as 64 bits first, so "3000000000" gives the default instead of wrapping to a negative
    // number.
    int32_t Int(const char* pszSection, const char* pszKey, int32_t nDefault) const
    {
        long long nValue = 0;
        return ParseDecimal(Text(pszSection, pszKey), INT_MIN, INT_MAX, nValue) ? static_cast<int32_t>(nValue)
                                                                               : nDefault;
    }
    // Accepts 0 to 4294967295; "-1" gives the default.
    uint32_t UInt(const char* pszSection, const char* pszKey, uint32_t nDefault) const
    {
        long long nValue = 0;
        return ParseDecimal(Text(pszSection, pszKey), 0, UINT32_MAX, nValue) ? static_cast<uint32_t>(nValue)
                                                                            : nDefault;
    }
    // A missing key and a missing file both read as an empty text, which ParseDecimal refuses;
    // that is how Int and UInt come to their defaults.
    std::string Text(const char* pszSection, const char* pszKey) const
    {
        return m_bHasFile ? m_file.GetString(pszSection, pszKey, "", 4096) : std::string();
    }

private:
    CProfileFile m_file;
    bool m_bHasFile;
};

// The states a logon can start in: invisible, away, mute, online, busy.
bool IsLogonState(int32_t nState)
{
    // 2 and 4 to 7 pass; 3 lies between them but is refused.
    return nState == 2 || (nState >= 4 && nState <= 7);
}

// For values that may exceed INT_MAX, as the default font effects do; CSettingReader::UInt reads
// them back.
void WriteUInt(const CProfileFile& file, const char* pszSection, const char* pszKey, uint32_t nValue)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%u", nValue);
    file.WriteString(pszSection, pszKey, sz);
}

bool FileExists(const std::wstring& strPath)
{
    DWORD dwAttributes = GetFileAttributesW(strPath.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A user folder's name as its id: the digits of a 32-bit id in decimal, as
// the folders are made, without a sign, blanks or leading zeros.
bool ParseUserFolderName(const wchar_t* pszName, uint32_t& dwID)
{
    // "0" passes but "007" does not, so each id has exactly one folder name.
    if (!pszName || !*pszName || (pszName[0] == L'0' && pszName[1]))
        return false;
    unsigned long long nValue = 0;
    for (const wchar_t* p = pszName; *p; ++p) {
        if (*p < L'0' || *p > L'9')
            return false;
        nValue = nValue * 10 + static_cast<unsigned>(*p - L'0');
        // Tested after each digit, so the 64-bit value cannot wrap however long the name is.
        // "4294967296" is refused at its last digit.
        if (nValue > UINT32_MAX)
            return false;
    }
    dwID = static_cast<uint32_t>(nValue);
    return true;
}
} // namespace

CUserParameter::CUserParameter()
{
    SetChatFontFace(kDefaultFontFace);
    m_dwChatFontEffects = kDefaultFontEffects;
}

CUserParameter::~CUserParameter() = default;

// An empty path stands for having no file: readers built on it return their defaults.
std::wstring CUserParameter::ConfigPathOf(uint32_t dwUserID) const
{
    return m_configPath ? m_configPath(dwUserID) : std::wstring();
}

void CUserParameter::SetChatFontFace(const wchar_t* pszFace)
{
    std::wstring strFace = pszFace ? pszFace : L"";
    // One unit is kept back for the terminator. A null face is stored as an empty name.
    size_t nKeep = strFace.size() < kFaceNameUnits - 1 ? strFace.size() : kFaceNameUnits - 1;
    // A surrogate pair is kept whole or not at all.
    if (nKeep < strFace.size() && nKeep > 0 && IS_HIGH_SURROGATE(strFace[nKeep - 1]))
        --nKeep;
    wmemcpy(m_szChatFontFace, strFace.c_str(), nKeep);
    m_szChatFontFace[nKeep] = L'\0';
}

void CUserParameter::LoadUserParameter(uint32_t dwUserID, uint16_t wLogonState)
{
    // Set before SetDefaultState, which writes the state to the file at this path; in the other
    // order it would go to the previous path.
    m_strConfigPath = ConfigPathOf(dwUserID);
    SetDefaultState(wLogonState);
    CSettingReader file(m_strConfigPath);
    m_nClassicsMode = file.Int(kTreeSection, "ClassicsMode", 1);
    m_nShowNickName = file.Int(kTreeSection, "ShowNickName", 0);
    m_nShowOnLineUser = file.Int(kTreeSection, "ShowOnLineUser", 0);
    m_nExpandState = file.Int(kFlockTreeSection, "ExpandState", 0);
    m_nGame = file.Int(kGameSection, "Game", 1);
    m_nShaderIndex = file.Int(kUISection, "ShaderIndex", 0);

    m_dwChatFontEffects = file.UInt(kFontSection, "Effects", kDefaultFontEffects);
    m_dwChatFontColor = file.UInt(kFontSection, "Color", 0);
    // A height the peers refuse would make every message of this user vanish.
    m_nChatFontHeight = file.Int(kFontSection, "Height", kDefaultFontHeight);
    if (m_nChatFontHeight < kMinFontHeight || m_nChatFontHeight > kMaxFontHeight)
        m_nChatFontHeight = kDefaultFontHeight;
    std::string strFace = file.Text(kFontSection, "FaceName");
    // The converted text is a temporary that lives until the end of this statement, long enough
    // for SetChatFontFace to copy it.
    SetChatFontFace(strFace.empty() ? kDefaultFontFace : appAnsiToWide(strFace).c_str());

    m_nVoiceChannelPosX = file.Int(kVoiceSection, "VoiceChannelPosX", kDefaultVoiceChannelX);
    m_nVoiceChannelPosY = file.Int(kVoiceSection, "VoiceChannelPosY", kDefaultVoiceChannelY);
    // Only 1 means full screen; other numbers count as 0.
    m_bVoiceChannelFullScr = file.Int(kVoiceSection, "VoiceChannelFullScr", 0) == 1;
}

// Writes the fields as they stand, but not the logon state, which SetDefaultState has already
// stored.
void CUserParameter::SaveUserParameter(const char* pszAccount)
{
    if (!HasUser())
        return;
    CProfileFile file(m_strConfigPath);
    file.WriteInt(kTreeSection, "ClassicsMode", m_nClassicsMode);
    file.WriteInt(kTreeSection, "ShowNickName", m_nShowNickName);
    file.WriteInt(kTreeSection, "ShowOnLineUser", m_nShowOnLineUser);
    file.WriteInt(kUISection, "ShaderIndex", m_nShaderIndex);
    WriteUInt(file, kFontSection, "Effects", m_dwChatFontEffects);
    WriteUInt(file, kFontSection, "Color", m_dwChatFontColor);
    file.WriteInt(kFontSection, "Height", m_nChatFontHeight);
    file.WriteString(kFontSection, "FaceName", appWideToAnsi(m_szChatFontFace).c_str());
    file.WriteString("UserAccountInfo", "Account", pszAccount ? pszAccount : "");
    // Covers only the groups held in memory; the keys of other groups stay in the file as they
    // were.
    for (const auto& entry : m_groupExpand) {
        // A 16-bit id has at most five digits, so "65535" and its terminator fit.
        char szKey[8];
        snprintf(szKey, sizeof(szKey), "%u", static_cast<unsigned>(entry.first));
        file.WriteInt(kGroupSection, szKey, entry.second);
    }
    file.WriteInt(kFlockTreeSection, "ExpandState", m_nExpandState);
    file.WriteInt(kGameSection, "Game", m_nGame);
    file.WriteInt(kVoiceSection, "VoiceChannelPosX", m_nVoiceChannelPosX);
    file.WriteInt(kVoiceSection, "VoiceChannelPosY", m_nVoiceChannelPosY);
    file.WriteString(kVoiceSection, "VoiceChannelFullScr", m_bVoiceChannelFullScr ? "1" : "0");
}

// Written at once when there is a user, while the other settings wait for SaveUserParameter.
void CUserParameter::SetDefaultState(uint16_t wState)
{
    m_wDefaultState = wState;
    if (HasUser())
        CProfileFile(m_strConfigPath).WriteInt(kStateSection, "DefaultState", wState);
}

// bFileExists lets the caller tell a missing file from one that simply holds the default. A stored
// number that is no logon state, such as 3, also gives kDefaultState.
uint16_t CUserParameter::ReadDefaultState(const std::wstring& strPath, bool& bFileExists) const
{
    bFileExists = !strPath.empty() && FileExists(strPath);
    if (!bFileExists)
        return kDefaultState;
    int32_t nState = CSettingReader(strPath).Int(kStateSection, "DefaultState", kDefaultState);
    return IsLogonState(nState) ? static_cast<uint16_t>(nState) : kDefaultState;
}

// Without a file m_wLogonState is reset too; with one it keeps its value and only the result
// carries the state.
uint16_t CUserParameter::GetDefaultState(uint32_t dwUserID)
{
    bool bFileExists = false;
    uint16_t wState = ReadDefaultState(ConfigPathOf(dwUserID), bFileExists);
    if (!bFileExists)
        m_wLogonState = kDefaultState;
    return wState;
}

uint16_t CUserParameter::GetDefaultStateByName(const wchar_t* pszFolderName)
{
    uint32_t dwUserID = 0;
    bool bFileExists = false;
    // A folder name that is no id gives kDefaultState without a look at the disk.
    m_wLogonState = ParseUserFolderName(pszFolderName, dwUserID)
                        ? ReadDefaultState(ConfigPathOf(dwUserID), bFileExists) : kDefaultState;
    return m_wLogonState;
}

// Held in memory until SaveUserParameter writes it; GetGroupExpandState sees it immediately.
void CUserParameter::SetGroupExpandState(uint16_t wGroupID, int32_t nState)
{
    m_groupExpand[wGroupID] = nState;
}

int32_t CUserParameter::GetGroupExpandState(uint16_t wGroupID) const
{
    // A state set in memory wins over the file, which may still hold an older one.
    auto it = m_groupExpand.find(wGroupID);
    if (it != m_groupExpand.end())
        return it->second;
    char szKey[8];
    snprintf(szKey, sizeof(szKey), "%u", static_cast<unsigned>(wGroupID));
    // The value read is not kept in the map, so each call for such a group reads the file again.
    // Without a key or a file the result is 0.
    return CSettingReader(m_strConfigPath).Int(kGroupSection, szKey, 0);
}
