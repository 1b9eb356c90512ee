#pragma once
// The one throttle of the channel window's public text and whispers, on
// server time in whole seconds: messages at most 3 s apart count as one
// burst; the eighth of a burst is refused with a notice and locks sending
// for 3 s, refused silently. Lives as long as the window. UI thread only.
#include <cstdint>

class CChannelChatThrottle {
public:
    static constexpr uint32_t kGapSeconds = 3;
    static constexpr uint32_t kLockSeconds = 3;
    static constexpr int kBurstLimit = 6;

    enum EVerdict { ALLOW, REFUSE_WITH_NOTICE, REFUSE_SILENTLY };

    // One send at dwNow (server seconds).
    EVerdict Check(uint32_t dwNow);

private:
    uint32_t m_dwLastSend = 0;
    int m_nBurst = 0;
    uint32_t m_dwLockTime = 0;
    bool m_bLocked = false;
};
