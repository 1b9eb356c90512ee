/*
 * Keeps two in-memory game lists, fills them from XML files in the data folder and keeps the
 * user's own web games in step with the server. The catalogue has to be loaded before the user's
 * paths, because a path is stored only on a game already listed. A change to a web game alters the
 * list first and then sends the whole set of user games built from it. Records from the server go
 * through the same add method, with sending and messages turned off. A tree view, when one is set,
 * is told of web games added, renamed or deleted.
 */
#include "IM/Games/NetGameInfoManager.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/FileHelper.h"
#include "WySystem/StringConv.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace {

const size_t kMaxPathValueBytes = 260;

std::wstring Attribute(const TiXmlElement& element, const char* pszName)
{
    // TinyXML returns null for an absent attribute. It becomes an empty string here, so callers
    // cannot tell absent from empty.
    const char* pszValue = element.Attribute(pszName);
    return pszValue ? appAnsiToWide(pszValue, CP_OEMCP) : std::wstring();
}

std::string PathValue(const std::wstring& text)
{
    std::string value = appWideToAnsi(text, CP_OEMCP);
    if (value.size() > kMaxPathValueBytes)
        value.resize(kMaxPathValueBytes);
    return value;
}

// Copies at most N - 1 characters into a zero-ended field, fewer when
// their bytes would not fit.
template <size_t N>
void CopyField(char (&field)[N], const std::wstring& text)
{
    // N - 1 characters is only a first guess, since one character may take two bytes. With N = 5,
    // four two-byte characters give 8 bytes; the loop drops to three (6 bytes), then two (4
    // bytes), which fit.
    std::string value = appWideToAnsi(text.substr(0, N - 1), CP_OEMCP);
    for (size_t nChars = std::min(text.size(), N - 1); value.size() > N - 1 && nChars > 0;)
        value = appWideToAnsi(text.substr(0, --nChars), CP_OEMCP);
    // No terminator is written, so the field must be zero-filled beforehand. At most N - 1 bytes
    // are copied, which leaves its last byte untouched.
    memcpy(field, value.data(), value.size());
}

template <size_t N>
std::wstring FieldText(const char (&field)[N])
{
    return appFieldToWide(field, N, CP_OEMCP);
}

void SetPathAttributes(TiXmlElement& element, const std::string& exeName, const std::string& directory)
{
    element.SetAttribute("exename", exeName.c_str());
    element.SetAttribute("defpath", directory.c_str());
}

} // namespace

std::wstring CNetGameInfoManager::DataFile(const wchar_t* pszName) const
{
    // The const reference keeps the chosen string alive until the return, even when the choice
    // yields a temporary.
    const std::wstring& folder = m_strProgramFolder.empty() ? CFileHelper::GetModuleDir() : m_strProgramFolder;
    return folder + L"data\\" + pszName;
}

