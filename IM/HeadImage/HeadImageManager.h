#pragma once
// Every head picture the client shows: the users' heads (62 system heads or
// a custom head file), the voice-channel member icons, the channel icons,
// the flock and discussion-group icons and the game icons. Trees draw
// straight from the shared image lists by index; the manager renders a
// missing picture on first use and caches its index. Single windows ask
// for a ready bitmap. A custom head or channel icon whose file is not on
// disk yet is shown as a system picture and fetched through the request
// queues, which the main frame's timers serve.
//
// Made and deleted by the application object. UI thread only; the lock
// guards only the user-head request queue.
#include "Platform/Afx/Afx.h"
#include "FreeUI/FreeIcon.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/Lock.h"
#include "WySystem/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

class CCharBase;

// A game as the games panel lists it: its name and the Cameo bitmap of its
// 25-pixel icon as decimal text (the 46-pixel one is that number + 1).
struct stGameHeadRecord {
    std::wstring name;
    std::wstring imageNumber;
};

class CHeadImageManager : public Singleton<CHeadImageManager> {
public:
    // Bitmap sizes of GetHeadBitmapByID and GetHeadBitmapByUser: 16, 25, 46
    // and (3 and above) 100 pixels.
    enum { SIZE_16 = 0, SIZE_25 = 1, SIZE_46 = 2, SIZE_100 = 3 };
    // The built-in pictures every user-head list starts with; the first
    // head gets FIRST_HEAD_INDEX.
    enum { INDEX_DISCUSS = 5, INDEX_FLOCK = 6, FIRST_HEAD_INDEX = 7 };
    // How requests reach the server; by default the main connection.
    typedef std::function<void(const void* pRecord, size_t nLen)> SendFn;

    CHeadImageManager();
    ~CHeadImageManager() override;
    CHeadImageManager(const CHeadImageManager&) = delete;
    CHeadImageManager& operator=(const CHeadImageManager&) = delete;

    void SetSend(SendFn send) { m_send = std::move(send); }

    // -- user heads ----------------------------------------------------------
    // Creates the 16, 25 and 46 pixel lists with their seven built-in
    // pictures; again only after the lists were dropped.
    void InitUserHeadLists();
    CImageList* GetUserHeadList16() { return &m_heads16; }
    CImageList* GetUserHeadList25() { return &m_heads25; }
    CImageList* GetUserHeadList46() { return &m_heads46; }
    // The user's head with the mark of the state, one index valid in all
    // three lists. The own head shows invisible as online; another user's
    // invisible as offline; an unknown user gets head 1 without a mark.
    int GetUserHeadIndex(uint32_t dwUserID, uint16_t wState);
    // Head n (values outside 2 to 62 show head 1) at a size: the Cameo
    // bitmaps for 0 to 2, the Headpack one for 3 and above.
    static UINT GetHeadResourceID(uint32_t dwHeadNumber, int nSize);
    // The cached index of a head key ("6-12.bmp", the own "6-name.zip", a
    // friend's "6-<his id>\name.zip"); -1 when that picture was never
    // rendered.
    int GetCachedHeadIndex(const std::string& key) const
    {
        const auto found = m_headIndex.find(key);
        return found == m_headIndex.end() ? -1 : found->second;
    }
    // Replaces *pBitmap with a new bitmap of the user's head. Nothing
    // without a logged-on user.
    void GetHeadBitmapByID(CDC* pDC, CBitmap* pBitmap, uint32_t dwUserID, int nSize, bool bWithState, bool bRequest,
                           bool bUseGivenState = false, uint16_t wGivenState = 0);
    // A plain head of a person who need not be a contact, from his record
    // (head 1 for a null one).
    void GetHeadBitmapByUser(CDC* pDC, const CCharBase* pPerson, int nSize, CBitmap* pBitmap, bool bRequest);
    // The user's head changed: the contact trees, the own head and the open
    // chat windows show it again.
    void UpdateHeadImageByUserID(uint32_t dwUserID);

    // -- voice-channel members -----------------------------------------------
    // Fills the 18 x 18 member-icon list, once.
    void InitVoiceMemberIcons();
    CImageList* GetVoiceMemberIconList() { return &m_memberIcons; }
    int GetVoiceMemberIconIndex(uint8_t byState, uint8_t byKind, uint8_t byIconRow, uint8_t byPower, bool bSpeaking,
                                bool bRefused) const;
    // An 18 x 18 bitmap of a member of the current channel; nothing for
    // someone who is not in it.
    void GetVoiceMemberHead(CDC* pDC, uint32_t dwUserID, CBitmap* pBitmap);

