#pragma once
#include "Voxmix/Voxmix.h"

#include <windows.h>

#include <string>
#include <vector>

// The exports, in the order the client resolves them.
#define VOXMIX_EXPORTS_LIST(X)                                                                           \
    X(CreateNewManager) X(DestroyManager) X(IsAPISupported) X(IsStereoMixerMute) X(SetStereoMixerMute) \
    X(IsMicrophoneMute) X(SetMicrophoneMute) X(SetCaptureMsterVolume) X(GetCaptureMsterVolume)          \
    X(SetRenderMsterVolume) X(GetRenderMsterVolume)

// Voxmix.dll loaded by its plain file name, as the client loads it, with each
// export resolved by name (null when missing).
class CVoxmixLibrary {
public:
    CVoxmixLibrary();
    ~CVoxmixLibrary();
    CVoxmixLibrary(const CVoxmixLibrary&) = delete;
    CVoxmixLibrary& operator=(const CVoxmixLibrary&) = delete;

    HMODULE Module() const { return m_module; }
    // Names of the exports that did not resolve.
    const std::vector<std::string>& Missing() const { return m_missing; }
    // Every name in the library's export table, read from the loaded image.
    std::vector<std::string> ExportedNames() const;

#define VOXMIX_DECLARE_EXPORT(name) decltype(&::name) name = nullptr;
    VOXMIX_EXPORTS_LIST(VOXMIX_DECLARE_EXPORT)
#undef VOXMIX_DECLARE_EXPORT

private:
    HMODULE m_module;
    std::vector<std::string> m_missing;
};

// The library of this test program, loaded once.
CVoxmixLibrary& Voxmix();
