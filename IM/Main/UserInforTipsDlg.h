#pragma once
// The card shown while the pointer rests on a person: on a user of the
// friend or recent tree, on the own head image, or on a member of a flock
// chat's member list. It shows the head, the name and number, the
// signature, the level, the medals and the voice channel the person is in,
// and asks the server for fresh data where the relation calls for it.
//
// Openers call ShowUserTips with the person and their own hover rules;
// HideUserTips hides it. It hides itself once a second when the pointer is
// over neither the card nor what opened it. One card per process.
#include "FreeUI/SingleDialogTL.h"
#include "IM/Face/LevelPlayCtrl.h"
#include "IM/HeadImage/HeadPictures.h"
#include "IM/Main/UserInforTipsIds.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IWYNetworkIO;

// What the card shows of a person.
struct stTipsPerson {
    uint32_t dwUserID = 0;
    // The display name; the number stands in when it is empty.
    std::wstring strName;
    std::wstring strSign;
    uint32_t nLevel = 0;
    // Own card only.
    uint32_t nOnlineDays = 0;
    uint32_t nDaysToNextLevel = 0;
    // Bits 1 to 8: the medals.
    uint32_t dwMedals = 0;
    uint8_t byTestMedal = 0;
    // Bits 0 and 2 mark a name shown in the special colour.
    uint16_t wDisplayFlags = 0;
    // Presence: 1 offline, 2 invisible.
    uint8_t byState = 0;
    // Type 1: the user-defined head strHeadFile; else system head nHeadNumber.
    uint8_t byHeadType = 0;
    uint32_t nHeadNumber = 1;
    std::string strHeadFile;
};

// The card's view of the data model.
class IUserTipsSource {
public:
    virtual uint32_t GetOwnID() = 0;
    virtual stTipsPerson GetOwnPerson() = 0;
    // A friend, stranger or black-listed contact; bFriend tells a friend.
    virtual bool FindContact(uint32_t dwUserID, stTipsPerson& person, bool& bFriend) = 0;
    enum { FLOCK_UNKNOWN = 0, FLOCK_NOT_MEMBER = 1, FLOCK_MEMBER = 2 };
    // A member of the flock, named as the flock shows him.
    virtual int FindFlockMember(uint32_t dwFlockID, uint32_t dwUserID, stTipsPerson& person) = 0;

protected:
    ~IUserTipsSource() = default;
};

// Who opened the card and what keeps it open.
struct stTipsOpener {
    enum { FROM_OTHER = 0, FROM_RECENT_TREE = 1 };
    uint8_t bySource = FROM_OTHER;
    // True while the pointer (screen) is over a window of the opener that
    // keeps the card: the tree, the face button, the chat's right pane or
    // the flock's member list. Empty: only the card keeps itself.
    std::function<bool(POINT)> isOverOpener;
    // The card hid itself: the opener clears its tips-shown flag.
    std::function<void()> onHidden;
};

// Sends a record of the cards through the network service, or through the
// one a test put in place.
void SendTipsRecord(const void* pRecord, size_t nLen);
void SetTipsNetIO(IWYNetworkIO* pNetIO);

class CUserInforTipsDlg : public CDialog, public CSingleDialog<CUserInforTipsDlg> {
public:
    enum { IDD = IDD_USER_INFOR_TIPS, WIDTH = 265, HEIGHT = 145 };
    enum { RELATION_SELF = 1, RELATION_CONTACT = 2, RELATION_FLOCK_MEMBER = 3 };
    enum { TIMER_HIDE_CHECK = 100, TIMER_SIGN = 101, HIDE_CHECK_MS = 1000, SIGN_DELAY_MS = 300 };
    enum { BUTTON_SIZE_X = 22, BUTTON_SIZE_Y = 21, BUTTON_ROW_X = 6, BUTTON_ROW_Y = 120 };

    CUserInforTipsDlg();
    ~CUserInforTipsDlg() override;