    // -- voice channels ------------------------------------------------------
    void InitChannelHeadLists();
    CImageList* GetChannelHeadList25() { return &m_channels25; }
    CImageList* GetChannelHeadList46() { return &m_channels46; }
    int GetChannelHeadIndex(const VoiceChannelInfo* pChannel);
    // The Cameo bitmap of a built-in channel icon at 46 pixels: 2001 for
    // icon numbers 0 and 1, then two ids an icon; the special icons from
    // 2500 on have their own run at 2501.
    static UINT ChannelHeadResourceID(uint32_t dwIconNumber);
    // The 46-pixel icon; *pBitmap is left as it is for a null record.
    void LoadChannelHeadBitmap(const VoiceChannelInfo* pChannel, CBitmap* pBitmap);

    // -- flocks, discussion groups and games ---------------------------------
    void InitGroupHeadLists();
    CImageList* GetGroupHeadList25() { return &m_groups25; }
    CImageList* GetGroupHeadList46() { return &m_groups46; }
    void InitGameHeadLists(const std::vector<stGameHeadRecord>& games);
    CImageList* GetGameHeadList25() { return &m_games25; }
    CImageList* GetGameHeadList46() { return &m_games46; }
    // The game's icon index; 0 (the default icon) for a game without one.
    int GetGameHeadIndex(const std::wstring& name) const;

    // -- request queues ------------------------------------------------------
    void QueueHeadRequest(uint32_t dwUserID, bool bUrgent);
    // Timer 1333: pauses, then bursts of ten requests.
    void OnDownloadTimer();
    // After a batch of presence states: online users first.
    void ProcessDownloadQueue();
    // A friend's state changed: a queued user moves to the front when he is
    // online, to the back otherwise.
    void RemoveFromDownloadQueue(uint32_t dwUserID);
    // Queues a channel once per channel id and tells the main frame
    // (WM_MAINFRAME_HEAD_DOWNLOAD).
    void QueueChannelIconRequest(const VoiceChannelInfo* pChannel);
    // Timer 1337: one channel-icon request; the frame stops the timer once
    // the queue is empty.
    void RequestMissingHeads();
    bool IsChannelIconQueueEmpty() const { return m_channelQueue.empty(); }
    // The queued user ids, first first.
    std::vector<uint32_t> GetQueuedUsers();

private:
    int GetSystemHeadIndex(uint32_t dwHeadNumber, uint16_t wState);
    // keyName: the head file's name, a friend's after his id and "\".
    int GetCustomHeadIndex(const std::string& keyName, const std::wstring& path, uint16_t wState);
    // Appends one picture to all three lists through add, which adds to one
    // list (16, 25 or 46 pixels); all or nothing.
    bool AddToAllHeadLists(const std::function<void(CImageList&, int nList)>& add);
    // The bitmap of a custom head file for GetHeadBitmapByID; false when
    // the file does not load.
    bool LoadCustomHeadBitmap(CDC* pDC, CBitmap* pBitmap, const std::wstring& path, int nSize, bool bWithState,
                              uint16_t wState);
    void SendHeadRequest(uint32_t dwUserID, const char* pszFileName);
    void Send(const void* pRecord, size_t nLen);

    // The presence-mark strips 656 to 660, loaded on first use.
    CImage* Strip(UINT nResourceID);
    // A system head's Cameo bitmap, decoded once for all its states; null
    // when the resource does not load.
    const CImage* CameoHead(UINT nResourceID);

    CFreeIcon m_icons[9];
    CImage m_strips[5];
    std::map<UINT, CImage> m_cameoHeads;
    // Where the heads of the 16, 25 and 46 pixel lists are drawn before
    // they are added.
    CImage m_work[3];
    CImageList m_heads16;
    CImageList m_heads25;
    CImageList m_heads46;
    std::map<std::string, int> m_headIndex;
    CImageList m_memberIcons;
    uint32_t m_bMemberIconsCreated = 0;
    int m_nMemberIconBase = 0;
    CImageList m_channels25;
    CImageList m_channels46;
    std::map<std::string, int> m_channelIndex;
    CImageList m_groups25;
    CImageList m_groups46;
    CImageList m_games25;
    CImageList m_games46;
    std::map<std::wstring, int> m_gameIndex;
    std::list<uint32_t> m_headQueue;
    std::list<VoiceChannelInfo> m_channelQueue;
    uint32_t m_nTickCounter = 5;
    uint32_t m_nRequestCounter = 0;
    zLock m_lock;
    SendFn m_send;
};
