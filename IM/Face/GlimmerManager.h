#pragma once
// The client's one manager of magic emoticons: it parses the text of one
// that the user picked in the picker page or that arrived in a chat, sends
// a picked one to the contact or flock (4/5, 6/95), fetches a missing movie
// and thumbnail into the magic folder (a worker per file), lets the main
// frame show the message (WM_USER+604 and +605, sent) and starts the player
// over the chat window. One emoticon at a time: while a file is fetched,
// every new text is dropped. Made and deleted by the application object;
// UI thread only (the workers only fetch and post their end to the
// manager's own message window).
#include "IM/Face/GlimmerText.h"
#include "IM/Face/MagicDownLoad.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <memory>
#include <string>

class CGlimmerManager : public Singleton<CGlimmerManager> {
public:
    // The message key of the user's own emoticon and of none.
    static constexpr uint32_t kNoMessageKey = 0xFFFFFFFFu;
    // The pending and finished bits.
    static constexpr uint32_t kThumbBit = 1, kMovieBit = 2;

    CGlimmerManager();
    // Stops the workers before the jobs go.
    ~CGlimmerManager() override;

    // The magic folder and the player are those of the running program's
    // folder, the messages go to the client application's main frame.
    // Answers 1.
    int Init();
    // The same for the given program folder (ending in a backslash) and
    // window; a test hands in its own.
    int Init(const std::wstring& strProgramFolder, HWND hMainFrame = nullptr);

    // bSend: the user picked it (sent when it has a thumbnail); else it was
    // received. 0 when a download runs (the text is dropped) or the text
    // holds no "http://"; 1 otherwise, also when the text was malformed and
    // nothing else happened.
    int AddParseFile(const std::wstring& text, CWnd* pTarget, bool bSend);
    // A received text in the system OEM code page, at most 1023 bytes
    // (longer ones are dropped).
    void AddRecvFile(const char* pszText, CWnd* pTarget);
    // A received emoticon message (number dwKey, from the peer, in the flock
    // or 0 for a private chat) handed over as AddRecvFile takes it.
    void AddRecvMessage(const char* pszText, uint32_t dwPeerID, uint32_t dwFlockID, uint32_t dwKey, CWnd* pTarget);

    // Starts the player with the movie of that name from the magic folder
    // over pWnd, or over the target window when pWnd is null; a window
    // given becomes the target when there is none. Nothing happens without
    // a window, or for a name that is not a bare file name of the folder.
    // False when the player was not started.
    bool RunPlayer(CWnd* pWnd, const std::wstring& strFileName);

    // The worker's end, posted to the manager's window; a failed download
    // leaves its message neither shown nor played.
    void OnDownLoadEnd(enMagicDownloadType eType, bool bWhole);

    // Set by the caller right before it hands a text over.
    void SetPeerID(uint32_t dwPeerID) { m_dwPeerID = dwPeerID; }
    void SetFlockID(uint32_t dwFlockID) { m_dwFlockID = dwFlockID; }
    void SetMsgKey(uint32_t dwKey) { m_dwMsgKey = dwKey; }
    void SetRecv(bool bRecv) { m_bRecv = bRecv; }
    uint32_t GetPeerID() const { return m_dwPeerID; }
    uint32_t GetFlockID() const { return m_dwFlockID; }
    uint32_t GetMsgKey() const { return m_dwMsgKey; }

    // The window the player plays over; the main frame sets it to the chat
    // window's display while it shows the message.
    // A window that is gone counts as none.
    void SetTargetWnd(CWnd* pWnd);
    CWnd* GetTargetWnd() const;
    // Where the movies are kept, ending in a backslash.
    const std::wstring& GetMagicFolder() const { return m_strMagicFolder; }
    // The current emoticon's.
    const stGlimmerText& GetCurrent() const { return m_current; }
    bool HasNoThumb() const { return m_bNoThumb; }
    bool IsDownloading() const { return m_movieJob.IsBusy() || m_thumbJob.IsBusy(); }
    uint32_t GetPendingDownloads() const { return m_nPending; }

private:
    class CNotifyWnd;

    void SendPicked(const std::wstring& text);
    void PrepareFiles(CWnd* pTarget);
    bool BeginDownLoad(CMagicDownLoadEvent& job, const std::wstring& serverPath, const std::wstring& fileName);
    void ShowAndPlay();
    void ShowPrivate(bool bPlayed);
    void ShowFlock();
    void PlayOverTarget();
    bool FileExists(const std::wstring& fileName) const;
    bool IsSwfExist() const { return FileExists(m_current.movieFile); }
    bool IsGifExist() const { return FileExists(m_current.thumbFile); }
    void SendToMainFrame(UINT nMessage, WPARAM wParam, LPARAM lParam);

    std::wstring m_strMagicFolder;
    std::wstring m_strPlayerPath;
    stGlimmerText m_current;
    HWND m_hTargetWnd = nullptr;
    uint32_t m_nPending = 0;
    uint32_t m_nFinished = 0;
    CMagicDownLoadEvent m_movieJob;
    CMagicDownLoadEvent m_thumbJob;
    uint32_t m_dwPeerID = 0;
    uint32_t m_dwMsgKey = kNoMessageKey;
    bool m_bRecv = false;
    bool m_bNoThumb = true;
    uint32_t m_dwFlockID = 0;
    HWND m_hMainFrame = nullptr;
    std::unique_ptr<CNotifyWnd> m_pNotifyWnd;
};
