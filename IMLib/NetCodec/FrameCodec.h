#pragma once
// The frame format of every client connection: a 4-byte stNetPacketHead, the
// command record (or its zlib stream, for records of 33 bytes and more),
// zero padding to a multiple of 8 bytes, and the block cipher over it all.
#include "IMLib/NetCodec/FrameCipher.h"
#include "IMLib/NetCodec/ZStream.h"

#include <cstdint>
#include <vector>

// Builds frames into a buffer it reuses; it only grows.
class CFrameEncoder {
public:
    CFrameEncoder();

    // One frame for the command record of nLen bytes. False when zlib fails
    // or the frame would not fit its 24-bit length; the buffer is then empty.
    bool Encode(const void* pCmd, uint32_t nLen, const stFrameCipherSpec& cipherSpec);

    const uint8_t* Data() const { return m_buffer.data(); }
    uint32_t Size() const { return m_nSize; }

private:
    std::vector<uint8_t> m_buffer;
    uint32_t m_nSize = 0;
    CFrameCipher m_cipher;
    CDeflater m_deflater;
};

// Where a decoder's output goes. Both calls run on the thread that feeds it.
class IFrameSink {
public:
    virtual ~IFrameSink() = default;
    // The cipher of the frame that begins now. Asked once per frame, when
    // its first bytes have come, so a switch takes effect at the next frame,
    // made inside one chunk or after it.
    virtual stFrameCipherSpec GetReceiveCipher() = 0;
    // One whole command: inflated, or as sent with its padding (up to 7 bytes
    // more than the record). The bytes are valid during the call only.
    virtual void OnCommand(const uint8_t* pCmd, uint32_t nLen) = 0;
};

// Splits a byte stream into frames, whatever the chunks it arrives in.
// Deciphers blocks as soon as the frame they belong to needs them.
class CFrameDecoder {
public:
    explicit CFrameDecoder(IFrameSink* pSink);

    // 0 to go on receiving; -1 when the stream cannot go on: a header
    // announcing more than kMaxFramePayload bytes, a payload that does not
    // inflate or inflates past kMaxRecordSize, or more than kMaxWaitingBytes
    // waiting for an incomplete frame. The connection then closes; commands
    // taken before have been delivered. An empty header is skipped.
    int Feed(const void* pChunk, uint32_t nLen);
    // Forgets every byte not yet taken (the connection went away).
    void Reset();

    // Received bytes not yet deciphered, and deciphered bytes not yet taken.
    size_t RawBytes() const { return m_raw.size() - m_nRawPos; }
    size_t PlainBytes() const { return m_plain.size() - m_nPlainPos; }
    // Room of the inflate buffer: it grows with the longest command inflated.
    size_t InflateRoom() const { return m_inflate.size(); }

private:
    bool DecipherUpTo(size_t nPlain);
    bool Deliver(const uint8_t* pBody, uint32_t nLen, bool bCompressed);
    void Compact();

    IFrameSink* m_pSink;
    CFrameCipher m_cipher;
    bool m_bInFrame = false;
    stFrameCipherSpec m_spec;
    std::vector<uint8_t> m_raw;
    size_t m_nRawPos = 0;
    std::vector<uint8_t> m_plain;
    size_t m_nPlainPos = 0;
    std::vector<uint8_t> m_inflate;
    CInflater m_inflater;
};
