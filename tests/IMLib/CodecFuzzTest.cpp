// Mutated, truncated and garbled frames into the frame reader and the
// dispatcher. Received bytes sit against a no-access page, so a read past
// a chunk or a command stops the program; every heap is validated at the
// end (the program runs with Wine's heap checks).
#include "IMLib/IMTimeManager.h"
#include "IMLib/NetCodec/FrameCodec.h"
#include "IMLib/NetParser/ParserManager.h"
#include "IMLib/Protocol/BatchCmd.h"
#include "IMLib/Protocol/RecordLimits.h"
#include "IMLib/Protocol/RecordReader.h"

#include "GuardedBuffer.h"
#include "TestNetIO.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
typedef std::vector<uint8_t> Bytes;

const uint8_t kSessionKey[8] = {9, 8, 7, 6, 5, 4, 3, 2};

#pragma pack(push, 1)
struct stListHead : stNullUserCmd {
    uint16_t wCount;
};
struct stListEntry {
    uint32_t dwID;
    uint8_t byGroup;
};
#pragma pack(pop)

// Reads records the way every parser must: layout, count, entries, text.
class CListParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override
    {
        CRecordReader in(pCmd, nLen);
        stListHead head;
        if (!in.Read(head) || !in.Fits(head.wCount, sizeof(stListEntry)))
            return in.Reject("fuzz list");
        for (uint16_t i = 0; i < head.wCount; ++i) {
            stListEntry e;
            in.Read(e);
            m_nSum += e.dwID + e.byGroup;
        }
        std::string text;
        if (in.ReadCountedText<uint16_t>(text, 8000))
            m_nSum += text.size();
        in.ReadZText(text, 64);
        return true;
    }
    uint64_t m_nSum = 0;
};

// Hands each command to the dispatcher from a guarded copy, as the UI
// thread would take it out of the queue.
class CDispatchSink : public IFrameSink {
public:
    CDispatchSink(CParserManager* pParsers, CGuardedBuffer* pCopy) : m_pParsers(pParsers), m_pCopy(pCopy) {}
    stFrameCipherSpec GetReceiveCipher() override { return m_spec; }
    void OnCommand(const uint8_t* pCmd, uint32_t nLen) override
    {
        ++m_nCommands;
        const uint8_t* p = m_pCopy->Place(pCmd, nLen);
        m_pParsers->ParaseCommand(reinterpret_cast<const stNullUserCmd*>(p), nLen);
    }
    stFrameCipherSpec m_spec = stFrameCipherSpec::Rc5();
    uint64_t m_nCommands = 0;

private:
    CParserManager* m_pParsers;
    CGuardedBuffer* m_pCopy;
};

class CGenerator {
public:
    explicit CGenerator(uint32_t seed) : m_rng(seed) {}

    uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_rng); }

    Bytes Command(int nDepth = 0)
    {
        static const uint8_t kCategories[] = {0, 2, 4, 5, 7, 122};
        const uint8_t cmd = kCategories[Below(sizeof(kCategories))];
        if (cmd == 0 && nDepth < 6)
            return Batch(nDepth + 1);
        Bytes b(2 + Below(Below(10) == 0 ? 3000 : 60));
        for (uint8_t& c : b)
            c = static_cast<uint8_t>(Below(Below(3) == 0 ? 256 : 8));
        b[0] = cmd == 0 ? 4 : cmd;
        b[1] = static_cast<uint8_t>(Below(5));
        return b;
    }

    Bytes Batch(int nDepth)
    {
        Bytes frames;
        for (uint32_t n = Below(4); n > 0; --n) {
            Bytes sub = Command(nDepth);
            uint32_t dwHead = static_cast<uint32_t>(sub.size());
            if (Below(8) == 0)
                dwHead = Below(200);
            for (int i = 0; i < 4; ++i)
                frames.push_back(static_cast<uint8_t>(dwHead >> (8 * i)));
            frames.insert(frames.end(), sub.begin(), sub.end());
        }
        uint16_t wSize = static_cast<uint16_t>(Below(6) == 0 ? Below(0x10000) : frames.size());
        Bytes b = {0, 2, static_cast<uint8_t>(wSize), static_cast<uint8_t>(wSize >> 8)};
        b.insert(b.end(), frames.begin(), frames.end());
        return b;
    }

    // One frame, possibly damaged before or after the cipher, or cut short.
    Bytes Frame(const stFrameCipherSpec& cipherSpec)
    {
        Bytes cmd = Command();
        m_encoder.Encode(cmd.data(), static_cast<uint32_t>(cmd.size()), cipherSpec);
        Bytes frame(m_encoder.Data(), m_encoder.Data() + m_encoder.Size());
        switch (Below(12)) {
        case 0: // damaged plain bytes, header included
            m_cipher.Decrypt(cipherSpec, frame.data(), frame.size() / 8);
            for (uint32_t n = 1 + Below(4); n > 0; --n)
                frame[Below(static_cast<uint32_t>(frame.size()))] ^= static_cast<uint8_t>(1 + Below(255));
            m_cipher.Encrypt(cipherSpec, frame.data(), frame.size() / 8);
            break;
        case 1: // damaged cipher bytes
            frame[Below(static_cast<uint32_t>(frame.size()))] ^= static_cast<uint8_t>(1 + Below(255));
            break;
        case 2: // cut short
            frame.resize(Below(static_cast<uint32_t>(frame.size())));
            break;
        case 3: // garbage after it
            for (uint32_t n = Below(40); n > 0; --n)
                frame.push_back(static_cast<uint8_t>(Below(256)));
            break;
        default:
            break;
        }
        return frame;
    }

