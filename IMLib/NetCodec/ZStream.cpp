#include "IMLib/NetCodec/ZStream.h"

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

int CInflater::Uncompress(uint8_t* pOut, size_t& nOut, const uint8_t* pIn, size_t nIn)
{
    int err = m_bReady ? inflateReset(&m_z) : inflateInit(&m_z);
    if (err != Z_OK)
        return err;
    m_bReady = true;
    m_z.next_in = const_cast<Bytef*>(pIn);
    m_z.avail_in = static_cast<uInt>(nIn);
    m_z.next_out = pOut;
    m_z.avail_out = static_cast<uInt>(nOut);
    err = inflate(&m_z, Z_FINISH);
    if (err == Z_STREAM_END) {
        nOut = m_z.total_out;
        return Z_OK;
    }
    if (err == Z_NEED_DICT)
        return Z_DATA_ERROR;
    // Out of room with input left means the command is too long; out of
    // input means the stream was cut short.
    if (err == Z_BUF_ERROR || err == Z_OK)
        return m_z.avail_out == 0 ? Z_BUF_ERROR : Z_DATA_ERROR;
    return err;
}
