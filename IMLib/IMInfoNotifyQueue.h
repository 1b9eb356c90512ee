#pragma once
// What waits for the user's attention: unread conversations, system messages
// that were not opened at once and background messages. Parsers and the chat
// handlers push entries; the tray icon and the message hint box read the
// newest ones; a window that opens a conversation or message takes its entry
// out. One entry stands for one waiting conversation (kinds 1 to 4) or one
// event (kinds 0 and 5); it counts no messages.
#include "WySystem/Lock.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <vector>

enum enIMInfoNotifyKind : uint32_t {
    IMNOTIFY_SYSTEM = 0,
    IMNOTIFY_PRIVATE = 1,
    IMNOTIFY_DISCUSSGROUP = 2,
    IMNOTIFY_FLOCK = 3,
    IMNOTIFY_TEMPCHAT = 4,
    IMNOTIFY_BACKGROUND = 5,
};

// The id of a system-message entry that names no source.
const uint32_t kNotifyNoSource = 0xFFFFFFFFu;

struct stIMInfoNotifyItem {
    stIMInfoNotifyItem() = default;
    stIMInfoNotifyItem(uint32_t kind, uint16_t extra, uint32_t id) : dwKind(kind), wExtra(extra), dwID(id) {}

    uint32_t dwKind = 0;
    // Kind 0: the system-message type; otherwise 0.
    uint16_t wExtra = 0;
    // Kind 0: the source (person or group) or kNotifyNoSource; kinds 1 and 4
    // the peer; 2 the discussion group; 3 the flock; 5 always 1.
    uint32_t dwID = 0;
};
static_assert(sizeof(stIMInfoNotifyItem) == 12, "a notification entry is 12 bytes");

class CIMInfoNotifyQueue : public Singleton<CIMInfoNotifyQueue> {
    friend class Singleton<CIMInfoNotifyQueue>;

public:
    static constexpr size_t kLatestCount = 5;

    ~CIMInfoNotifyQueue() override;

    // Kinds 0 and 5 are always appended. Any other kind names one
    // conversation: an entry for it already newest is left as it is (false,
    // its extra value unchanged); one further back moves to the newest end.
    bool PushNotify(const stIMInfoNotifyItem& item);

    // Hints only: read without the lock.
    bool IsEmpty() const { return m_items.empty(); }
    unsigned GetCount() const { return static_cast<unsigned>(m_items.size()); }

    // Appends copies of the newest entries, at most 5, newest first; the
    // caller's list is not cleared. Always true.
    bool GetLatestNotifies(std::vector<stIMInfoNotifyItem>& out);
    // The newest entry, taken out when bRemove is set; false when empty.
    bool GetLastNotify(bool bRemove, stIMInfoNotifyItem& out);
    // The newest entry of the kind (for kinds 1 to 4 also of the id; kinds 0
    // and 5 match whatever the id); other kinds match nothing. Removal keeps
    // the order of the rest.
    bool GetNotify(bool bRemove, uint32_t dwKind, uint32_t dwID, stIMInfoNotifyItem& out);

protected:
    CIMInfoNotifyQueue() = default;

private:
    // Oldest first, newest last.
    std::vector<stIMInfoNotifyItem> m_items;
    zLock m_lock;
};