private:
    std::mt19937 m_rng;
    CFrameEncoder m_encoder;
    CFrameCipher m_cipher;
};

bool EveryHeapIsValid()
{
    HANDLE heaps[64];
    DWORD n = GetProcessHeaps(64, heaps);
    for (DWORD i = 0; i < n && i < 64; ++i) {
        if (!HeapValidate(heaps[i], 0, nullptr))
            return false;
    }
    return true;
}
} // namespace

TEST(CodecFuzz, HundredThousandDamagedFramesNeverCrashOrReadPastABuffer)
{
    CRecordingNetIO net;
    CIMTimeManager* pTime = Singleton<CIMTimeManager>::NewInstance();
    pTime->SetNetworkIO(&net);
    CParserManager parsers;
    parsers.CreateParsers();
    CListParser* pList = new CListParser;
    parsers.SetParser(4, pList);
    parsers.SetParser(122, new CListParser);

    CGuardedBuffer chunkCopy(8192), commandCopy(protocol::kMaxRecordSize);
    ASSERT_TRUE(chunkCopy.IsValid() && commandCopy.IsValid());
    CDispatchSink sink(&parsers, &commandCopy);
    CFrameDecoder decoder(&sink);
    CGenerator gen(20240601);

    int nClosed = 0;
    Bytes stream;
    for (int nFrame = 0; nFrame < 100000; ++nFrame) {
        if (nFrame % 5000 == 0)
            sink.m_spec = (nFrame / 5000) % 3 == 2 ? stFrameCipherSpec::Des(kSessionKey) : stFrameCipherSpec::Rc5();
        Bytes frame = gen.Frame(sink.m_spec);
        stream.insert(stream.end(), frame.begin(), frame.end());
        if (gen.Below(4) != 0 && nFrame + 1 < 100000)
            continue;
        // Out in chunks of any size up to what a receive thread hands over.
        for (size_t nPos = 0; nPos < stream.size();) {
            const size_t nChunk = std::min<size_t>(stream.size() - nPos, 1 + gen.Below(gen.Below(2) ? 16 : 8192));
            const uint8_t* p = chunkCopy.Place(stream.data() + nPos, nChunk);
            nPos += nChunk;
            if (decoder.Feed(p, static_cast<uint32_t>(nChunk)) != 0) {
                // The connection would close; a new one starts clean.
                ++nClosed;
                decoder.Reset();
                break;
            }
        }
        stream.clear();
    }
    // A damaged header swallows the frames behind it until the connection
    // would close, so only part of the commands come through whole.
    EXPECT_GT(sink.m_nCommands, 20000u);
    EXPECT_GT(nClosed, 0);
    EXPECT_GT(pList->m_nSum, 0u);
    EXPECT_TRUE(EveryHeapIsValid());
    Singleton<CIMTimeManager>::RemoveInstance();
}
