#pragma once
// Random bytes for the logon: the session key and the scramblers' choices.
// They come from the system's secure random source; tests may put a source
// of their own in its place to make the output reproducible.
#include <cstddef>

typedef void (*LogonRandomSource)(void* pOut, size_t nBytes);

void LogonRandomBytes(void* pOut, size_t nBytes);
// Null goes back to the system's source.
void SetLogonRandomSource(LogonRandomSource pfnSource);
