#pragma once
// The server's answers about custom head images (3/20), as the main frame
// hands them on: failures are reported, a received file is stored in the
// right per-user folder (a packed one inflated and turned from JPEG into a
// bitmap), a file the client lacks is asked for with 3/19, and the windows
// that show the head are refreshed.
//
// The file name comes from the server and becomes part of a path: it must
// pass the one file-name check first, or the answer is dropped. Packed data
// is inflated before any file is made, so a broken stream leaves nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct stUserDefHeadAnswer {
    uint8_t byType;
    uint8_t byKind;
    uint32_t dwUserID;
    // 8-bit, as the record carries it.
    std::string fileName;
    const uint8_t* pData;
    uint32_t nLength;
};

// Reads 3/20 (type at byte 6, kind 7, user id 8-11, name 12-76, length
// 77-80, data from 81) from the received record; false when the record is
// shorter than its fixed part or than the length it gives. The data points
// into the record.
bool ReadUserDefHeadAnswer(const void* pRecord, size_t nLen, stUserDefHeadAnswer& answer);

// What the answer changes outside the files; the main frame gives one that
// reaches the windows, tests a recorder.
class IUserDefHeadViews {
public:
    // Reload the user's head image from its file.
    virtual void ReloadHead(uint32_t dwUserID) = 0;
    // The settings window's head page is shown.
    virtual bool IsHeadPageVisible() = 0;
    // The own current head is this custom head: settings window, tray tip
    // and the main window's face; bPreview repaints the page's preview too.
    virtual void ShowOwnHead(const std::string& fileName, bool bPreview) = 0;
    // Repaint and reselect the head page's list.
    virtual void RefreshHeadPage() = 0;
    // Another user's head changed: his chat and information windows.
    virtual void ShowFriendHead(uint32_t dwUserID) = 0;

protected:
    ~IUserDefHeadViews() = default;
};

// The own custom heads as the main character keeps them.
struct stOwnHeads {
    uint32_t dwOwnID = 0;
    // 1 when the current head is a custom one, and its name.
    uint8_t* pbyHeadType = nullptr;
    char* pszCurrentHead = nullptr;
    size_t nCurrentHeadSize = 0;
    std::function<void(const std::string&)> addHead;
};

class CUserDefHeadResult {
public:
    // Largest head file once unpacked.
    static const uint32_t kMaxHeadBytes = 51200;

    typedef std::function<void(const void* pRecord, size_t nLen)> SendFn;

    // programFolder ends in a backslash.
    CUserDefHeadResult(const std::wstring& programFolder, const stOwnHeads& own, IUserDefHeadViews& views,
                       SendFn send);

    // A name that is no bare file name ending in ".zip", ".jpg" or ".bmp"
    // is refused (logged), whoever's head it is; so is a head file, the own
    // or a friend's, larger than kMaxHeadBytes, packed or plain.
    void OnResult(const stUserDefHeadAnswer& answer);

    // "%susers\%u\UserHeadImage\", its "temp\" and "FriendUserHeadImage\"
    // (whose folder of each friend holds his heads).
    std::wstring OwnFolder() const;
    std::wstring OwnTempFolder() const;
    std::wstring FriendFolder() const;

private:
    void OnOwnResult(const stUserDefHeadAnswer& answer);
    void OnFriendResult(const stUserDefHeadAnswer& answer);
    bool StoreOwn(const stUserDefHeadAnswer& answer, bool bPacked, const std::string& data);
    void RefreshOwn(const stUserDefHeadAnswer& answer);
    void RequestFile(const stUserDefHeadAnswer& answer);

    std::wstring m_programFolder;
    stOwnHeads m_own;
    IUserDefHeadViews& m_views;
    SendFn m_send;
};
