// The frame codec on 1 KB commands against zlib and libcrypto called
// directly on the same bytes: the codec should reach 0.9 of the direct rate
// with kept zlib streams (its own overhead), and it beats the one-call
// compress/uncompress, whose stream set-up dominates under Wine. Then the
// decoding of one large record, a 100 KB friend list, against the same
// work done directly, and the refusal of a stream that inflates past the
// largest record.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "Bench.h"

#include "IMLib/LargeRecords.h"
#include "IMLib/NetCodec/FrameCodec.h"
#include "IMLib/Protocol/RecordLimits.h"

#include <openssl/des.h>
#include <openssl/rc5.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
const uint32_t kCommand = 1024;
const uint8_t kSessionKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1};
// The least share of the direct rate with kept streams the codec should reach.
const double kLeastShare = 0.9;

// A chat message: a font header and text, as compressible as real traffic.
std::vector<uint8_t> MakeCommand()
{
    std::vector<uint8_t> cmd(kCommand);
    const char text[] = "                        Tahoma  -12       0134  0         0    hello, are you joining the channel tonight? ";
    for (uint32_t i = 0; i < kCommand; ++i)
        cmd[i] = static_cast<uint8_t>(text[i % (sizeof(text) - 1)] + (i % 97 == 0 ? i : 0));
    cmd[0] = 4;
    cmd[1] = 1;
    return cmd;
}

const std::vector<uint8_t> g_command = MakeCommand();

class CDiscard : public IFrameSink {
public:
    explicit CDiscard(const stFrameCipherSpec& cipherSpec) : m_spec(cipherSpec) {}
    stFrameCipherSpec GetReceiveCipher() override { return m_spec; }
    void OnCommand(const uint8_t* p, uint32_t n) override { m_nBytes += n; }
    stFrameCipherSpec m_spec;
    uint64_t m_nBytes = 0;
};

void CodecRounds(long rounds, const stFrameCipherSpec& cipherSpec)
{
    CFrameEncoder encoder;
    CDiscard sink(cipherSpec);
    CFrameDecoder decoder(&sink);
    for (long i = 0; i < rounds; ++i) {
        encoder.Encode(g_command.data(), kCommand, cipherSpec);
        decoder.Feed(encoder.Data(), encoder.Size());
    }
    if (sink.m_nBytes != static_cast<uint64_t>(rounds) * kCommand)
        printf("codec lost bytes\n");
}

// zlib's one-call forms, which build a stream for every call.
struct stOneCall {
    void Deflate(uint8_t* pOut, uLongf& n) { compress(pOut, &n, g_command.data(), kCommand); }
    void Inflate(uint8_t* pOut, uLongf n, const uint8_t* pIn, uLongf nIn) { uncompress(pOut, &n, pIn, nIn); }
};

// Streams kept and reset, the cheapest direct use of zlib.
struct stKeptStreams {
    stKeptStreams()
    {
        deflateInit(&d, Z_DEFAULT_COMPRESSION);
        inflateInit(&i);
    }
    ~stKeptStreams()
    {
        deflateEnd(&d);
        inflateEnd(&i);
    }
    void Deflate(uint8_t* pOut, uLongf& n)
    {
        deflateReset(&d);
        d.next_in = const_cast<Bytef*>(g_command.data());
        d.avail_in = kCommand;
        d.next_out = pOut;
        d.avail_out = static_cast<uInt>(n);
        deflate(&d, Z_FINISH);
        n = d.total_out;
    }
    void Inflate(uint8_t* pOut, uLongf n, const uint8_t* pIn, uLongf nIn)
    {
        inflateReset(&i);
        i.next_in = const_cast<Bytef*>(pIn);
        i.avail_in = static_cast<uInt>(nIn);
        i.next_out = pOut;
        i.avail_out = static_cast<uInt>(n);
        inflate(&i, Z_FINISH);
    }
    z_stream d = {}, i = {};
};

// The same work without the codec: compress, pad, encipher, decipher, inflate.
template <class Zlib, class Encrypt, class Decrypt>
void DirectRounds(long rounds, Encrypt encrypt, Decrypt decrypt)
{
    Zlib zlib;
    std::vector<uint8_t> frame(compressBound(kCommand) + 16), out(kCommand);
    for (long i = 0; i < rounds; ++i) {
        uLongf n = frame.size() - 4;
        zlib.Deflate(frame.data() + 4, n);
        const size_t total = (4 + n + 7) / 8 * 8;
        memset(frame.data() + 4 + n, 0, total - 4 - n);
        for (size_t b = 0; b < total; b += 8)
            encrypt(frame.data() + b);
        for (size_t b = 0; b < total; b += 8)
            decrypt(frame.data() + b);
        zlib.Inflate(out.data(), out.size(), frame.data() + 4, n);
    }
}

RC5_32_KEY g_rc5;
DES_key_schedule g_des;

void Rc5Encrypt(uint8_t* p) { RC5_32_ecb_encrypt(p, p, &g_rc5, RC5_ENCRYPT); }
void Rc5Decrypt(uint8_t* p) { RC5_32_ecb_encrypt(p, p, &g_rc5, RC5_DECRYPT); }
void DesEncrypt(uint8_t* p)
{
    DES_ecb_encrypt(reinterpret_cast<const_DES_cblock*>(p), reinterpret_cast<DES_cblock*>(p), &g_des, DES_ENCRYPT);
}
void DesDecrypt(uint8_t* p)
{
    DES_ecb_encrypt(reinterpret_cast<const_DES_cblock*>(p), reinterpret_cast<DES_cblock*>(p), &g_des, DES_DECRYPT);
}

