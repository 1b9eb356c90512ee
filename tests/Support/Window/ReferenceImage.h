#pragma once
// Pictures of windows compared with reference PNGs kept in the source tree
// (tests/<Module>/ref/<name>.png, small files made on purpose by
// scripts/update-reference-images and looked at when they change).
#include "Support/PixelBuffer.h"

#include <gtest/gtest.h>

#include <string>

// How far a picture may stray from its reference: a pixel differs when a
// colour channel is off by more than nChannel; the pictures match while
// no more than nMaxPixels differ.
struct stImageTolerance {
    int nChannel = 0;
    int nMaxPixels = 0;
};

struct stImageComparison {
    bool bSameSize = false;
    int nDiffering = 0;
    // The largest channel difference met.
    int nLargest = 0;
    // The actual picture faded, with the differing pixels in red (and what
    // lies outside either picture in magenta).
    CPixelBuffer diff;

    bool Matches(const stImageTolerance& tolerance) const
    {
        return bSameSize && nDiffering <= tolerance.nMaxPixels;
    }
};

stImageComparison CompareImages(const CPixelBuffer& expected, const CPixelBuffer& actual, int nChannelTolerance);

// PNG through GDI+; false when the file cannot be read or written.
bool LoadPng(const std::wstring& path, CPixelBuffer* pOut);
bool SavePng(const CPixelBuffer& image, const std::wstring& path);

// Where one comparison reads its reference and writes what it found.
struct stReferenceFiles {
    std::wstring reference;
    // The folder for <name>.actual.png and <name>.diff.png on a mismatch.
    std::wstring outFolder;
    std::wstring name;
    // Writes the picture as the reference instead of comparing.
    bool bUpdate = false;
};

// A mismatch (or a missing reference) fails, writes the actual and the
// diff picture and names both.
::testing::AssertionResult MatchesReferenceFile(const CPixelBuffer& actual, const stReferenceFiles& files,
                                                const stImageTolerance& tolerance);

// The program's own reference: tests/<Module>/ref/<name>.png under
// VORNA_SOURCE, <Module> being what comes before the first '_' of the
// program's name; mismatches go to <VORNA_BUILD>/reference-diffs/<Module>/.
// With VORNA_UPDATE_REFERENCES=1 the picture is written as the reference.
::testing::AssertionResult MatchesReference(const CPixelBuffer& actual, const std::wstring& name,
                                            const stImageTolerance& tolerance = {});
