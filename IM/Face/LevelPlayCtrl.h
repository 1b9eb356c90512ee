#pragma once
// A user's level (1 to 63) as a row of small animated icons: each icon
// stands for 16, 4 or 1 levels, so the level is written in base 4 with its
// digits as icon counts. The icons are image objects of the image library
// loaded from the "GIF" resources 133, 132 and 131 of the general image
// library; they play every 250 ms while the control is visible and its
// window not minimised. One timer of the thread plays every control with
// animated icons, each tick drawn straight onto the control, so two
// controls of a window cost one wake-up a tick and no paint messages. A
// tick redraws only the icons whose picture moved on, in DCs the control
// keeps: under Wine every DC made costs the UI thread server round trips.
// UI thread only.
#include "FreeUI/WyImageDll.h"
#include "Platform/Afx/Afx.h"

#include <memory>
#include <vector>

class CLevelPlayCtrl : public CWnd {
public:
    enum { PLAY_MS = 250, ICON_SIZE = 16, ICON_PITCH = 17, MAX_LEVEL = 63 };
    enum { GIF_LEVEL_1 = 131, GIF_LEVEL_4 = 132, GIF_LEVEL_16 = 133 };

    CLevelPlayCtrl();
    ~CLevelPlayCtrl() override;
    CLevelPlayCtrl(const CLevelPlayCtrl&) = delete;
    CLevelPlayCtrl& operator=(const CLevelPlayCtrl&) = delete;

    // A visible child of the parent.
    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID);
    // The icons of the level, the 16-level ones first; the control takes
    // their width, 17 pixels an icon, by 16 at its place. A level above 63
    // is reported and shown as 63, a level of 0 as 1.
    void SetLevel(unsigned short wLevel);
    // The part of the parent's background under the control is drawn
    // behind the icons; the bitmap stays the caller's.
    void SetParentBkBitmap(HBITMAP hParentBk);
    void ClearIcons();

    // The icons' resource ids, left to right.
    static std::vector<UINT> IconsOfLevel(unsigned short wLevel);
    std::vector<UINT> GetIconIDs() const;
    COLORREF m_crBack = RGB(255, 255, 255);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    struct stIcon {
        CRect rect;
        UINT nID = 0;
        WyImageObjectPtr pImage;
        UINT nFrame = 0;
        UINT FrameCount() const { return pImage ? pImage->GetFrameCount() : 0; }
    };

    // A bitmap kept selected into a memory DC of its own.
    class CKeptBitmap {
    public:
        CKeptBitmap() = default;
        ~CKeptBitmap() { Release(); }
        CKeptBitmap(const CKeptBitmap&) = delete;
        CKeptBitmap& operator=(const CKeptBitmap&) = delete;
        // A new bitmap of that size, compatible with the screen.
        void Create(int cx, int cy);
        void Release();
        bool HasSize(int cx, int cy) const;
        bool IsEmpty() const { return !m_bitmap.GetSafeHandle(); }
        CDC& DC() { return m_dc; }

    private:
        CBitmap m_bitmap;
        CDC m_dc;
        HGDIOBJ m_hOld = nullptr;
    };

    // The back buffer of the client size: the background, then every
    // icon's current picture.
    void BuildBackBuffer();
    // The background under the rectangle, then the icon's current picture.
    void DrawIcon(stIcon& icon);
    // The animated icons' next pictures drawn onto the shown control.
    void PlayNextFrame();
    static void CALLBACK OnPlayTimer(HWND, UINT, UINT_PTR, DWORD);
    // The controls the thread's timer plays, which runs while there is one.
    static void StartPlaying(CLevelPlayCtrl* pCtrl);
    static void StopPlaying(CLevelPlayCtrl* pCtrl);

    bool m_bTimerRunning = false;
    bool m_bParentBk = false;
    CKeptBitmap m_parentBk;
    CKeptBitmap m_back;
    std::vector<stIcon> m_icons;
};
