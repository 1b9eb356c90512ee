/*
 * Keeps one sender's voice frames in eight unsorted slots and gives them out by 16-bit sequence.
 * Push files a frame under its sequence, and Pop looks for m_wNext, moves past gaps and sets the
 * next number expected. m_bPlaying holds Pop back until enough frames wait, and m_bStarted makes
 * Push refuse what was already passed.
 */
#include "JitterBuffer.h"

#include <cstring>

namespace {
// How far a sequence lies after another, wrapping at 16 bits.
int Ahead(uint16_t wSequence, uint16_t wFrom)
{
    // The signed 16-bit cast keeps order across the wrap: 2 after 65535 gives 3, and 65535 after 2
    // gives -3.
    return static_cast<int16_t>(static_cast<uint16_t>(wSequence - wFrom));
}
} // namespace

CJitterBuffer::Slot* CJitterBuffer::Find(uint16_t wSequence)
{
    for (Slot& slot : m_slots) {
        if (slot.bFull && slot.wSequence == wSequence)
            return &slot;
    }
    return nullptr;
}

void CJitterBuffer::Push(uint16_t wSequence, const uint8_t* pFrame)
{
    if (m_bStarted && Ahead(wSequence, m_wNext) < -kRestartGap)
        Reset();
    if (m_bStarted && Ahead(wSequence, m_wNext) < 0)
        return;
    if (Find(wSequence))
        return;
    Slot* pFree = nullptr;
    for (Slot& slot : m_slots) {
        if (!slot.bFull) {
            pFree = &slot;
            break;
        }
    }
    if (!pFree) {
        // Full: a sender far ahead of the playing starts the buffer again.
        Reset();
        pFree = &m_slots[0];
    }
    pFree->bFull = true;
    pFree->wSequence = wSequence;
    memcpy(pFree->frame.data(), pFrame, kVoiceFrameBytes);
    ++m_nCount;
    // Until the first Pop, m_wNext follows the earliest frame: 7 and then 6 leaves it at 6.
    if (!m_bStarted && (m_nCount == 1 || Ahead(wSequence, m_wNext) < 0))
        m_wNext = wSequence;
}

void CJitterBuffer::Reset()
{
    for (Slot& slot : m_slots)
        slot.bFull = false;
    m_nCount = 0;
    m_bPlaying = false;
    m_bStarted = false;
}

bool CJitterBuffer::Pop(uint8_t* pFrame)
{
    if (!m_bPlaying) {
        if (m_nCount < kPrefill)
            return false;
        m_bPlaying = true;
    }
    // Running dry ends playing, so the prefill has to gather again.
    if (m_nCount == 0) {
        m_bPlaying = false;
        return false;
    }
    Slot* pSlot = Find(m_wNext);
    if (!pSlot) {
        // A lost frame: go on with the earliest one waiting.
        for (Slot& slot : m_slots) {
            if (slot.bFull && (!pSlot || Ahead(slot.wSequence, pSlot->wSequence) < 0))
                pSlot = &slot;
        }
    }
    if (!pSlot)
        return false;
    memcpy(pFrame, pSlot->frame.data(), kVoiceFrameBytes);
    pSlot->bFull = false;
    --m_nCount;
    m_wNext = static_cast<uint16_t>(pSlot->wSequence + 1);
    m_bStarted = true;
    return true;
}
