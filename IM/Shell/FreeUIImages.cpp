/*
 * Loads pictures by resource number from two resource libraries and hands them to the control
 * library's shared state. InitFreeUI runs the whole set and ends with LoadTitleBarBitmap, which is
 * also callable alone because the resource part of start-up uses it earlier. The libraries have to
 * be loaded first: a null module gives null pictures instead of a failure.
 */
#include "IM/Shell/FreeUIImages.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Shell/ShellIds.h"
#include "IM/Skin/AppResources.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/Log.h"

namespace {
const UINT kSelectedItem = 125, kHandCursor = 304, kTitleBar = 124;
const UINT kScrollBar = 244, kSkinTree = 439, kDialogGrip = 157;

HBITMAP LoadFrom(HMODULE hModule, UINT nID)
{
    return hModule ? AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(nID)) : nullptr;
}
} // namespace

void LoadTitleBarBitmap()
{
    stSkinBitmapPair& pair = CFreeUIHelper::s_ColorReference;
    // A second call finds the bitmap of the first here; it is deleted before its handle is
    // overwritten, or it would leak.
    if (pair.hPlain)
        ::DeleteObject(pair.hPlain);
    pair.hPlain = LoadFrom(g_AppResources.hPixbank, kTitleBar);
    CFreeUIHelper::ColorizeBitmapPair(pair.hPlain, pair.hCopy);
}

void InitFreeUI()
{
    Release_WriteLogF("InitFreeUI Begin\n");
    CFreeUIHelper::SetItemSelectImage(LoadFrom(g_AppResources.hPixbank, kSelectedItem));
    if (g_hDialogIcon)
        ::DestroyIcon(g_hDialogIcon);
    g_hDialogIcon = static_cast<HICON>(::LoadImageW(AfxFindResourceHandle(MAKEINTRESOURCEW(IDI_PROGRAM_SMALL), RT_GROUP_ICON),
                                                    MAKEINTRESOURCEW(IDI_PROGRAM_SMALL), IMAGE_ICON, 16, 16, 0));
    if (g_hDefaultHandCursor)
        ::DestroyCursor(g_hDefaultHandCursor);
    // With a null module LoadImageW would look for a system cursor of this number, so the handle
    // is set to null instead.
    g_hDefaultHandCursor = g_AppResources.hPixbank ? static_cast<HCURSOR>(::LoadImageW(g_AppResources.hPixbank,
                                                                                        MAKEINTRESOURCEW(kHandCursor),
                                                                                        IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE))
                                                   : nullptr;
    CFreeUIHelper::SetScrollBarImage(LoadFrom(g_AppResources.hVeneer, kScrollBar));
    CFreeUIHelper::SetSkinTreeImage(LoadFrom(g_AppResources.hVeneer, kSkinTree));
    CFreeUIHelper::SetDialogImage(LoadFrom(g_AppResources.hVeneer, kDialogGrip));
    LoadTitleBarBitmap();
    Release_WriteLogF("InitFreeUI End\n");
}
