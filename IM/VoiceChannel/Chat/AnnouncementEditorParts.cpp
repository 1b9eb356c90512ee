/*
 * Holds the pieces that dialogs with an announcement editor share: the tool buttons, the painted
 * frame and tool row, the context menu and the placing of the face picker. These are free
 * functions that keep no state; the owner passes in its windows, buttons and colours. The menu
 * only sends a command to the owner, which is expected to hand the id to
 * RunAnnouncementEditorCommand.
 */
#include "IM/VoiceChannel/Chat/AnnouncementEditorParts.h"

#include "FreeUI/FreeUIButton.h"
#include "IM/ChatBase/WebRichEditCtrl.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/VoiceChannel/Admin/ChannelAdminIds.h"

#include <algorithm>

namespace {
// The ids, icons and tips are matched by index, so a change of order must be made in all three
// arrays.
const UINT kToolIDs[4] = {1059, 1698, 1699, 1703};
const UINT kToolIcons[4] = {478, 679, 680, 681};
const wchar_t* const kToolTips[4] = {L"插入表情", L"插入图片", L"插入Flash", L"插入视频或音频"};
const UINT kToolSkin = 184, kToolPressed = 183;
} // namespace

stAnnouncementColours ReadAnnouncementColours(COLORREF crBorder, COLORREF crToolRow)
{
    if (!CSkinDialog::IsSkinned())
        return {crBorder, crToolRow};
    return {CCommonDlgManager::GetColorRGB(L"ChatRecordUI", L"BorldColor"), CCommonDlgManager::GetColorRGB(L"ChatRecordUI", L"BottomBkColor")};
}

void ShowAnnouncementEditorMenu(CWnd& owner, const CWebRichEditCtrl& editor)
{
    const bool bReadOnly = editor.m_bReadOnly;
    // Windows offers CF_TEXT for Unicode text on the clipboard too, so this one test covers both.
    const bool bText = ::IsClipboardFormatAvailable(CF_TEXT) != FALSE;
    // The menu belongs to no window, so it has to be destroyed here after tracking. No
    // TPM_RETURNCMD is passed, so the choice reaches the owner as WM_COMMAND.
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuW(hMenu, MF_STRING, ID_EDITOR_REFRESH, L"刷新(&F)");
    ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(hMenu, MF_STRING | (bReadOnly ? MF_GRAYED : 0), ID_EDITOR_CUT, L"剪切(&T)");
    ::AppendMenuW(hMenu, MF_STRING, ID_EDITOR_COPY, L"复制(&C)");
    ::AppendMenuW(hMenu, MF_STRING | (bReadOnly || !bText ? MF_GRAYED : 0), ID_EDITOR_PASTE, L"粘贴(&P)");
    CPoint pt;
    ::GetCursorPos(&pt);
    ::TrackPopupMenu(hMenu, TPM_LEFTALIGN, pt.x, pt.y, 0, owner.m_hWnd, nullptr);
    ::DestroyMenu(hMenu);
}

bool RunAnnouncementEditorCommand(CWebRichEditCtrl& editor, UINT nID)
{
    if (!editor.GetSafeHwnd())
        return false;
    switch (nID) {
    // Returns at once, so unlike the other three commands it leaves the focus where it is.
    case ID_EDITOR_REFRESH:
        editor.RefreshContent();
        return true;
    case ID_EDITOR_CUT:
        editor.Cut();
        break;
    case ID_EDITOR_COPY:
        editor.Copy();
        break;
    case ID_EDITOR_PASTE:
        editor.Paste();
        break;
    default:
        return false;
    }
    editor.SetFocus();
    return true;
}

void ShowFacePickerOnFrame(CWnd* pPicker, CWnd& editor)
{
    if (!pPicker || !pPicker->GetSafeHwnd() || !editor.GetSafeHwnd())
        return;
    CRect rcFrame, rcPicker;
    editor.GetWindowRect(&rcFrame);
    rcFrame.InflateRect(1, 1);
    pPicker->GetWindowRect(&rcPicker);
    // With the frame's left at 299 and a picker 400 wide, x is 299 - 200 + 85 = 184; with the left
    // at 49 the sum is -66 and becomes 0. The explicit int is needed because the rectangle's
    // fields are LONG.
    const int x = std::max<int>(0, rcFrame.left - rcPicker.Width() / 2 + 85);
    pPicker->SetWindowPos(nullptr, x, rcFrame.bottom - rcPicker.Height(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pPicker->ShowWindow(SW_SHOW);
}

void CreateAnnouncementTools(CWnd& owner, CFreeUIButton (&buttons)[4], CToolTipCtrl& tips)
{
    for (int i = 0; i < 4; ++i) {
        buttons[i].CreateFromImage(&owner, kToolIDs[i], g_AppResources.hVeneer, kToolSkin, 0, 0, TRUE);
        buttons[i].SetIcon(g_AppResources.hPixbank, kToolIcons[i], kToolIcons[i]);
    }
    // Has to follow the creation loop, because buttons without a window are skipped.
    LoadAnnouncementToolSkin(buttons);
    tips.Create(&owner, TTS_ALWAYSTIP);
    tips.Activate(TRUE);
    for (int i = 0; i < 4; ++i)
        tips.AddTool(&buttons[i], kToolTips[i]);
}

void LoadAnnouncementToolSkin(CFreeUIButton (&buttons)[4])
{
    for (CFreeUIButton& button : buttons)
        if (button.GetSafeHwnd())
            button.SetImageID(g_AppResources.hVeneer, kToolSkin, kToolSkin, kToolPressed, kToolSkin, FALSE);
}

void DrawAnnouncementFrame(CDC& dc, const CRect& rcEditor, COLORREF crBorder, COLORREF crToolRow, int nRow)
{
    CRect rcFrame = rcEditor;
    rcFrame.InflateRect(1, 1);
    CBrush brBorder(crBorder);
    dc.FrameRect(&rcFrame, &brBorder);
    // The row starts on the frame's bottom line, so the two share one border. An editor at (10,
    // 10, 110, 60) has the frame (9, 9, 111, 61), and a row of 24 runs from 60 to 84. It is filled
    // before it is framed, or the fill would cover the border.
    const CRect rcRow(rcFrame.left, rcFrame.bottom - 1, rcFrame.right, rcFrame.bottom - 1 + nRow);
    dc.FillSolidRect(&rcRow, crToolRow);
    dc.FrameRect(&rcRow, &brBorder);
}
