#pragma once
// The read-only message view of every chat window, of several notice
// dialogs and of the voice channel's chat: batches of appended content,
// styled runs, notice lines with an icon, messages in the chat text format
// with faces, pictures and links, plain text with links, pictures still on
// their way, link clicks, the context menu with copy, save, clear and lock,
// and trimming of old lines. Owners build their views only through these
// operations. UI thread only.
//
// One message is written as: BeginInsertMsg; SetIndent for the head line;
// InsertMsgText for the sender's name and the time; InsertNewLine;
// AddMsgUBB with the body's indent and a waiting list; InsertNewLine;
// EndInsertMsg.
#include "IM/ChatBase/ChatTextScanner.h"
#include "IM/ChatBase/WYIMRichEditBase.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

class CWYIMShowRichEdit : public CWYIMRichEditBase {
    DECLARE_DYNAMIC(CWYIMShowRichEdit)
public:
    enum {
        ID_COPY = 1025,
        ID_SELECT_ALL = 1026,
        ID_SAVE_AS = 1027,
        ID_ADD_TO_FACES = 1028,
        ID_CLEAR_SCREEN = 1029,
        ID_LOCK_SCREEN = 1030,
    };
    enum { TIMER_GIVE_UP = 1, TIMER_CHECK = 2 };
    static constexpr UINT kGiveUpMs = 120000;
    static constexpr UINT kCheckMs = 2000;
    // More lines than this trim the view back to kTrimToLine lines.
    static constexpr int kMaxLines = 800;
    static constexpr int kTrimToLine = 300;
    static constexpr int kNoticeIndent = 100;
    static constexpr COLORREF kNoticeColor = 0x505050;
    static constexpr COLORREF kLinkColor = 0xFF0000;

    // A placeholder of a picture on its way: its character, the picture's
    // file name (digest and ".img") and the minutes of its code.
    struct stWaitImageInfo {
        int nPos = 0;
        std::wstring strName;
        uint32_t dwMinutes = 0;
    };
    typedef std::vector<stWaitImageInfo> WaitImageList;

    typedef std::function<void(const std::wstring& text, uint32_t dwParam)> LinkAction;
    enum enLinkKind { LINK_NONE, LINK_WEB, LINK_ACTION };
    // What a click on a link run does. The view keeps the run's place;
    // strExtra, nExtra1 and nExtra2 are carried for the caller, never read.
    struct stLinkInfo {
        std::wstring strText;  // the address, or the channel id
        uint32_t dwParam = 0;
        enLinkKind kind = LINK_NONE;
        LinkAction action;
        // The other click's action; without one that click runs action.
        LinkAction menuAction;
        std::wstring strExtra;
        int nExtra1 = 0;
        int nExtra2 = 0;
        long nStart = 0;
        long nLength = 0;
    };

    CWYIMShowRichEdit();
    ~CWYIMShowRichEdit() override;

    void BeginInsertMsg();
    // 1 scrolls to the end, 2 to the top, 3 to the end only when the view
    // was at its end at BeginInsertMsg; a locked view never scrolls.
    void EndInsertMsg(int nMode);
    void SetIndent(int nTwips);
    void InsertNewLine();
    // One run at the end. A link run with a record gets the next link id of
    // the process as its characters' locale id; a link without a record is
    // appended plain.
    void InsertMsgText(const std::wstring& text, COLORREF cr, bool bBold, bool bLink = false,
                       const stLinkInfo* pLink = nullptr, bool bUnderline = false);
    // A message in the chat text format. Pictures not yet in the picture
    // folder are added to pWaiting (and the view's own list) when given.
    void AddMsgUBB(const std::wstring& text, WaitImageList* pWaiting, int nIndent);
    void AddMsgParseLink(const std::wstring& text, COLORREF cr, bool bUnderline, bool bBold);
    void AddSysMsg(const std::wstring& text, int nIcon);
    void BeginSysMsg(int nIcon);
    // A thin blank line at the very top of the view.
    void InsertThinTopLine();
    void CheckImage();
    void OnWaitImageFail(const std::wstring& name);
    void OnURLClick(ENLINK* pLink);
    void OnLockScreen();
    void ClearScreen();
    void ScrollToEnd(bool bForce) override;

    // The context menu as it would pop up at the client point: a frame
    // whose first entry is the pop-up.
    void BuildContextMenu(CMenu& frame, CPoint ptClient);

    // A tip for a notice icon of the view: resting the mouse on any such
    // icon shows the text.
    void SetIconTip(int nIcon, const std::wstring& text);
    // The tip of the icon under the client point; empty for none.
    std::wstring IconTipAt(CPoint pt);

    // The next link id of the process: 1 to 65536, then 1 again.
    static uint32_t NextLinkID();

    const std::list<stWaitImageInfo>& WaitingImages() const { return m_lstWaitImages; }
    const std::map<uint32_t, stLinkInfo>& Links() const { return m_mapLinks; }

    bool m_bMenuExtras = true;
    bool m_bLocked = false;
    bool m_bChannelLinks = true;
    bool m_bMarkMissingPictures = false;
    bool m_bFacesAsPictures = true;
    bool m_bSafeSiteLinks = true;
    bool m_bWasAtBottom = true;
    std::function<void(CWYIMShowRichEdit&)> m_onLockChanged;
    // What a channel link enters; the voice channel window unless replaced.
    std::function<void(uint64_t qwChannelID)> m_enterChannel;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMenuCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    long EndPos();
    void EndBatch(UINT nScroll);
    void MoveToEnd();
    void AppendPlain(const std::wstring& text, const CHARFORMATW& cf);
    template <typename FORMAT>
    void InsertFormatted(const std::wstring& text, FORMAT& cf);
    void AppendFace(uint32_t nFace, const CHARFORMATW& cf);
    void AppendPicture(const stChatTextItem& item, WaitImageList* pWaiting);
    void AppendWebLink(const std::wstring& address);
    void AppendChannelLink(const std::wstring& digits);
    void StoreLink(uint32_t dwID, const stLinkInfo* pLink, long nStart, long nLength);
    void TrimOldLines();
    void ForgetRange(long nFrom, long nTo);
    void AddWaiting(const stWaitImageInfo& info, WaitImageList* pWaiting);
    // Replaces the placeholder of the entry by the broken-picture icon.
    void GiveUp(const stWaitImageInfo& info);
    void EndGiveUp();
    void StopTimersWhenIdle();
    const stLinkInfo* FindLink(const CHARRANGE& range);
    void OpenWebLink(const std::wstring& address);
    void ShowLockNotice();
    // The tip follows the mouse onto a tipped icon and off it.
    void TrackIconTip(const MSG& msg);
    // The tip of the icon under the point, and where the icon is drawn.
    std::wstring IconTipAt(CPoint pt, CRect& rcIcon);

    std::list<stWaitImageInfo> m_lstWaitImages;
    std::map<uint32_t, stLinkInfo> m_mapLinks;
    CHARRANGE m_rcSaved = {-1, -1};
    // The view's scroll position when the batch began.
    POINT m_ptScroll = {0, 0};
    // When the last waiting picture was added, on the time counter.
    uint32_t m_dwLastWaitAdded = 0;
    bool m_bLastMatchChannel = false;
    std::map<int, std::wstring> m_mapIconTips;
    CToolTipCtrl m_iconTip;
    std::wstring m_strIconTipShown;
};
