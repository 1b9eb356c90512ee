#include "IM/HeadImage/TrayHeadIcon.h"

#include "IM/HeadImage/HeadImageManager.h"

#include <commctrl.h>

namespace {
const int kSize = 16;

// Drawn often (every flash, every paint), so these pictures never ask the
// server for a missing file; the trees and windows that show it bigger do.
bool SmallHead(CDC* pDC, uint32_t dwUserID, bool bWithState, CBitmap& bitmap)
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads)
        return false;
    pHeads->GetHeadBitmapByID(pDC, &bitmap, dwUserID, CHeadImageManager::SIZE_16, bWithState, false);
    return bitmap.GetSafeHandle() != nullptr;
}
} // namespace

HICON CreateTrayHeadIcon(uint32_t dwUserID)
{
    CClientDC screen(nullptr);
    CBitmap head;
    if (!SmallHead(&screen, dwUserID, false, head))
        return nullptr;
    HIMAGELIST hList = ImageList_Create(kSize, kSize, ILC_COLOR24, 1, 0);
    if (!hList)
        return nullptr;
    ImageList_Add(hList, static_cast<HBITMAP>(head.GetSafeHandle()), nullptr);
    HICON hIcon = ImageList_GetIcon(hList, 0, ILD_NORMAL);
    ImageList_Destroy(hList);
    return hIcon;
}

void DrawSmallHead(CDC& dc, uint32_t dwUserID, bool bWithState, int x, int y)
{
    CBitmap head;
    if (!SmallHead(&dc, dwUserID, bWithState, head))
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* pOld = memory.SelectObject(&head);
    dc.BitBlt(x, y, kSize, kSize, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(pOld);
}
