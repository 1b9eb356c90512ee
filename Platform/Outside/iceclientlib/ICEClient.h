#pragma once
// The outside voice engine iceclientlib as the client binds it: class
// ICEClient carries the voice of one channel or of one talk with a peer.
// The owner calls it from one thread; the object's own processing (after
// AutoTick) calls the functions handed in from a thread of its own.
// Results are ICECLIENT_ERROR values; 0 is success.
#include "Platform/Outside/VoiceCore/VoiceDevice.h"

#include <cstdint>

#ifdef ICECLIENT_EXPORTS
#define ICECLIENT_API __declspec(dllexport)
#else
#define ICECLIENT_API __declspec(dllimport)
#endif

enum ICECLIENT_ERROR {
    ICECLIENT_OK = 0,
    ICECLIENT_ERROR_NOT_READY = 1,
    ICECLIENT_ERROR_BAD_ARGUMENT = 2,
    ICECLIENT_ERROR_NO_SERVER = 3,
    ICECLIENT_ERROR_SOCKET = 4,
    ICECLIENT_ERROR_UNKNOWN_CODEC = 8,
    ICECLIENT_ERROR_NO_DEVICE = 11,
    // The local port was taken, so the object took a free one: a success.
    ICECLIENT_ERROR_PORT_SWAPPED = 14,
};

enum ICECLIENT_ENGINE_TYPE {
    ICECLIENT_ENGINE_BASIC = 2,
    ICECLIENT_ENGINE_FULL = 3,
};

enum ICECLIENT_MICTEST_MODE {
    ICECLIENT_MICTEST_PLAYBACK = 0,
};

enum ICECLIENT_VOICEFONT_PRESET {
    ICECLIENT_VOICEFONT_NONE = 0,
};

// A custom voice font: pitch and formant factors, 1.0 each for the voice
// as it is.
struct voicefont {
    float fPitch;
    float fFormant;
};

typedef void (*ICECLIENT_LOG_FUNCTION)(int nLevel, const char* pszText, void* pContext);
typedef void (*ICECLIENT_MICTEST_END)(void* pContext);
typedef void (*ICECLIENT_PACKET_FUNCTION)(const char* pData, int nLength, void* pContext);

class CVoiceEngineCore;

class ICECLIENT_API ICEClient {
public:
    // The link of the object as GetStats reads it: the link delay in ms at 0
    // (1 to 4999 while linked, 0 without link) and at 526 the link-state
    // byte, which carries the input level 0-250.
    // (Named in the class: a global "stat" is the C library's file record.)
#pragma pack(push, 1)
    struct stat {
        int32_t delay;
        uint8_t reserved[522];
        uint8_t linkstate;
        uint8_t tail[45];
    };
#pragma pack(pop)

    ICEClient();
    ~ICEClient();
    ICEClient(const ICEClient&) = delete;
    ICEClient& operator=(const ICEClient&) = delete;

    ICECLIENT_ERROR Init(ICECLIENT_ENGINE_TYPE type);
    ICECLIENT_ERROR SetCodec(unsigned char byCodec);
    // The codecs the object speaks, ended by 0.
    const unsigned char* GetCodecs();
    // The object runs its own processing from now on.
    void AutoTick();
    void SetEchoSupression(bool bOn);
    void TalkInto(bool bOn, int nMode);
    // true idles (leaves the channel); false runs: the connect result.
    ICECLIENT_ERROR Pause(bool bPause);
    ICECLIENT_ERROR SetServer(const char* pszAddress, uint16_t wPort, uint16_t wLocalPort);
    void SetName(const char* pszName);
    // The user, and the sub-channel (0 the main channel) the voice goes to.
    void SetID(uint64_t qwUserID, uint16_t wSubChannel);
    void MuteMic(bool bMute);
    void Mute(bool bMute);
    stat GetStats();

    // Fills at most *pCount records, recording devices first, and sets the
    // count filled.
    static ICECLIENT_ERROR GetDeviceList(device* pList, int* pCount);
    ICECLIENT_ERROR SetDevice(const device* pPlayback, const device* pRecording);
    ICECLIENT_ERROR GetCaptureDevice(device* pOut);
    ICECLIENT_ERROR GetOutputDevice(device* pOut);

    // Phase 1 records; phase 2 plays it back and then calls the end
    // function with its context.
    ICECLIENT_ERROR StartMicTestPhase1();
    ICECLIENT_ERROR StartMicTestPhase2(ICECLIENT_MICTEST_MODE mode, ICECLIENT_MICTEST_END pfnEnd, void* pContext);
    ICECLIENT_ERROR StopMicTest();

    ICECLIENT_ERROR SetVoiceFont(ICECLIENT_VOICEFONT_PRESET preset);
    ICECLIENT_ERROR SetCustomVoiceFont(voicefont font);
    void SetLogging(ICECLIENT_LOG_FUNCTION pfn, void* pContext, int nLevel);

    static void SetPremium(bool bPremium);
    // Peer mode: no server; packets go to the encapsulation function and
    // come in through ReceiveCapsule.
    void SetP2P(bool bPeer);
    void SetGameEncapsulation(ICECLIENT_PACKET_FUNCTION pfn, void* pContext);
    void ReceiveCapsule(const char* pData, int nLength);

private:
    friend struct ICEClientStandIn;
    CVoiceEngineCore* m_pCore;
    bool m_bReady = false;
    bool m_bCodec = false;
    ICECLIENT_VOICEFONT_PRESET m_preset = ICECLIENT_VOICEFONT_NONE;
    voicefont m_font = {1.0f, 1.0f};
    char m_szName[64] = {};
};
static_assert(sizeof(ICEClient::stat) == 572 && offsetof(ICEClient::stat, linkstate) == 526, "stat record");

// Test seams of the stand-in, bound by name: a capture source in place of
// the microphone, and a tap of what is played.
typedef bool (*ICECLIENT_SOURCE_FUNCTION)(int16_t* pFrame, void* pContext);
typedef void (*ICECLIENT_TAP_FUNCTION)(const int16_t* pFrame, void* pContext);
extern "C" ICECLIENT_API void ICEClientStandIn_SetSource(ICEClient* pClient, ICECLIENT_SOURCE_FUNCTION pfn, void* pContext);
extern "C" ICECLIENT_API void ICEClientStandIn_SetTap(ICEClient* pClient, ICECLIENT_TAP_FUNCTION pfn, void* pContext);
// Frames played so far and the sum of their samples.
extern "C" ICECLIENT_API void ICEClientStandIn_GetTap(ICEClient* pClient, uint32_t* pdwFrames, uint32_t* pdwChecksum);
// A recorder of the calls of every object (null for the static ones): the
// call as "Name(arguments)" and the result it is about to give; its answer
// is the result given. Null ends the recording.
typedef int (*ICECLIENT_CALL_FUNCTION)(ICEClient* pClient, const char* pszCall, int nResult, void* pContext);
extern "C" ICECLIENT_API void ICEClientStandIn_SetRecorder(ICECLIENT_CALL_FUNCTION pfn, void* pContext);
