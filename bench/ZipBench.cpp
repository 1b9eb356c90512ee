/*
 * Times CZipFacade's packing and unpacking of the same 1 MiB of text, in memory and through
 * streams, beside zlib called directly. The globals build the sample text, pack it once for the
 * unpacking cases and register the cases, all before main starts. The cases share their buffers:
 * g_plain and g_packed are only read, while g_out and g_back are overwritten round after round.
 * main runs the cases first, then sets each facade figure beside its zlib counterpart; only the
 * stream forms are held to a ratio.
 */
#include "Bench.h"

#include "WySystem/Stream.h"
#include "WySystem/Zip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {
typedef std::vector<unsigned char> Bytes;

// Text-like input: words from a small vocabulary, as chat records are.
Bytes Sample(size_t n)
{
    static const char* const kWords[] = {"hello ", "friend ", "flock ", "message ", "的 ", "online ", "42 ", "\n"};
    // The fixed seed gives the same bytes on every run, so figures from different runs stay
    // comparable.
    std::mt19937 rng(7);
    Bytes b;
    while (b.size() < n) {
        const char* w = kWords[rng() % 8];
        b.insert(b.end(), w, w + strlen(w));
    }
    // The last word may run past n and is cut, so the size is exact.
    b.resize(n);
    return b;
}

const Bytes g_plain = Sample(1 << 20);
// Has to hold a whole packed stream: ZlibDeflate finishes in a single call, and ZlibDeflatePieces
// appends its pieces here.
Bytes g_out(g_plain.size() + 4096);

Bytes PackedOnce()
{
    // Holds the buffer's room going in and the packed length coming out, which then marks the end
    // of the copy.
    unsigned long len = static_cast<unsigned long>(g_out.size());
    CZipFacade::compress_data(g_out.data(), &len, g_plain.data(), static_cast<unsigned long>(g_plain.size()), 6);
    return Bytes(g_out.begin(), g_out.begin() + len);
}
// Globals of one file are initialised in the order they are defined, so this must stay below
// g_plain and g_out.
const Bytes g_packed = PackedOnce();
Bytes g_back(g_plain.size());

