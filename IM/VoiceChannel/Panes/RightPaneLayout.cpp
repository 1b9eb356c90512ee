/*
 * Computes the right pane's rectangles from a state of heights, and new states for splitter drags
 * and for showing or hiding parts. The functions touch no window: each takes a state and the
 * pane's size and returns a result for the caller to apply. CalcRightPaneLayout first fits the
 * heights to the available space, and the others start from that fitted state. The view has no
 * stored height; it gets whatever the other parts leave.
 */
#include "IM/VoiceChannel/Panes/RightPaneLayout.h"

#include <algorithm>

using namespace RightPane;

namespace {
// Takes up to nNeed from nHeight without going below nLeast; how much it took.
int Shrink(int& nHeight, int nLeast, int nNeed)
{
    // A height of 100 with a least of 60 and a need of 50 gives 40. A negative need, or a height
    // already below its least, gives 0.
    const int nTaken = std::max(0, std::min(nNeed, nHeight - nLeast));
    nHeight -= nTaken;
    return nTaken;
}

int WhisperHeight(const stRightPaneState& s)
{
    return s.bWhisperShown ? s.nWhisper : 0;
}

// What the view can give before it reaches its least.
int ViewRoom(const stRightPaneState& s, int cx, int cy)
{
    // This has to be measured before any height in the state changes, as the view's share follows
    // from the others.
    return std::max(0, CalcRightPaneLayout(s, cx, cy).view.Height() - kMinView);
}

// nNeed from the view, which can give nViewRoom, then from the expanded
// announcement; how much.
int TakeFromViewThenAnnouncement(stRightPaneState& s, int nViewRoom, int nNeed)
{
    // The view's part is merely counted, because it shrinks by itself once the caller enlarges
    // another part.
    const int nFromView = std::min(nNeed, nViewRoom);
    int nTaken = nFromView;
    if (s.bAnnouncementExpanded)
        nTaken += Shrink(s.nAnnouncement, kMinAnnouncement, nNeed - nFromView);
    return nTaken;
}

// nNeed from the shown whisper panel, then the view, then the expanded
// announcement; how much.
int TakeFromWhisperFirst(stRightPaneState& s, int nViewRoom, int nNeed)
{
    const int nFromWhisper = s.bWhisperShown ? Shrink(s.nWhisper, kMinWhisper, nNeed) : 0;
    return nFromWhisper + TakeFromViewThenAnnouncement(s, nViewRoom, nNeed - nFromWhisper);
}
} // namespace

stRightPaneLayout CalcRightPaneLayout(const stRightPaneState& state, int cx, int cy)
{
    stRightPaneLayout out;
    stRightPaneState& s = out.state;
    s = state;
    const int nFontBar = s.bFontBarShown ? kFontBarHeight : 0;
    // This is the space left for the announcement, its one-pixel splitter and the view.
    const int nAbove = cy - s.nMeter - kMeterMargin - s.nInput - s.nChatBar - nFontBar - WhisperHeight(s);
    int nDeficit = s.nAnnouncement + 1 + kMinView - nAbove;
    if (nDeficit > 0) {
        // The input gives first, then the whisper panel, then the expanded announcement. With 30
        // missing and an input that can spare 20, the panel is asked for the other 10.
        nDeficit -= Shrink(s.nInput, kMinInput, nDeficit);
        if (s.bWhisperShown)
            nDeficit -= Shrink(s.nWhisper, kMinWhisper, nDeficit);
        if (s.bAnnouncementExpanded)
            Shrink(s.nAnnouncement, kMinAnnouncement, nDeficit);
    }
    // The parts are stacked from the bottom edge upwards, y being the top of the last one placed.
    int y = cy - kMeterMargin - s.nMeter;
    out.meter = CRect(kMeterMargin, y, kMeterMargin + cx, y + s.nMeter);
    out.input = CRect(0, y - s.nInput, cx, y);
    y -= s.nInput;
    out.chatBar = CRect(0, y - s.nChatBar, cx, y);
    y -= s.nChatBar;
    // This splitter lies over the bottom pixel row of the part above, and the whisper splitter
    // over the panel's own top row, so neither needs height of its own. The announcement splitter
    // does, hence the + 1 below.
    out.chatBarSplitter = CRect(0, y - 1, cx, y);
    if (s.bFontBarShown) {
        out.fontBar = CRect(0, y - kFontBarHeight, cx, y);
        y -= kFontBarHeight;
    }
    if (s.bWhisperShown) {
        out.whisper = CRect(0, y - s.nWhisper, cx, y);
        out.whisperSplitter = CRect(0, y - s.nWhisper, cx, y - s.nWhisper + 1);
        y -= s.nWhisper;
    }
    out.announcement = CRect(0, 0, cx, s.nAnnouncement);
    out.announcementSplitter = CRect(0, s.nAnnouncement, cx, s.nAnnouncement + 1);
    // If the deficit could not be covered, the view falls below its least, but its height does not
    // go negative.
    out.view = CRect(0, s.nAnnouncement + 1, cx, std::max(s.nAnnouncement + 1, y));
    return out;
}

