/*
 * Deletes the old bitmap first, so a failed load leaves the object empty and Attach finds no
 * handle.
 */
#include "IM/VoiceChannel/Window/ChannelBitmaps.h"

void LoadChannelBitmap(CBitmap& bmp, HMODULE hModule, UINT nID)
{
    bmp.DeleteObject();
    HANDLE h = hModule ? ::LoadImageW(hModule, MAKEINTRESOURCEW(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION) : nullptr;
    if (h)
        bmp.Attach(static_cast<HBITMAP>(h));
}
