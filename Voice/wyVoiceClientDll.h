#pragma once
// The binding of the karaoke engine's library wyVoiceClientEx.dll: one
// export that makes its client object.
#include "Platform/Outside/wyVoiceClientEx/wyVoiceClientEx.h"
#include "WySystem/DllBase.h"

class CwyVoiceClientDll : public CDllBase {
public:
    // Frees a library loaded before; true when the export was found.
    bool Load(const wchar_t* pszFileName) override;

    PFN_CreatewyVoiceClientApp CreatewyVoiceClientApp = nullptr;
};
