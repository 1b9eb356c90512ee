// The demo server's text chat in its voice channels.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMLib/Protocol/VoiceCmd.h"

namespace {
// The limit includes the closing NUL, so the longest accepted text has 7999 bytes before it.
const size_t kMaxTextBytes = 8000;

// The record's text length stays inside what arrived (the frame may pad
// it), its last byte the NUL.
template <class T>
bool TextFits(const std::string& record, const T& head)
{
    // The size test has to come before the index. A text "hi" has wTextLen 3, so the record needs
    // sizeof(T) + 3 bytes and the one at sizeof(T) + 2 must be NUL.
    return head.wTextLen >= 1 && head.wTextLen <= kMaxTextBytes && record.size() >= sizeof(T) + head.wTextLen &&
           record[sizeof(T) + head.wTextLen - 1] == '\0';
}
} // namespace

// A user without a seat is simply not seated anywhere. The lookup uses find, so asking never
// creates a seat, and other methods call this before they use m_seats[...].
bool CDemoServer::IsSeatedIn(uint32_t dwUser, uint64_t qwChannelID) const
{
    const auto seat = m_seats.find(dwUser);
    return seat != m_seats.end() && seat->second.qwChannelID == qwChannelID;
}

// Handles a text to the whole channel and a whisper to one member. A dropped message still returns
// true, as the record was recognised; false leaves it to other handlers.
bool CDemoServer::OnChannelChat(uint32_t dwUser, const std::string& record)
{
    if (static_cast<uint8_t>(record[0]) != protocol::VOICE_CMD)
        return false;
    const uint8_t para = static_cast<uint8_t>(record[1]);
    stChannelTextCmd text;
    stWhisperCmd whisper;
    if (para == protocol::VOICE_PARA_TEXT && ReadAs(record, text)) {
        if (!TextFits(record, text) || !IsSeatedIn(dwUser, text.qwChannelID)) {
            Log(Name(dwUser) + " sent a channel text that does not fit or names a channel he is not in: dropped");
            return true;
        }
        // Keeps the head and the counted text and cuts off any padding behind them.
        std::string out = record.substr(0, sizeof(text) + text.wTextLen);
        text.dwSenderID = dwUser;
        // Writes the changed head back over the old one. Both have the same size, so the text
        // behind it stays where it was.
        out.replace(0, sizeof(text), reinterpret_cast<const char*>(&text), sizeof(text));
        // The sender gets the same bytes as everyone else, and gets them first; OthersIn is then
        // asked for the rest.
        Deliver(dwUser, out, dwUser);
        for (uint32_t dwTo : OthersIn(text.qwChannelID, dwUser))
            Deliver(dwTo, out, dwUser);
        return true;
    }
    if (para == protocol::VOICE_PARA_WHISPER && ReadAs(record, whisper)) {
        // Both ends must sit in the channel the whisper names, and a whisper to oneself is
        // dropped. The partner's room is not compared, so it may differ from the sender's.
        if (!TextFits(record, whisper) || !IsSeatedIn(dwUser, whisper.qwChannelID) ||
            !IsSeatedIn(whisper.dwPartnerID, whisper.qwChannelID) || whisper.dwPartnerID == dwUser) {
            Log(Name(dwUser) + " whispered to " + std::to_string(whisper.dwPartnerID) + " outside his channel: dropped");
            return true;
        }
        std::string out = record.substr(0, sizeof(whisper) + whisper.wTextLen);
        whisper.dwSenderID = dwUser;
        out.replace(0, sizeof(whisper), reinterpret_cast<const char*>(&whisper), sizeof(whisper));
        Deliver(whisper.dwPartnerID, out, dwUser);
        // The sender's echo still carries the partner's ID in dwPartnerID, so both sides receive
        // identical records.
        Deliver(dwUser, out, whisper.dwPartnerID);
        return true;
    }
    return false;
}
