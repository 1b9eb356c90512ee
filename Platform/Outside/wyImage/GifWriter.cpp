/*
 * Turns a list of equally sized pixel frames into the bytes of an animated GIF. EncodeGif writes
 * the header, then for each frame a control block, an image descriptor, a 256-entry local colour
 * table and the compressed pixels. Quantize reduces a frame to palette indexes, EncodeLzw turns
 * these into codes of 9 to 12 bits, and CCodeWriter packs the codes into bytes and sub-blocks.
 */
#include "GifWriter.h"

#include <algorithm>
#include <unordered_map>

namespace wyimage {

namespace {
struct CPalette {
    std::vector<uint32_t> colours;   // 0x00RRGGBB
    std::vector<uint8_t> indexes;    // one per pixel
};

int Distance(uint32_t a, uint32_t b)
{
    int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// Exact colours when a frame has at most 256, else the 256 most used
// 15-bit colour cells, each pixel taking the nearest.
CPalette Quantize(const CPixels& frame)
{
    CPalette pal;
    std::unordered_map<uint32_t, uint8_t> exact;
    bool bExact = true;
    for (uint32_t p : frame.bits) {
        uint32_t c = p & 0xFFFFFF;
        if (exact.count(c))
            continue;
        // Reached only by a 257th distinct colour, so a frame of exactly 256 keeps its exact
        // colours and each index fits a byte.
        if (exact.size() == 256) {
            bExact = false;
            break;
        }
        exact[c] = static_cast<uint8_t>(pal.colours.size());
        pal.colours.push_back(c);
    }
    if (bExact) {
        for (uint32_t p : frame.bits)
            pal.indexes.push_back(exact[p & 0xFFFFFF]);
        return pal;
    }

    // Keeps the top five bits of each channel: 0xFF8040 gives 31, 16 and 8, which is cell 31 *
    // 1024 + 16 * 32 + 8 = 32264.
    auto cell = [](uint32_t c) { return ((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F); };
    std::vector<uint32_t> count(32768, 0);
    std::vector<uint64_t> sumR(32768, 0), sumG(32768, 0), sumB(32768, 0);
    for (uint32_t p : frame.bits) {
        uint32_t k = cell(p);
        ++count[k];
        sumR[k] += (p >> 16) & 0xFF;
        sumG[k] += (p >> 8) & 0xFF;
        sumB[k] += p & 0xFF;
    }
    std::vector<uint32_t> cells;
    for (uint32_t k = 0; k < 32768; ++k) {
        if (count[k])
            cells.push_back(k);
    }
    std::sort(cells.begin(), cells.end(), [&](uint32_t a, uint32_t b) { return count[a] > count[b]; });
    // Drops the 256 exact colours gathered before the first loop gave up.
    pal.colours.clear();
    for (size_t i = 0; i < cells.size() && i < 256; ++i) {
        uint32_t k = cells[i], n = count[k];
        // An entry is the average of the pixels in its cell, not the cell's centre; n is above 0
        // because only used cells were listed.
        pal.colours.push_back(static_cast<uint32_t>((sumR[k] / n) << 16 | (sumG[k] / n) << 8 | (sumB[k] / n)));
    }
    std::vector<int> map(32768, -1);
    for (uint32_t p : frame.bits) {
        uint32_t k = cell(p);
        // The search runs once per cell and is then remembered, so pixels of one cell share an
        // entry. A cell within the first 256 finds its own average at distance 0.
        if (map[k] < 0) {
            uint32_t c = static_cast<uint32_t>((sumR[k] / count[k]) << 16 | (sumG[k] / count[k]) << 8 | (sumB[k] / count[k]));
            int best = 0;
            for (size_t i = 1; i < pal.colours.size(); ++i) {
                if (Distance(c, pal.colours[i]) < Distance(c, pal.colours[best]))
                    best = static_cast<int>(i);
            }
            map[k] = best;
        }
        pal.indexes.push_back(static_cast<uint8_t>(map[k]));
    }
    return pal;
}

// Codes packed low bit first into sub-blocks of at most 255 bytes.
class CCodeWriter {
public:
    explicit CCodeWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void Put(int code, int size)
    {
        // At most 7 bits wait here, so a 12-bit code brings the total to 19, well within 32. Clear
        // code 256 at 9 bits sends out byte 0 and leaves a single 1 bit.
        m_acc |= static_cast<uint32_t>(code) << m_nBits;
        m_nBits += size;
        while (m_nBits >= 8) {
            Push(static_cast<uint8_t>(m_acc & 0xFF));
            m_acc >>= 8;
            m_nBits -= 8;
        }
    }
    void Finish()
    {
        // The last partial byte is filled up with zero bits; the zero-length block after it ends
        // the image data.
        if (m_nBits > 0)
            Push(static_cast<uint8_t>(m_acc & 0xFF));
        Flush();
        m_out.push_back(0);
    }

private:
    void Push(uint8_t b)
    {
        m_block.push_back(b);
        if (m_block.size() == 255)
            Flush();
    }
    void Flush()
    {
        // An empty block must not be written, because its length byte 0 would end the data early.
        if (m_block.empty())
            return;
        m_out.push_back(static_cast<uint8_t>(m_block.size()));
        m_out.insert(m_out.end(), m_block.begin(), m_block.end());
        m_block.clear();
    }

    std::vector<uint8_t>& m_out;
    std::vector<uint8_t> m_block;
    uint32_t m_acc = 0;
    int m_nBits = 0;
};

void EncodeLzw(const std::vector<uint8_t>& indexes, std::vector<uint8_t>& out)
{
    const int kClear = 256, kEnd = 257;
    // The minimum code size: 8-bit indexes, which puts clear at 256, end at 257 and the first free
    // code at 258.
    out.push_back(8);
    CCodeWriter writer(out);
    std::unordered_map<uint32_t, int> dict;
    int next = 258, size = 9;
    writer.Put(kClear, size);
    int prefix = indexes.empty() ? 0 : indexes[0];
    for (size_t i = 1; i < indexes.size(); ++i) {
        // A known string plus one index: prefix 258 followed by index 5 gives 258 * 256 + 5 =
        // 66053, distinct for each pair.
        uint32_t key = (static_cast<uint32_t>(prefix) << 8) | indexes[i];
        auto it = dict.find(key);
        if (it != dict.end()) {
            prefix = it->second;
            continue;
        }
        writer.Put(prefix, size);
        if (next < 4096) {
            dict[key] = next++;
            // The width grows only after code 512 has been given out (next is 513), as codes up to
            // 511 still fit 9 bits. It stops at 12, the format's limit.
            if (next > (1 << size) && size < 12)
                ++size;
        } else {
            // All 4096 codes are used. The clear code goes out at the old width, and only then do
            // the dictionary and width start afresh.
            writer.Put(kClear, size);
            dict.clear();
            next = 258;
            size = 9;
        }
        // The index that broke the match starts the next string, so it is not lost.
        prefix = indexes[i];
    }
    writer.Put(prefix, size);
    writer.Put(kEnd, size);
    writer.Finish();
}

void PutWord(std::vector<uint8_t>& out, int v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
} // namespace

std::vector<uint8_t> EncodeGif(const std::vector<CPixels>& frames, const std::vector<int>& delays)
{
    std::vector<uint8_t> out;
    if (frames.empty() || frames[0].width <= 0 || frames[0].height <= 0)
        return out;
    int w = frames[0].width, h = frames[0].height;
    const char kHeader[] = "GIF89a";
    out.insert(out.end(), kHeader, kHeader + 6);
    PutWord(out, w);
    PutWord(out, h);
    out.push_back(0x70);  // no global table, 8 bits of colour resolution
    out.push_back(0);
    out.push_back(0);
    // The loop extension, with count 0 for endless repetition, is written only when there is more
    // than one frame.
    if (frames.size() > 1) {
        const char kLoop[] = "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00";
        out.insert(out.end(), kLoop, kLoop + 19);
    }
    for (size_t f = 0; f < frames.size(); ++f) {
        const CPixels& frame = frames[f];
        // One frame of another size discards the whole result, so the caller gets an empty vector
        // rather than a partial file.
        if (frame.width != w || frame.height != h)
            return std::vector<uint8_t>();
        CPalette pal = Quantize(frame);
        int delay = f < delays.size() ? std::clamp(delays[f], 0, 65535) : 10;
        const uint8_t gce[] = {0x21, 0xF9, 0x04, 0x04, 0, 0, 0, 0};
        out.insert(out.end(), gce, gce + 8);
        // The delay sits in bytes 4 and 5 of the 8 just added, low byte first: 300 is stored as
        // 44, 1.
        out[out.size() - 4] = static_cast<uint8_t>(delay & 0xFF);
        out[out.size() - 3] = static_cast<uint8_t>(delay >> 8);
        out.push_back(0x2C);
        PutWord(out, 0);
        PutWord(out, 0);
        PutWord(out, w);
        PutWord(out, h);
        out.push_back(0x87);  // a local table of 256 entries
        for (int i = 0; i < 256; ++i) {
            // The descriptor promises 256 entries, so a shorter palette is filled up with black.
            uint32_t c = i < static_cast<int>(pal.colours.size()) ? pal.colours[i] : 0;
            out.push_back(static_cast<uint8_t>((c >> 16) & 0xFF));
            out.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
            out.push_back(static_cast<uint8_t>(c & 0xFF));
        }
        EncodeLzw(pal.indexes, out);
    }
    out.push_back(0x3B);
    return out;
}

} // namespace wyimage
