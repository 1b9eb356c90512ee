#pragma once
// Talk requests per requester on the millisecond clock: three pass in any
// minute, the rest of that minute are dropped, so one user cannot ring the
// chat window again and again. Lives as long as the bus handler. UI thread
// only.
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>

class CTalkRequestThrottle {
public:
    static constexpr uint32_t kWindowMs = 60000;
    static constexpr size_t kRequestsPerWindow = 3;

    // One request of the user at dwNowMs; true when it passes.
    bool Admit(uint32_t dwUserID, uint32_t dwNowMs);

private:
    // The times of each user's requests that passed within the window.
    std::map<uint32_t, std::deque<uint32_t>> m_passed;
};
