/*
 * Keeps a sliding window of passed request times for each user; a refused request is not recorded,
 * so it does not prolong the wait.
 */
#include "IM/VoiceChannel/Chat/TalkRequestThrottle.h"

bool CTalkRequestThrottle::Admit(uint32_t dwUserID, uint32_t dwNowMs)
{
    // Users whose requests all lie outside the window are forgotten.
    for (auto it = m_passed.begin(); it != m_passed.end();) {
        std::deque<uint32_t>& times = it->second;
        // Unsigned subtraction survives the clock's wrap: from 0xFFFFFF00 to 0x100 it gives 512.
        while (!times.empty() && dwNowMs - times.front() >= kWindowMs)
            times.pop_front();
        it = times.empty() ? m_passed.erase(it) : std::next(it);
    }
    std::deque<uint32_t>& times = m_passed[dwUserID];
    if (times.size() >= kRequestsPerWindow)
        return false;
    times.push_back(dwNowMs);
    return true;
}
