#pragma once
// The users' head images: the custom heads still to fetch and the timers of
// the main frame that fetch them (1333 and 1337). The download comes with
// the head-image subsystem; until then nothing is pending. Made and deleted
// by the application object. UI thread only.
#include "WySystem/Singleton.h"

#include <cstdint>

class CHeadImageManager : public Singleton<CHeadImageManager> {
public:
    void OnDownloadTimer() {}
    void RequestMissingHeads() {}
    // Loads the user's head image again from its file.
    void UpdateHeadImageByUserID(uint32_t) {}
    // Head requests not answered yet.
    int GetPendingCount() const { return m_nPending; }

    int m_nPending = 0;
};
