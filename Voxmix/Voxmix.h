#pragma once
// The exports of Voxmix.dll, resolved by name by the client. They act on one
// global volume manager made by CreateNewManager and deleted by
// DestroyManager; without it every call does nothing and answers false or 0.0.
// All calls belong on the thread that made the manager.
#ifdef VOXMIX_EXPORTS
#define VOXMIX_API extern "C" __declspec(dllexport)
#else
#define VOXMIX_API extern "C" __declspec(dllimport)
#endif

class CVolumeManager;

// Kind 1 makes the Windows 6.1 manager, every other kind the Windows 6.0 one.
// The new manager becomes the global one; null when it cannot be made. A
// manager made before is not deleted.
VOXMIX_API CVolumeManager* CreateNewManager(int kind);
VOXMIX_API void DestroyManager();

// True when the audio device enumerator could be created.
VOXMIX_API bool IsAPISupported();

// Mute queries answer true when the endpoint is missing. The mute setters
// look only at the low byte of their argument.
VOXMIX_API bool IsStereoMixerMute();
VOXMIX_API void SetStereoMixerMute(int mute);
VOXMIX_API bool IsMicrophoneMute();
VOXMIX_API void SetMicrophoneMute(int mute);

// Levels from 0.0 to 1.0; getters answer 0.0 when the level cannot be read.
VOXMIX_API void SetCaptureMsterVolume(float level);
VOXMIX_API float GetCaptureMsterVolume();
VOXMIX_API void SetRenderMsterVolume(float level);
VOXMIX_API float GetRenderMsterVolume();
