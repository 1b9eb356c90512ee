#pragma once
// The games tab's game list: the client games of the installation's
// catalogue with the program path the user gave each, and the web games,
// the catalogue's and up to five of the user's own, which the server keeps
// (3/42 both ways). Names identify games: lookups take the first entry
// with an exactly equal name. UI thread only.
#include "WySystem/Singleton.h"

#include <string>
#include <vector>

class IWYNetworkIO;

struct stMmoGameInfo {
    std::wstring strName;
    // A key under HKEY_LOCAL_MACHINE whose "InstallPath" names the folder.
    std::wstring strRegKey;
    std::wstring strExeName;
    std::wstring strImage;
    std::wstring strOfficialSite;
    // Empty until the user sets it.
    std::wstring strDirectory;
};

struct stGameItemInfo {
    std::wstring strName;
    std::wstring strLink;
    std::wstring strImage;
    // 1 for a catalogue entry, 0 for a game the user added.
    unsigned char byCatalogue = 0;
};

// What the games tree does when the list changes; the games panel sets
// itself while it has a window.
class INetGameTreeView {
public:
    virtual void AddWebGameItem(const stGameItemInfo& game) = 0;
    virtual void RemoveWebGameItem(const std::wstring& name) = 0;
    virtual void RenameWebGameItem(const std::wstring& newName, const std::wstring& newLink,
                                   const std::wstring& oldName, const std::wstring& oldLink) = 0;

protected:
    ~INetGameTreeView() = default;
};

class CNetGameInfoManager : public Singleton<CNetGameInfoManager> {
public:
    enum { ADD_OK = 0, ADD_NAME_TAKEN = 1, ADD_LINK_TAKEN = 2, ADD_LIMIT = -1, RENAME_NO_GAME = -1 };
    static const size_t kMaxUserWebGames = 5;

    // Appends the games of "data\CollectGames.xml"; nothing when the file
    // cannot be read or has no "CollectGames" root.
    void LoadCatalogue();
    // Gives the catalogue's games the paths of "data\MmoUserSet.xml".
    void LoadUserPaths();
    // False when no client game has the name.
    bool SetGamePath(const std::wstring& name, const std::wstring& directory, const std::wstring& exeName, bool bSave);
    void SaveGamePath(const std::wstring& name);

    const stMmoGameInfo* FindClientGame(const std::wstring& name) const;
    std::wstring GetOfficialSite(const std::wstring& name) const;
    std::wstring GetWebGameLink(const std::wstring& name) const;
    bool IsCatalogueWebGame(const std::wstring& name) const;
    // The games the user added, in list order.
    size_t CountUserWebGames() const;

    // ADD_OK, ADD_NAME_TAKEN, ADD_LINK_TAKEN (each with its message unless
    // bQuiet) or ADD_LIMIT (no message: the caller tells the user).
    int AddWebGame(const stGameItemInfo& game, bool bSend, bool bQuiet = false);
    int RenameWebGame(const std::wstring& newName, const std::wstring& newLink, const std::wstring& oldName,
                      const std::wstring& oldLink);
    // Removes the first game of the user's with the name; catalogue entries
    // stay. Always true.
    bool DeleteWebGame(const std::wstring& name);
    // 3/42 with the user's first five games.
    void SendWebGames();
    // 3/41: the server answers with its copy of the user's games (3/42).
    void RequestWebGames();
    // The server's 3/42 (the whole record): each game is added silently,
    // duplicates and games beyond the limit are dropped.
    void OnRecvWebGames(const void* pRecord, size_t nLen);

    const std::vector<stMmoGameInfo>& GetClientGames() const { return m_vecClientGames; }
    const std::vector<stGameItemInfo>& GetWebGames() const { return m_vecWebGames; }

    void SetTreeView(INetGameTreeView* pView) { m_pTreeView = pView; }
    // The program folder (ends with a backslash) unless a test put another.
    void SetProgramFolder(const std::wstring& folder) { m_strProgramFolder = folder; }
    // The network service unless a test put its own.
    void SetNetIO(IWYNetworkIO* pNetIO) { m_pNetIO = pNetIO; }

private:
    stMmoGameInfo* FindClientGameEdit(const std::wstring& name);
    std::wstring DataFile(const wchar_t* pszName) const;
    void ShowMessage(const wchar_t* pszText) const;
    // ADD_NAME_TAKEN or ADD_LINK_TAKEN when another game has either, else ADD_OK.
    int CheckTaken(const std::wstring* pName, const std::wstring* pLink, bool bQuiet) const;
    void Send(const void* pRecord, size_t nLen);

    std::vector<stMmoGameInfo> m_vecClientGames;
    std::vector<stGameItemInfo> m_vecWebGames;
    INetGameTreeView* m_pTreeView = nullptr;
    IWYNetworkIO* m_pNetIO = nullptr;
    std::wstring m_strProgramFolder;
};
