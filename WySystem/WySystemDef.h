#pragma once
// Export marker of WySystem.dll; the library itself defines WYSYSTEM_EXPORTS.
// Programs that link the static copy (Renewer) define WYSYSTEM_STATIC.
#if defined(WYSYSTEM_STATIC)
#define WYSYSTEM_API
#elif defined(WYSYSTEM_EXPORTS)
#define WYSYSTEM_API __declspec(dllexport)
#else
#define WYSYSTEM_API __declspec(dllimport)
#endif

#include <cstdint>
