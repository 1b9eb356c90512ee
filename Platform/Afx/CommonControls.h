#pragma once
// The window classes of the common controls, registered on first use by
// the wrappers that create them. Programs whose dialog templates hold
// common controls register the families they need before the dialog.
#include "Platform/Afx/AfxDef.h"

// Registers the control families of dwICC (ICC_* flags) once per process;
// TRUE when they are available.
AFX_API BOOL AfxInitCommonControls(DWORD dwICC);
