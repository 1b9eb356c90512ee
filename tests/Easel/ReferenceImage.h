#pragma once
// Pictures compared with their reference images in the source tree,
// tests/Easel/reference/<name>.png. A picture matches when no colour
// channel of any pixel differs by more than the tolerance. On a mismatch
// the picture and a diff image (differing pixels red) go to
// <build>\screenshots\ as <name>-actual.png and <name>-diff.png.
// With VORNA_UPDATE_REFERENCES=1 the picture becomes the reference instead:
// look at it before it is committed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

testing::AssertionResult MatchesReference(HBITMAP hPicture, const std::wstring& name, int nTolerance = 16);
