#pragma once
// What the channel dialogs holding an announcement editor share: its
// right-click menu (refresh, cut, copy and paste; paste greyed without text
// on the clipboard, cut and paste greyed while the editor is read-only),
// the face picker's place and the skin's colours of its frame and tool
// row. UI thread only.
#include "Platform/Afx/Afx.h"

class CFreeUIButton;
class CWebRichEditCtrl;

// The tool row under an editor: faces, picture, Flash, video or audio
// (ids 1059, 1698, 1699, 1703) with their icons and tips; the owner
// places them and passes its messages to the tips.
void CreateAnnouncementTools(CWnd& owner, CFreeUIButton (&buttons)[4], CToolTipCtrl& tips);
// Their pictures again after the skin changed: the hover one, the pressed one.
void LoadAnnouncementToolSkin(CFreeUIButton (&buttons)[4]);
// The 1-pixel frame just outside the editor and the tool row below it,
// nRow pixels high, framed alike.
void DrawAnnouncementFrame(CDC& dc, const CRect& rcEditor, COLORREF crBorder, COLORREF crToolRow, int nRow);

// Tracks the menu at the cursor; its command goes to the owner.
void ShowAnnouncementEditorMenu(CWnd& owner, const CWebRichEditCtrl& editor);
// Runs a menu command on the editor (the focus back to it); false for
// another command or an editor without a window.
bool RunAnnouncementEditorCommand(CWebRichEditCtrl& editor, UINT nID);

// Shows the face picker standing on the bottom of the 1-pixel frame
// around the editor, its left edge half its width left of the frame's left
// plus 85, never off the screen's left; nothing without both windows.
void ShowFacePickerOnFrame(CWnd* pPicker, CWnd& editor);

// The frame's colour and the tool row's of the skin (section
// "ChatRecordUI"); the defaults without a skin.
struct stAnnouncementColours {
    COLORREF crBorder;
    COLORREF crToolRow;
};
stAnnouncementColours ReadAnnouncementColours(COLORREF crBorder, COLORREF crToolRow);
