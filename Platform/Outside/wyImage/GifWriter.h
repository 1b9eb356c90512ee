#pragma once
// Writes GIF files from 32-bit pixels, one colour table per frame.
#include "Pixels.h"

#include <cstdint>
#include <vector>

namespace wyimage {

// The bytes of a GIF of the frames (all of the first frame's size); delays
// in hundredths of a second, one per frame (missing ones are 10).
std::vector<uint8_t> EncodeGif(const std::vector<CPixels>& frames, const std::vector<int>& delays);

} // namespace wyimage
