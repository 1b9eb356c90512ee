/*
 * Supplies the frame colours, the right-click menu and the menu's commands for dialogs that hold
 * an announcement editor. The menu only sends a command to its owner, which must pass the id to
 * RunAnnouncementEditorCommand for anything to happen.
 */
#include "IM/VoiceChannel/AnnouncementEditorParts.h"

#include "IM/ChatBase/WebRichEditCtrl.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/VoiceChannel/ChannelAdminIds.h"

stAnnouncementColours ReadAnnouncementColours(COLORREF crBorder, COLORREF crToolRow)
{
    if (!CSkinDialog::IsSkinned())
        return {crBorder, crToolRow};
    return {CCommonDlgManager::GetColorRGB(L"ChatRecordUI", L"BorldColor"), CCommonDlgManager::GetColorRGB(L"ChatRecordUI", L"BottomBkColor")};
}

void ShowAnnouncementEditorMenu(CWnd& owner, const CWebRichEditCtrl& editor)
{
    const bool bReadOnly = editor.m_bReadOnly;
    // Windows offers CF_TEXT for Unicode text as well, so this one test covers both.
    const bool bText = ::IsClipboardFormatAvailable(CF_TEXT) != FALSE;
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuW(hMenu, MF_STRING, ID_EDITOR_REFRESH, L"刷新(&F)");
    ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(hMenu, MF_STRING | (bReadOnly ? MF_GRAYED : 0), ID_EDITOR_CUT, L"剪切(&T)");
    ::AppendMenuW(hMenu, MF_STRING, ID_EDITOR_COPY, L"复制(&C)");
    ::AppendMenuW(hMenu, MF_STRING | (bReadOnly || !bText ? MF_GRAYED : 0), ID_EDITOR_PASTE, L"粘贴(&P)");
    // The choice arrives at the owner as WM_COMMAND, not as a return value, so the menu can be
    // destroyed as soon as tracking ends.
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
    // Refresh returns at once and leaves the focus alone; the clipboard commands go on to
    // SetFocus.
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
