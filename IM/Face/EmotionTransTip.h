#pragma once
// The face shortcut tip shared by every input box: typing "/" opens it at
// the caret with every system face's small picture and "/" shortcut; the
// characters typed after it narrow the list, and choosing a row (Enter,
// Space, a digit, a double click, or the one complete shortcut typed)
// replaces the typed shortcut in the box by the face. The tip takes the
// keyboard while it shows and passes the typed characters on to the box.
// One tip for the process (class "EmotionTransTip"), made on first use.
// UI thread only.
#include "FreeUI/FreeScrollWnd.h"
#include "Platform/Afx/Afx.h"

#include <memory>
#include <string>
#include <vector>

struct IWyImageObject;

// The input box the tip serves.
class IEmotionTipTarget {
public:
    // Screen point of the tip's top-left corner.
    virtual void GetEmotionTipPos(CPoint& pt) = 0;
    // Selects from nStart to nTrailing characters before the end and puts
    // system face nFace in place of the selection; with a negative face
    // the text stays selected.
    virtual void ReplaceTypedShortcut(long nStart, long nTrailing, int nFace) = 0;
    // A character typed while the tip had the keyboard.
    virtual void TypeFromTip(wchar_t ch) = 0;

protected:
    ~IEmotionTipTarget() = default;
};

struct stEmotionTipItem {
    int32_t faceid;
    IWyImageObject* pImage;
    std::string shortcut;  // 8-bit
    bool bStripe;
    CRect rect;
};

class CEmotionTransTip : public CFreeScrollWnd {
public:
    enum { ROW_HEIGHT = 28, ROW_WIDTH = 100, VISIBLE_ROWS = 5, BAR_WIDTH = 14 };

    // The one tip of the process, made on first use.
    static CEmotionTransTip& Get();
    // Destroys the window and the rows, for the end of the program and for
    // tests.
    static void Destroy();

    // The box that typed "/", the position of the "/" and the number of
    // characters after it.
    void SetTarget(IEmotionTipTarget* pTarget, long nCaret, long nCharsAfter);
    // Creates the window once and shows it at the target's place, every
    // row matching.
    void ShowTip();
    // Hides it, the typed text cleared.
    void HideTip();
    // The rows from the face table, once.
    void InitEmotionTransTips();
    // The rows that begin with "/" and the typed text; hides the tip when
    // none does and chooses the only one that equals it.
    void UpdateMatches();
    // Replaces the typed shortcut by the row's face (only selects it
    // without a row) and hides the tip.
    void ChooseFace(stEmotionTipItem* pItem);
    // The matching row under a client point, or null.
    stEmotionTipItem* RowAt(CPoint pt);

    IEmotionTipTarget* m_pTarget = nullptr;
    bool m_bCreated = false;
    bool m_bInit = false;
    int m_nWindowHeight = 140;
    int m_nContentHeight = 0;
    int m_nOffset = 0;
    int m_nScrollUnit = 1;
    int m_nKindCounts[3] = {95, 58, 52};
    long m_nCaret = 0;
    long m_nCharsAfter = 0;
    std::string m_typed;
    stEmotionTipItem* m_pCurrent = nullptr;
    stEmotionTipItem* m_pHover = nullptr;
    std::vector<stEmotionTipItem*> m_matches;
    std::vector<std::unique_ptr<stEmotionTipItem>> m_rows;

protected:
    afx_msg void OnPaint();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnActivate(UINT nState, CWnd* pOther, BOOL bMinimized);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    CEmotionTransTip() = default;
    ~CEmotionTransTip() override;
    bool CreateOnce();
    void LayOut();
    int CurrentIndex() const;
    void MoveCurrent(int nStep);
    void ScrollTo(int nOffset);
};
