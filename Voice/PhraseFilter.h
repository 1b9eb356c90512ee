#pragma once
// Replaces unwanted phrases in texts the user sends or shows. The filter and
// its lists come with the voice subsystem; the application object makes and
// deletes the instance in its fixed order already. UI thread only.
#include "WySystem/Singleton.h"

class CPhraseFilter : public Singleton<CPhraseFilter> {};
