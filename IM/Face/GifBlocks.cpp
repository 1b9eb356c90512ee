/*
 * Splits a GIF into byte ranges without decoding any pixels, and builds a one-frame GIF from such
 * a range. WalkGifBlocks reads the header and hands the rest to the walker, which carries a
 * graphic control extension in m_pending until the next image takes it over. CutGifFrame relies on
 * the offsets found that way, so it must get the same data, with the layout and frame of a
 * successful walk.
 */
#include "IM/Face/GifBlocks.h"

#include "Platform/Afx/Image.h"

#include <cstring>

namespace {

const size_t kHeaderSize = 13;
const uint8_t kExtension = 0x21;
const uint8_t kImage = 0x2C;
const uint8_t kTrailer = 0x3B;
const uint8_t kControlLabel = 0xF9;
const size_t kDescriptorSize = 10;

int Word(const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

void PutWord(uint8_t* p, int n)
{
    p[0] = static_cast<uint8_t>(n & 0xFF);
    p[1] = static_cast<uint8_t>((n >> 8) & 0xFF);
}

size_t ColorTableBytes(uint8_t byPacked)
{
    // The low three bits give the number of entries as a power of two, at three bytes each: 0x80
    // gives 3 << 1 = 6 bytes, 0x87 gives 3 << 8 = 768.
    return (byPacked & 0x80) ? 3u << ((byPacked & 7) + 1) : 0;
}

// Steps over length-prefixed sub-blocks up to and past the zero length;
// false when they run past the end.
bool SkipSubBlocks(const uint8_t* pData, size_t nSize, size_t& nPos)
{
    while (nPos < nSize) {
        const size_t nLen = pData[nPos++];
        if (nLen == 0)
            return true;
        // Compared with the bytes left rather than by adding to nPos, so the sum cannot overflow;
        // nPos is at most nSize here.
        if (nLen > nSize - nPos)
            return false;
        nPos += nLen;
    }
    return false;
}

class CGifWalker {
public:
    CGifWalker(const uint8_t* pData, size_t nSize, stGifLayout& layout) : m_pData(pData), m_nSize(nSize), m_layout(layout) {}

    // False when a frame is larger than a picture may be.
    bool Walk(size_t nPos)
    {
        while (nPos < m_nSize) {
            const uint8_t byBlock = m_pData[nPos];
            bool bOk = false;
            if (byBlock == kExtension)
                bOk = Extension(nPos);
            else if (byBlock == kImage)
                bOk = Image(nPos);
            if (m_bTooLarge)
                return false;
            if (!bOk)
                return true;
        }
        return true;
    }

private:
    bool Extension(size_t& nPos)
    {
        if (m_nSize - nPos < 2)
            return false;
        const size_t nStart = nPos;
        const uint8_t byLabel = m_pData[nPos + 1];
        nPos += 2;
        // The five bytes are the block size, the packed field, the two delay bytes and one more. A
        // packed field of 0x09 gives disposal (9 >> 2) & 7 = 2. Other extensions leave m_pending
        // alone, so one standing between the control extension and the image falls inside the
        // frame's range.
        if (byLabel == kControlLabel && nPos < m_nSize && m_pData[nPos] >= 4 && m_nSize - nPos >= 5) {
            m_pending = stGifFrameBlocks();
            m_pending.nStart = nStart;
            m_pending.bControl = true;
            m_pending.nDisposal = (m_pData[nPos + 1] >> 2) & 7;
            m_pending.nDelay = static_cast<UINT>(Word(m_pData + nPos + 2));
        }
        return SkipSubBlocks(m_pData, m_nSize, nPos);
    }

    bool Image(size_t& nPos)
    {
        if (m_nSize - nPos < kDescriptorSize)
            return false;
        // Taken and cleared at once, so a control extension applies to one image only and the next
        // image without its own starts from the defaults.
        stGifFrameBlocks frame = m_pending;
        m_pending = stGifFrameBlocks();
        if (!frame.bControl)
            frame.nStart = nPos;
        frame.nImage = nPos;
        const uint8_t* pDesc = m_pData + nPos + 1;
        frame.nLeft = Word(pDesc);
        frame.nTop = Word(pDesc + 2);
        frame.nWidth = Word(pDesc + 4);
        frame.nHeight = Word(pDesc + 6);
        nPos += kDescriptorSize;
        const size_t nTable = ColorTableBytes(pDesc[8]);
        // The table and the code size byte.
        if (nTable + 1 > m_nSize - nPos)
            return false;
        nPos += nTable + 1;
        if (!SkipSubBlocks(m_pData, m_nSize, nPos))
            return false;
        // The flag tells this failure from a cut-off block: Walk then rejects the whole GIF
        // instead of keeping the frames before it. An oversized frame whose data is cut off
        // returns earlier and merely ends the walk.
        if (CImage::ExceedsPixelCap(frame.nWidth, frame.nHeight)) {
            m_bTooLarge = true;
            return false;
        }
        frame.nEnd = nPos;
        m_layout.frames.push_back(frame);
        return true;
    }

    const uint8_t* m_pData;
    size_t m_nSize;
    stGifLayout& m_layout;
    stGifFrameBlocks m_pending;
    bool m_bTooLarge = false;
};

} // namespace

bool IsGifData(const uint8_t* pData, size_t nSize)
{
    return pData && nSize >= 6 && (memcmp(pData, "GIF87a", 6) == 0 || memcmp(pData, "GIF89a", 6) == 0);
}

bool WalkGifBlocks(const uint8_t* pData, size_t nSize, stGifLayout& layout)
{
    layout = stGifLayout();
    if (!IsGifData(pData, nSize) || nSize < kHeaderSize)
        return false;
    layout.nWidth = Word(pData + 6);
    layout.nHeight = Word(pData + 8);
    if (CImage::ExceedsPixelCap(layout.nWidth, layout.nHeight))
        return false;
    const uint8_t byPacked = pData[10];
    layout.nColorTableSize = ColorTableBytes(byPacked);
    if (layout.nColorTableSize > nSize - kHeaderSize)
        return false;
    const size_t nBackground = pData[11];
    // The table size is a multiple of 3, so an index that passes has its whole entry inside. With
    // 6 bytes, index 1 passes (3 < 6) and index 2 does not, which leaves white.
    if (layout.nColorTableSize && nBackground * 3 < layout.nColorTableSize) {
        const uint8_t* pEntry = pData + kHeaderSize + nBackground * 3;
        layout.crBackground = RGB(pEntry[0], pEntry[1], pEntry[2]);
    }
    return CGifWalker(pData, nSize, layout).Walk(kHeaderSize + layout.nColorTableSize);
}

std::vector<uint8_t> CutGifFrame(const uint8_t* pData, const stGifLayout& layout, const stGifFrameBlocks& frame)
{
    const size_t nHead = kHeaderSize + layout.nColorTableSize;
    std::vector<uint8_t> out(pData, pData + nHead);
    PutWord(&out[6], frame.nWidth);
    PutWord(&out[8], frame.nHeight);
    // Where the image descriptor lands in the output. With a 768-byte table and an 8-byte control
    // extension it is 13 + 768 + 8 = 789, so left is at 790 and top at 792.
    const size_t nImage = out.size() + (frame.nImage - frame.nStart);
    out.insert(out.end(), pData + frame.nStart, pData + frame.nEnd);
    PutWord(&out[nImage + 1], 0);
    PutWord(&out[nImage + 3], 0);
    out.push_back(kTrailer);
    return out;
}
