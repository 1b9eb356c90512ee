#pragma once
// MovieControl.dll: the movie control the emoticon player hosts, with the
// interface of the Flash control as far as the player uses it. It plays
// animated GIF (GIF89a: frames with their own delays, one transparent
// index), whatever name the file has.
//
// Hosting, without the registry: the host loads the library by its full
// path, takes the class object for CLSID_MovieControl from DllGetClassObject
// and makes one control. It hands the control a site through
// IObjectWithSite::SetSite; the site's IOleWindow names the host window.
// The control then draws in a child window of its own that fills the host's
// client area; the host finds that window through the control's IOleWindow
// and keeps it at its size. SetSite(nullptr) takes the child window away.
//
// Drawing: the background colour, then the current frame scaled to fit the
// window with its aspect kept, centred ("showAll"), pixel for pixel, so that
// each pixel is the background or a colour of the movie and never a blend.
//
// Every call answers an HRESULT; a failed one changes nothing, but for a
// failed Movie, which leaves the control without a movie.
#include <windows.h>
#include <ocidl.h>
#include <oleauto.h>

// {D27CDB6C-AE6D-11CF-96B8-444553540000}
const IID IID_IShockwaveFlash = {0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {FA9F69B0-F65B-4B8B-9DD8-A9EB09402D23}
const CLSID CLSID_MovieControl = {0xFA9F69B0, 0xF65B, 0x4B8B, {0x9D, 0xD8, 0xA9, 0xEB, 0x09, 0x40, 0x2D, 0x23}};

// The child window shows the next frame on each WM_TIMER with this id; the
// control sets it itself for the moment each frame is due.
const UINT_PTR kMovieFrameTimer = 1;

// Largest movie file read, and largest side of a movie, in pixels.
const DWORD kMaxMovieBytes = 8 * 1024 * 1024;
const UINT kMaxMovieSide = 4096;
const UINT kMaxMovieFrames = 1024;

struct IShockwaveFlash : public IUnknown {
    // Whether the movie starts again after its last frame (default: it
    // does). Without looping it stops on its last frame.
    virtual HRESULT STDMETHODCALLTYPE put_Loop(VARIANT_BOOL bLoop) = 0;
    // "Window", "Opaque" or "Transparent", in any case; the control paints
    // its background in each of them, and the host's colour key makes it
    // transparent. Anything else: E_INVALIDARG.
    virtual HRESULT STDMETHODCALLTYPE put_WMode(BSTR bstrMode) = 0;
    // "ShowAll", in any case, the only scaling there is; anything else:
    // E_NOTIMPL.
    virtual HRESULT STDMETHODCALLTYPE put_Scale(BSTR bstrScale) = 0;
    // Accepted either way: a movie is always held in memory once loaded.
    virtual HRESULT STDMETHODCALLTYPE put_EmbedMovie(VARIANT_BOOL bEmbed) = 0;
    // 0xRRGGBB (as a movie writes its colours), or -1 for white.
    virtual HRESULT STDMETHODCALLTYPE put_BackgroundColor(long nColor) = 0;
    // Loads the movie at the path and shows its first frame, stopped. A
    // missing file, one larger than kMaxMovieBytes, or one that does not
    // decode as a GIF within the limits above fails, and the control is
    // left without a movie.
    virtual HRESULT STDMETHODCALLTYPE put_Movie(BSTR bstrPath) = 0;
    // Plays on from the current frame; E_UNEXPECTED without a movie.
    virtual HRESULT STDMETHODCALLTYPE Play() = 0;
    // Holds the current frame.
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    // The frame shown, from 0; E_UNEXPECTED without a movie.
    virtual HRESULT STDMETHODCALLTYPE get_FrameNum(long* pnFrame) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TotalFrames(long* pnFrames) = 0;

protected:
    ~IShockwaveFlash() = default;
};
