#pragma once
// The voice engines' sound files: 8 kHz mono 16-bit PCM WAV, read as a
// capture source and written by the playback tap and by recordings.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The samples of a WAV file in the engines' own format; false for a file of
// another format, a chunk that runs past the end, or more than ten minutes.
bool ReadVoiceWave(const std::wstring& path, std::vector<int16_t>& samples);

// Writes samples behind a WAV header whose sizes are set when it closes.
class CVoiceWaveWriter {
public:
    CVoiceWaveWriter() = default;
    ~CVoiceWaveWriter() { Close(); }
    CVoiceWaveWriter(const CVoiceWaveWriter&) = delete;
    CVoiceWaveWriter& operator=(const CVoiceWaveWriter&) = delete;

    bool Open(const std::wstring& path);
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    void Write(const int16_t* pSamples, size_t nCount);
    void Close();

private:
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    uint32_t m_dwDataBytes = 0;
};
