/*
 * Recolours a control's skin bitmaps by writing into separate copies while the plain ones stay as
 * the source. Each setter stores its values in the record first, because Rebuild reads them from
 * there, and then lets the control redo its fixed colours. As every rebuild starts from the plain
 * bitmap, effects do not pile up: a shift replaces an earlier tint in the copies.
 */
#include "FreeUI/ColorizeCopies.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"

COLORREF CFreeColorizeCopies::ColorizeColor(COLORREF crColor) const
{
    if (!m_bColorizeEnabled)
        return crColor;
    return CFreeUIHelper::ColorizeColor(crColor, m_colorizeParam);
}

void CFreeColorizeCopies::Rebuild(EStep step)
{
    const stCOLORIZEPARAM& p = m_colorizeParam;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetStretchBltMode(COLORONCOLOR);
    for (const stColorizeCopy& pair : ColorizeCopies()) {
        // Pairs without a plain bitmap are skipped, so a control may name pictures it has not
        // loaded.
        if (!pair.pPlain->GetSafeHandle())
            continue;
        if (!pair.pCopy->GetSafeHandle()) {
            // The screen DC is needed here: a fresh memory DC holds a 1-by-1 monochrome bitmap,
            // and a bitmap compatible with it would be monochrome too.
            CClientDC screen(nullptr);
            SIZE size = CFreeUIHelper::GetBitmapSize(pair.pPlain);
            pair.pCopy->CreateCompatibleBitmap(&screen, size.cx, size.cy);
        }
        CBitmap* pOld = dc.SelectObject(pair.pCopy);
        HBITMAP hPlain = static_cast<HBITMAP>(pair.pPlain->GetSafeHandle());
        if (step == EStep::Shift) {
            g_wyImageDll.ShiftRGBHBITMAP(hPlain, dc, p.nShiftR, p.nShiftG, p.nShiftB);
        } else {
            g_wyImageDll.ColorizeHBITMAP(hPlain, dc, p.byHue, p.bySaturation, p.fAmount);
            // Brightness works on the copy just tinted, not on the plain bitmap, so the tint has
            // to come first.
            if (step == EStep::TintBright)
                g_wyImageDll.Brighten(static_cast<HBITMAP>(pair.pCopy->GetSafeHandle()), dc, p.nBright, p.nContrast);
        }
        // A bitmap can be selected into one DC at a time, so the copy is released before the next
        // pair and before the DC goes.
        dc.SelectObject(pOld);
    }
}

BOOL CFreeColorizeCopies::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    if (!m_bColorizeEnabled)
        return FALSE;
    m_colorizeParam.nShiftR = nShiftR;
    m_colorizeParam.nShiftG = nShiftG;
    m_colorizeParam.nShiftB = nShiftB;
    Rebuild(EStep::Shift);
    RecolourColours();
    return TRUE;
}

BOOL CFreeColorizeCopies::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    if (!m_bColorizeEnabled)
        return FALSE;
    m_colorizeParam.byHue = byHue;
    m_colorizeParam.bySaturation = bySaturation;
    m_colorizeParam.fAmount = fAmount;
    // The next UpdateColorize then repeats the tint without brightness; the one after it applies
    // both again.
    m_bColorizeOnly = true;
    Rebuild(EStep::Tint);
    RecolourColours();
    return TRUE;
}

BOOL CFreeColorizeCopies::SetBright(int nBright, int nContrast)
{
    if (!m_bColorizeEnabled)
        return FALSE;
    m_colorizeParam.nBright = nBright;
    m_colorizeParam.nContrast = nContrast;
    Rebuild(EStep::TintBright);
    RecolourColours();
    return TRUE;
}

void CFreeColorizeCopies::UpdateColorize()
{
    if (!m_bColorizeEnabled)
        return;
    Rebuild(m_bColorizeOnly ? EStep::Tint : EStep::TintBright);
    m_bColorizeOnly = false;
    RecolourColours();
}

void CFreeColorizeCopies::CreateColorizeBitmaps()
{
    if (!m_bColorizeEnabled)
        return;
    CClientDC screen(nullptr);
    for (const stColorizeCopy& pair : ColorizeCopies()) {
        if (!pair.pPlain->GetSafeHandle())
            continue;
        SIZE size = CFreeUIHelper::GetBitmapSize(pair.pPlain);
        // Rebuild reuses a copy at its old size, so this is the call for plain bitmaps whose size
        // has changed. The old handle must go before the object can take a new one. The new pixels
        // are undefined until a rebuild.
        pair.pCopy->DeleteObject();
        pair.pCopy->CreateCompatibleBitmap(&screen, size.cx, size.cy);
    }
}

void CFreeColorizeCopies::LoadColorizeParam()
{
    // Only the record changes here; the copies keep their look until the next rebuild.
    if (m_bColorizeEnabled)
        m_colorizeParam = CFreeUIHelper::GetColorizeParam();
}
