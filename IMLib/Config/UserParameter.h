#pragma once
// The logged-on user's settings kept on this machine, in the user's
// "config.ini": the presence state to log on with, how the friend and flock
// trees show, game identification, the skin's colour shader, the chat input
// font, the voice channel window's place and which friend groups are open.
// Created with the per-user objects, loaded after each successful logon and
// saved at log-off; the trees, chat windows, settings pages and the voice
// channel window read and change the public fields directly. UI thread only.
#include "WySystem/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CUserParameter : public Singleton<CUserParameter> {
public:
    static const uint16_t kDefaultState = 6;     // online
    static const size_t kFaceNameUnits = 32;     // 31 characters and the terminator
    static const int32_t kDefaultFontHeight = 180;
    // Heights a peer accepts in the chat text's font header.
    static const int32_t kMinFontHeight = 165;
    static const int32_t kMaxFontHeight = 405;

    // The path of a user's "config.ini" (users\<id>\config.ini under the
    // program folder), given by the per-user folder helpers.
    typedef std::function<std::wstring(uint32_t dwUserID)> ConfigPathSource;

    CUserParameter();
    ~CUserParameter() override;
    CUserParameter(const CUserParameter&) = delete;
    CUserParameter& operator=(const CUserParameter&) = delete;

    // Without a source no file is read or written and every value is its default.
    void SetConfigPathSource(ConfigPathSource source) { m_configPath = std::move(source); }

    // After a successful logon: remembers the user, stores the state chosen
    // for this logon as the default state (written at once) and reads the
    // rest. Missing files and keys, and values that are not numbers or are
    // out of range, give the defaults. The group map is not read here.
    void LoadUserParameter(uint32_t dwUserID, uint16_t wLogonState);
    // At log-off, into the loaded user's file; the account is the main
    // character's (8-bit, system code page). The default state is not
    // written here. Nothing happens before a load.
    void SaveUserParameter(const char* pszAccount);

    // Stores the state and writes it at once (when a user is loaded).
    void SetDefaultState(uint16_t wState);
    uint16_t GetDefaultState() const { return m_wDefaultState; }
    // The default state kept for another account, for the logon dialog: 6
    // for a user who never logged on here (and then the logon state becomes
    // 6 too).
    uint16_t GetDefaultState(uint32_t dwUserID);
    // The same for a user folder named by its text; only a user id in
    // decimal names a folder, anything else reads as a user never seen.
    // The result becomes the logon state.
    uint16_t GetDefaultStateByName(const wchar_t* pszFolderName);
    uint16_t GetLogonState() const { return m_wLogonState; }

    // Kept in memory (insert or replace) and written at the next save.
    void SetGroupExpandState(uint16_t wGroupID, int32_t nState);
    // The map's value, else the value last saved for that group (0 when none).
    int32_t GetGroupExpandState(uint16_t wGroupID) const;

    // True when the friend tree and chats name people by nickname.
    bool ShowsNickName() const { return m_nShowNickName == 1; }
    // The chat font's face name (at most 31 characters are kept).
    const wchar_t* GetChatFontFace() const { return m_szChatFontFace; }
    void SetChatFontFace(const wchar_t* pszFace);

    int32_t m_nClassicsMode = 1;
    int32_t m_nShowNickName = 0;
    int32_t m_nShowOnLineUser = 0;
    int32_t m_nGame = 1;
    int32_t m_nVoiceChannelPosX = 0;
    int32_t m_nVoiceChannelPosY = 0;
    bool m_bVoiceChannelFullScr = false;
    uint32_t m_dwChatFontEffects = 0;
    uint32_t m_dwChatFontColor = 0;
    int32_t m_nChatFontHeight = kDefaultFontHeight;
    int32_t m_nExpandState = 0;
    int32_t m_nShaderIndex = 0;

private:
    bool HasUser() const { return !m_strConfigPath.empty(); }
    std::wstring ConfigPathOf(uint32_t dwUserID) const;
    uint16_t ReadDefaultState(const std::wstring& strPath, bool& bFileExists) const;

    ConfigPathSource m_configPath;
    std::wstring m_strConfigPath;  // the loaded user's file; empty before a load
    uint16_t m_wDefaultState = kDefaultState;
    uint16_t m_wLogonState = 0;
    wchar_t m_szChatFontFace[kFaceNameUnits] = {};
    std::map<uint16_t, int32_t> m_groupExpand;
};
