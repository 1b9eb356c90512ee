#pragma once
// The picture window of the emoticon dialogs: one still or animated
// picture decoded by an image object, painted from a frame buffer drawn
// over a background buffer, animated by a 50 ms timer that keeps each
// frame for its own delay. Mouse presses are posted to the parent.
#include "Platform/Afx/Afx.h"
#include "Platform/Outside/wyImage/wyImage.h"

#include <functional>

class CWyPictureEx : public CWnd {
public:
    CWyPictureEx();
    ~CWyPictureEx() override;

    int Load(const wchar_t* szFileName);
    int LoadFromResource(HINSTANCE hModule, UINT nResID);
    // TRUE for a still picture shown; an animated one starts playing and
    // answers FALSE.
    int Draw();
    void Stop();
    void UnLoad();
    void ClearBackground();

    BOOL m_bColorize = FALSE;
    BOOL m_bAnimated = FALSE;
    BOOL m_bReady = FALSE;
    BOOL m_bPlaying = FALSE;
    CRect m_rcDraw;
    CSize m_sizePicture;
    HDC m_hFrameDC = nullptr;
    HDC m_hBackDC = nullptr;
    HBITMAP m_hFrameBmp = nullptr;
    HBITMAP m_hBackBmp = nullptr;
    HBITMAP m_hOldFrameBmp = nullptr;
    HBITMAP m_hOldBackBmp = nullptr;
    IWyImageObject* m_wyPictureEx = nullptr;
    DWORD m_dwLastFrameTick = 0;
    // The clock frames are timed by; tests drive their own.
    std::function<DWORD()> m_tick = [] { return ::GetTickCount(); };

protected:
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    // After a load: the size from the decoder, refused past the pixel cap.
    int Loaded(int nAnswer);
    BOOL PrepareBuffers(int nWidth, int nHeight);
    void ReleaseDCs();
    void RestoreBackground();
    void NextFrame();
};