stRightPaneState DragRightPaneSplitter(const stRightPaneState& state, int cx, int cy, UINT nSplitter, int nDelta)
{
    stRightPaneState s = CalcRightPaneLayout(state, cx, cy).state;
    const int nViewRoom = ViewRoom(s, cx, cy);
    const int nUp = std::max(0, -nDelta);
    const int nDown = std::max(0, nDelta);
    switch (nSplitter) {
    case kChatBarSplitter:
        if (nUp) {
            // The input grows by what was really taken: a drag of 30 up with 10 to spare in the
            // panel and 15 in the view adds 25, if the announcement gives nothing.
            s.nInput += TakeFromWhisperFirst(s, nViewRoom, nUp);
        } else {
            // The height given up goes to the whisper panel if shown, otherwise to the view as the
            // remainder.
            const int nGiven = Shrink(s.nInput, kMinInput, nDown);
            if (s.bWhisperShown)
                s.nWhisper += nGiven;
        }
        break;
    case kWhisperSplitter:
        if (!s.bWhisperShown)
            break;
        if (nUp)
            s.nWhisper += TakeFromViewThenAnnouncement(s, nViewRoom, nUp);
        else
            Shrink(s.nWhisper, kMinWhisper, nDown);
        break;
    case kAnnouncementSplitter:
        if (!s.bAnnouncementExpanded)
            break;
        if (nUp) {
            Shrink(s.nAnnouncement, kMinAnnouncement, nUp);
            break;
        }
        {
            // Dragging down takes from the nearest part first: the view, the panel, then the
            // input.
            int nTaken = std::min(nDown, nViewRoom);
            if (s.bWhisperShown)
                nTaken += Shrink(s.nWhisper, kMinWhisper, nDown - nTaken);
            nTaken += Shrink(s.nInput, kMinInput, nDown - nTaken);
            s.nAnnouncement += nTaken;
        }
        break;
    default:
        break;
    }
    return s;
}

stRightPaneState ToggleRightPaneFontBar(const stRightPaneState& state, int cx, int cy)
{
    stRightPaneState s = CalcRightPaneLayout(state, cx, cy).state;
    if (s.bFontBarShown) {
        s.bFontBarShown = false;
        if (s.bWhisperShown)
            s.nWhisper += kFontBarHeight;
        return s;
    }
    // The room is measured while the bar is still hidden. If less than its height can be found,
    // the next layout calculation shrinks the input as well.
    TakeFromWhisperFirst(s, ViewRoom(s, cx, cy), kFontBarHeight);
    s.bFontBarShown = true;
    return s;
}

stRightPaneState ShowRightPaneWhisper(const stRightPaneState& state, int cx, int cy, bool bShow)
{
    stRightPaneState s = CalcRightPaneLayout(state, cx, cy).state;
    if (s.bWhisperShown == bShow)
        return s;
    if (bShow) {
        // nWhisper is kept while the panel is hidden, so it asks for its former height again. Only
        // a shortfall of the view is taken from the announcement.
        TakeFromViewThenAnnouncement(s, ViewRoom(s, cx, cy), s.nWhisper);
        s.bWhisperShown = true;
        return s;
    }
    s.bWhisperShown = false;
    return s;
}
