#pragma once
// The channel window's meter of how loud the user speaks: ten segments,
// green through yellow and orange to red, lit up to the level. It only
// draws; its owner sets the level from the voice manager's speaking level
// and repaints it when the value changes. UI thread only.
#include "Platform/Afx/Afx.h"

#include <cstdint>

class CSpeakVolumeCtrl : public CWnd {
public:
    static constexpr int kSegments = 10;
    static constexpr int kSegmentWidth = 10;
    static constexpr int kSegmentPitch = 11;
    static constexpr COLORREF kDefaultBack = RGB(255, 255, 255);

    // The meter's level from the speaking level 0-255.
    static uint8_t LevelOf(uint8_t bySpeakingLevel) { return static_cast<uint8_t>(bySpeakingLevel / 25); }
    // The fixed colour of segment i (not re-coloured with the skin).
    static COLORREF SegmentColour(int i);

    CSpeakVolumeCtrl();
    ~CSpeakVolumeCtrl() override;
    CSpeakVolumeCtrl(const CSpeakVolumeCtrl&) = delete;
    CSpeakVolumeCtrl& operator=(const CSpeakVolumeCtrl&) = delete;

    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID);
    // Segments 0 to the level are lit; 0 to 10.
    void SetLevel(uint8_t byLevel) { m_byLevel = byLevel; }
    uint8_t GetLevel() const { return m_byLevel; }
    // Without segments the meter is its plain background.
    void ShowSegments(bool bShow) { m_bShowSegments = bShow; }
    bool AreSegmentsShown() const { return m_bShowSegments; }
    // The background recoloured with the current skin colours; the owner
    // calls it again when they change.
    void UpdateShownBack();
    HBITMAP MemoryBitmap() const { return m_hBitmap; }

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void ReplaceBitmap(HDC hRef, int cx, int cy);

    HBITMAP m_hBitmap = nullptr;
    HDC m_hMemDC = nullptr;
    COLORREF m_crBack = kDefaultBack;
    COLORREF m_crShownBack = kDefaultBack;
    uint8_t m_byLevel = 0;
    bool m_bShowSegments = true;
};
