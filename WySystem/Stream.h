#pragma once
#include "WySystem/File.h"
#include "WySystem/WySystemDef.h"

// The library's byte stream: a status, capability bits and positioned reads
// and writes. An error status (StreamIOError, StreamIllegalCall,
// StreamUnknownError) makes later reads and writes fail until the stream is
// closed and opened again.
class WYSYSTEM_API Stream {
public:
    enum Status {
        StreamOk = 0,
        StreamIOError = 1,
        StreamEOS = 2,
        StreamIllegalCall = 3,
        StreamClosed = 4,
        StreamUnknownError = 5,
    };
    enum Capability {
        StreamWrite = 1,
        StreamRead = 2,
        StreamPosition = 4,
    };

    Stream() : m_eStatus(StreamClosed) {}
    virtual ~Stream();

    virtual bool hasCapability(Capability eCap) const = 0;
    virtual uint32_t getPosition() const = 0;
    virtual bool setPosition(uint32_t nOffset) = 0;
    virtual uint32_t getSize() = 0;
    virtual void close() {}
    virtual unsigned char* getBuffer() { return nullptr; }
    virtual unsigned char* detachBuffer() { return nullptr; }

    // The count out, when given, receives the bytes moved by the call.
    bool read(void* pDst, uint32_t nBytes, uint32_t* pRead = nullptr) { return _read(pDst, nBytes, pRead); }
    bool write(const void* pSrc, uint32_t nBytes, uint32_t* pWritten = nullptr) { return _write(pSrc, nBytes, pWritten); }

    // Fixed-size values in the machine's little-endian order.
    bool read(char& v) { return _read(&v, sizeof(v), nullptr); }
    bool read(unsigned char& v) { return _read(&v, sizeof(v), nullptr); }
    bool read(short& v) { return _read(&v, sizeof(v), nullptr); }
    bool read(unsigned short& v) { return _read(&v, sizeof(v), nullptr); }
    bool read(long& v) { return _read(&v, sizeof(v), nullptr); }
    bool read(unsigned long& v) { return _read(&v, sizeof(v), nullptr); }
    bool write(char v) { return _write(&v, sizeof(v), nullptr); }
    bool write(unsigned char v) { return _write(&v, sizeof(v), nullptr); }
    bool write(short v) { return _write(&v, sizeof(v), nullptr); }
    bool write(unsigned short v) { return _write(&v, sizeof(v), nullptr); }
    bool write(long v) { return _write(&v, sizeof(v), nullptr); }
    bool write(unsigned long v) { return _write(&v, sizeof(v), nullptr); }
    // Texts go out without their terminator.
    bool write(const char* pszText);
    bool write(const wchar_t* pszText);

    // getBuffer() + getPosition(), or null without a buffer.
    unsigned char* getPointer();
    bool setPositionRelative(int nDelta) { return setPosition(getPosition() + nDelta); }

    Status getStatus() const { return m_eStatus; }
    static const wchar_t* getStatusString(Status eStatus);

protected:
    virtual bool _read(void* pDst, uint32_t nBytes, uint32_t* pRead) = 0;
    virtual bool _write(const void* pSrc, uint32_t nBytes, uint32_t* pWritten) = 0;
    void setStatus(Status eStatus) { m_eStatus = eStatus; }

private:
    Status m_eStatus;
};

// A buffered file stream keeping one aligned block of the file in memory.
// Requests that do not fit in the rest of their block go straight to the
// file; everything else is served from, or gathered in, the block. Dirty
// bytes reach the file when the stream leaves the block, flushes or closes.
class WYSYSTEM_API FileStream : public Stream {
public:
    enum AccessMode {
        Read = File::Read,
        Write = File::Write,
        ReadWrite = File::ReadWrite,
        Update = File::Update,
    };
    static const uint32_t BUFFER_INVALID = 0xFFFFFFFF;
    static const uint32_t BLOCK_SIZE = 8192;

    FileStream();
    FileStream(const wchar_t* pszFilename, AccessMode eMode);
    ~FileStream() override;

    bool open(const wchar_t* pszFilename, AccessMode eMode, bool bRandomAccess = true);
    void close() override;
    // Uses the caller's buffer as the block from now on; it stays theirs.
    void setBuf(unsigned char* pBuffer, uint32_t nLength);
    bool flush();

    bool hasCapability(Capability eCap) const override { return (m_nStreamCaps & eCap) != 0; }
    uint32_t getPosition() const override;
    bool setPosition(uint32_t nOffset) override;
    uint32_t getSize() override;
    bool EndOf() const { return m_bEndOf; }
    const wchar_t* GetFileName() const { return m_file.GetFileName(); }
    const wchar_t* GetFilePath() const { return m_file.GetFilePath(); }

protected:
    bool _read(void* pDst, uint32_t nBytes, uint32_t* pRead) override;
    bool _write(const void* pSrc, uint32_t nBytes, uint32_t* pWritten) override;
    void setStatus(File::Status eStatus);
    bool fillBuffer(uint32_t nOffset);
    void calcBlockHead(uint32_t nOffset, uint32_t* pBlockHead) const;
    void calcBlockBounds(uint32_t nOffset, uint32_t* pBlockHead, uint32_t* pBlockTail) const;

    File m_file;
    uint32_t m_nStreamCaps;
    unsigned char* m_pBuffer;
    uint32_t m_nBlockSize;
    bool m_bOwnBuffer;
    uint32_t m_nBuffHead;  // file offset of the first valid buffered byte
    uint32_t m_nBuffPos;   // the stream's offset while a buffer is valid
    uint32_t m_nBuffTail;  // file offset of the last valid buffered byte
    bool m_bDirty;
    bool m_bEndOf;

private:
    bool IsOpen() const { return m_nStreamCaps != 0; }
    bool IsBuffered() const { return m_nBuffHead != BUFFER_INVALID; }
    void Invalidate() { m_nBuffHead = BUFFER_INVALID; }
    uint32_t BlockOffset(uint32_t nOffset) const { return nOffset % m_nBlockSize; }
    // Points the file at the stream's place after the buffer was left.
    bool SyncFilePointer(uint32_t nOffset);
    void ResetBuffer();
};

// A fixed-size stream over memory the caller provides; it never grows.
class WYSYSTEM_API MemStream : public Stream {
public:
    // A null buffer leaves the stream closed. An own buffer is released
    // with delete[].
    MemStream(uint32_t nSize, void* pBuffer, bool bAllowRead = true, bool bAllowWrite = true, bool bOwnBuffer = false);
    ~MemStream() override;
    MemStream(const MemStream&) = delete;
    MemStream& operator=(const MemStream&) = delete;

    bool hasCapability(Capability eCap) const override;
    uint32_t getPosition() const override;
    bool setPosition(uint32_t nOffset) override;
    uint32_t getSize() override;
    unsigned char* getBuffer() override { return m_pBuffer; }

protected:
    // Short transfers move what fits, set StreamEOS and give false.
    bool _read(void* pDst, uint32_t nBytes, uint32_t* pRead) override;
    bool _write(const void* pSrc, uint32_t nBytes, uint32_t* pWritten) override;

private:
    uint32_t m_nSize;
    unsigned char* m_pBuffer;
    bool m_bOwnBuffer;
    uint32_t m_nCaps;
    uint32_t m_nPosition;
};