void SetKeys()
{
    RC5_32_set_key(&g_rc5, 16, protocol::kFrameRc5Key, 12);
    DES_cblock key;
    memcpy(key, kSessionKey, 8);
    DES_set_key_unchecked(&key, &g_des);
}

// A 5/28 of 400 friends as the server sends it, in the receive thread's chunks.
const std::string g_friendList = large_records::BaseInfoList(400);

std::vector<uint8_t> EncodedFriendList()
{
    CFrameEncoder encoder;
    encoder.Encode(g_friendList.data(), static_cast<uint32_t>(g_friendList.size()), stFrameCipherSpec::Rc5());
    return std::vector<uint8_t>(encoder.Data(), encoder.Data() + encoder.Size());
}

void FeedInChunks(CFrameDecoder& decoder, const std::vector<uint8_t>& frame)
{
    for (size_t nPos = 0; nPos < frame.size(); nPos += 8192)
        decoder.Feed(frame.data() + nPos, static_cast<uint32_t>(std::min<size_t>(8192, frame.size() - nPos)));
}

void DecodeFriendList(long rounds)
{
    const std::vector<uint8_t> frame = EncodedFriendList();
    CDiscard sink(stFrameCipherSpec::Rc5());
    CFrameDecoder decoder(&sink);
    for (long i = 0; i < rounds; ++i)
        FeedInChunks(decoder, frame);
    if (sink.m_nBytes != static_cast<uint64_t>(rounds) * g_friendList.size())
        printf("codec lost bytes\n");
}

// Decipher and inflate into a buffer of the right size, nothing else.
void DecodeFriendListDirect(long rounds)
{
    SetKeys();
    const std::vector<uint8_t> frame = EncodedFriendList();
    std::vector<uint8_t> plain(frame.size()), out(g_friendList.size());
    stKeptStreams zlib;
    for (long i = 0; i < rounds; ++i) {
        memcpy(plain.data(), frame.data(), frame.size());
        for (size_t b = 0; b < plain.size(); b += 8)
            Rc5Decrypt(plain.data() + b);
        uint32_t dwHead = 0;
        memcpy(&dwHead, plain.data(), 4);
        zlib.Inflate(out.data(), out.size(), plain.data() + 4, dwHead & stNetPacketHead::LENGTH_MASK);
    }
}

void RefuseBomb(long rounds)
{
    const std::string frame = large_records::ZlibFrame(
        large_records::Zipped(std::string(protocol::kMaxRecordSize + 1, '\0')));
    CDiscard sink(stFrameCipherSpec::Rc5());
    CFrameDecoder decoder(&sink);
    for (long i = 0; i < rounds; ++i) {
        if (decoder.Feed(frame.data(), static_cast<uint32_t>(frame.size())) != -1)
            printf("bomb not refused\n");
        decoder.Reset();
    }
}

const char kCodecRc5[] = "codec encode+decode 1 KB, RC5";
const char kKeptRc5[] = "direct, kept zlib streams, RC5";
const char kCodecDes[] = "codec encode+decode 1 KB, DES";
const char kKeptDes[] = "direct, kept zlib streams, DES";

bench::Register g_codecRc5(kCodecRc5, [](long r) { CodecRounds(r, stFrameCipherSpec::Rc5()); }, kCommand);
bench::Register g_keptRc5(kKeptRc5, [](long r) {
    SetKeys();
    DirectRounds<stKeptStreams>(r, Rc5Encrypt, Rc5Decrypt);
}, kCommand);
bench::Register g_oneCallRc5("direct, compress/uncompress, RC5", [](long r) {
    SetKeys();
    DirectRounds<stOneCall>(r, Rc5Encrypt, Rc5Decrypt);
}, kCommand);
bench::Register g_codecDes(kCodecDes, [](long r) { CodecRounds(r, stFrameCipherSpec::Des(kSessionKey)); }, kCommand);
bench::Register g_keptDes(kKeptDes, [](long r) {
    SetKeys();
    DirectRounds<stKeptStreams>(r, DesEncrypt, DesDecrypt);
}, kCommand);
bench::Register g_oneCallDes("direct, compress/uncompress, DES", [](long r) {
    SetKeys();
    DirectRounds<stOneCall>(r, DesEncrypt, DesDecrypt);
}, kCommand);
bench::Register g_friendListRc5("codec decode one 100 KB record, RC5", DecodeFriendList, 100408);
bench::Register g_friendListDirect("direct decipher+inflate 100 KB, RC5", DecodeFriendListDirect, 100408);
bench::Register g_bomb("codec refuse a 16.4 MB zlib bomb", RefuseBomb);

// The codec's rate beside the direct one, in rounds a millisecond; its
// share of the direct rate has the bound.
void ShareVerdict(const char* pszName, const char* pszCodec, const char* pszDirect)
{
    bench::Verdict(pszName, 1e6 / bench::NsPerRound(pszCodec), "rounds/ms", 1e6 / bench::NsPerRound(pszDirect),
                   bench::RatioBound{kLeastShare, bench::Bound::AtLeast});
}
} // namespace

int main()
{
    const int nResult = bench::RunAll();
    ShareVerdict("codec rate against direct with kept streams, RC5", kCodecRc5, kKeptRc5);
    ShareVerdict("codec rate against direct with kept streams, DES", kCodecDes, kKeptDes);
    return nResult;
}
