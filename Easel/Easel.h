#pragma once
// The canvas library as its callers see it: the canvas and the six tools
// the screen capture draws with (the line and rounded-rectangle tools
// besides). A program that binds the library late links EaselBinding and
// calls EaselBind (Easel/Binding/EaselBinding.h) before it first makes one
// of these objects.
#include "Easel/Canvas.h"
#include "Easel/DrawToolCatchRect.h"
#include "Easel/DrawToolPencil.h"
#include "Easel/DrawToolShapes.h"
#include "Easel/DrawToolText.h"
