#pragma once
// The karaoke voice engine wyVoiceClientEx as the client loads it by name:
// the export "CreatewyVoiceClientApp" makes one client object, which the
// client drives by the slots below (their order is the binding; the slots
// marked unused are kept free). Results: 0 success.
#include "Platform/Outside/VoiceCore/VoiceDevice.h"

#include <cstddef>
#include <cstdint>

// What slot 15 answers: the link delay in ms at 0 (0 without link) and at
// 524 the link-state byte, which carries the input level 0-250.
#pragma pack(push, 1)
struct stwyVoiceStats {
    int32_t delay;
    uint8_t reserved[520];
    uint8_t linkstate;
    uint8_t tail[3];
};
#pragma pack(pop)
static_assert(sizeof(stwyVoiceStats) == 528 && offsetof(stwyVoiceStats, linkstate) == 524, "VOIP statistics");

typedef void (*PFN_wyVolumeCallback)(int nKind);

struct IwyVoiceClient {
    virtual void Release(int nDelete) = 0;                                                  // 0
    virtual void SetEngineMode(int nMode) = 0;                                              // 1
    virtual void Unused2() = 0;                                                             // 2
    virtual int Pause(bool bPause) = 0;                                                     // 3
    virtual int SetServer(const char* pszAddress, uint16_t wPort, uint16_t wLocalPort) = 0; // 4
    virtual void Unused5() = 0;                                                             // 5
    virtual void SetUserID(uint64_t qwUserID) = 0;                                          // 6
    virtual void MuteMic(bool bMute) = 0;                                                   // 7
    virtual void MuteSpeaker(bool bMute) = 0;                                               // 8
    virtual void Unused9() = 0;                                                             // 9
    virtual void Unused10() = 0;                                                            // 10
    virtual void Unused11() = 0;                                                            // 11
    virtual void Unused12() = 0;                                                            // 12
    virtual int GetOutputDevice(device* pOut) = 0;                                          // 13
    virtual int GetDeviceList(device* pList, int* pCount) = 0;                              // 14
    // Fills the buffer (528 bytes) and answers it.
    virtual stwyVoiceStats* GetStats(void* pBuffer) = 0;                                    // 15
    virtual int StartMicTest() = 0;                                                         // 16
    // The input level during a test, 0-25.
    virtual int GetTestLevel() = 0;                                                         // 17
    virtual void Unused18() = 0;                                                            // 18
    virtual int StopMicTest() = 0;                                                          // 19
    virtual void Unused20() = 0;                                                            // 20
    virtual void SetLogging(int nLevel) = 0;                                                // 21
    virtual int GetCaptureDevice(device* pOut) = 0;                                         // 22
    virtual int SetDevice(const device* pCapture, const device* pOutput) = 0;               // 23
    virtual void Unused24() = 0;                                                            // 24
    virtual void Unused25() = 0;                                                            // 25
    virtual void Unused26() = 0;                                                            // 26
    virtual void SetRecordFile(const char* pszPath) = 0;                                    // 27
    virtual int StartRecord() = 0;                                                          // 28
    virtual int StopRecord() = 0;                                                           // 29
    virtual int SetEngineParam(int nValue) = 0;                                             // 30
    // The recording's current levels, at most nCount.
    virtual int SetEngineParams(int32_t* pLevels, int nCount) = 0;                          // 31
    virtual int SetVoiceMode(int nMode) = 0;                                                // 32
    virtual void SetVolumeCallback(PFN_wyVolumeCallback pfn) = 0;                           // 33
    virtual void SetStereoMixerMute(bool bMute) = 0;                                        // 34
    virtual void SetEngineLevel(int nLevel) = 0;                                            // 35
    virtual void Unused36() = 0;                                                            // 36
    virtual uint32_t GetServerEngineValue() = 0;                                            // 37
    virtual void SetOutputVolume(int nVolume) = 0;                                          // 38
    virtual int GetOutputVolume() = 0;                                                      // 39
    virtual void GetOutputVolumeRange(int* pnMin, int* pnMax) = 0;                          // 40
};

typedef IwyVoiceClient* (*PFN_CreatewyVoiceClientApp)();

// Test seams of the stand-in, bound by name: a capture source in place of
// the microphone, and a tap of what is played.
typedef bool (*PFN_wyVoiceSource)(int16_t* pFrame, void* pContext);
typedef void (*PFN_wyVoiceTap)(const int16_t* pFrame, void* pContext);
typedef void (*PFN_wyVoiceStandInSetSource)(IwyVoiceClient* pClient, PFN_wyVoiceSource pfn, void* pContext);
typedef void (*PFN_wyVoiceStandInSetTap)(IwyVoiceClient* pClient, PFN_wyVoiceTap pfn, void* pContext);
// Process-wide seams: the next start (slot 3 with false) of any client
// answers the result given instead of starting (0 takes it back), and
// slot 37 answers the value given.
typedef void (*PFN_wyVoiceStandInFailNextStart)(int nResult);
typedef void (*PFN_wyVoiceStandInSetServerEngineValue)(uint32_t dwValue);
