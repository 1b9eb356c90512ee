/*
 * Turns a channel's sub-channel tree into a flat request order and writes the channel list as
 * numbered text. BuildExportQueue walks down from the hall, and its order matters later, because
 * CChannelListFile numbers sub-channels with running counters and not from the record itself. The
 * file object expects Create, WriteHeader, WriteChannel in queue order, then Finish. The first
 * failed write sets m_bFailed, which silences later lines; since the closing flush can set it too,
 * Failed is conclusive only after Finish.
 */
#include "IM/VoiceChannel/Admin/ChannelListExport.h"

#include "IMLib/IMTimeManager.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
const char kLineEnd[] = "\r\n";
const wchar_t kRule[] = L"====================================";
const wchar_t kReserved[] = L"\\:/*?\"<>|";
const size_t kAnnouncementBytes = SubChannel::kAnnouncementBytes;

// The length stops at the first zero byte or at the field's end, so a field filled to its last
// byte needs no terminator.
std::string FieldText(const char* pszField, size_t nField)
{
    return std::string(pszField, strnlen(pszField, nField));
}

std::string Narrow(const std::wstring& text)
{
    return appWideToAnsi(text, CP_ACP);
}

// Position 0 means none and sorts last: positions 2, 0 and 1 come out as 1, 2, 0. The order value
// decides only between two entries without a position.
bool ComesBefore(const stExportQueueEntry& a, const stExportQueueEntry& b)
{
    if ((a.wPosition != 0) != (b.wPosition != 0))
        return a.wPosition != 0;
    if (a.wPosition != 0)
        return a.wPosition < b.wPosition;
    return a.dwOrderValue < b.dwOrderValue;
}

void AppendChildren(const CVoiceChannel& model, const SubChannel& parent, std::deque<stExportQueueEntry>& queue)
{
    std::vector<stExportQueueEntry> children;
    for (const auto& child : parent.children) {
        stExportQueueEntry entry;
        entry.byLevel = child.second.byLevel;
        entry.wPosition = child.second.wOrder;
        entry.wSubChannelID = child.second.wID;
        entry.dwOrderValue = child.second.dwCreated;
        children.push_back(entry);
    }
    // Stable, so siblings with equal keys keep the order they have in parent.children.
    std::stable_sort(children.begin(), children.end(), ComesBefore);
    for (const stExportQueueEntry& entry : children) {
        // The parent goes in before its subtree, which lets WriteChannel number children under the
        // first-level entry last written.
        queue.push_back(entry);
        if (const SubChannel* pRecord = model.FindSubChannel(entry.wSubChannelID))
            AppendChildren(model, *pRecord, queue);
    }
}
} // namespace

const wchar_t CChannelListFile::kIncompleteLine[] = L"（频道列表不完整：导出在完成前中断，其余频道未能导出。）";

std::deque<stExportQueueEntry> BuildExportQueue(const CVoiceChannel& model)
{
    std::deque<stExportQueueEntry> queue;
    AppendChildren(model, model.m_hall, queue);
    return queue;
}

std::wstring ProposedExportFileName(const char* pszName, size_t nField, uint64_t qwChannelID)
{
    std::wstring name = appAnsiToWide(FieldText(pszName, nField), CP_ACP) + L"-" + std::to_wstring(qwChannelID) + L".txt";
    // wcschr also matches the terminator of kReserved, so the test for 0 keeps a zero character
    // from counting as reserved.
    name.erase(std::remove_if(name.begin(), name.end(), [](wchar_t ch) { return wcschr(kReserved, ch) != nullptr && ch != 0; }),
               name.end());
    return name;
}

int ExportPercent(uint32_t dwDone, uint32_t dwTotal)
{
    if (dwTotal == 0)
        return 100;
    // The product is taken in 64 bits because dwDone * 100 would overflow 32 bits from 42,949,673
    // on. 1 of 3 gives 33, and a count beyond the total stays at 100.
    return static_cast<int>(std::min<uint64_t>(100, static_cast<uint64_t>(dwDone) * 100 / dwTotal));
}

bool CChannelListFile::Create(const std::wstring& path)
{
    m_bFailed = false;
    m_wFirst = 0;
    m_wSecond = 1;
    m_bOpen = m_file.open(path.c_str(), File::Write, false) == File::Ok;
    return m_bOpen;
}

void CChannelListFile::WriteLine(const std::string& line)
{
    if (!m_bOpen || m_bFailed)
        return;
    const std::string bytes = line + kLineEnd;
    uint32_t dwWritten = 0;
    // A short write counts as a failure even when the call reports Ok.
    if (m_file.write(bytes.data(), static_cast<uint32_t>(bytes.size()), &dwWritten) != File::Ok || dwWritten != bytes.size())
        m_bFailed = true;
}

void CChannelListFile::WriteWideLine(const std::wstring& line)
{
    WriteLine(Narrow(line));
}

void CChannelListFile::WriteAnnouncement(const char* pszUtf8, size_t nField)
{
    const std::wstring text = appAnsiToWide(FieldText(pszUtf8, nField), CP_UTF8);
    WriteLine(appWideToAnsiCut(text, kAnnouncementBytes, CP_OEMCP));
}

void CChannelListFile::WriteHeader(const SubChannel& hall)
{
    const std::string name = FieldText(hall.szName, SubChannel::kNameBytes);
    WriteWideLine(L"Vorna语音 游戏玩家的互动聊天平台");
    WriteWideLine(L"频道ID：" + std::to_wstring(hall.qwChannelID));
    // The name is already 8-bit, so only the label is converted before the two are joined.
    WriteLine(Narrow(L"频道名称：") + name);
    WriteWideLine(kRule);
    WriteLine("<1>" + name);
    WriteAnnouncement(hall.szAnnouncement, sizeof(hall.szAnnouncement));
}

void CChannelListFile::WriteChannel(const SubChannel& record)
{
    const std::string name = FieldText(record.szName, SubChannel::kNameBytes);
    switch (record.byLevel) {
    case 1:
        WriteLine("<1>" + name);
        break;
    case 2:
        WriteLine("");
        // Levels 2, 3, 3, 2, 3 are numbered <1.1>, <1.1.1>, <1.1.2>, <1.2>, <1.2.1>: m_wFirst is
        // raised before use, m_wSecond after it.
        ++m_wFirst;
        WriteLine("<1." + std::to_string(m_wFirst) + ">" + name);
        m_wSecond = 1;
        break;
    default:
        WriteLine("<1." + std::to_string(m_wFirst) + "." + std::to_string(m_wSecond) + ">" + name);
        ++m_wSecond;
        break;
    }
    WriteAnnouncement(record.szAnnouncement, sizeof(record.szAnnouncement));
}

void CChannelListFile::Finish(bool bComplete, const std::string& host, uint32_t dwServerTime)
{
    if (!m_bOpen)
        return;
    if (!bComplete)
        WriteWideLine(kIncompleteLine);
    WriteWideLine(kRule);
    WriteLine("Powered by " + host);
    stIMDateTime t;
    // When the server time cannot be converted, the trailer goes without its date line.
    if (CIMTimeManager::TimeToLocal(dwServerTime, t)) {
        char szDate[64];
        snprintf(szDate, sizeof(szDate), "%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
        WriteLine(szDate);
    }
    // A close that cannot flush what was written loses the file's end.
    if (m_file.close() != File::Closed)
        m_bFailed = true;
    // From here a second Finish or a late line does nothing until Create opens a file again.
    m_bOpen = false;
}
