#pragma once
// The open chat windows by conversation: one private and one temporary
// window per user, one per flock and one per discussion group. Windows
// register when an open operation makes them and unregister while they are
// destroyed; nothing here deletes them. Made and deleted by the application
// object. UI thread only.
#include "IM/Managers/ChatWindows.h"
#include "IM/Managers/ServerWindowBudget.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CChatManager : public Singleton<CChatManager> {
public:
    // Takes the screen-capture tool with it, which only chat windows and
    // the main window start.
    ~CChatManager() override;

    // Each kind's window is made by its area: the maker creates the window
    // modeless from its template with the desktop as parent and returns it,
    // or null. A kind without a maker opens nothing.
    typedef std::function<CPrivateChatDlg2*(uint32_t dwUserID)> PrivateMaker;
    typedef std::function<CTempChatMainDlg*(uint32_t dwUserID)> TempMaker;
    typedef std::function<IFlockChatWnd*(uint32_t dwFlockID)> FlockMaker;
    typedef std::function<IMutliChatWnd*(uint32_t dwGroupID)> MutliMaker;
    void SetPrivateChatMaker(PrivateMaker maker) { m_privateMaker = std::move(maker); }
    void SetTempChatMaker(TempMaker maker) { m_tempMaker = std::move(maker); }
    void SetFlockChatMaker(FlockMaker maker) { m_flockMaker = std::move(maker); }
    void SetMutliChatMaker(MutliMaker maker) { m_mutliMaker = std::move(maker); }

    // Registers a window made elsewhere, the newest last; an id registered
    // twice keeps its first window.
    void AddPrivateChatDlg(uint32_t dwUserID, CPrivateChatDlg2* pDlg);
    void AddTempChatDlg(uint32_t dwUserID, CTempChatMainDlg* pDlg);
    void AddFlockChatDlg(uint32_t dwFlockID, IFlockChatWnd* pDlg);
    void AddMutliChatDlg(uint32_t dwGroupID, IMutliChatWnd* pDlg);
    // Each window calls its kind's form while it is destroyed; an id that
    // is not registered changes nothing.
    void RemovePrivateChatDlg(uint32_t dwUserID);
    void RemoveTempChatDlg(uint32_t dwUserID);
    void RemoveFlockChatDlg(uint32_t dwFlockID);
    void RemoveMutliChatDlg(uint32_t dwGroupID);

    // Null when the conversation has no window.
    CPrivateChatDlg2* FindPrivateChatDlg(uint32_t dwUserID) const;
    CTempChatMainDlg* FindTempChatDlg(uint32_t dwUserID) const;
    IFlockChatWnd* FindFlockChatDlg(uint32_t dwFlockID) const;
    IMutliChatWnd* FindMutliChatDlg(uint32_t dwGroupID) const;
    std::map<uint32_t, CPrivateChatDlg2*> GetPrivateChatMap() const { return m_private; }
    std::map<uint32_t, CTempChatMainDlg*> GetTempChatMap() const { return m_temp; }
    std::map<uint32_t, IFlockChatWnd*> GetFlockChatMap() const { return m_flock; }
    std::map<uint32_t, IMutliChatWnd*> GetMutliChatMap() const { return m_discuss; }
    // Every open window, the newest last.
    const std::vector<CWnd*>& GetAllWindows() const { return m_allWindows; }
    // The window whose top-level window is the active one, looked for
    // among the private, discussion, flock and temporary windows in that
    // order; null when none is.
    CWnd* GetActiveChatWnd() const;

    // Shows the conversation's window, making, placing and registering it
    // when none is open. An open window is restored as it is: what its
    // input box and record view hold stays. False when there is no window
    // to show: user 0 has none, and a new window that records would open
    // past the server's budget (CServerWindowBudget) leaves the
    // conversation in the tray's message queue instead.
    bool OpenPrivateChatDlg(uint32_t dwUserID);
    bool OpenTempChatDlg(uint32_t dwUserID);
    bool OpenFlockChatDlg(uint32_t dwFlockID);
    bool OpenMutliChatDlg(uint32_t dwGroupID);

    // A new window: centred (one pixel right) when it is the first, else 25
    // pixels right and down from the newest one's restored rectangle, or at
    // (10, 10) when that runs past the desktop's right edge or into the
    // task bar's height. Size and Z order are kept.
    void PlaceChatDlg(CWnd& wnd) const;

    // The own presence changed from wOldState to wNewState (the main window
    // has drawn it); nothing when they are equal.
    void OnMainCharStateChange(uint16_t wOldState, uint16_t wNewState);
    // The own name, head image, level or mood changed.
    void UpdateMainCharInfo();
    // Another user's name, head or presence changed: his private and
    // temporary windows show him again, and the discussion-group windows
    // that have him as a member reload their member lists.
    void UpdateUserInfo(uint32_t dwUserID);
    // Another user's head changed: as UpdateUserInfo, and the flock windows
    // that have him as a member show him again in their lists.
    void UpdateUserHead(uint32_t dwUserID);
    // A new logon: every open flock window asks for its members again.
    void ReloadFlockUserLists();
    // Destroys every window, asking nothing: private, discussion, flock,
    // temporary.
    void CloseAllChatDlg();
    // Log-off: every private window with a voice state ends it.
    void StopAllVoice();

    // Non-zero while a one-to-one voice conversation is asked for or runs.
    int m_inVoiceCall = 0;

private:
    template <class T>
    void Add(std::map<uint32_t, T*>& windows, uint32_t dwID, T* pDlg);
    template <class T>
    void RemoveChatDlg(std::map<uint32_t, T*>& windows, uint32_t dwID);
    template <class T>
    void DestroyAll(std::map<uint32_t, T*>& windows);
    template <class T>
    static CWnd* FindActive(const std::map<uint32_t, T*>& windows, HWND hActive);
    // The budget a new window of a kind counts in, and its entry in the
    // tray's message queue.
    struct stOpenKind {
        CServerWindowBudget::enKind budget;
        uint32_t dwNotifyKind;
    };
    template <class T>
    bool Open(std::map<uint32_t, T*>& windows, const std::function<T*(uint32_t)>& maker, uint32_t dwID,
              const stOpenKind& kind);

    std::vector<CWnd*> m_allWindows;
    std::map<uint32_t, CPrivateChatDlg2*> m_private;
    std::map<uint32_t, CTempChatMainDlg*> m_temp;
    std::map<uint32_t, IFlockChatWnd*> m_flock;
    std::map<uint32_t, IMutliChatWnd*> m_discuss;
    PrivateMaker m_privateMaker;
    TempMaker m_tempMaker;
    FlockMaker m_flockMaker;
    MutliMaker m_mutliMaker;
};
