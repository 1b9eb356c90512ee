#pragma once
// The channel window's message area and the rest of what the event lines
// need, as the tests of the voice events see them: each line one text.
#include "IM/VoiceChannel/Window/ChannelEventLines.h"

#include <string>
#include <vector>

class CRecordingLines : public IChannelMessageArea, public IChannelEventHost {
public:
    void BeginLine(int) override { m_lines.emplace_back(); }
    void InsertRun(const std::wstring& text, COLORREF, uint32_t) override { m_lines.back() += text; }
    void EndLine() override {}
    IChannelMessageArea* GetMessageArea() override { return this; }
    void PlayInOutSound() override {}
    void SendRecord(const stNullUserCmd&, int) override {}
    void EndDiceQuestion() override {}
    void AllowNextText() override {}
    void SetTicketLinks(bool) override {}
    void MarkReceptionChannel(uint16_t, uint16_t, bool) override {}
    bool IsBlackListed(uint32_t) override { return false; }
    void ShowNotice(const wchar_t*) override {}
    void StartWhisper(uint32_t) override {}

    std::vector<std::wstring> m_lines;
};
