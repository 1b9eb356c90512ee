#pragma once
// The temporary chat window: one per stranger met in a flock or a
// discussion group, registered in the chat manager's temporary map under
// the peer's id, made by its maker. It knows the group the conversation
// came from (the contact model's temporary-chat entry), titles itself after
// it and sends 4/10 with that group's id and kind. A message is checked
// first (online, 500 ms since the last, the peer known, at most 8000 bytes
// with its NUL, at most ten pictures of at most 1 MiB together), handed to
// the send strategy, which holds it until its pictures are uploaded, and
// only then shown, cached for the history and taken out of the input box; a
// refusal keeps the input. Received messages are shown at once. "加为好友"
// sends 5/10. Time-outs read CTimeCounter. UI thread only.
#include "FreeUI/LinkButton.h"
#include "IM/ChatBase/ChatMainBaseDlg.h"
#include "IM/ChatBase/ChatTopToolBar.h"
#include "IM/ChatBase/Send/ChatWindowSendTarget.h"
#include "IM/Chat/Temp/TempChatLeft.h"
#include "IM/Chat/Temp/TempChatRight.h"
#include "IM/Managers/ChatWindows.h"
#include "IMLib/TempFile/ImageSendFacade.h"

#include <cstdint>
#include <string>

class CTempChatDlg : public CChatMainBaseDlg, public CTempChatMainDlg, private CChatWindowSendTarget {
    DECLARE_DYNAMIC(CTempChatDlg)
public:
    enum { IDD = 273 };
    static constexpr size_t kMaxTextBytes = kChatMaxTextBytes;
    static constexpr uint64_t kMaxPictureBytes = kChatMaxPictureBytes;
    static constexpr size_t kCacheBatch = 10;
    static constexpr int kWidth = 526;
    static constexpr int kHeight = 480;

    explicit CTempChatDlg(uint32_t dwPeerID);
    ~CTempChatDlg() override;

    // The chat manager's maker: the window created hidden from its
    // template with the desktop as parent, or null.
    static CTempChatMainDlg* Make(uint32_t dwPeerID);

    // The peer, and the source kind and group from his temporary-chat
    // entry (both 0 without one); before the window is created.
    void SetChatTarget(uint32_t dwPeerID);
    uint8_t GetSourceKind() const { return m_bySourceKind; }
    uint32_t GetSourceGroup() const { return m_dwSourceGroup; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // CChatMainBaseDlg
    void LoadSkin() override;
    void LoadSkinPos() override;
    void LoadSkinColor() override;
    // Down the one send road.
    void SendMsg() override { SendInput(); }
    void ReLayOut() override;
    void Close(int nAsk) override;
    uint32_t GetChatTarget() override { return m_dwPeerID; }
    int GetChatType() override { return 4; }
    CChatLeftBaseDlg* GetLeftPane() override { return &m_left; }
    void SwitchRightDlg() override;
    bool IsInputEmpty() override;

    // CTempChatMainDlg
    CWnd* GetChatWnd() override { return this; }
    void RecvChatMessage(const stChatMessage& msg) override;
    void ShowInviteToEnterChannel(uint32_t dwInviterID, uint64_t qwChannelID, const std::string& channelName) override;
    void RefreshTitleAndState() override { UpdateTitle(); }
    void RefreshOwnInfo() override;
    void UpdateUserInfo() override;

    // Name link, caption and window title from the peer and the source.
    void UpdateTitle();
    void UpdateHeadImage();
    void OnClickedAddFriendBar();
    const std::wstring& GetTitleText() const { return m_title; }
    const std::wstring& GetNameText() const { return m_name; }

    // The two panes take the scheme as panes, once they have windows.
    void ColourChildren(const CColourChange& change) override;

    CTempChatLeftDlg m_left;
    CTempChatRightDlg m_right;
    CP2PRichMsgSendStrategy m_sendStrategy;
    CLinkButton m_nameLink;
    CWnd m_headButton;
    CChatTopToolBar m_topToolBar;

protected:
    void PostNcDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnNameLink();
    afx_msg void OnVoice();
    afx_msg void OnVoiceSettings();
    afx_msg void OnAddFriend() { OnClickedAddFriendBar(); }
    afx_msg LRESULT OnWaitImageFail(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateTopToolBar();
    void ShowVoiceMenu();
    void ShowRightPane();
    void AddSysMsg(const std::wstring& text, int nFace);
    // The header's role icon of a flock's creator or administrator; 0 for
    // anyone else and outside a flock.
    int RoleIcon(uint32_t dwUserID) const;
    // CChatWindowSendTarget
    bool Admit(const std::wstring& text, const ChatPictures& pictures) override;
    std::vector<uint8_t> BuildRecord(const std::wstring& text, uint32_t dwMe) override;
    void ShowOwn(const std::wstring& chatText, const stIMDateTime& now) override;
    stChatHistoryNames HistoryNames() override;

    uint32_t m_dwPeerID;
    uint8_t m_bySourceKind = 0;
    uint32_t m_dwSourceGroup = 0;
    std::wstring m_title;
    std::wstring m_name;
    COLORREF m_crCaption = RGB(255, 255, 255);
    COLORREF m_crName = RGB(255, 255, 255);
    CFont m_captionFont;
};
