#pragma once
// Hands animated emoticons to the player program, over the window they
// play on; the shell keeps the target window current. Made and deleted by
// the application object. UI thread only.
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <string>

class CGlimmerManager : public Singleton<CGlimmerManager> {
public:
    // The magic folder and the player are those of the running program's
    // folder, or of the given one (ending in a backslash). Answers 1.
    int Init();
    int Init(const std::wstring& strProgramFolder);

    void SetTargetWnd(CWnd* pWnd) { m_pTargetWnd = pWnd; }
    CWnd* GetTargetWnd() const { return m_pTargetWnd; }
    // Where the movies are kept, ending in a backslash.
    const std::wstring& GetMagicFolder() const { return m_strMagicFolder; }

    // Starts the player with the movie of that name from the magic folder
    // over pWnd, or over the target window when pWnd is null; a window
    // given becomes the target when there is none. Nothing happens without
    // a window, or for a name that is not a bare file name of the folder.
    // False when the player was not started.
    bool RunPlayer(CWnd* pWnd, const std::wstring& strFileName);

    // Plays a received emoticon over the window (or none); until the
    // player hand-off comes, nothing plays.
    void AddRecvFile(const std::wstring& /*text*/, CWnd* /*pWnd*/) {}

private:
    CWnd* m_pTargetWnd = nullptr;
    std::wstring m_strMagicFolder;
    std::wstring m_strPlayerPath;
};
