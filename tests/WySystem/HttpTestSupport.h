#pragma once
// Pieces the HTTP download tests share: a stream that keeps what it is
// given, and a handler that records the download's events.
#include "WySystem/HttpFile.h"
#include "WySystem/Stream.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// Keeps every byte written to it.
class CStringStream : public Stream {
public:
    CStringStream() { setStatus(StreamOk); }
    bool hasCapability(Capability eCap) const override { return eCap == StreamWrite; }
    uint32_t getPosition() const override { return static_cast<uint32_t>(m_bytes.size()); }
    bool setPosition(uint32_t) override { return false; }
    uint32_t getSize() override { return static_cast<uint32_t>(m_bytes.size()); }
    const std::string& Bytes() const { return m_bytes; }

protected:
    bool _read(void*, uint32_t, uint32_t*) override { return false; }
    bool _write(const void* pSrc, uint32_t nBytes, uint32_t* pWritten) override
    {
        m_bytes.append(static_cast<const char*>(pSrc), nBytes);
        if (pWritten)
            *pWritten = nBytes;
        return true;
    }

private:
    std::string m_bytes;
};

// Records the events as text, "begin 0 20000", "progress 0 16384", "finish".
class CEventRecorder : public IHttpEventHandle {
public:
    void OnBegin(int nStart, int nTotal) override { m_events.push_back(Text("begin", nStart, nTotal)); }
    void OnFinish() override { m_events.push_back("finish"); }
    void OnProgress(int nStart, int nDone) override
    {
        m_events.push_back(Text("progress", nStart, nDone));
        if (onProgress)
            onProgress();
    }
    const std::vector<std::string>& Events() const { return m_events; }

    std::function<void()> onProgress;

private:
    static std::string Text(const char* pszName, int a, int b)
    {
        return std::string(pszName) + " " + std::to_string(a) + " " + std::to_string(b);
    }

    std::vector<std::string> m_events;
};

// Runs Get2 and gives the thrown text, or "" when nothing was thrown.
inline std::string ThrownBy(CHttpFile& http, const char* pszObject, Stream* pStream, int nKnownLength,
                            int* pnResult = nullptr)
{
    try {
        int nResult = http.Get2(pszObject, pStream, nKnownLength, 1);
        if (pnResult)
            *pnResult = nResult;
    } catch (char* pszError) {
        return pszError;
    }
    return std::string();
}
