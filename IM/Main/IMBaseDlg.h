#pragma once
// The base of the main window's buddy list: the skinned frame of nine part
// bitmaps with a decoration at its top-right corner, composed into two
// client-sized caches (as recoloured, which is painted, and as loaded, the
// source of whole-frame recolouring), and the tray icons per presence
// state. Every bitmap is kept as loaded and as a recoloured copy, so a new
// colour scheme never reloads anything.
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <vector>

class CIMBaseDlg : public CDialog, public CFreeColorizeCopies {
public:
    enum { kStateIconCount = 12, kFemaleIconOffset = 6, kDecorationCount = 9, kDecorationBase = 1000 };
    // The frame parts in the order of their skin ids.
    enum { PART_TOPLEFT, PART_TOP, PART_TOPRIGHT, PART_LEFT, PART_CENTRE, PART_RIGHT, PART_BOTTOMLEFT, PART_BOTTOM,
           PART_BOTTOMRIGHT, PART_COUNT };

    explicit CIMBaseDlg(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CIMBaseDlg() override;

    // The tray icon's index among the twelve for a presence state, or -1
    // for a state that changes nothing (idle, unknown).
    static int TrayIconIndex(uint16_t wState, bool bFemale);
    // The decoration to show for a stored index: 0 for anything outside 0..8.
    static int ClampShaderIndex(int nIndex);

    virtual void RefreshInfo();
    // Sets the tray tip "Vorna:<nickname>(<id>)".
    void UpdateTrayTip();

    // Loads a bitmap resource into bitmap (its old handle goes).
    void SetImage(CBitmap& bitmap, HMODULE hModule, UINT nID);
    // Replaces the decoration image and recolours its copy; rebuilds the
    // background when an image was replaced.
    void SetBkImage(HMODULE hModule, UINT nID);
    // Loads the nine parts from the module and recolours them.
    void LoadFrameParts(HMODULE hModule, const UINT (&ids)[PART_COUNT]);
    // Recolours every part and composes both caches at the client size.
    void RebuildBackground();

    // The recoloured frame as painted; null before the first build.
    CBitmap* GetBackground() { return m_bmpBackground.GetSafeHandle() ? &m_bmpBackground : nullptr; }
    HICON GetStateIcon(int nIndex) const { return nIndex >= 0 && nIndex < kStateIconCount ? m_hStateIcons[nIndex] : nullptr; }

    CBitmap m_bmpParts[PART_COUNT];
    CBitmap m_bmpPartCopies[PART_COUNT];
    CBitmap m_bmpDecoration;
    CBitmap m_bmpDecorationCopy;
    CBitmap m_bmpBackground;  // recoloured frame, client sized
    CBitmap m_bmpBackgroundPlain;

protected:
    BOOL OnInitDialog() override;
    std::vector<stColorizeCopy> ColorizeCopies() override;
    // Further pairs a derived window recolours with the frame.
    virtual std::vector<stColorizeCopy> ExtraCopies() { return {}; }

    HICON m_hStateIcons[kStateIconCount] = {};

private:
    // Either the parts (while the frame is rebuilt) or the caches take the
    // recolouring.
    bool m_bRecolourParts = false;
    void Compose(CBitmap& target, CBitmap (&parts)[PART_COUNT], CBitmap& decoration, int cx, int cy);
};
