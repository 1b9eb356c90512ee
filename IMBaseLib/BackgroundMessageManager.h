#pragma once
#include "WySystem/Singleton.h"

#include <cstdint>
#include <list>

// Events that arrived while the window that shows them was closed, as
// (kind, id) pairs, oldest first, no two alike. Kind 1 id 0: a newer client
// version is available.
class CBackgroundMessageManager : public Singleton<CBackgroundMessageManager> {
public:
    struct stBackgroundMessage {
        uint32_t kind = 0;
        uint32_t id = 0;
    };

    CBackgroundMessageManager();
    ~CBackgroundMessageManager() override;

    bool PushMessage(uint32_t dwKind, uint32_t dwID);
    bool PopMessage(stBackgroundMessage* pOut);
    size_t GetCount() const { return m_messages.size(); }

private:
    std::list<stBackgroundMessage> m_messages;
};
