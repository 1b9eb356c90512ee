/*
 * Packs and unpacks raw DEFLATE data with zlib. The buffer functions need a single zlib call, the
 * stream functions loop over fixed working areas, and the file functions open both files, run the
 * stream functions and turn their zlib codes into enumStreamError. A CDeflater or CInflater on the
 * stack holds the zlib state, so early returns release it, while the success path calls End itself
 * to pass on its result.
 */
#include "WySystem/Zip.h"

#include "WySystem/Stream.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {
// The minus sign selects raw data without header or checksum, and 15 a window of 32 KiB. Packing
// and unpacking share the value because the data itself does not record it.
const int kWindowBits = -15;
const int kMemLevel = 9;
const uint32_t kCompressOutSize = 8192;
const uint32_t kUncompressInSize = 4096;
const uint32_t kUncompressOutSize = 163840;

// Each thread packs and unpacks through its own working areas.
thread_local unsigned char t_compressOut[kCompressOutSize];
// A Stream that called back into these functions from its read or write on the same thread would
// overwrite the areas in use.
thread_local unsigned char t_uncompressIn[kUncompressInSize];
thread_local unsigned char t_uncompressOut[kUncompressOutSize];

// Ends the deflater or inflater on every way out.
template <int (*pfnEnd)(z_streamp)>
class CZStreamOwner {
public:
    ~CZStreamOwner() { End(); }
    // A copy would share zlib's internal state and end it twice.
    CZStreamOwner(const CZStreamOwner&) = delete;
    CZStreamOwner& operator=(const CZStreamOwner&) = delete;
    int End()
    {
        if (!m_bReady)
            return Z_OK;
        // Cleared before the call, so the destructor does not end the same state again after an
        // explicit End.
        m_bReady = false;
        return pfnEnd(&m_z);
    }
    int InitResult() const { return m_nInit; }
    z_stream& Z() { return m_z; }

protected:
    // Zeroing m_z makes zlib use its default allocator; the init calls read those fields, so this
    // must come first.
    CZStreamOwner() : m_z(), m_nInit(Z_STREAM_ERROR), m_bReady(false) {}
    void SetInitResult(int nInit)
    {
        m_nInit = nInit;
        m_bReady = nInit == Z_OK;
    }

private:
    z_stream m_z;
    int m_nInit;
    bool m_bReady;
};

class CDeflater : public CZStreamOwner<deflateEnd> {
public:
    explicit CDeflater(int nLevel)
    {
        SetInitResult(deflateInit2(&Z(), nLevel, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY));
    }
};

class CInflater : public CZStreamOwner<inflateEnd> {
public:
    CInflater() { SetInitResult(inflateInit2(&Z(), kWindowBits)); }
};

// A read that gives nothing at the end of the input, rather than by an error.
bool InputEndedEarly(Stream* pIn)
{
    Stream::Status eStatus = pIn->getStatus();
    return eStatus == Stream::StreamOk || eStatus == Stream::StreamEOS;
}

bool WriteAll(Stream* pOut, const unsigned char* p, uint32_t n)
{
    uint32_t nWritten = 0;
    // An empty piece succeeds without touching the stream, and a short write counts as a failure.
    return n == 0 || (pOut->write(p, n, &nWritten) && nWritten == n);
}
} // namespace

int CZipFacade::compress_data(unsigned char* pDest, unsigned long* pDestLen, const unsigned char* pSource,
                              unsigned long nSourceLen, int nLevel)
{
    if (!pDest || !pDestLen || (!pSource && nSourceLen))
        return Z_STREAM_ERROR;
    CDeflater deflater(nLevel);
    if (deflater.InitResult() != Z_OK)
        return deflater.InitResult();
    z_stream& z = deflater.Z();
    z.next_in = const_cast<Bytef*>(pSource);
    z.avail_in = nSourceLen;
    z.next_out = pDest;
    z.avail_out = *pDestLen;
    int nResult = deflate(&z, Z_FINISH);
    // Z_OK here means the room ran out before everything was packed, so it is reported as
    // Z_BUF_ERROR.
    if (nResult != Z_STREAM_END)
        return nResult == Z_OK || nResult == Z_BUF_ERROR ? Z_BUF_ERROR : nResult;
    *pDestLen = z.total_out;
    return deflater.End();
}

int CZipFacade::uncompress_data(unsigned char* pDest, unsigned long* pDestLen, const unsigned char* pSource,
                                unsigned long nSourceLen)
{
    if (!pDest || !pDestLen || (!pSource && nSourceLen))
        return Z_STREAM_ERROR;
    CInflater inflater;
    if (inflater.InitResult() != Z_OK)
        return inflater.InitResult();
    z_stream& z = inflater.Z();
    z.next_in = const_cast<Bytef*>(pSource);
    z.avail_in = nSourceLen;
    z.next_out = pDest;
    z.avail_out = *pDestLen;
    int nResult = inflate(&z, Z_FINISH);
    // Input that stops before the packed data ends is truncated, however
    // well the bytes so far happen to fill the destination.
    if (nResult != Z_STREAM_END)
        return nResult == Z_OK || nResult == Z_NEED_DICT ? Z_DATA_ERROR : nResult;
    *pDestLen = z.total_out;
    return inflater.End();
}

