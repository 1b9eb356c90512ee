#pragma once
// The binding of the sound-mixer library Voxmix.dll: its eleven exports by
// name, as function pointers (null when missing). The library acts on one
// manager of its own, made by CreateNewManager and deleted by DestroyManager.
#include "WySystem/DllBase.h"

class CVoxmixDll : public CDllBase {
public:
    // Frees a library loaded before; true only when all eleven resolve.
    bool Load(const wchar_t* pszFileName) override;
    bool HasExports() const { return m_bExports; }

    // Kind 1 makes the Windows 6.1 manager, any other the Windows 6.0 one.
    void* (*CreateNewManager)(int nKind) = nullptr;
    void (*DestroyManager)() = nullptr;
    bool (*IsAPISupported)() = nullptr;
    bool (*IsStereoMixerMute)() = nullptr;
    void (*SetStereoMixerMute)(int nMute) = nullptr;
    bool (*IsMicrophoneMute)() = nullptr;
    void (*SetMicrophoneMute)(int nMute) = nullptr;
    void (*SetCaptureMsterVolume)(float fLevel) = nullptr;
    float (*GetCaptureMsterVolume)() = nullptr;
    void (*SetRenderMsterVolume)(float fLevel) = nullptr;
    float (*GetRenderMsterVolume)() = nullptr;

private:
    bool m_bExports = false;
};
