#pragma once
// The short WAV sounds of client events: a friend's message, a flock message,
// a system message, a friend coming online, a member entering or leaving the
// user's voice channel, a video request and waiting for a video answer. Each
// event has a default file in the program's "sound" folder and may have a
// file the user chose; the user's sound settings switch each one on or off,
// and nothing plays while the user is offline or has muted all sounds.
// Created with the per-user objects. UI thread only.
#include "WySystem/Singleton.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <functional>

class CMainCharBase;

class CSoundManager : public Singleton<CSoundManager> {
    friend class Singleton<CSoundManager>;

public:
    // Where a sound goes: the system's PlaySound on a file name unless a test
    // puts its own in. A null path with flags 0 stops the sound playing.
    typedef std::function<BOOL(const wchar_t* pszPath, DWORD dwFlags)> PlaySink;

    static const DWORD kPlayFlags = SND_FILENAME | SND_ASYNC;
    static const size_t kMaxDefaultNameChars = 32;

    // Stops any sound still playing.
    ~CSoundManager() override;
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // The logged-on user whose presence state and sound settings decide
    // (not owned); without one nothing plays.
    void SetMainChar(const CMainCharBase* pMainChar) { m_pMainChar = pMainChar; }
    void SetPlaySink(PlaySink sink);

    // Each plays its event's sound when the user is not offline, has not
    // muted all sounds and has the event's switch on. While the notices of a
    // fresh logon have not settled, the three message sounds play at most
    // once per server second and the friend-online and voice-channel sounds
    // not at all. A new sound replaces the one playing; the two video sounds
    // loop. The voice-channel sound follows the friend-message switch and
    // always uses its default file.
    void PlayFriendMsgSound();
    void PlayFlockMsgSound();
    void PlaySysMsgSound();
    void PlayFriendOnlineSound();
    void PlayVoiceChannelInOutSound();
    void PlayVideoRequestSound();
    void PlayVideoWaitAcceptSound();

    // Plays the chosen file (8-bit, system OEM code page) when it is a full
    // local path to an existing file, else the default file of that name in
    // the sound folder. The default name must be a bare file name of at most
    // 32 characters. FALSE, and nothing played, when neither file is there.
    BOOL PlaySoundFile(const char* pszChosenPath, const char* pszDefaultName, bool bLoop);

    // True when no throttled sound was asked for in the current server
    // second; the second is remembered either way.
    bool IsNewSecond();

protected:
    CSoundManager();

private:
    enum enEvent { EVENT_FRIEND_MSG, EVENT_FLOCK_MSG, EVENT_SYS_MSG, EVENT_FRIEND_ONLINE, EVENT_VOICE_CHANNEL,
                   EVENT_VIDEO_REQUEST, EVENT_VIDEO_WAIT, EVENT_COUNT };
    void PlayEvent(enEvent eEvent);

    const CMainCharBase* m_pMainChar = nullptr;
    PlaySink m_sink;
    uint32_t m_dwLastSoundSecond = 0;
};

// Channels of the game voice, which the main frame asks for in their own
// category: ids from 300,000,000,001 on.
bool IsGameVoiceChannelID(uint64_t qwChannelID);
