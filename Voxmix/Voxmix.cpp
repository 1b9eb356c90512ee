/*
 * Flat C exports that forward to the one manager held in g_pManager, which CreateNewManager fills
 * and DestroyManager empties. Each forwarding export tests the pointer first, so it can be called
 * before creation or after destruction.
 */
#include "Voxmix/Voxmix.h"

#include "Voxmix/VistaVolumeManager.h"
#include "Voxmix/Win7VolumeManager.h"

#include <new>

namespace {
CVolumeManager* g_pManager = nullptr;
} // namespace

VOXMIX_API CVolumeManager* CreateNewManager(int kind)
{
    // With nothrow, a failed allocation gives null, which the other exports treat as no manager.
    if (kind == 1)
        g_pManager = new (std::nothrow) CWin7VolumeManager();
    else
        g_pManager = new (std::nothrow) CVistaVolumeManager();
    return g_pManager;
}

VOXMIX_API void DestroyManager()
{
    // The manager's destructor also leaves the COM apartment its constructor joined, so this
    // belongs on the creating thread.
    delete g_pManager;
    // Cleared so that a second call deletes null, which does nothing.
    g_pManager = nullptr;
}

VOXMIX_API bool IsAPISupported()
{
    return g_pManager && g_pManager->IsAPISupported();
}

VOXMIX_API bool IsStereoMixerMute()
{
    return g_pManager && g_pManager->IsStereoMixerMute();
}

VOXMIX_API void SetStereoMixerMute(int mute)
{
    // 0x100 masks to 0 and unmutes; 0x101 masks to 1 and mutes.
    if (g_pManager)
        g_pManager->SetStereoMixerMute((mute & 0xFF) != 0);
}

VOXMIX_API bool IsMicrophoneMute()
{
    return g_pManager && g_pManager->IsMicrophoneMute();
}

VOXMIX_API void SetMicrophoneMute(int mute)
{
    if (g_pManager)
        g_pManager->SetMicrophoneMute((mute & 0xFF) != 0);
}

VOXMIX_API void SetCaptureMsterVolume(float level)
{
    if (g_pManager)
        g_pManager->SetCaptureMasterVolume(level);
}

VOXMIX_API float GetCaptureMsterVolume()
{
    return g_pManager ? g_pManager->GetCaptureMasterVolume() : 0.0f;
}

VOXMIX_API void SetRenderMsterVolume(float level)
{
    if (g_pManager)
        g_pManager->SetRenderMasterVolume(level);
}

VOXMIX_API float GetRenderMsterVolume()
{
    return g_pManager ? g_pManager->GetRenderMasterVolume() : 0.0f;
}
