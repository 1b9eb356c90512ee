#pragma once
// The file list as the worker and the update window share it. The worker
// fills the entries and the flags before it posts its end; the window reads
// them only after that. The progress queue and the two counters are the
// only parts both threads touch while the worker runs.
#include "PatchUpdate/FileDigest.h"
#include "WySystem/Lock.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

// One file of the file list, under its path.
struct FListEntry {
    std::string path;  // the exact path text of the file list (system code page)
    uint32_t size = 0;
    FileDigest digest;
    // Present and verified, as the installed copy or as the copy in "temp\".
    uint8_t downloaded = 0;
    // The installed copy differs: install from "temp\".
    uint8_t needsInstall = 0;
};

struct ProgressItem {
    enum Kind : uint32_t { Begun = 0, Progress = 1, Done = 2 };
    uint32_t kind = Begun;
    std::string fileName;
    uint32_t percent = 0;
};

class UpdateFileTable {
public:
    void Clear();
    // The entry of that path, made when there is none.
    FListEntry& FindOrAdd(const std::string& path);
    bool IsEmpty() const { return m_entries.empty(); }
    // Fixes the processing order (all entries) and the total for the
    // overall progress.
    void BuildOrder();
    const std::vector<FListEntry*>& GetOrder() const { return m_order; }
    void CountProcessed() { ++m_nProcessed; }
    // Processed entries in percent of all, kept within 1..99.
    int GetOverallPercent() const;

    void PushProgress(const ProgressItem& item);
    // False when the queue is empty.
    bool PopProgress(ProgressItem& item);

    bool m_bListLoaded = false;
    bool m_bAllDownloaded = false;
    // A list's signature or a file's digest did not hold: nothing may be
    // installed, and the window says the update could not be verified.
    bool m_bUnverified = false;
    // The file list exactly as its publisher signed it, and the signature:
    // the client checks the updater held back in "temp\" against them.
    std::string m_signedList;
    std::string m_listSignature;

private:
    std::map<std::string, FListEntry> m_entries;
    std::vector<FListEntry*> m_order;
    std::atomic<int> m_nProcessed{0};
    std::atomic<int> m_nTotal{0};
    zLock m_lock;
    std::deque<ProgressItem> m_progress;
};