    // Fills the card for the person and shows it at the point (screen);
    // 0, and nothing shown, when the person is not known.
    static int ShowUserTips(CWnd* pParent, uint32_t dwUserID, uint32_t dwFlockID, CPoint ptScreen,
                            const stTipsOpener& opener);
    static void HideUserTips();
    // Replies for the card (5/46 and 5/45): taken while it shows the user.
    static void OnFriendChannelReply(uint32_t dwUserID, uint64_t qwChannelID, const std::string& oemName);
    static void OnMemberTipsReply(uint32_t dwUserID, const void* pRecord, size_t nLen);
    // The data model unless a test puts its own; null restores the model.
    static void SetSource(IUserTipsSource* pSource);

    // 0 when the user or the flock member is not known, else 1.
    int SetUserInfo(uint32_t dwUserID, uint32_t dwFlockID);
    void ShowTips();
    void HideTips();
    // Nothing for channel 0.
    void SetCurChannel(uint64_t qwChannelID, const std::wstring& name);
    // A 5/45 reply (the whole record).
    void OnRecvFlockStrangerInfo(const void* pRecord, size_t nLen);
    bool IsPointInChannelLine(CPoint ptScreen) const;

    uint32_t GetUserID() const { return m_dwUserID; }
    uint32_t GetFlockID() const { return m_dwFlockID; }
    int GetRelation() const { return m_nRelation; }
    COLORREF GetNameColor() const { return m_crName; }
    const std::wstring& GetLinkText() const { return m_strLinkText; }
    const std::wstring& GetLevelText() const { return m_strLevelText; }
    // The level icons, with the level text as their tooltip.
    CLevelPlayCtrl m_levelIcons;
    const std::wstring& GetSign() const { return m_strSign; }
    // The buttons of the row that are shown, in row order.
    std::vector<UINT> VisibleRowButtons() const;

    // The head pictures the card shows (IM/HeadImage/HeadPictures.h).
    static std::wstring HeadFilePath(uint32_t dwLogonID, uint32_t dwUserID, const std::string& headFile)
    {
        return UserHeadFilePath(dwLogonID, dwUserID, headFile);
    }
    static UINT SystemHeadBitmap(uint32_t nHeadNumber) { return ::SystemHeadBitmap(nHeadNumber); }
    // The head shown now: a file, else a system head's bitmap.
    const std::wstring& GetHeadFile() const { return m_strHeadFile; }
    UINT GetHeadBitmap() const { return m_nHeadBitmap; }

    // The tooltip of a control of the card; bOwn for the own card.
    static std::wstring ToolTipText(UINT nID, bool bOwn);
    CToolTipCtrl m_tooltip;

    // The medal buttons in the order of medal bits 1 to 8.
    static const UINT kMedalButtons[8];
    // The row's order.
    static const UINT kRowOrder[11];

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* Button(UINT nID) const { return GetDlgItem(nID); }
    void ShowButton(UINT nID, bool bShow);
    void ShowMedals(uint32_t dwMedals, uint8_t byTestMedal);
    void SetNameColor(uint16_t wDisplayFlags);
    void SetLink(const std::wstring& name, uint32_t dwUserID);
    void LayoutButtons();
    void CheckHide();
    void HideAfterAction();
    void ShowSignTips();
    void ShowChannelTips(CPoint ptScreen);
    void OnAddFriend();
    void OpenOwnProfile();
    void OpenUserInformation();
    void UpdateToolTips();
    void SetHead(const stTipsPerson& person, bool bOwn);
    void ShowLevel(uint32_t nLevel);
    // The card's background at the client size, into m_bmpBack.
    void DrawBackground(const CRect& rc);

    uint32_t m_dwUserID = 0;
    uint32_t m_dwFlockID = 0;
    int m_nRelation = RELATION_CONTACT;
    stTipsOpener m_opener;
    std::wstring m_strLinkText;
    std::wstring m_strLevelText;
    std::wstring m_strSign;
    std::wstring m_strChannelName;
    uint64_t m_qwChannelID = 0;
    COLORREF m_crName;
    std::wstring m_strHeadFile;
    UINT m_nHeadBitmap = 0;
    CBitmap m_bmpHead;
    // Drawn under everything; the level icons take their part of it.
    CBitmap m_bmpBack;
    CRect m_rcSign{0, 0, 0, 0};
    CRect m_rcChannel{0, 0, 0, 0};
    std::vector<std::unique_ptr<CButton>> m_buttons;
};
