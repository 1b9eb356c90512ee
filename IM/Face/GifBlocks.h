#pragma once
// The block structure of a GIF as the animated picture control reads it:
// the logical screen, the colour table, and each frame (an image with the
// graphic control extension before it), so that every frame can be cut
// out as a GIF of its own for the system's picture loader.
//
// The walker reads nothing past the data. A byte that begins no block, or
// a block that runs past the end, ends the walk; the frames met until then
// stand.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct stGifFrameBlocks {
    // The frame's bytes: from its graphic control extension (or its image
    // descriptor when it has none) through its last data sub-block.
    size_t nStart = 0;
    size_t nImage = 0;
    size_t nEnd = 0;
    bool bControl = false;
    // Hundredths of a second; 0 without a control extension.
    UINT nDelay = 0;
    // Bits 2 to 4 of the control extension's packed field.
    int nDisposal = 0;
    int nLeft = 0;
    int nTop = 0;
    int nWidth = 0;
    int nHeight = 0;
};

struct stGifLayout {
    int nWidth = 0;
    int nHeight = 0;
    // Bytes of the global colour table; 0 without one.
    size_t nColorTableSize = 0;
    // The table's entry at the background index; white without one.
    COLORREF crBackground = RGB(255, 255, 255);
    std::vector<stGifFrameBlocks> frames;
};

// "GIF87a" or "GIF89a" at the start.
bool IsGifData(const uint8_t* pData, size_t nSize);

// False for data that is no GIF, whose header or colour table runs past
// the end, or whose screen or any frame is larger than a picture may be.
bool WalkGifBlocks(const uint8_t* pData, size_t nSize, stGifLayout& layout);

// The frame as a standalone GIF: the header and global colour table, the
// frame's blocks and the trailer. Its screen is the frame's own size and
// the image stands at (0, 0), so every loader sees just the frame.
std::vector<uint8_t> CutGifFrame(const uint8_t* pData, const stGifLayout& layout, const stGifFrameBlocks& frame);
