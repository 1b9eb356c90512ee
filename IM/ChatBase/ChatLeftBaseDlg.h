#pragma once
// The left pane every chat window is built on: the record view above, the
// input box below, the splitter between them, the middle tool bar with the
// font bar and the face picker, the send, close, send-key and right-pane
// buttons, the send keys and the face hot keys, typing in the record view
// going to the input box, and the picture and screen-capture entry points.
// The owner (the chat window) is set before the pane is created; every
// command that concerns the whole window goes to it. A derived pane calls
// the base's CreateMidToolBar first and appends its own buttons. UI thread
// only.
#include "FreeUI/FreeToolBar.h"
#include "FreeUI/FreeUIDialog.h"
#include "IM/CatchScreen/InsertImage.h"
#include "IM/ChatBase/FontBarDlg.h"
#include "IM/ChatBase/WYIMSendRichEdit.h"
#include "IM/ChatBase/WYIMShowRichEdit.h"
#include "IM/Face/FacePickerHosts.h"
#include "IM/Skin/SplitterControl.h"

#include <memory>
#include <string>

class CChatMainBaseDlg;
class CShowFaceDlg;
class CSkinMenu;
struct stFaceHotKey;

// The tip of one middle tool bar button.
struct stChatToolTip {
    UINT nID;
    const wchar_t* pszText;
};

// Sent to the pane itself on every change of the input box.
const UINT WM_CHAT_INPUT_CHANGED = WM_USER + 1351;

class CChatLeftBaseDlg : public CFreeUIDialog, public IInsertImage, public IFacePickerHost {
    DECLARE_DYNAMIC(CChatLeftBaseDlg)
public:
    // No caption buttons of its own.
    enum { kCaptionButtons = 16 };
    enum { TIMER_PAINT = 20, TIMER_CATCH = 21, TIMER_RECORDS = 22 };
    // The records button of the middle tool bar; the button and the
    // records view follow 200 ms after the last click.
    enum { ID_RECORDS_BUTTON = 32790 };
    static constexpr UINT kRecordsDelayMs = 200;
    static constexpr UINT kPaintPauseMs = 20;
    static constexpr UINT kCatchDelayMs = 100;
    static constexpr long kInputLimit = 8000;
    static constexpr long kRecordLimit = 800000;
    static constexpr COLORREF kEditBack = 0xFFFDFA;
    static constexpr double kInputShare = 0.35;
    static constexpr int kSplitterTopRoom = 80;
    static constexpr int kSplitterBottomRoom = 100;

    CChatLeftBaseDlg(UINT nIDTemplate, CWnd* pParent);
    ~CChatLeftBaseDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The bar with the font and face buttons, below the splitter.
    virtual void CreateMidToolBar();
    // A click on the records button: the delay starts again.
    void OnRecordsCommand();
    bool IsRecordsPressed() const { return m_bRecordsPressed; }
    // Record view, splitter, tool bar, font bar and input box from the skin
    // positions and the input share.
    virtual void ReLayOut();
    // The height a derived pane keeps free under the record view, above the
    // font bar or the splitter, for a strip of its own; none here. The view
    // ends above it whenever the layout runs, so a layout that runs again
    // from inside itself (a scroll bar coming or going as the view is
    // sized) leaves the view as high as one that ran once.
    virtual int GetStripHeight() const { return 0; }
    // The input box changed (not while the saved font is applied).
    virtual void OnRichSendInput() {}
    virtual void LoadSkin();
    // The positions of section "ChatLeftCommon".
    virtual void LoadSkinPos();

    // Hands the scheme on to the buttons, the tool bar, the face picker,
    // the font bar and both edits.
    // The two rich edits and the face picker, which are no skinned children,
    // take the scheme too.
    void ColourChildren(const CColourChange& change) override;

    // The picture file into the input box; "图片加载失败！" when it cannot
    // be loaded.
    void InsertImage(const wchar_t* pszPath) override;
    // The capture tool closed: a window hidden for it comes back.
    void OnCatchScreenEnd() override;

