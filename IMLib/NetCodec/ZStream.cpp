#include "IMLib/NetCodec/ZStream.h"

#include <algorithm>

namespace {
const size_t kFirstRoom = 2048;

void GrowTo(std::vector<uint8_t>& out, size_t nSize)
{
    if (out.size() < nSize)
        out.resize(nSize);
}
} // namespace

CDeflater::~CDeflater()
{
    if (m_bReady)
        deflateEnd(&m_z);
}

int CDeflater::Compress(uint8_t* pOut, size_t& nOut, const uint8_t* pIn, size_t nIn)
{
    int err = m_bReady ? deflateReset(&m_z) : deflateInit(&m_z, Z_DEFAULT_COMPRESSION);
    if (err != Z_OK)
        return err;
    m_bReady = true;
    m_z.next_in = const_cast<Bytef*>(pIn);
    m_z.avail_in = static_cast<uInt>(nIn);
    m_z.next_out = pOut;
    m_z.avail_out = static_cast<uInt>(nOut);
    err = deflate(&m_z, Z_FINISH);
    if (err != Z_STREAM_END)
        return err == Z_OK ? Z_BUF_ERROR : err;
    nOut = m_z.total_out;
    return Z_OK;
}

CInflater::~CInflater()
{
    if (m_bReady)
        inflateEnd(&m_z);
}

int CInflater::Uncompress(std::vector<uint8_t>& out, size_t& nOut, const uint8_t* pIn, size_t nIn, size_t nMax)
{
    int err = m_bReady ? inflateReset(&m_z) : inflateInit(&m_z);
    if (err != Z_OK)
        return err;
    m_bReady = true;
    // Room for half again the stream at first, then twice the room filled:
    // a stream that inflates far gets memory only as its output shows up.
    GrowTo(out, std::min(nMax, std::max(kFirstRoom, nIn + nIn / 2)));
    m_z.next_in = const_cast<Bytef*>(pIn);
    m_z.avail_in = static_cast<uInt>(nIn);
    for (;;) {
        const size_t nRoom = std::min(out.size(), nMax);
        m_z.next_out = out.data() + m_z.total_out;
        m_z.avail_out = static_cast<uInt>(nRoom - m_z.total_out);
        err = inflate(&m_z, Z_NO_FLUSH);
        if (err == Z_STREAM_END) {
            nOut = m_z.total_out;
            return Z_OK;
        }
        if (err == Z_NEED_DICT)
            return Z_DATA_ERROR;
        if (err != Z_OK && err != Z_BUF_ERROR)
            return err;
        // Room left means the input ran out first: the stream was cut short.
        if (m_z.avail_out != 0)
            return Z_DATA_ERROR;
        if (nRoom >= nMax)
            return Z_BUF_ERROR;
        GrowTo(out, std::min(nMax, nRoom * 2));
    }
}
