/*
 * Loads a mono 16-bit PCM WAV into memory in one call, and streams samples out to one through a
 * writer object. The reader walks the chunks in file order and stops at the first data chunk,
 * which must follow a format chunk it accepts. The writer puts down a header with zero sizes,
 * counts the bytes that follow, and rewrites the header on closing, so the sizes are right only
 * after Close.
 */
#include "WaveFile.h"

#include "VoiceWire.h"

#include <cstring>

namespace {

#pragma pack(push, 1)
struct stChunkHead {
    char id[4];
    uint32_t dwSize;
};
struct stWaveFormat {
    uint16_t wFormat;
    uint16_t wChannels;
    uint32_t dwRate;
    uint32_t dwByteRate;
    uint16_t wBlockAlign;
    uint16_t wBits;
};
struct stWaveHeader {
    stChunkHead riff;
    char wave[4];
    stChunkHead fmt;
    stWaveFormat format;
    stChunkHead data;
};
#pragma pack(pop)
static_assert(sizeof(stWaveHeader) == 44, "WAV header");

// Ten minutes of 16-bit samples: 600 s * 8000 * 2 = 9,600,000 bytes.
const uint32_t kMaxSourceBytes = 10u * 60 * kVoiceSampleRate * 2;

class CFile {
public:
    explicit CFile(HANDLE h) : m_h(h) {}
    ~CFile()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
    }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    HANDLE Get() const { return m_h; }

private:
    HANDLE m_h;
};

// At the end of a file ReadFile succeeds with fewer bytes, so the count is compared too.
bool ReadExactly(HANDLE h, void* p, DWORD n)
{
    DWORD dwRead = 0;
    return ReadFile(h, p, n, &dwRead, nullptr) && dwRead == n;
}

bool IsVoiceFormat(const stWaveFormat& f)
{
    return f.wFormat == 1 && f.wChannels == 1 && f.dwRate == kVoiceSampleRate && f.wBits == 16 && f.wBlockAlign == 2;
}

stWaveHeader HeaderFor(uint32_t dwDataBytes)
{
    stWaveHeader h;
    memcpy(h.riff.id, "RIFF", 4);
    // The RIFF size leaves out its own 8-byte head: 44 - 8 = 36, so one 320-byte frame gives 356.
    h.riff.dwSize = 36 + dwDataBytes;
    memcpy(h.wave, "WAVE", 4);
    memcpy(h.fmt.id, "fmt ", 4);
    h.fmt.dwSize = sizeof(stWaveFormat);
    h.format = {1, 1, kVoiceSampleRate, kVoiceSampleRate * 2, 2, 16};
    memcpy(h.data.id, "data", 4);
    h.data.dwSize = dwDataBytes;
    return h;
}

} // namespace

bool ReadVoiceWave(const std::wstring& path, std::vector<int16_t>& samples)
{
    CFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE)
        return false;
    stChunkHead riff;
    char wave[4];
    if (!ReadExactly(file.Get(), &riff, sizeof(riff)) || memcmp(riff.id, "RIFF", 4) != 0 ||
        !ReadExactly(file.Get(), wave, 4) || memcmp(wave, "WAVE", 4) != 0)
        return false;
    bool bFormat = false;
    for (;;) {
        stChunkHead chunk;
        if (!ReadExactly(file.Get(), &chunk, sizeof(chunk)))
            return false;
        if (memcmp(chunk.id, "fmt ", 4) == 0) {
            stWaveFormat format;
            if (chunk.dwSize < sizeof(format) || !ReadExactly(file.Get(), &format, sizeof(format)) || !IsVoiceFormat(format))
                return false;
            bFormat = true;
            // What is left of a longer format chunk is skipped below: a size of 18 leaves 2 bytes,
            // a size of 16 none.
            chunk.dwSize -= sizeof(format);
        } else if (memcmp(chunk.id, "data", 4) == 0) {
            if (!bFormat || chunk.dwSize > kMaxSourceBytes || chunk.dwSize % 2 != 0)
                return false;
            samples.resize(chunk.dwSize / 2);
            return chunk.dwSize == 0 || ReadExactly(file.Get(), samples.data(), chunk.dwSize);
        }
        // Chunks are padded to even sizes.
        LONG nSkip = static_cast<LONG>((chunk.dwSize + 1) & ~1u);
        // The size limit is tested before the seek, so an oversized chunk never moves the pointer
        // by a wrapped or negative distance.
        if (chunk.dwSize > kMaxSourceBytes || SetFilePointer(file.Get(), nSkip, nullptr, FILE_CURRENT) == INVALID_SET_FILE_POINTER)
            return false;
    }
}

bool CVoiceWaveWriter::Open(const std::wstring& path)
{
    // Finishes a file still open, so its header gets its sizes before the handle is replaced.
    Close();
    m_hFile = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE)
        return false;
    m_dwDataBytes = 0;
    stWaveHeader h = HeaderFor(0);
    DWORD dwWritten = 0;
    WriteFile(m_hFile, &h, sizeof(h), &dwWritten, nullptr);
    return true;
}

void CVoiceWaveWriter::Write(const int16_t* pSamples, size_t nCount)
{
    // Past 960,000,000 bytes further samples are dropped silently, which keeps the header's 32-bit
    // sizes from overflowing.
    if (!IsOpen() || m_dwDataBytes > kMaxSourceBytes * 100)
        return;
    DWORD dwWritten = 0;
    WriteFile(m_hFile, pSamples, static_cast<DWORD>(nCount * 2), &dwWritten, nullptr);
    // Counts what reached the file, not what was asked for, so the final header matches a short
    // write.
    m_dwDataBytes += dwWritten;
}

void CVoiceWaveWriter::Close()
{
    // Makes a second Close harmless; Open and the destructor both call it unconditionally.
    if (!IsOpen())
        return;
    stWaveHeader h = HeaderFor(m_dwDataBytes);
    DWORD dwWritten = 0;
    SetFilePointer(m_hFile, 0, nullptr, FILE_BEGIN);
    WriteFile(m_hFile, &h, sizeof(h), &dwWritten, nullptr);
    CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}