    // The face picker, made on first use, placed by the pane.
    CShowFaceDlg* GetShowFaceDlg() override;
    CShowFaceDlg* PeekShowFaceDlg() override { return m_pShowFace.get(); }
    CWnd* GetFacePickerChatWnd() override;
    // The file-open dialog for a picture, which goes into the input box.
    void OnSendPicture();
    // The capture starts 100 ms later, the chat window minimised first
    // when the user asked so.
    void BeginCatchScreen();
    // The capture menu at a screen point.
    void ShowCatchScreenMenu(int x, int y);
    // The channel invitation line in the record view: the inviter as
    // pszWho names him, the channel, the server time, and the links "接受"
    // (entering the channel) and "不再提示" (ignore, given the inviter's id).
    void InsertChannelInvite(const std::wstring& who, uint32_t dwInviterID, uint64_t qwChannelID,
                             const std::string& channelName, const CWYIMShowRichEdit::LinkAction& ignore);
    void OnSwitchRightDlg();

    // The two menus as they pop up, for the pane and for tests.
    void BuildSendKeyMenu(CSkinMenu& menu);
    void BuildCatchScreenMenu(CSkinMenu& menu);

    // The file-open dialog; tests give their own. True with the chosen path.
    typedef bool (*OpenDialogFn)(CWnd* pParent, const std::wstring& filter, std::wstring& path);
    static void SetOpenDialog(OpenDialogFn pfn);

    CChatMainBaseDlg* m_pOwner = nullptr;
    CWYIMSendRichEdit m_richSend;
    CWYIMShowRichEdit m_richChat;
    CSplitterControl m_splitter;
    CFreeToolBar m_midToolBar;
    CImageList m_midToolBarImages;
    std::unique_ptr<CFontBarDlg> m_pFontBar;
    bool m_bFontBarShown = false;
    std::unique_ptr<CShowFaceDlg> m_pShowFace;
    CToolTipCtrl m_tooltip;
    CFreeUIButton m_btnSwitchRight;
    CFreeUIButton m_btnSend;
    CFreeUIButton m_btnClose;
    CFreeUIButton m_btnSendKey;
    CFreeUIButton m_btnScrollEnd;
    bool m_bNotifyTyping = true;
    // The own user's six face hot keys, once the pane is up.
    const stFaceHotKey* m_pFaceHotKeys = nullptr;
    // The input box's share of the pane's height.
    double m_fInputShare = kInputShare;

    // Skin positions; a negative SendBtnY counts from the bottom.
    int m_nMidToolBarH = 0;
    int m_nMidToolBarX = 0;
    int m_nMidToolBarRightX = 0;
    int m_nFontBarH = 0;
    int m_nFontBarX = 0;
    int m_nFontBarRightX = 0;
    int m_nRichEditSendX = 0;
    int m_nRichEditSendRightX = 0;
    int m_nRichEditSendBottomY = 0;
    int m_nRichEditChatX = 0;
    int m_nRichEditChatY = 0;
    int m_nRichEditChatRightX = 0;
    int m_nRichEditChatRightY = 0;
    int m_nSendBtnY = 0;

protected:
    void OnOK() override {}
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // A tool bar tip asked for (TTN_NEEDTEXTW): the capture button nCapture
    // shows its hot key after "屏幕截图 ", another button its text of
    // pTips; false for a button without one.
    bool FillToolTip(NMHDR* pHeader, UINT nCapture, const stChatToolTip* pTips, size_t nTips);
    // A drop-down of the middle tool bar: the capture button nCapture shows
    // the capture menu under itself. False for any other notice.
    bool DropCaptureMenu(NMHDR* pHeader, UINT nCapture, LRESULT* pResult);

    afx_msg void OnFontBar();
    afx_msg void OnFace();
    afx_msg void OnSend();
    afx_msg void OnCloseChat();
    afx_msg void OnSendKeyMenu();
    afx_msg void OnSendKey(UINT nID);
    afx_msg void OnCatchScreen();
    afx_msg void OnCatchHide();
    afx_msg void OnScrollEnd();
    afx_msg void OnInputChange();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // The pane's records view shown or hidden, once the delay ran out.
    virtual void ToggleRecords() {}
    bool m_bRecordsPressed = false;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnRecordChar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRecordImeChar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowScrollBar(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateEdits();
    void ShowSafetyNotice();
    void CreateButtons();
    void PlaceButtons(int cx, int cy);
    void PlaceFacePicker();
    bool InsertFaceHotKey(const MSG& msg);
    bool IsSendKey(const MSG& msg) const;
    void SetAnimation(bool bOn);
    void SetSwitchLook();
    bool HidesForCatch() const;
    // The same scheme call on every control that takes it.
    // The capture tip's text, kept while the tip shows it.
    std::wstring m_tipText;
};
