#pragma once
// The search box that a group's member pane and the channel window's left
// pane embed: a borderless popup one edit high, drawn from three skin
// bitmaps, that searches 500 ms after the last change of its text, shows
// the hits in its result list just below itself, hands Enter, Up and Down
// to that list and hides itself when the user turns elsewhere. The host
// owns it and is told when a search ends. UI thread only.
#include "FreeUI/ColorizeCopies.h"
#include "IM/ObscureSearch/ObcureSearchEdit.h"
#include "IM/ObscureSearch/ObscureSearchHosts.h"
#include "IM/ObscureSearch/ObscureSearchIds.h"
#include "IM/ObscureSearch/ObscureSearchResault.h"
#include "IM/ObscureSearch/Pinyin.h"

#include <string>

class CObscureSearchDlg : public CDialog, public CFreeColorizeCopies {
public:
    enum { IDD = IDD_OBSCURE_SEARCH };
    enum { MODE_FRIENDS = 0, MODE_VOICE = 1, MODE_FLOCK = 2 };
    enum { TIMER_SEARCH = 1, TIMER_WATCH = 2, kSearchDelayMs = 500, kWatchMs = 100 };
    enum { kKeywordBytes = 32, kEditLimit = 16, kSkinWidth = 192, kEditHeight = 16 };

    explicit CObscureSearchDlg(IObscureSearchHost* pHost);
    ~CObscureSearchDlg() override;

    // Reads the edit and searches by the mode; an empty text hides the
    // list. Returns 0.
    int DoSearch();
    void ShowResults();
    // Hides the box and its list; in modes 1 and 2 the host is told.
    void HideAndRestoreFocus();
    void ApplySkinColor();
    void LoadSkinPos();
    void LoadSkinImage();

    // The searches of modes 0, 1 and 2 into the list; the keyword is folded
    // to lower case in place.
    void SearchFriend(std::string& keyword);
    void SearchVoiceMember(std::string& keyword);
    void SearchFlockMember(std::string& keyword);
    void RemoveDuplicateResults();

    IObscureSearchHost* GetHost() const { return m_pHost; }

    CObcureSearchEdit m_edit;
    int m_nEditXToLeft = 0;
    int m_nEditXToRight = 0;
    int m_nEditYToTop = 0;
    int m_nEditYToBottom = 0;
    // left end, middle, right end: the painted copy and the skin bitmap.
    CBitmap m_bmpFrame[3], m_bmpFrameSrc[3];
    int m_bSearchTimerRunning = 0;
    int m_bWatchTimerRunning = 0;
    int m_bShowing = 0;
    int m_bDeactivated = 0;
    stPinyinOption m_option;
    CObscureSearchResault m_result{*this};
    int m_nMode = MODE_FRIENDS;
    CString m_strKeyword;
    uint32_t m_dwFlockID = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    std::vector<stColorizeCopy> ColorizeCopies() override;
    // Where the cursor is (screen); tests put it where they need it.
    virtual POINT CursorPos() const;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnEditChange();
    afx_msg void OnEditKillFocus();
    afx_msg LRESULT OnResultKey(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void NoteDeactivation();
    void OnWatch();
    bool ResultListShows() const;

    IObscureSearchHost* m_pHost;
};
