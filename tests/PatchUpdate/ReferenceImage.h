#pragma once
// Compares a capture with its reference picture in the source tree
// (tests/PatchUpdate/reference/<name>.png), channel by channel within a
// small tolerance. A mismatch writes <name>-diff.png beside the build's
// screenshots; VORNA_WRITE_REFERENCES=1 writes a missing reference from
// the capture, for a person to look at before it is committed.
#include <windows.h>

#include <string>

struct ReferenceComparison {
    bool bMatched = false;
    std::string message;
};

ReferenceComparison CompareWithReference(HBITMAP hCapture, const std::wstring& name);
