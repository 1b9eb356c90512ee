#pragma once
// What the channel list export writes, apart from its window: the queue of
// sub-channels to ask for, the proposed file name and the text file itself.
// The file is 8-bit text of the system code page, every line ending in CR
// LF: a header with the hall and its announcement, a block per sub-channel
// as its announcement arrives, and a trailer. An export that ends before
// its queue is empty says so in a line before the trailer, so a cut list
// never passes for a whole one. UI thread only.
#include "WySystem/File.h"

#include <cstdint>
#include <deque>
#include <string>

class CVoiceChannel;
struct SubChannel;

struct stExportQueueEntry {
    uint8_t byLevel = 0;          // 2 first level, 3 second level
    uint16_t wPosition = 0;       // display position, 0 for none
    uint16_t wSubChannelID = 0;
    uint32_t dwOrderValue = 0;
};

// The channel tree below the hall in pre-order, siblings as the member tree
// shows them: those with a position first, by position, then the others by
// order value. A child missing from the model's index adds its entry but
// nothing below it.
std::deque<stExportQueueEntry> BuildExportQueue(const CVoiceChannel& model);

// "<name>-<id>.txt", the name 8-bit as the model keeps it, with the
// characters a file name cannot hold (\ / : * ? " < > |) taken out.
std::wstring ProposedExportFileName(const char* pszName, size_t nField, uint64_t qwChannelID);

// The share written, in whole percent: 100 when there was nothing to ask.
int ExportPercent(uint32_t dwDone, uint32_t dwTotal);

class CChannelListFile {
public:
    // The line that marks an export ended before its last sub-channel.
    static const wchar_t kIncompleteLine[];

    // Created, or emptied; false when it cannot be.
    bool Create(const std::wstring& path);
    bool IsOpen() const { return m_bOpen; }
    // A write failed since Create; the file holds what came before.
    bool Failed() const { return m_bFailed; }

    // The product line, the id, the name, the rule, the hall and its
    // announcement.
    void WriteHeader(const SubChannel& hall);
    // A sub-channel's numbered line and its announcement; an empty line
    // before each first-level one, whose children are counted anew.
    void WriteChannel(const SubChannel& record);
    // The incomplete mark when asked for, the rule, "Powered by" the host
    // and the server time as a local date; then the file is closed.
    void Finish(bool bComplete, const std::string& host, uint32_t dwServerTime);

private:
    void WriteLine(const std::string& line);
    void WriteWideLine(const std::wstring& line);
    void WriteAnnouncement(const char* pszUtf8, size_t nField);

    File m_file;
    bool m_bOpen = false;
    bool m_bFailed = false;
    uint16_t m_wFirst = 0;
    uint16_t m_wSecond = 1;
};