void CNetGameInfoManager::ShowMessage(const wchar_t* pszText) const
{
    SysMsgBox(pszText, nullptr, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
}

void CNetGameInfoManager::LoadCatalogue()
{
    TiXmlDocument doc;
    // Entries are appended without clearing the lists, so a second successful load would double
    // them.
    if (!doc.LoadFile(appWideToAnsi(DataFile(L"CollectGames.xml"), CP_OEMCP).c_str()))
        return;
    const TiXmlElement* pRoot = doc.FirstChildElement("CollectGames");
    // Groups are taken by position, not by tag: the root's first child element holds the client
    // games, the next one the web games.
    const TiXmlElement* pClientGroup = pRoot ? pRoot->FirstChildElement() : nullptr;
    if (!pClientGroup)
        return;
    for (const TiXmlElement* p = pClientGroup->FirstChildElement(); p; p = p->NextSiblingElement()) {
        stMmoGameInfo game;
        game.strName = Attribute(*p, "name");
        game.strRegKey = Attribute(*p, "regkey");
        game.strImage = Attribute(*p, "image");
        game.strExeName = Attribute(*p, "exename");
        game.strOfficialSite = Attribute(*p, "officalloc");
        m_vecClientGames.push_back(game);
    }
    const TiXmlElement* pWebGroup = pClientGroup->NextSiblingElement();
    if (!pWebGroup)
        return;
    for (const TiXmlElement* p = pWebGroup->FirstChildElement(); p; p = p->NextSiblingElement()) {
        stGameItemInfo game;
        game.strName = Attribute(*p, "name");
        game.strLink = Attribute(*p, "location");
        game.strImage = Attribute(*p, "image");
        // This mark keeps the entry out of the user's limit, out of the record sent to the server
        // and out of reach of DeleteWebGame.
        game.byCatalogue = 1;
        m_vecWebGames.push_back(game);
    }
}

void CNetGameInfoManager::LoadUserPaths()
{
    TiXmlDocument doc;
    if (!doc.LoadFile(appWideToAnsi(DataFile(L"MmoUserSet.xml"), CP_OEMCP).c_str()))
        return;
    const TiXmlElement* pRoot = doc.RootElement();
    const TiXmlElement* pGroup = pRoot ? pRoot->FirstChildElement() : nullptr;
    if (!pGroup)
        return;
    // Names the catalogue does not have are skipped, as SetGamePath returns false for them. Saving
    // is off because the values have just come from this file.
    for (const TiXmlElement* p = pGroup->FirstChildElement(); p; p = p->NextSiblingElement())
        SetGamePath(Attribute(*p, "name"), Attribute(*p, "defpath"), Attribute(*p, "exename"), false);
}

stMmoGameInfo* CNetGameInfoManager::FindClientGameEdit(const std::wstring& name)
{
    // The pointer returned points into the vector, so it must not be kept across a call that
    // appends client games.
    for (stMmoGameInfo& game : m_vecClientGames) {
        if (game.strName == name)
            return &game;
    }
    return nullptr;
}

const stMmoGameInfo* CNetGameInfoManager::FindClientGame(const std::wstring& name) const
{
    return const_cast<CNetGameInfoManager*>(this)->FindClientGameEdit(name);
}

bool CNetGameInfoManager::SetGamePath(const std::wstring& name, const std::wstring& directory,
                                      const std::wstring& exeName, bool bSave)
{
    stMmoGameInfo* pGame = FindClientGameEdit(name);
    if (!pGame)
        return false;
    pGame->strDirectory = directory;
    pGame->strExeName = exeName;
    // The list entry has to be updated first: SaveGamePath takes only the name and reads the path
    // back from the list.
    if (bSave)
        SaveGamePath(name);
    return true;
}

void CNetGameInfoManager::SaveGamePath(const std::wstring& name)
{
    const std::string file = appWideToAnsi(DataFile(L"MmoUserSet.xml"), CP_OEMCP);
    TiXmlDocument doc;
    // A file that is absent or does not parse is replaced by a new document, which also discards
    // whatever a failed parse left in doc.
    if (!doc.LoadFile(file.c_str())) {
        doc = TiXmlDocument();
        doc.LinkEndChild(new TiXmlDeclaration("1.0", "GB2312", ""));
    }
    // Root and group are created when absent. LinkEndChild takes ownership of the new nodes, so
    // they are not deleted here.
    TiXmlElement* pRoot = doc.FirstChildElement("CollectGames");
    if (!pRoot)
        pRoot = doc.LinkEndChild(new TiXmlElement("CollectGames"))->ToElement();
    TiXmlElement* pGroup = pRoot->FirstChildElement("MMoGames");
    if (!pGroup)
        pGroup = pRoot->LinkEndChild(new TiXmlElement("MMoGames"))->ToElement();

    // An unknown name returns before SaveFile, so the file on disk stays as it was.
    const stMmoGameInfo* pGame = FindClientGame(name);
    if (!pGame)
        return;
    // The name is cut before the search, so a name over 260 bytes still matches the item stored
    // under its cut form.
    const std::string nameValue = PathValue(name);
    const std::string exeValue = PathValue(pGame->strExeName);
    const std::string dirValue = PathValue(pGame->strDirectory);
    for (TiXmlElement* p = pGroup->FirstChildElement(); p; p = p->NextSiblingElement()) {
        const char* pszName = p->Attribute("name");
        // The first item with this name is updated in place; a new one is linked only when the
        // loop finds none. The null test is needed because a std::string cannot be compared with a
        // null pointer.
        if (pszName && nameValue == pszName) {
            SetPathAttributes(*p, exeValue, dirValue);
            doc.SaveFile(file.c_str());
            return;
        }
    }
    TiXmlElement* pItem = pGroup->LinkEndChild(new TiXmlElement("item"))->ToElement();
    pItem->SetAttribute("name", nameValue.c_str());
    SetPathAttributes(*pItem, exeValue, dirValue);
    doc.SaveFile(file.c_str());
}

std::wstring CNetGameInfoManager::GetOfficialSite(const std::wstring& name) const
{
    const stMmoGameInfo* pGame = FindClientGame(name);
    return pGame ? pGame->strOfficialSite : std::wstring();
}

std::wstring CNetGameInfoManager::GetWebGameLink(const std::wstring& name) const
{
    for (const stGameItemInfo& game : m_vecWebGames) {
        if (game.strName == name)
            return game.strLink;
    }
    return std::wstring();
}

bool CNetGameInfoManager::IsCatalogueWebGame(const std::wstring& name) const
{
    // The first entry with the name decides, and an unknown name also gives false.
    for (const stGameItemInfo& game : m_vecWebGames) {
        if (game.strName == name)
            return game.byCatalogue != 0;
    }
    return false;
}

size_t CNetGameInfoManager::CountUserWebGames() const
{
    return static_cast<size_t>(std::count_if(m_vecWebGames.begin(), m_vecWebGames.end(),
                                             [](const stGameItemInfo& game) { return game.byCatalogue == 0; }));
}

// A null pointer leaves that field out of the check. Catalogue and user entries both count, and
// list order decides: if the first entry has the link and the second the name, the result is
// ADD_LINK_TAKEN.
int CNetGameInfoManager::CheckTaken(const std::wstring* pName, const std::wstring* pLink, bool bQuiet) const
{
    for (const stGameItemInfo& game : m_vecWebGames) {
        if (pName && game.strName == *pName) {
            if (!bQuiet)
                ShowMessage(L"您所要添加的网页游戏名字已经存在。");
            return ADD_NAME_TAKEN;
        }
        if (pLink && game.strLink == *pLink) {
            if (!bQuiet)
                ShowMessage(L"您所要添加的网页游戏链接已经存在。");
            return ADD_LINK_TAKEN;
        }
    }
    return ADD_OK;
}

int CNetGameInfoManager::AddWebGame(const stGameItemInfo& game, bool bSend, bool bQuiet)
{
    // Duplicates are tested before the limit, so a game already listed is reported as taken even
    // when the user has five.
    const int nTaken = CheckTaken(&game.strName, &game.strLink, bQuiet);
    if (nTaken != ADD_OK)
        return nTaken;
    if (CountUserWebGames() >= kMaxUserWebGames)
        return ADD_LIMIT;
    // The entry must be in the list before SendWebGames runs, because the record is built from the
    // list.
    m_vecWebGames.push_back(game);
    if (bSend)
        SendWebGames();
    if (m_pTreeView)
        m_pTreeView->AddWebGameItem(game);
    return ADD_OK;
}

int CNetGameInfoManager::RenameWebGame(const std::wstring& newName, const std::wstring& newLink,
                                       const std::wstring& oldName, const std::wstring& oldLink)
{
    if (newName == oldName && newLink == oldLink)
        return ADD_OK;
    // Only the changed field is checked. The game being renamed is still listed under its old
    // values, so checking the unchanged field would find the game itself.
    if (newName == oldName) {
        if (const int nTaken = CheckTaken(nullptr, &newLink, false))
            return nTaken;
    } else if (newLink == oldLink) {
        if (const int nTaken = CheckTaken(&newName, nullptr, false))
            return nTaken;
    }
    auto it = std::find_if(m_vecWebGames.begin(), m_vecWebGames.end(), [&](const stGameItemInfo& game) {
        return game.strName == oldName && game.strLink == oldLink;
    });
    // RENAME_NO_GAME and ADD_LIMIT are both -1, so the result has meaning only together with the
    // method called.
    if (it == m_vecWebGames.end())
        return RENAME_NO_GAME;
    it->strName = newName;
    it->strLink = newLink;
    SendWebGames();
    if (m_pTreeView)
        m_pTreeView->RenameWebGameItem(newName, newLink, oldName, oldLink);
    return ADD_OK;
}

bool CNetGameInfoManager::DeleteWebGame(const std::wstring& name)
{
    auto it = std::find_if(m_vecWebGames.begin(), m_vecWebGames.end(),
                           [&](const stGameItemInfo& game) { return game.byCatalogue == 0 && game.strName == name; });
    if (it == m_vecWebGames.end())
        return true;
    // The name may be a reference to the entry's own string, taken from GetWebGames, so it is used
    // before the erase and not after.
    if (m_pTreeView)
        m_pTreeView->RemoveWebGameItem(name);
    m_vecWebGames.erase(it);
    SendWebGames();
    return true;
}

void CNetGameInfoManager::SendWebGames()
{
    std::vector<stWebGameEntry> entries;
    for (const stGameItemInfo& game : m_vecWebGames) {
        // The record replaces nothing piecemeal: it carries the user's games as a whole, and with
        // none left it is the head alone with a count of 0.
        if (game.byCatalogue != 0 || entries.size() == kMaxUserWebGames)
            continue;
        stWebGameEntry entry;
        CopyField(entry.szName, game.strName);
        CopyField(entry.szLink, game.strLink);
        entries.push_back(entry);
    }
    stWebGameListMainCharCmd head;
    head.wCount = static_cast<uint16_t>(entries.size());
    std::vector<char> record(sizeof(head) + entries.size() * sizeof(stWebGameEntry));
    memcpy(record.data(), &head, sizeof(head));
    // An empty vector may return a null data pointer, which memcpy must not be given.
    if (!entries.empty())
        memcpy(record.data() + sizeof(head), entries.data(), entries.size() * sizeof(stWebGameEntry));
    Send(record.data(), record.size());
}

void CNetGameInfoManager::RequestWebGames()
{
    const stNullUserCmd request(protocol::MAINCHAR_CMD, 41);
    Send(&request, sizeof(request));
}

void CNetGameInfoManager::Send(const void* pRecord, size_t nLen)
{
    // The service is looked up at each send; without one the record is dropped and the caller is
    // not told.
    IWYNetworkIO* pNet = m_pNetIO ? m_pNetIO : CClientNetService::GetSingleton();
    if (pNet)
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pRecord), static_cast<int>(nLen));
}

void CNetGameInfoManager::OnRecvWebGames(const void* pRecord, size_t nLen)
{
    if (nLen < sizeof(stWebGameListMainCharCmd))
        return;
    stWebGameListMainCharCmd head;
    memcpy(&head, pRecord, sizeof(head));
    // The count in the head is not relied on alone. If it says 5 but the bytes hold three whole
    // entries, three are read and a partial fourth is ignored.
    const size_t nFit = (nLen - sizeof(head)) / sizeof(stWebGameEntry);
    const size_t nCount = std::min<size_t>({head.wCount, nFit, kMaxUserWebGames});
    const char* pEntries = static_cast<const char*>(pRecord) + sizeof(head);
    for (size_t i = 0; i < nCount; ++i) {
        stWebGameEntry entry;
        // Copied out because nothing guarantees that the record's bytes are aligned for the
        // structure.
        memcpy(&entry, pEntries + i * sizeof(entry), sizeof(entry));
        stGameItemInfo game;
        game.strName = FieldText(entry.szName);
        game.strLink = FieldText(entry.szLink);
        // With sending on, the first game added to an empty list would go back to the server as
        // the complete list. byCatalogue stays 0, which marks the game as the user's.
        AddWebGame(game, false, true);
    }
}
