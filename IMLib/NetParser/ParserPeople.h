#pragma once
// What the parsers of categories 5 and 6 share about people: the logged-on
// user as the parser host gives him, and presence changes recorded through
// the host's presence manager.
#include "IMBaseLib/CharBase.h"

#include <windows.h>

#include <cstdint>

class CMainCharBase;

// The logged-on user, or null; nothing is reported.
CMainCharBase* GetOwnUser();
// The own id; 0 without a logged-on user.
uint32_t GetOwnID();
// Records a person's new presence (keeping the previous one) through the
// host's presence manager; without one the person's fields change directly.
void SetPresence(CCharBase* pPerson, uint16_t wState);

inline WPARAM AsParam(const void* p)
{
    return reinterpret_cast<WPARAM>(p);
}
