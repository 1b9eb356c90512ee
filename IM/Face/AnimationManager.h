#pragma once
// The small animations of the client's windows, advanced by the main
// frame's timer 301. The animations come with the emoticon subsystem; made
// and deleted by the application object. UI thread only.
#include "WySystem/Singleton.h"

class CAnimationManager : public Singleton<CAnimationManager> {
public:
    void OnAniTimer() {}
};
