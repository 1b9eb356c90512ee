#pragma once
#include "WySystem/WySystemDef.h"

class Stream;

// Packs and unpacks raw DEFLATE data (no zlib header or trailer, window
// bits -15, memory level 9) between buffers, streams and files. Results are
// zlib codes: 0 done, -5 (Z_BUF_ERROR) for a destination that is too small
// or a stream that refuses a write, -3 (Z_DATA_ERROR) for corrupt or
// truncated input, other negative zlib errors as zlib gives them.
class WYSYSTEM_API CZipFacade {
public:
    enum enumStreamError {
        StreamError_None = 0,
        StreamError_OpenSource = 1,
        StreamError_OpenTarget = 2,
        StreamError_Zip = 3,
        StreamError_TooLarge = 4,
    };

    // The whole source in one pass; *pDestLen is the room in and the bytes
    // produced out, and stays unchanged on failure.
    static int compress_data(unsigned char* pDest, unsigned long* pDestLen, const unsigned char* pSource,
                             unsigned long nSourceLen, int nLevel);
    // Done only when the packed data ends inside the source.
    static int uncompress_data(unsigned char* pDest, unsigned long* pDestLen, const unsigned char* pSource,
                               unsigned long nSourceLen);

    // Packs with the default level into the stream, 8 KiB at a time.
    static int compressStream(const void* pSource, uint32_t nLength, Stream* pOut);
    // Unpacks nSize bytes of pIn (0xFFFFFFFF: its whole size) into pOut and
    // stops at the end of the packed data. Input that ends before the packed
    // data does is Z_DATA_ERROR, a failed read Z_ERRNO, a refused write
    // Z_BUF_ERROR. At most nMaxOut bytes are written: data that unpacks to
    // more is Z_BUF_ERROR as soon as the next piece would pass the limit.
    static int uncompressStream(Stream* pIn, Stream* pOut, uint32_t nSize, uint64_t nMaxOut);

    // File to file; the destination is created or emptied. The unpacked file
    // holds at most nMaxOut bytes: data that unpacks to more is
    // StreamError_TooLarge.
    static enumStreamError compressStream(const wchar_t* pszSource, const wchar_t* pszDest);
    static enumStreamError uncompressStream(const wchar_t* pszSource, const wchar_t* pszDest, uint64_t nMaxOut);
};