void ZlibDeflate(const Bytes& in)
{
    z_stream z = {};
    // Level 6 matches the compress_data cases; the negative window bits select raw deflate,
    // without zlib's header and checksum.
    deflateInit2(&z, 6, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = g_out.data();
    z.avail_out = static_cast<uInt>(g_out.size());
    deflate(&z, Z_FINISH);
    deflateEnd(&z);
}

void ZlibInflate()
{
    z_stream z = {};
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(g_packed.data());
    z.avail_in = static_cast<uInt>(g_packed.size());
    z.next_out = g_back.data();
    z.avail_out = static_cast<uInt>(g_back.size());
    inflate(&z, Z_FINISH);
    inflateEnd(&z);
}

// zlib driven the way the stream forms drive it: 8 KiB output pieces for
// packing; 4 KiB input pieces with Z_SYNC_FLUSH into 160 KiB for unpacking.
// Each piece is copied out, as a memory stream would take it.
void ZlibDeflatePieces()
{
    unsigned char piece[8192];
    size_t at = 0;
    z_stream z = {};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<Bytef*>(g_plain.data());
    z.avail_in = static_cast<uInt>(g_plain.size());
    int r;
    // deflate returns Z_OK as long as a full piece leaves output pending, and Z_STREAM_END with
    // the last one. 20,000 packed bytes would come out as 8192, 8192 and 3616.
    do {
        z.next_out = piece;
        z.avail_out = sizeof(piece);
        r = deflate(&z, Z_FINISH);
        memcpy(g_out.data() + at, piece, sizeof(piece) - z.avail_out);
        at += sizeof(piece) - z.avail_out;
    } while (r == Z_OK);
    deflateEnd(&z);
}

void ZlibInflatePieces()
{
    static unsigned char window[163840];
    size_t in = 0, at = 0;
    z_stream z = {};
    inflateInit2(&z, -15);
    int r = Z_OK;
    while (r != Z_STREAM_END && in < g_packed.size()) {
        // The last piece is whatever remains: 10,000 packed bytes go in as 4096, 4096 and 1808.
        uInt n = static_cast<uInt>(std::min<size_t>(4096, g_packed.size() - in));
        z.next_in = const_cast<Bytef*>(g_packed.data() + in);
        z.avail_in = n;
        in += n;
        // One input piece can unpack to more than the window holds, so a full window means another
        // call even with no input left. If that call finds nothing pending, it returns
        // Z_BUF_ERROR, which ends this loop but not the outer one.
        do {
            z.next_out = window;
            z.avail_out = sizeof(window);
            r = inflate(&z, Z_SYNC_FLUSH);
            memcpy(g_back.data() + at, window, sizeof(window) - z.avail_out);
            at += sizeof(window) - z.avail_out;
        } while (r == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
    }
    inflateEnd(&z);
}

// Bytes per round, counted unpacked in both directions.
const double kBytes = static_cast<double>(1 << 20);

bench::Register g_facadePack("compress_data 1 MiB level 6", [](long rounds) {
    for (long i = 0; i < rounds; ++i) {
        // Set anew each round, since the call before left the packed length in it.
        unsigned long len = static_cast<unsigned long>(g_out.size());
        CZipFacade::compress_data(g_out.data(), &len, g_plain.data(), static_cast<unsigned long>(g_plain.size()), 6);
    }
}, kBytes);

bench::Register g_zlibPack("zlib deflate 1 MiB level 6", [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        ZlibDeflate(g_plain);
}, kBytes);

bench::Register g_facadeUnpack("uncompress_data 1 MiB", [](long rounds) {
    for (long i = 0; i < rounds; ++i) {
        unsigned long len = static_cast<unsigned long>(g_back.size());
        CZipFacade::uncompress_data(g_back.data(), &len, g_packed.data(), static_cast<unsigned long>(g_packed.size()));
    }
}, kBytes);

bench::Register g_zlibUnpack("zlib inflate 1 MiB", [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        ZlibInflate();
}, kBytes);

const char kStreamPack[] = "compressStream 1 MiB into a MemStream";
bench::Register g_streamPack(kStreamPack, [](long rounds) {
    for (long i = 0; i < rounds; ++i) {
        // A new stream each round, so that no position carries over from the last.
        MemStream out(static_cast<uint32_t>(g_out.size()), g_out.data(), false, true, false);
        CZipFacade::compressStream(g_plain.data(), static_cast<uint32_t>(g_plain.size()), &out);
    }
}, kBytes);

const char kZlibPieces[] = "zlib deflate 1 MiB in 8 KiB pieces";
bench::Register g_zlibPieces(kZlibPieces, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        ZlibDeflatePieces();
}, kBytes);

const char kStreamUnpack[] = "uncompressStream 1 MiB MemStream to MemStream";
bench::Register g_streamUnpack(kStreamUnpack, [](long rounds) {
    for (long i = 0; i < rounds; ++i) {
        MemStream in(static_cast<uint32_t>(g_packed.size()), const_cast<unsigned char*>(g_packed.data()), true, false,
                     false);
        MemStream out(static_cast<uint32_t>(g_back.size()), g_back.data(), false, true, false);
        CZipFacade::uncompressStream(&in, &out, 0xFFFFFFFF, g_back.size());
    }
}, kBytes);
const char kZlibUnpackPieces[] = "zlib inflate 1 MiB in 4 KiB pieces";
bench::Register g_zlibUnpackPieces(kZlibUnpackPieces, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        ZlibInflatePieces();
}, kBytes);

// The stream forms add only their piecewise copies to zlib's own work: a
// bound on the ratio catches a wrapper that starts copying or flushing more.
const double kStreamRatio = 1.5;

void StreamVerdict(const char* pszName, const char* pszCase, const char* pszBaselineCase)
{
    // Dividing by 1e6 turns nanoseconds into milliseconds, and a round is 1 MiB. For example,
    // 12,000,000 ns against 10,000,000 ns is 12 against 10 ms/MiB, a ratio of 1.2 and within the
    // bound.
    bench::Verdict(pszName, bench::NsPerRound(pszCase) / 1e6, "ms/MiB", bench::NsPerRound(pszBaselineCase) / 1e6,
                   bench::RatioBound{kStreamRatio});
}
} // namespace

int main()
{
    const int rc = bench::RunAll();
    // The case names here must match the registered ones letter for letter.
    bench::PrintBeside("compress_data against zlib", "compress_data 1 MiB level 6", "zlib deflate 1 MiB level 6");
    bench::PrintBeside("uncompress_data against zlib", "uncompress_data 1 MiB", "zlib inflate 1 MiB");
    StreamVerdict("compressStream 1 MiB into a MemStream, against zlib in pieces", kStreamPack, kZlibPieces);
    StreamVerdict("uncompressStream 1 MiB MemStream to MemStream, against zlib in pieces", kStreamUnpack, kZlibUnpackPieces);
    return rc;
}
