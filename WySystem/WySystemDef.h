#pragma once
// Export marker of WySystem.dll; the library itself defines WYSYSTEM_EXPORTS.
#ifdef WYSYSTEM_EXPORTS
#define WYSYSTEM_API __declspec(dllexport)
#else
#define WYSYSTEM_API __declspec(dllimport)
#endif

#include <cstdint>
