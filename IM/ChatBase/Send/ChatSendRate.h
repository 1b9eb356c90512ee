#pragma once
// The send rate of a multi-person chat: from a first send, seven sends may
// follow within kWindowMs; the eighth attempt is refused with a notice and
// everything in the kBlockMs after it silently. The caller hands in the
// chat clock's milliseconds, so the rate follows the driven clock in tests.
#include <cstdint>

class CChatSendRate {
public:
    enum Verdict { PASS, REFUSE_WITH_NOTICE, REFUSE_SILENTLY };
    static constexpr uint32_t kWindowMs = 3000;
    static constexpr uint32_t kBlockMs = 2000;
    static constexpr int kSendsPerWindow = 7;

    // One send attempt at dwNow; a pass is counted.
    Verdict Take(uint32_t dwNow);
    int GetCount() const { return m_nCount; }
    bool IsBlocked() const { return m_bBlocked; }

private:
    int m_nCount = 0;
    uint32_t m_dwWindowStart = 0;
    bool m_bBlocked = false;
    uint32_t m_dwBlockedAt = 0;
};