int CZipFacade::compressStream(const void* pSource, uint32_t nLength, Stream* pOut)
{
    if (!pOut || (!pSource && nLength))
        return Z_STREAM_ERROR;
    CDeflater deflater(Z_DEFAULT_COMPRESSION);
    if (deflater.InitResult() != Z_OK)
        return deflater.InitResult();
    z_stream& z = deflater.Z();
    z.next_in = static_cast<Bytef*>(const_cast<void*>(pSource));
    z.avail_in = nLength;
    for (;;) {
        z.next_out = t_compressOut;
        z.avail_out = kCompressOutSize;
        int nResult = deflate(&z, Z_FINISH);
        if (nResult != Z_OK && nResult != Z_STREAM_END && nResult != Z_BUF_ERROR)
            return nResult;
        // A full area means more may follow: 20000 packed bytes leave as pieces of 8192, 8192 and
        // 3616, the last one together with Z_STREAM_END.
        if (!WriteAll(pOut, t_compressOut, kCompressOutSize - z.avail_out))
            return Z_BUF_ERROR;
        if (nResult == Z_STREAM_END)
            return deflater.End();
    }
}

int CZipFacade::uncompressStream(Stream* pIn, Stream* pOut, uint32_t nSize, uint64_t nMaxOut)
{
    if (!pIn || !pOut)
        return Z_STREAM_ERROR;
    if (nSize == 0xFFFFFFFF)
        nSize = pIn->getSize();
    CInflater inflater;
    if (inflater.InitResult() != Z_OK)
        return inflater.InitResult();
    z_stream& z = inflater.Z();
    bool bEnded = false;
    uint64_t nWritten = 0;
    while (!bEnded && nSize > 0) {
        uint32_t nPiece = std::min(nSize, kUncompressInSize);
        uint32_t nRead = 0;
        pIn->read(t_uncompressIn, nPiece, &nRead);
        if (nRead == 0)
            return InputEndedEarly(pIn) ? Z_DATA_ERROR : Z_ERRNO;
        // Counts what was really read, so short reads only cost more passes. Input is taken in
        // whole pieces, so pIn may end up beyond the end of the packed data.
        nSize -= nRead;
        z.next_in = t_uncompressIn;
        z.avail_in = nRead;
        do {
            z.next_out = t_uncompressOut;
            z.avail_out = kUncompressOutSize;
            int nResult = inflate(&z, Z_SYNC_FLUSH);
            if (nResult == Z_NEED_DICT)
                return Z_DATA_ERROR;
            if (nResult != Z_OK && nResult != Z_STREAM_END && nResult != Z_BUF_ERROR)
                return nResult;
            // nWritten never exceeds nMaxOut, so the subtraction below cannot wrap. With a limit
            // of 200000, a first piece of 163840 leaves 36160, and a following piece of 40000 is
            // refused whole.
            const uint32_t nProduced = kUncompressOutSize - z.avail_out;
            // A piece that would pass the limit is never written: a small
            // packed file can stand for gigabytes.
            if (nProduced > nMaxOut - nWritten || !WriteAll(pOut, t_uncompressOut, nProduced))
                return Z_BUF_ERROR;
            nWritten += nProduced;
            bEnded = nResult == Z_STREAM_END;
            // When the output was filled exactly as the input ran out, the loop asks once more for
            // output zlib may still hold; Z_BUF_ERROR with nothing produced then means it needs
            // new input, not that something failed.
            if (nResult == Z_BUF_ERROR)
                break;  // this piece is used up
        } while (!bEnded && (z.avail_in > 0 || z.avail_out == 0));
    }
    // Also reached for a size of 0, since even empty content packs to a few bytes.
    if (!bEnded)
        return Z_DATA_ERROR;
    return inflater.End();
}

CZipFacade::enumStreamError CZipFacade::compressStream(const wchar_t* pszSource, const wchar_t* pszDest)
{
    FileStream source;
    if (!pszSource || !source.open(pszSource, FileStream::Read))
        return StreamError_OpenSource;
    // Opened after the source, so a missing source does not empty an existing target.
    FileStream dest;
    if (!pszDest || !dest.open(pszDest, FileStream::Write))
        return StreamError_OpenTarget;
    uint32_t nSize = source.getSize();
    // The whole file is held in memory; the nothrow form turns a failed allocation into
    // StreamError_Zip instead of an exception.
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[nSize ? nSize : 1]);
    if (!bytes)
        return StreamError_Zip;
    uint32_t nRead = 0;
    if (nSize && (!source.read(bytes.get(), nSize, &nRead) || nRead != nSize))
        return StreamError_Zip;
    if (compressStream(bytes.get(), nSize, &dest) != Z_OK || !dest.flush())
        return StreamError_Zip;
    return StreamError_None;
}

CZipFacade::enumStreamError CZipFacade::uncompressStream(const wchar_t* pszSource, const wchar_t* pszDest,
                                                         uint64_t nMaxOut)
{
    FileStream source;
    if (!pszSource || !source.open(pszSource, FileStream::Read))
        return StreamError_OpenSource;
    FileStream dest;
    if (!pszDest || !dest.open(pszDest, FileStream::Write))
        return StreamError_OpenTarget;
    const int nResult = uncompressStream(&source, &dest, 0xFFFFFFFF, nMaxOut);
    // A write the file refused leaves it in error; the limit does not.
    if (nResult == Z_BUF_ERROR && dest.getStatus() == Stream::StreamOk)
        return StreamError_TooLarge;
    // Nothing here removes the target on failure, so pieces written before the error or the limit
    // can remain in it.
    if (nResult != Z_OK || !dest.flush())
        return StreamError_Zip;
    return StreamError_None;
}
