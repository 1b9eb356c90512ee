#pragma once
// A conversation's daily allowance of pictures. The server counts the
// pictures (the conversation tells it of each one sent and asks for the
// day's count on opening) and the conversation hands its count in here; a
// picture is let through while the count with it stays below the
// allowance, so an allowance of 0 lets none through. The sender's own
// custom faces are not counted. UI thread only.
#include <cstdint>

class CChatPictureDay {
public:
    void SetAllowance(uint32_t nAllowance) { m_nAllowance = nAllowance; }
    // The server's count of today's pictures; true when the day is used up
    // until the server's midnight gives it back (never with an allowance
    // of 0), so the conversation waits for that midnight.
    bool SetUsed(uint32_t nUsed)
    {
        m_nUsed = nUsed;
        return m_nAllowance != 0 && UsedUp();
    }
    // The server's midnight.
    void NewDay() { m_nUsed = 0; }
    uint32_t Used() const { return m_nUsed; }
    bool UsedUp() const { return m_nAllowance == 0 || m_nUsed + 1 >= m_nAllowance; }

private:
    uint32_t m_nAllowance = 0;
    uint32_t m_nUsed = 0;
};
