#pragma once
// Export marker of the canvas library Easel.dll. The library defines
// EASEL_EXPORTS; the static copy that tests link defines EASEL_STATIC.
// The interface passes the framework's own objects (CWnd, CDC, CRect), so
// the library and its callers share one Afx.dll.
#include "Platform/Afx/DC.h"
#include "Platform/Afx/Geometry.h"
#include "Platform/Afx/GdiObject.h"

#if defined(EASEL_STATIC)
#define EASEL_API
#elif defined(EASEL_EXPORTS)
#define EASEL_API __declspec(dllexport)
#else
#define EASEL_API __declspec(dllimport)
#endif
