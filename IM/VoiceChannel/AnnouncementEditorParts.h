#pragma once
// What the channel dialogs holding an announcement editor share: its
// right-click menu (refresh, cut, copy and paste; paste greyed without text
// on the clipboard, cut and paste greyed while the editor is read-only) and
// the skin's colours of its frame and tool row. UI thread only.
#include "Platform/Afx/Afx.h"

class CWebRichEditCtrl;

// Tracks the menu at the cursor; its command goes to the owner.
void ShowAnnouncementEditorMenu(CWnd& owner, const CWebRichEditCtrl& editor);
// Runs a menu command on the editor (the focus back to it); false for
// another command or an editor without a window.
bool RunAnnouncementEditorCommand(CWebRichEditCtrl& editor, UINT nID);

// The frame's colour and the tool row's of the skin (section
// "ChatRecordUI"); the defaults without a skin.
struct stAnnouncementColours {
    COLORREF crBorder;
    COLORREF crToolRow;
};
stAnnouncementColours ReadAnnouncementColours(COLORREF crBorder, COLORREF crToolRow);
