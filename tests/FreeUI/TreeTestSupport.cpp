/*
 * Prepares what the tree tests draw with and sends their mouse messages. SetUpTreeResources has to
 * run before a tree is made, because it sets g_pDefaultFont.
 */
#include "TreeTestSupport.h"

#include "FreeUITestSupport.h"

void MakeColourList(CImageList& list, int w, int h, std::initializer_list<COLORREF> colours)
{
    list.Create(w, h, ILC_COLOR24, 0, static_cast<int>(colours.size()));
    for (COLORREF c : colours) {
        CBitmap bmp;
        bmp.Attach(MakeBitmap(w, h, [c](int, int) { return c; }));
        list.Add(&bmp, static_cast<CBitmap*>(nullptr));
    }
}

void SetUpTreeResources()
{
    // Static because g_pDefaultFont keeps its address after the return; a later call finds the
    // handle and keeps the font.
    static CFont s_font;
    BindImageLibrary();
    if (!s_font.GetSafeHandle())
        s_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          NONANTIALIASED_QUALITY, FF_SWISS, L"宋体");
    g_pDefaultFont = &s_font;
}

void SendMouse(CWnd& wnd, UINT nMsg, POINT pt, WPARAM nFlags)
{
    wnd.SendMessage(nMsg, nFlags, MAKELPARAM(pt.x, pt.y));
}
