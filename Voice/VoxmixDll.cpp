#include "Voice/VoxmixDll.h"

bool CVoxmixDll::Load(const wchar_t* pszFileName)
{
    LoadModule(pszFileName);
    // Each is resolved even after a miss, so no pointer is left from a
    // library loaded before.
    bool ok = Resolve(CreateNewManager, "CreateNewManager");
    ok = Resolve(DestroyManager, "DestroyManager") && ok;
    ok = Resolve(IsAPISupported, "IsAPISupported") && ok;
    ok = Resolve(IsStereoMixerMute, "IsStereoMixerMute") && ok;
    ok = Resolve(SetStereoMixerMute, "SetStereoMixerMute") && ok;
    ok = Resolve(IsMicrophoneMute, "IsMicrophoneMute") && ok;
    ok = Resolve(SetMicrophoneMute, "SetMicrophoneMute") && ok;
    ok = Resolve(SetCaptureMsterVolume, "SetCaptureMsterVolume") && ok;
    ok = Resolve(GetCaptureMsterVolume, "GetCaptureMsterVolume") && ok;
    ok = Resolve(SetRenderMsterVolume, "SetRenderMsterVolume") && ok;
    ok = Resolve(GetRenderMsterVolume, "GetRenderMsterVolume") && ok;
    m_bExports = ok;
    return ok;
}
