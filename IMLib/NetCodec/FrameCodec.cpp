/*
 * Turns command records into enciphered frames and a received byte stream back into commands.
 * Encode lays out header and body in one buffer, pads them and enciphers the result in place. Feed
 * appends a chunk to m_raw, deciphers into m_plain the blocks the current frame needs, and hands
 * each whole body to the sink. The read positions m_nRawPos and m_nPlainPos mark what has been
 * taken, so bytes are moved once, by Compact at the end of the call.
 */
#include "IMLib/NetCodec/FrameCodec.h"

#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordLimits.h"
#include "WySystem/Log.h"

#include <cstring>

namespace {
const size_t kHeadBytes = sizeof(stNetPacketHead);

// The mask works because the block size is a power of two: 13 gives 20 & ~7 = 16, and 16 stays 16.
uint32_t RoundUpToBlock(uint32_t n)
{
    return (n + protocol::kBlockSize - 1) & ~(protocol::kBlockSize - 1);
}

// Put together byte by byte, so neither the host's byte order nor the alignment of p matters.
uint32_t ReadLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void WriteLE32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
} // namespace

CFrameEncoder::CFrameEncoder()
{
    m_buffer.reserve(2048);
}

bool CFrameEncoder::Encode(const void* pCmd, uint32_t nLen, const stFrameCipherSpec& cipherSpec)
{
    // Cleared first, so that each failure return below leaves an empty frame.
    m_nSize = 0;
    // Half the mask leaves room for the padding and for what zlib adds to data that does not
    // compress, so the final length still fits its bits.
    if (nLen > stNetPacketHead::LENGTH_MASK / 2) {
        appAssertReleaseReport("nLen <= stNetPacketHead::LENGTH_MASK / 2", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    uint32_t nPayload = nLen;
    uint32_t dwFlags = stNetPacketHead::ALWAYS_SET;
    if (nLen < protocol::kCompressFrom) {
        m_buffer.resize(RoundUpToBlock(kHeadBytes + nLen));
        memcpy(m_buffer.data() + kHeadBytes, pCmd, nLen);
    } else {
        // nRoom goes into Compress as the room available and comes back as the size of the stream.
        size_t nRoom = compressBound(nLen);
        m_buffer.resize(RoundUpToBlock(static_cast<uint32_t>(kHeadBytes + nRoom)));
        int err = m_deflater.Compress(m_buffer.data() + kHeadBytes, nRoom, static_cast<const uint8_t*>(pCmd), nLen);
        if (err != Z_OK) {
            appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return false;
        }
        nPayload = static_cast<uint32_t>(nRoom);
        dwFlags |= stNetPacketHead::COMPRESSED;
    }
    // The header announces the body with its padding. A 13-byte record takes 4 + 13 = 17 bytes,
    // rounded up to 24: the length field says 20, and 7 zero bytes follow the record.
    const uint32_t nTotal = RoundUpToBlock(kHeadBytes + nPayload);
    // The buffer is reused, so without this the padding would carry bytes of an earlier frame.
    memset(m_buffer.data() + kHeadBytes + nPayload, 0, nTotal - kHeadBytes - nPayload);
    WriteLE32(m_buffer.data(), (nTotal - kHeadBytes) | dwFlags);
    m_cipher.Encrypt(cipherSpec, m_buffer.data(), nTotal / protocol::kBlockSize);
    m_nSize = nTotal;
    return true;
}

CFrameDecoder::CFrameDecoder(IFrameSink* pSink) : m_pSink(pSink)
{
    m_raw.reserve(4096);
    m_plain.reserve(4096);
}

void CFrameDecoder::Reset()
{
    m_raw.clear();
    m_nRawPos = 0;
    m_plain.clear();
    m_nPlainPos = 0;
    m_bInFrame = false;
}

// Makes at least nPlain untaken bytes available in m_plain, or as many as the received whole
// blocks allow. With 8 bytes on hand and 24 wanted it needs 2 blocks; if 13 raw bytes wait, it
// deciphers one block, leaves 5 bytes raw and returns false, and a later call goes on from there.
bool CFrameDecoder::DecipherUpTo(size_t nPlain)
{
    size_t nHave = PlainBytes();
    if (nHave >= nPlain)
        return true;
    size_t nBlocks = RawBytes() / protocol::kBlockSize;
    const size_t nNeeded = (nPlain - nHave + protocol::kBlockSize - 1) / protocol::kBlockSize;
    // Going further would decipher blocks of the next frame under this frame's cipher, which the
    // sink may be about to change.
    if (nBlocks > nNeeded)
        nBlocks = nNeeded;
    if (nBlocks == 0)
        return false;
    const size_t nBytes = nBlocks * protocol::kBlockSize;
    const size_t nOld = m_plain.size();
    m_plain.insert(m_plain.end(), m_raw.begin() + m_nRawPos, m_raw.begin() + m_nRawPos + nBytes);
    m_nRawPos += nBytes;
    m_cipher.Decrypt(m_spec, m_plain.data() + nOld, nBlocks);
    return PlainBytes() >= nPlain;
}

bool CFrameDecoder::Deliver(const uint8_t* pBody, uint32_t nLen, bool bCompressed)
{
    if (!bCompressed) {
        m_pSink->OnCommand(pBody, nLen);
        return true;
    }
    size_t nOut = 0;
    // The body may end in padding. It does no harm here, because inflation stops at the end of the
    // zlib stream.
    const int err = m_inflater.Uncompress(m_inflate, nOut, pBody, nLen, protocol::kMaxRecordSize);
    if (err == Z_BUF_ERROR) {
        Release_WriteLogF("frame inflates past %u bytes, connection closed\n", protocol::kMaxRecordSize);
        return false;
    }
    // The stream is out of step or damaged: what follows cannot be trusted,
    // and a command lost without a word is worse than a reconnection.
    if (err != Z_OK) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        Release_WriteLogF("frame of %u bytes does not inflate (%d), connection closed\n", nLen, err);
        return false;
    }
    // An empty result is no command, but the stream is still in step, so receiving goes on.
    if (nOut == 0) {
        Release_WriteLogF("frame inflates to nothing, dropped\n");
        return true;
    }
    m_pSink->OnCommand(m_inflate.data(), static_cast<uint32_t>(nOut));
    return true;
}

int CFrameDecoder::Feed(const void* pChunk, uint32_t nLen)
{
    const uint8_t* p = static_cast<const uint8_t*>(pChunk);
    m_raw.insert(m_raw.end(), p, p + nLen);
    int result = 0;
    for (;;) {
        if (!m_bInFrame) {
            // A frame's cipher is asked for once its first bytes are here:
            // the records before it, handled after this call returns, may
            // change it.
            if (PlainBytes() == 0 && RawBytes() < protocol::kBlockSize)
                break;
            m_spec = m_pSink->GetReceiveCipher();
            // The flag outlives this call: a frame spread over several chunks keeps the cipher it
            // began with.
            m_bInFrame = true;
        }
        if (!DecipherUpTo(kHeadBytes))
            break;
        stNetPacketHead head;
        head.dwValue = ReadLE32(m_plain.data() + m_nPlainPos);
        const uint32_t nBody = head.Length();
        if (nBody == 0) {
            appAssertReleaseReport("length", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            // Just the 4 header bytes are taken. The other 4 of that block are already deciphered
            // and are read as the next header.
            m_nPlainPos += kHeadBytes;
            m_bInFrame = false;
            continue;
        }
        // Tested before the body is waited for, so an oversized length is refused as soon as the
        // header is readable.
        if (nBody > protocol::kMaxFramePayload) {
            Release_WriteLogF("frame of %u bytes refused, connection closed\n", nBody);
            result = -1;
            break;
        }
        // On a break the header stays in m_plain and m_bInFrame stays set; the next Feed reads the
        // same header again and goes on.
        if (!DecipherUpTo(kHeadBytes + nBody))
            break;
        const uint8_t* pBody = m_plain.data() + m_nPlainPos + kHeadBytes;
        // Moving the position erases nothing, so pBody still points at the body while Deliver
        // runs.
        m_nPlainPos += kHeadBytes + nBody;
        m_bInFrame = false;
        if (!Deliver(pBody, nBody, head.IsCompressed())) {
            result = -1;
            break;
        }
    }
    Compact();
    if (result == 0 && PlainBytes() > protocol::kMaxWaitingBytes) {
        Release_WriteLogF("%u bytes wait for an incomplete frame, connection closed\n",
                          static_cast<unsigned>(PlainBytes()));
        result = -1;
    }
    return result;
}

void CFrameDecoder::Compact()
{
    m_raw.erase(m_raw.begin(), m_raw.begin() + m_nRawPos);
    m_nRawPos = 0;
    m_plain.erase(m_plain.begin(), m_plain.begin() + m_nPlainPos);
    m_nPlainPos = 0;
}
