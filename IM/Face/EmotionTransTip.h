#pragma once
// The emoticon-shortcut tip shared by every input box: the box that typed
// "/" names itself as the target, with its caret and the characters after
// it, and the tip window (class "EmotionTransTip", a tool pop-up made once)
// shows where the box says. What the tip lists comes with the emoticon
// pickers; for now it shows an empty window. UI thread only.
#include "Platform/Afx/Afx.h"

class IEmotionTipTarget {
public:
    // Screen point of the tip's top-left corner.
    virtual void GetEmotionTipPos(CPoint& pt) = 0;

protected:
    ~IEmotionTipTarget() = default;
};

class CEmotionTransTip : public CWnd {
public:
    // The one tip of the process, made on first use.
    static CEmotionTransTip& Get();
    // Destroys the window, for the end of the program and for tests.
    static void Destroy();

    // The shared state the tip reads.
    void SetTarget(IEmotionTipTarget* pTarget, long nCaret, long nCharsAfter);
    // Creates the window once and shows it at the target's place.
    void ShowTip();
    void HideTip();

    IEmotionTipTarget* m_pTarget = nullptr;
    long m_nCaret = 0;
    long m_nCharsAfter = 0;

private:
    CEmotionTransTip() = default;
    bool CreateOnce();
};
