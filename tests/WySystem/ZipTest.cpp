/*
 * Checks CZipFacade's packing and unpacking in three forms: between buffers, between streams and
 * between files. The packed data is raw DEFLATE with no header or checksum. Samples with fixed
 * seeds go through Pack, whose output is the reference that the stream and file forms must match
 * byte for byte. Cut, corrupt or unfinished input has to end in an error. The stream and file
 * unpackers also take an output limit, tested with highly packed zeros and a sink that only
 * counts.
 */
#include "WySystem/Stream.h"
#include "WySystem/Zip.h"

#include "Support/DeflateBomb.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {
typedef std::vector<unsigned char> Bytes;

// Random bytes, or text-like bytes that pack well.
Bytes Sample(size_t n, unsigned seed, bool compressible)
{
    // The same seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    Bytes b(n);
    // Six equally likely letters hold about 2.6 bits each, so the text kind packs to roughly a
    // third. The random kind does not shrink at all.
    for (unsigned char& c : b)
        c = compressible ? static_cast<unsigned char>('a' + rng() % 6) : static_cast<unsigned char>(rng());
    return b;
}

Bytes Pack(const Bytes& src, int level = Z_DEFAULT_COMPRESSION)
{
    // Data that will not pack grows a little through block headers, hence the spare room: 300000
    // bytes get 303064, and empty input still gets 64.
    unsigned long len = static_cast<unsigned long>(src.size() + src.size() / 100 + 64);
    Bytes out(len);
    // len goes in as the room available and comes back as the packed size.
    int r = CZipFacade::compress_data(out.data(), &len, src.data(), static_cast<unsigned long>(src.size()), level);
    EXPECT_EQ(Z_OK, r);
    // EXPECT does not stop the function, so a failure hands back an empty buffer instead of
    // unwritten bytes.
    out.resize(r == Z_OK ? len : 0);
    return out;
}

