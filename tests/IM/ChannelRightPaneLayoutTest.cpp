// The right pane's stacking as the pure functions compute it: a short pane
// takes its deficit from the input, the whisper panel and the expanded
// announcement before the view drops below its least; the splitters'
// drags, the font bar and the whisper panel move space between the
// children without pushing any below its least.
#include "IM/VoiceChannel/Panes/RightPaneLayout.h"

#include <gtest/gtest.h>

namespace {
using namespace RightPane;

// Exercises the right pane's layout arithmetic with no window: a state of wanted heights goes in,
// and either rectangles or a changed state comes out. Drags and toggles return a new state, which
// the tests feed back into the layout function to see what each child really gets. The same leasts
// run through the tables: 95 for the input, 70 for the whisper panel, 100 for the expanded
// announcement and 60 for the view. The view has no wanted height of its own and receives what the
// others leave.
const int kWidth = 400;

// The common starting state, with the input already at its least. The whisper height is set even
// when the panel is hidden, because the state remembers it for the next show.
stRightPaneState Roomy(bool bWhisper)
{
    stRightPaneState s;
    s.nAnnouncement = 165;
    s.bWhisperShown = bWhisper;
    s.nWhisper = 125;
    s.nChatBar = 30;
    s.nInput = 95;
    s.nMeter = 5;
    return s;
}

TEST(RightPaneLayout, AShortPaneShrinksTheInputThenTheWhisperThenTheAnnouncementThenOverlaps)
{
    stRightPaneState start = Roomy(true);
    // Raised from 95 so that the input has 55 pixels to give before the whisper panel is touched.
    start.nInput = 150;
    // 165 + 1 + 60 + 125 + 30 + 150 + 5 + 3: everything at its height, the
    // view at its least.
    const int kFits = 539;
    struct Case {
        const char* pszCase;
        int cy;
        int nInput, nWhisper, nAnnouncement, nView;
    };
    // The deficit is spent in order: 55 from the input, 55 from the whisper panel, 65 from the
    // announcement, 175 in all. At 100 short, the input gives its 55 and the whisper panel the
    // other 45, ending at 80. At 240 short, 65 pixels remain unmet, more than the view's 60, so
    // its height stops at 0.
    const Case kCases[] = {
        {"room to spare", kFits + 40, 150, 125, 165, 100},
        {"just fits", kFits, 150, 125, 165, 60},
        {"the input gives first", kFits - 20, 130, 125, 165, 60},
        {"the input at its least", kFits - 55, 95, 125, 165, 60},
        {"then the whisper panel", kFits - 100, 95, 80, 165, 60},
        {"the whisper panel at its least", kFits - 110, 95, 70, 165, 60},
        {"then the expanded announcement", kFits - 150, 95, 70, 125, 60},
        {"everything at its least", kFits - 175, 95, 70, 100, 60},
        {"below that the children overlap", kFits - 240, 95, 70, 100, 0},
    };
    for (const Case& c : kCases) {
        const stRightPaneLayout l = CalcRightPaneLayout(start, kWidth, c.cy);
        EXPECT_EQ(c.nInput, l.input.Height()) << c.pszCase;
        EXPECT_EQ(c.nInput, l.state.nInput) << c.pszCase << ": the pane keeps the height";
        EXPECT_EQ(c.nWhisper, l.whisper.Height()) << c.pszCase;
        EXPECT_EQ(c.nAnnouncement, l.announcement.Height()) << c.pszCase;
        EXPECT_EQ(c.nView, l.view.Height()) << c.pszCase;
    }
    const stRightPaneLayout overlap = CalcRightPaneLayout(start, kWidth, kFits - 240);
    // With 299 pixels the whisper panel starts at 96 while the announcement still ends at 100.
    EXPECT_LT(overlap.whisper.top, overlap.announcement.bottom) << "the whisper panel runs over the announcement";

    stRightPaneState folded = Roomy(false);
    folded.nAnnouncement = 24;
    folded.bAnnouncementExpanded = false;
    // The children need 24 + 1 + 60 + 30 + 95 + 5 + 3 = 218 pixels and get 150. The input is
    // already at its least, so the view has to take the loss of 68 and vanishes.
    const stRightPaneLayout l = CalcRightPaneLayout(folded, kWidth, 150);
    EXPECT_EQ(24, l.announcement.Height()) << "a folded announcement gives nothing";
    EXPECT_EQ(0, l.view.Height());
}

TEST(RightPaneLayout, TheChildrenStackFromTheMeterUp)
{
    stRightPaneState s = Roomy(true);
    s.bFontBarShown = true;
    const stRightPaneLayout l = CalcRightPaneLayout(s, kWidth, 700);
    // The meter is shifted right without being narrowed, so its right edge lies at 403, beyond the
    // pane's width.
    EXPECT_EQ(CRect(3, 692, 3 + kWidth, 697), l.meter) << "3 pixels from the left and bottom edges";
    EXPECT_EQ(CRect(0, 597, kWidth, 692), l.input);
    EXPECT_EQ(CRect(0, 567, kWidth, 597), l.chatBar);
    // This splitter lies over the font bar's last row of pixels and takes no height of its own;
    // the whisper splitter likewise lies over its panel. Only the announcement's splitter has a
    // pixel to itself, at 165.
    EXPECT_EQ(CRect(0, 566, kWidth, 567), l.chatBarSplitter) << "just above the chat bar";
    EXPECT_EQ(CRect(0, 541, kWidth, 567), l.fontBar);
    EXPECT_EQ(CRect(0, 416, kWidth, 541), l.whisper);
    EXPECT_EQ(CRect(0, 416, kWidth, 417), l.whisperSplitter) << "along the whisper panel's top";
    EXPECT_EQ(CRect(0, 0, kWidth, 165), l.announcement);
    EXPECT_EQ(CRect(0, 165, kWidth, 166), l.announcementSplitter) << "one pixel below the announcement";
    EXPECT_EQ(CRect(0, 166, kWidth, 416), l.view);

    s.bWhisperShown = false;
    s.bFontBarShown = false;
    const stRightPaneLayout bare = CalcRightPaneLayout(s, kWidth, 700);
    EXPECT_TRUE(bare.whisper.IsRectEmpty());
    EXPECT_TRUE(bare.fontBar.IsRectEmpty());
    EXPECT_EQ(567, bare.view.bottom) << "the view reaches the chat bar";
}

// A 700-pixel pane: with the whisper panel shown the view is 276 high (216
// above its least), without it 401 (341).
TEST(RightPaneLayout, EachSplitterDraggedUpAndDown)
{
    struct Case {
        const char* pszCase;
        bool bWhisper;
        int nInputBefore;
        UINT nSplitter;
        int nDelta;
        int nInput, nWhisper, nAnnouncement, nView;
    };
    // A negative delta is an upward drag. It stops when the children that give are at their
    // leasts: dragging the chat bar up by 500 without a whisper panel finds 341 in the view and 65
    // in the announcement, so the input grows by 406 to 501. Dragging the announcement down by 400
    // finds 166 in the view, 55 in the whisper panel and 50 in the input, so it grows by 271 to
    // 436.
    const Case kCases[] = {
        {"1032 up: the whisper panel gives", true, 95, kChatBarSplitter, -50, 145, 75, 165, 276},
        {"1032 up: the whisper panel to its least, then the view", true, 95, kChatBarSplitter, -80, 175, 70, 165, 251},
        {"1032 up, no whisper panel: the view gives", false, 95, kChatBarSplitter, -50, 145, 125, 165, 351},
        {"1032 up: the view to its least, then the announcement", false, 95, kChatBarSplitter, -500, 501, 125, 100, 60},
        {"1032 down: the input keeps its least", true, 95, kChatBarSplitter, 30, 95, 125, 165, 276},
        {"1032 down: the whisper panel grows", true, 145, kChatBarSplitter, 30, 115, 155, 165, 226},
        {"1032 down, no whisper panel: the view grows", false, 145, kChatBarSplitter, 30, 115, 125, 165, 381},
        {"1637 up: the view gives", true, 95, kWhisperSplitter, -40, 95, 165, 165, 236},
        {"1637 up: the view to its least, then the announcement", true, 95, kWhisperSplitter, -400, 95, 406, 100, 60},
        {"1637 down: the whisper panel keeps its least", true, 95, kWhisperSplitter, 100, 95, 70, 165, 331},
        {"1637 without the whisper panel does nothing", false, 95, kWhisperSplitter, -40, 95, 125, 165, 401},
        {"1707 up: the announcement keeps its least", true, 95, kAnnouncementSplitter, -100, 95, 125, 100, 341},
        {"1707 down: the view, the whisper panel, the input", true, 145, kAnnouncementSplitter, 400, 95, 70, 436, 60},
        {"1707 down, no whisper panel", false, 95, kAnnouncementSplitter, 300, 95, 125, 465, 101},
    };
    for (const Case& c : kCases) {
        stRightPaneState s = Roomy(c.bWhisper);
        s.nInput = c.nInputBefore;
        const stRightPaneState after = DragRightPaneSplitter(s, kWidth, 700, c.nSplitter, c.nDelta);
        const stRightPaneLayout l = CalcRightPaneLayout(after, kWidth, 700);
        EXPECT_EQ(c.nInput, l.input.Height()) << c.pszCase;
        // Read from the state and not from the rectangle, because a hidden panel has an empty
        // rectangle but must keep its stored height.
        EXPECT_EQ(c.nWhisper, after.nWhisper) << c.pszCase;
        EXPECT_EQ(c.nAnnouncement, l.announcement.Height()) << c.pszCase;
        EXPECT_EQ(c.nView, l.view.Height()) << c.pszCase;
    }
}

TEST(RightPaneLayout, TheFontBarTakesAndGivesBackItsPixels)
{
    struct Case {
        const char* pszCase;
        bool bWhisper;
        int nWhisper;
        int cy;
        int nWhisperShown, nAnnouncementShown, nViewShown;
    };
    // The bar needs 26 pixels. A whisper panel at 80 can give 10 before its least, so the view
    // gives the other 16 and drops from 321 to 305. In the 429-pixel pane both are already at
    // their leasts, and the announcement pays all 26, from 165 to 139.
    const Case kCases[] = {
        {"from the whisper panel", true, 125, 700, 99, 165, 276},
        {"the whisper panel to its least, then the view", true, 80, 700, 70, 165, 305},
        {"no whisper panel: from the view", false, 125, 700, 125, 165, 375},
        {"the view at its least: from the announcement", true, 70, 429, 70, 139, 60},
    };
    for (const Case& c : kCases) {
        stRightPaneState s = Roomy(c.bWhisper);
        s.nWhisper = c.nWhisper;
        const int nViewBefore = CalcRightPaneLayout(s, kWidth, c.cy).view.Height();
        const stRightPaneState shown = ToggleRightPaneFontBar(s, kWidth, c.cy);
        const stRightPaneLayout l = CalcRightPaneLayout(shown, kWidth, c.cy);
        EXPECT_TRUE(shown.bFontBarShown) << c.pszCase;
        EXPECT_EQ(kFontBarHeight, l.fontBar.Height()) << c.pszCase;
        EXPECT_EQ(c.nWhisperShown, shown.nWhisper) << c.pszCase;
        EXPECT_EQ(c.nAnnouncementShown, l.announcement.Height()) << c.pszCase;
        EXPECT_EQ(c.nViewShown, l.view.Height()) << c.pszCase;

        // Hiding starts from the shown state, so it sees the heights as they were after the bar
        // took its space.
        const stRightPaneState hidden = ToggleRightPaneFontBar(shown, kWidth, c.cy);
        const stRightPaneLayout back = CalcRightPaneLayout(hidden, kWidth, c.cy);
        EXPECT_FALSE(hidden.bFontBarShown) << c.pszCase;
        EXPECT_TRUE(back.fontBar.IsRectEmpty()) << c.pszCase;
        // Hiding is not an exact undo when the whisper panel is shown: it receives all 26 pixels
        // whoever gave them. In the second case it goes from 80 to 70 and then to 96. Without the
        // panel the view gets back exactly what it lost.
        if (c.bWhisper)
            EXPECT_EQ(c.nWhisperShown + kFontBarHeight, hidden.nWhisper) << c.pszCase << ": back to the whisper panel";
        else
            EXPECT_EQ(nViewBefore, back.view.Height()) << c.pszCase << ": back to the view";
    }
}

TEST(RightPaneLayout, TheWhisperPanelTakesFromTheViewThenTheAnnouncementAndKeepsItsHeight)
{
    stRightPaneState s = Roomy(false);
    s.nWhisper = 200;
    stRightPaneState shown = ShowRightPaneWhisper(s, kWidth, 700, true);
    stRightPaneLayout l = CalcRightPaneLayout(shown, kWidth, 700);
    EXPECT_EQ(200, l.whisper.Height());
    // The view had 401 without the panel and gives the full 200, so the announcement is left
    // alone.
    EXPECT_EQ(201, l.view.Height());
    EXPECT_EQ(165, l.announcement.Height());

    const stRightPaneState hidden = ShowRightPaneWhisper(shown, kWidth, 700, false);
    EXPECT_EQ(200, hidden.nWhisper) << "remembered for the next show";
    EXPECT_EQ(401, CalcRightPaneLayout(hidden, kWidth, 700).view.Height()) << "its space back to the view";

    // Starts again from the hidden state with a taller remembered height. The view can give 341
    // down to its least of 60, and the announcement covers the other 59, from 165 to 106.
    s.nWhisper = 400;
    shown = ShowRightPaneWhisper(s, kWidth, 700, true);
    l = CalcRightPaneLayout(shown, kWidth, 700);
    EXPECT_EQ(400, l.whisper.Height());
    EXPECT_EQ(60, l.view.Height());
    EXPECT_EQ(106, l.announcement.Height()) << "the view's 341 were not enough";
}

} // namespace
