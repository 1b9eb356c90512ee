#pragma once
// How the channel window's right pane stacks its children, as pure
// functions of the heights it keeps: the announcement at the top, the
// message view filling what is left, the whisper panel, the font bar, the
// chat bar, the input and the meter at the bottom, with the three
// splitters between them. The message view is never given a height of its
// own: it is what remains, and "taking from the view" means leaving it
// less. Every child but the meter spans the pane's width.
#include "Platform/Afx/Afx.h"

namespace RightPane {
const int kMinView = 60;
const int kMinWhisper = 70;
const int kMinInput = 95;
const int kMinAnnouncement = 100;
const int kFontBarHeight = 26;
// The meter keeps this far from the pane's left and bottom edges.
const int kMeterMargin = 3;
// The splitters: above the chat bar, along the whisper panel's top and
// below the announcement.
const UINT kChatBarSplitter = 1032;
const UINT kWhisperSplitter = 1637;
const UINT kAnnouncementSplitter = 1707;
// A splitter may be dragged no nearer than this to the pane's top or bottom.
const int kSplitterMargin = 100;
} // namespace RightPane

// The heights the pane keeps between layouts; hidden parts keep theirs for
// when they show again.
struct stRightPaneState {
    int nAnnouncement = 0;
    // Only the expanded announcement gives up space, down to its least.
    bool bAnnouncementExpanded = true;
    bool bWhisperShown = false;
    int nWhisper = 125;
    bool bFontBarShown = false;
    int nChatBar = 0;
    int nInput = RightPane::kMinInput;
    int nMeter = 0;
};

struct stRightPaneLayout {
    // The heights after a short pane took its deficit from them.
    stRightPaneState state;
    CRect announcement;
    CRect announcementSplitter;
    CRect view;
    CRect whisper;  // empty while hidden
    CRect whisperSplitter;
    CRect fontBar;  // empty while hidden
    CRect chatBarSplitter;
    CRect chatBar;
    CRect input;
    CRect meter;
};

// The pane of cx × cy. When the view would be shorter than its least, the
// deficit comes from the input (down to its least), the shown whisper panel
// and the expanded announcement, in that order; below that the children
// overlap.
stRightPaneLayout CalcRightPaneLayout(const stRightPaneState& state, int cx, int cy);

// The splitter of that id moved by nDelta pixels (negative: up). Upward the
// child below grows by what the ones above can give; downward it shrinks no
// further than its least and the space goes to the child above.
stRightPaneState DragRightPaneSplitter(const stRightPaneState& state, int cx, int cy, UINT nSplitter, int nDelta);

// The font bar shows (its height taken from the whisper panel, the view
// and the announcement) or hides (its height to the whisper panel when
// shown, else to the view).
stRightPaneState ToggleRightPaneFontBar(const stRightPaneState& state, int cx, int cy);

// The whisper panel shows (its height taken from the view, then the
// announcement) or hides (its height to the view).
stRightPaneState ShowRightPaneWhisper(const stRightPaneState& state, int cx, int cy, bool bShow);
