#include "Voice/VoiceManager.h"

#include <algorithm>

namespace {
double StepOf(int nRange)
{
    return std::max(0.1, nRange / 1000.0);
}
} // namespace

void CVoiceManager::EnsureEngine()
{
    m_bUsed = true;
    if (!HasEngine())
        m_nEngineType = 1;
}

double CVoiceManager::GetOutputVolumeStep() const
{
    return StepOf(m_nOutputRange);
}

double CVoiceManager::GetCaptureVolumeStep() const
{
    return StepOf(m_nCaptureRange);
}

int CVoiceManager::SetVoiceFont(int nFont)
{
    m_nVoiceFont = nFont;
    return HasEngine() ? m_nEngineFontAnswer : 0;
}

void CVoiceManager::Disconnect(uint64_t)
{
    m_byLinkState = 0;
    m_bLinkTimer = false;
}
