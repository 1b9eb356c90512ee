#pragma once
// A bitmap resource of a module into a bitmap object, as a section the
// skin code recolours; a missing module or resource leaves it empty.
#include "Platform/Afx/Afx.h"

void LoadChannelBitmap(CBitmap& bmp, HMODULE hModule, UINT nID);
