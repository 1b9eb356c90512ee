/*
 * Lists the winmm sound devices and moves sound through one recording and one playback device.
 * Both device classes own a fixed ring of buffers, which winmm holds while a header is queued and
 * gives back by setting WHDR_DONE. They are opened without a callback, so Read and Write poll that
 * flag and return at once. Both do nothing while no device is open.
 */
#include "SoundDevices.h"

#include <cstring>

namespace {

WAVEFORMATEX VoiceFormat()
{
    WAVEFORMATEX f = {};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = kVoiceSampleRate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 2;
    f.nAvgBytesPerSec = kVoiceSampleRate * 2;
    return f;
}

const DWORD kFrameBytes = kVoiceFrameSamples * sizeof(int16_t);

// A device of the system's choice when the id says so.
UINT DeviceNumber(int32_t nID)
{
    return nID < 0 ? WAVE_MAPPER : static_cast<UINT>(nID);
}

// A header over one frame's buffer, before the device prepares it.
WAVEHDR FrameHeader(int16_t* pBuffer)
{
    WAVEHDR h = {};
    h.lpData = reinterpret_cast<LPSTR>(pBuffer);
    h.dwBufferLength = kFrameBytes;
    return h;
}

void Fill(device& out, int32_t nID, const char* pszName, int32_t nKind)
{
    // Clearing first and copying one byte less than the field keeps the name terminated, however
    // long it is.
    memset(&out, 0, sizeof(out));
    out.id = nID;
    strncpy(out.name, pszName, sizeof(out.name) - 1);
    out.kind = nKind;
}

} // namespace

bool DescribeSoundDevice(int32_t nKind, int32_t nID, device& out)
{
    const UINT nCount = nKind == VOICE_DEVICE_RECORDING ? waveInGetNumDevs() : waveOutGetNumDevs();
    // The count is tested by itself because id -1 would pass the range check on a machine without
    // devices.
    if (nCount == 0 || nID < -1 || nID >= static_cast<int32_t>(nCount))
        return false;
    // For id -1 the record describes device 0 and carries id 0.
    const UINT nAsk = nID < 0 ? 0 : static_cast<UINT>(nID);
    if (nKind == VOICE_DEVICE_RECORDING) {
        WAVEINCAPSA caps = {};
        if (waveInGetDevCapsA(nAsk, &caps, sizeof(caps)) != MMSYSERR_NOERROR)
            return false;
        Fill(out, static_cast<int32_t>(nAsk), caps.szPname, VOICE_DEVICE_RECORDING);
        return true;
    }
    WAVEOUTCAPSA caps = {};
    if (waveOutGetDevCapsA(nAsk, &caps, sizeof(caps)) != MMSYSERR_NOERROR)
        return false;
    Fill(out, static_cast<int32_t>(nAsk), caps.szPname, VOICE_DEVICE_PLAYBACK);
    return true;
}

void ListSoundDevices(device* pList, int* pCount)
{
    if (!pCount)
        return;
    // *pCount is the room on entry and the number filled on return; a null list has no room and
    // yields 0.
    const int nRoom = pList ? *pCount : 0;
    int nFilled = 0;
    for (int32_t nKind : {VOICE_DEVICE_RECORDING, VOICE_DEVICE_PLAYBACK}) {
        const UINT nCount = nKind == VOICE_DEVICE_RECORDING ? waveInGetNumDevs() : waveOutGetNumDevs();
        for (UINT i = 0; i < nCount && nFilled < nRoom; ++i) {
            if (DescribeSoundDevice(nKind, static_cast<int32_t>(i), pList[nFilled]))
                ++nFilled;
        }
    }
    *pCount = nFilled;
}

bool CWaveCapture::Open(int32_t nID)
{
    Close();
    WAVEFORMATEX f = VoiceFormat();
    if (waveInOpen(&m_hWave, DeviceNumber(nID), &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        m_hWave = nullptr;
        return false;
    }
    for (int i = 0; i < kBuffers; ++i) {
        m_headers[i] = FrameHeader(m_buffers[i].data());
        waveInPrepareHeader(m_hWave, &m_headers[i], sizeof(WAVEHDR));
        waveInAddBuffer(m_hWave, &m_headers[i], sizeof(WAVEHDR));
    }
    // The buffers were queued from 0 upwards and winmm fills them in that order, so the oldest
    // frame is always at m_nNext.
    m_nNext = 0;
    waveInStart(m_hWave);
    return true;
}

bool CWaveCapture::Read(int16_t* pFrame)
{
    if (!m_hWave)
        return false;
    WAVEHDR& h = m_headers[m_nNext];
    if (!(h.dwFlags & WHDR_DONE))
        return false;
    // A buffer given back partly filled is completed with silence.
    memset(pFrame, 0, kFrameBytes);
    memcpy(pFrame, h.lpData, h.dwBytesRecorded < kFrameBytes ? h.dwBytesRecorded : kFrameBytes);
    // With the flag cleared before queueing, the header counts as ready only after it is filled
    // again.
    h.dwFlags &= ~WHDR_DONE;
    waveInAddBuffer(m_hWave, &h, sizeof(WAVEHDR));
    m_nNext = (m_nNext + 1) % kBuffers;
    return true;
}

void CWaveCapture::Close()
{
    if (!m_hWave)
        return;
    // Reset makes winmm give back the queued buffers; until then they can't be unprepared and the
    // device won't close.
    waveInReset(m_hWave);
    for (WAVEHDR& h : m_headers)
        waveInUnprepareHeader(m_hWave, &h, sizeof(WAVEHDR));
    waveInClose(m_hWave);
    m_hWave = nullptr;
}

bool CWavePlayback::Open(int32_t nID)
{
    Close();
    WAVEFORMATEX f = VoiceFormat();
    if (waveOutOpen(&m_hWave, DeviceNumber(nID), &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        m_hWave = nullptr;
        return false;
    }
    for (int i = 0; i < kBuffers; ++i) {
        m_headers[i] = FrameHeader(m_buffers[i].data());
        waveOutPrepareHeader(m_hWave, &m_headers[i], sizeof(WAVEHDR));
        // Write takes a done header as free, so unused ones start with the flag set.
        m_headers[i].dwFlags |= WHDR_DONE;
    }
    return true;
}

void CWavePlayback::Write(const int16_t* pFrame)
{
    if (!m_hWave)
        return;
    // Eight buffers of 20 ms bound the queued sound to 160 ms.
    for (int i = 0; i < kBuffers; ++i) {
        WAVEHDR& h = m_headers[i];
        if (!(h.dwFlags & WHDR_DONE))
            continue;
        memcpy(m_buffers[i].data(), pFrame, kFrameBytes);
        h.dwFlags &= ~WHDR_DONE;
        waveOutWrite(m_hWave, &h, sizeof(WAVEHDR));
        return;
    }
}

void CWavePlayback::Close()
{
    if (!m_hWave)
        return;
    // Reset stops the sound and returns the queued buffers, as unpreparing and closing require.
    waveOutReset(m_hWave);
    for (WAVEHDR& h : m_headers)
        waveOutUnprepareHeader(m_hWave, &h, sizeof(WAVEHDR));
    waveOutClose(m_hWave);
    m_hWave = nullptr;
}