// Raw DEFLATE of src flushed to a byte boundary, without the final block.
Bytes SyncFlushedOnly(const Bytes& src)
{
    z_stream z = {};
    // The negative window size selects raw DEFLATE without the zlib header and trailer, the format
    // the facade uses.
    deflateInit2(&z, 6, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    Bytes out(src.size() + 1024);
    z.next_in = const_cast<Bytef*>(src.data());
    z.avail_in = static_cast<uInt>(src.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // A sync flush writes out everything pending and aligns it to a byte, but marks no block as
    // final. A reader therefore gets all the data and never meets the end of the stream. The
    // output has to fit in this one call.
    deflate(&z, Z_SYNC_FLUSH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Streams everything a MemStream of the given room holds.
struct CMemOut {
    // Members are initialised in the order they are declared, so bytes has to stay above stream,
    // which takes its pointer. Resizing bytes later would leave the stream with a stale one.
    explicit CMemOut(size_t room) : bytes(room), stream(static_cast<uint32_t>(room), bytes.data(), true, true, false) {}
    // The buffer has its full room from the start; the stream position tells how much of it was
    // really written.
    Bytes Written() const { return Bytes(bytes.begin(), bytes.begin() + stream.getPosition()); }
    Bytes bytes;
    MemStream stream;
};

// Takes every write and keeps only the count, so a bomb costs no memory.
class CCountingSink : public Stream {
public:
    CCountingSink() { setStatus(StreamOk); }
    bool hasCapability(Capability eCap) const override { return eCap == StreamWrite; }
    uint32_t getPosition() const override { return 0; }
    bool setPosition(uint32_t) override { return false; }
    uint32_t getSize() override { return 0; }
    uint64_t m_nWritten = 0;

protected:
    bool _read(void*, uint32_t, uint32_t* pRead) override
    {
        if (pRead)
            *pRead = 0;
        return false;
    }
    bool _write(const void*, uint32_t nBytes, uint32_t* pWritten) override
    {
        m_nWritten += nBytes;
        if (pWritten)
            *pWritten = nBytes;
        // Accepts everything, so when unpacking stops early the limit caused it and not a full
        // target.
        return true;
    }
};

// 1 MiB, more than any sample unpacked with it holds, so it only matters for the bomb.
const uint64_t kAnySize = 1 << 20;
const uint64_t kGiB = 1ull << 30;

const struct {
    const char* name;
    size_t size;
    bool compressible;
} kSizes[] = {
    {"empty", 0, false},         {"one byte", 1, false},        {"random 1000", 1000, false},
    {"random 300k", 300000, false}, {"text 1M", 1 << 20, true}, {"text 4097", 4097, true},
};
} // namespace

TEST(ZipBuffers, RoundTripWithoutZlibHeader)
{
    unsigned seed = 1;
    for (const auto& c : kSizes) {
        Bytes src = Sample(c.size, seed++, c.compressible);
        for (int level : {1, Z_DEFAULT_COMPRESSION, 9}) {
            Bytes packed = Pack(src, level);
            ASSERT_FALSE(packed.empty()) << c.name;
            // 0x78 is the usual first byte of a zlib header. Raw DEFLATE from zlib cannot start
            // with it by chance: it would mean a stored block with non-zero padding bits, and zlib
            // writes those as zero.
            EXPECT_NE(0x78, packed[0]) << c.name;
            // zlib itself reads it as raw DEFLATE.
            Bytes back(src.size() + 1);
            unsigned long len = static_cast<unsigned long>(src.size());  // exactly the size
            // The destination has no byte to spare, so filling it completely must still count as
            // success. For the empty sample that means a length of 0.
            ASSERT_EQ(Z_OK, CZipFacade::uncompress_data(back.data(), &len, packed.data(),
                                                        static_cast<unsigned long>(packed.size())))
                << c.name;
            ASSERT_EQ(src.size(), len) << c.name;
            EXPECT_TRUE(std::equal(src.begin(), src.end(), back.begin())) << c.name;
        }
    }
}

TEST(ZipBuffers, TooSmallDestinationsAreRefused)
{
    Bytes src = Sample(5000, 7, false);
    Bytes out(100);
    unsigned long len = 100;
    EXPECT_EQ(Z_BUF_ERROR, CZipFacade::compress_data(out.data(), &len, src.data(), 5000, 6));
    // A failed call leaves the length as it was, so a caller must go by the return code and not
    // take len for a result size.
    EXPECT_EQ(100ul, len);

    Bytes packed = Pack(src);
    // One byte less than the data needs.
    len = 4999;
    Bytes back(5000);
    EXPECT_EQ(Z_BUF_ERROR, CZipFacade::uncompress_data(back.data(), &len, packed.data(),
                                                      static_cast<unsigned long>(packed.size())));
    EXPECT_EQ(4999ul, len);
    // zlib levels run from -1 to 9, so 12 is refused as a bad argument, and so is the null
    // destination after it.
    EXPECT_EQ(Z_STREAM_ERROR, CZipFacade::compress_data(out.data(), &len, src.data(), 5000, 12));
    EXPECT_EQ(Z_STREAM_ERROR, CZipFacade::compress_data(nullptr, &len, src.data(), 5000, 6));
}

TEST(ZipBuffers, TruncatedOrCorruptInputIsAnErrorAndLeavesTheLength)
{
    Bytes src = Sample(20000, 8, true);
    Bytes packed = Pack(src);
    // Larger than the 20000 bytes of data, so the errors below come from the input and not from
    // lack of room.
    Bytes back(30000);
    // Nothing, one byte, half, and all but the last byte: even the smallest cut has to be noticed.
    for (size_t cut : {size_t(0), size_t(1), packed.size() / 2, packed.size() - 1}) {
        unsigned long len = static_cast<unsigned long>(back.size());
        EXPECT_NE(Z_OK, CZipFacade::uncompress_data(back.data(), &len, packed.data(), static_cast<unsigned long>(cut)))
            << cut;
        EXPECT_EQ(back.size(), len) << cut;
    }
    // Data flushed but never finished fills the destination exactly and
    // uses up the input, yet its end is missing: truncated, not done.
    Bytes noEnd = SyncFlushedOnly(src);
    unsigned long exact = static_cast<unsigned long>(src.size());
    EXPECT_NE(Z_OK, CZipFacade::uncompress_data(back.data(), &exact, noEnd.data(),
                                                static_cast<unsigned long>(noEnd.size())));
    EXPECT_EQ(src.size(), exact);
    EXPECT_TRUE(std::equal(src.begin(), src.end(), back.begin()));  // all bytes were there
    // Garbage.
    Bytes junk = Sample(2000, 9, false);
    junk[0] = 0xFF;  // block type 3 does not exist
    unsigned long len = static_cast<unsigned long>(back.size());
    EXPECT_EQ(Z_DATA_ERROR, CZipFacade::uncompress_data(back.data(), &len, junk.data(), 2000));
}

TEST(ZipStreams, PackIntoAStreamAndUnpackFromOne)
{
    unsigned seed = 20;
    for (const auto& c : kSizes) {
        Bytes src = Sample(c.size, seed++, c.compressible);
        CMemOut packed(src.size() + src.size() / 100 + 64);
        ASSERT_EQ(Z_OK, CZipFacade::compressStream(src.data(), static_cast<uint32_t>(src.size()), &packed.stream))
            << c.name;
        Bytes p = packed.Written();
        EXPECT_EQ(Pack(src), p) << c.name;  // the same bytes as the one-pass form

        MemStream in(static_cast<uint32_t>(p.size()), p.data(), true, false, false);
        // The extra byte gives the empty sample a real buffer to point to.
        CMemOut out(src.size() + 1);
        // The third argument is only an upper bound on the input, so the largest value means read
        // to the end. The last one is the output limit, set here to exactly the size of the data.
        ASSERT_EQ(Z_OK, CZipFacade::uncompressStream(&in, &out.stream, 0xFFFFFFFF, src.size())) << c.name;
        EXPECT_EQ(src, out.Written()) << c.name;
    }
}

TEST(ZipStreams, BadInputAndFullOutputGiveErrors)
{
    Bytes src = Sample(50000, 30, true);
    Bytes p = Pack(src);
    struct Case {
        const char* name;
        uint32_t inputBytes;
        size_t room;
        int expected;
    };
    // In the row with too little output the limit is still the full size, so Z_BUF_ERROR comes
    // from a target one byte short. In the last row the input count is a maximum, and input
    // running out after the final block is no error.
    const Case kCases[] = {
        {"truncated", static_cast<uint32_t>(p.size() - 3), src.size(), Z_DATA_ERROR},
        {"nothing", 0, src.size(), Z_DATA_ERROR},
        {"output too small", static_cast<uint32_t>(p.size()), src.size() - 1, Z_BUF_ERROR},
        {"size beyond the input", static_cast<uint32_t>(p.size() + 1000), src.size(), Z_OK},
    };
    for (const Case& c : kCases) {
        Bytes input(p.begin(), p.begin() + std::min<size_t>(c.inputBytes, p.size()));
        input.push_back(0);  // MemStream needs a buffer even when empty
        MemStream in(static_cast<uint32_t>(input.size()), input.data(), true, false, false);
        CMemOut out(c.room);
        // inputBytes keeps the reader off the padding byte in the first three rows. In the last
        // row it may be read, but it lies behind the end of the packed data and changes nothing.
        EXPECT_EQ(c.expected, CZipFacade::uncompressStream(&in, &out.stream, c.inputBytes, src.size())) << c.name;
    }
    // Every byte comes out, but the packed data never ends: not a success.
    Bytes noEnd = SyncFlushedOnly(src);
    MemStream unfinished(static_cast<uint32_t>(noEnd.size()), noEnd.data(), true, false, false);
    CMemOut all(src.size());
    EXPECT_EQ(Z_DATA_ERROR, CZipFacade::uncompressStream(&unfinished, &all.stream, 0xFFFFFFFF, src.size()));
    // Output produced before the error stays in the target, so a caller has to discard it when the
    // code is not Z_OK.
    EXPECT_EQ(src, all.Written());

    Bytes junk = Sample(9000, 31, false);
    junk[0] = 0xFF;
    MemStream in(9000, junk.data(), true, false, false);
    CMemOut out(100000);
    EXPECT_EQ(Z_DATA_ERROR, CZipFacade::uncompressStream(&in, &out.stream, 0xFFFFFFFF, 100000));

    CMemOut small(10);
    EXPECT_EQ(Z_BUF_ERROR, CZipFacade::compressStream(src.data(), 50000, &small.stream));
    EXPECT_EQ(Z_STREAM_ERROR, CZipFacade::compressStream(src.data(), 50000, nullptr));
}

TEST(ZipFiles, PackedFileUnpacksToTheSameBytes)
{
    CTempDir dir;
    unsigned seed = 40;
    for (const auto& c : kSizes) {
        Bytes src = Sample(c.size, seed++, c.compressible);
        WriteWholeFile(dir.File(L"plain.bin"), std::string(src.begin(), src.end()));
        ASSERT_EQ(CZipFacade::StreamError_None, CZipFacade::compressStream(dir.File(L"plain.bin").c_str(),
                                                                          dir.File(L"packed.bin").c_str()))
            << c.name;
        std::string packed = ReadWholeFile(dir.File(L"packed.bin"));
        EXPECT_EQ(Pack(src), Bytes(packed.begin(), packed.end())) << c.name;
        // The limit equals the original size, 0 for the empty sample, so it is inclusive here as
        // well.
        ASSERT_EQ(CZipFacade::StreamError_None, CZipFacade::uncompressStream(dir.File(L"packed.bin").c_str(),
                                                                            dir.File(L"back.bin").c_str(), src.size()))
            << c.name;
        EXPECT_EQ(std::string(src.begin(), src.end()), ReadWholeFile(dir.File(L"back.bin"))) << c.name;
    }
}

TEST(ZipFiles, MissingFilesAndCorruptContentsHaveTheirOwnCodes)
{
    CTempDir dir;
    WriteWholeFile(dir.File(L"plain.bin"), "some bytes to pack");
    EXPECT_EQ(CZipFacade::StreamError_OpenSource,
              CZipFacade::uncompressStream(dir.File(L"none.bin").c_str(), dir.File(L"out.bin").c_str(), kAnySize));
    EXPECT_EQ(CZipFacade::StreamError_OpenSource,
              CZipFacade::compressStream(dir.File(L"none.bin").c_str(), dir.File(L"out.bin").c_str()));
    // plain.bin is not packed data, yet the target's code is reported: the target is opened before
    // any content is judged.
    EXPECT_EQ(CZipFacade::StreamError_OpenTarget,
              CZipFacade::uncompressStream(dir.File(L"plain.bin").c_str(), dir.File(L"no\\such\\out.bin").c_str(), kAnySize));
    EXPECT_EQ(CZipFacade::StreamError_OpenTarget,
              CZipFacade::compressStream(dir.File(L"plain.bin").c_str(), dir.File(L"no\\such\\out.bin").c_str()));

    Bytes src = Sample(100000, 50, true);
    Bytes p = Pack(src);
    WriteWholeFile(dir.File(L"cut.bin"), std::string(p.begin(), p.begin() + p.size() / 2));
    EXPECT_EQ(CZipFacade::StreamError_Zip,
              CZipFacade::uncompressStream(dir.File(L"cut.bin").c_str(), dir.File(L"out.bin").c_str(), kAnySize));
    // Raw DEFLATE has no checksum, so damaged data may still decode to its end. That is why both
    // outcomes are allowed below, as long as the original bytes do not come back as if nothing had
    // happened.
    p[p.size() / 3] ^= 0x55;
    p[p.size() / 3 + 1] ^= 0xAA;
    WriteWholeFile(dir.File(L"bad.bin"), std::string(p.begin(), p.end()));
    CZipFacade::enumStreamError e =
        CZipFacade::uncompressStream(dir.File(L"bad.bin").c_str(), dir.File(L"out.bin").c_str(), kAnySize);
    // A flipped byte either breaks the code or shows in the output; never silent.
    if (e == CZipFacade::StreamError_None) {
        std::string out = ReadWholeFile(dir.File(L"out.bin"));
        EXPECT_NE(std::string(src.begin(), src.end()), out);
    } else {
        EXPECT_EQ(CZipFacade::StreamError_Zip, e);
    }
    // Even empty data packs to at least one byte, so a file with no bytes is a truncated stream
    // and not an empty one.
    WriteWholeFile(dir.File(L"empty.bin"), "");
    EXPECT_EQ(CZipFacade::StreamError_Zip,
              CZipFacade::uncompressStream(dir.File(L"empty.bin").c_str(), dir.File(L"out.bin").c_str(), kAnySize));
}

TEST(ZipLimits, UnpackingStopsAtTheLimitAndABombNeverPassesIt)
{
    const std::string bomb = DeflatedZeros(kGiB);
    // DEFLATE shrinks zeros by about 1000 to 1, so 1 GiB becomes roughly 1 MiB. The check makes
    // sure the input really is that small.
    ASSERT_LT(bomb.size(), 2u << 20);
    struct Case {
        const char* name;
        std::string packed;
        uint64_t nLimit;
        int expected;
    };
    // The limit is inclusive: 300000 bytes pass at 300000 and fail at 299999. A limit of 0 means
    // no output at all and not unlimited, so one byte fails while an empty stream passes.
    const Case kCases[] = {
        {"exactly the limit", DeflatedZeros(300000), 300000, Z_OK},
        {"one byte over", DeflatedZeros(300000), 299999, Z_BUF_ERROR},
        {"a 1 GiB bomb against 16 MiB", bomb, 16u << 20, Z_BUF_ERROR},
        {"nothing allowed", DeflatedZeros(1), 0, Z_BUF_ERROR},
        {"an empty stream with nothing allowed", DeflatedZeros(0), 0, Z_OK},
    };
    for (const Case& c : kCases) {
        MemStream in(static_cast<uint32_t>(c.packed.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(c.packed.data())),
                     true, false, false);
        CCountingSink sink;
        EXPECT_EQ(c.expected, CZipFacade::uncompressStream(&in, &sink, 0xFFFFFFFF, c.nLimit)) << c.name;
        // Holds for the failing rows too: output beyond the limit must not reach the target even
        // before the error is returned.
        EXPECT_LE(sink.m_nWritten, c.nLimit) << c.name;
        if (c.expected == Z_OK) {
            // Works because the passing rows have a limit equal to their data size. A new passing
            // row with a looser limit would fail here.
            EXPECT_EQ(c.nLimit, sink.m_nWritten) << c.name;
        }
    }

    CTempDir dir;
    WriteWholeFile(dir.File(L"bomb.gzf"), bomb);
    // The file form has a separate code for too much output, so a caller can tell it from corrupt
    // data, which gives StreamError_Zip.
    EXPECT_EQ(CZipFacade::StreamError_TooLarge,
              CZipFacade::uncompressStream(dir.File(L"bomb.gzf").c_str(), dir.File(L"bomb.out").c_str(), kAnySize));
    // Whatever the failed call left on disk is at most 1 MiB, not the full 1 GiB.
    EXPECT_LE(ReadWholeFile(dir.File(L"bomb.out")).size(), kAnySize);
}
