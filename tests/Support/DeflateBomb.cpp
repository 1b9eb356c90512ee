/*
 * Packs a run of zero bytes with zlib, as raw DEFLATE or in the zlib wrapping depending on the
 * sign of the window bits. One zero-filled piece is fed repeatedly, so memory grows with the
 * packed size and not with nBytes.
 */
#include "Support/DeflateBomb.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {
const uint32_t kPiece = 1 << 20;

std::string PackedZeros(uint64_t nBytes, int nWindowBits)
{
    z_stream z = {};
    // Runs of one byte are all a bomb needs: the run-length strategy packs
    // them as tightly as the full search, and much sooner.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, nWindowBits, 9, Z_RLE) != Z_OK)
        return std::string();
    const std::vector<unsigned char> zeros(kPiece, 0);
    std::vector<unsigned char> out(kPiece);
    std::string packed;
    uint64_t nLeft = nBytes;
    int nResult = Z_OK;
    while (nResult != Z_STREAM_END) {
        // 2.5 MiB goes in as 1, 1 and 0.5 MiB; the last piece brings nLeft to 0, which switches
        // deflate to Z_FINISH.
        const uint32_t nIn = static_cast<uint32_t>(std::min<uint64_t>(nLeft, kPiece));
        nLeft -= nIn;
        z.next_in = const_cast<Bytef*>(zeros.data());
        z.avail_in = nIn;
        // A full output buffer may leave input unread, so deflate runs again before next_in is
        // reset.
        do {
            z.next_out = out.data();
            z.avail_out = kPiece;
            nResult = deflate(&z, nLeft ? Z_NO_FLUSH : Z_FINISH);
            packed.append(reinterpret_cast<const char*>(out.data()), kPiece - z.avail_out);
        } while (z.avail_out == 0 || (nLeft == 0 && nResult != Z_STREAM_END));
    }
    deflateEnd(&z);
    return packed;
}
} // namespace

std::string DeflatedZeros(uint64_t nBytes)
{
    return PackedZeros(nBytes, -15);
}

std::string ZlibZeros(uint64_t nBytes)
{
    return PackedZeros(nBytes, 15);
}
