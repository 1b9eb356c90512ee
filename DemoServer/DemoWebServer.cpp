/*
 * Answers HTTP GET requests on a loopback port with two generated pages and the movie files of one
 * folder. A single thread takes one connection at a time: Run reads the request head, Answer
 * chooses the reply by path, and the socket is closed after it is sent. The page builders write
 * links and text from the port, a fixed emoticon table and the world's channels and users. Start
 * must set the folder before the thread runs, and WriteClientSetup needs the port that Start
 * opened.
 */
#include "DemoServer/DemoWebServer.h"

#include "DemoServer/DemoWorld.h"
#include "WySystem/StringConv.h"

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>

// Paths are written without a leading slash because RequestPath strips it before they are
// compared.
const char CDemoWebServer::kPickerPath[] = "animation/animation.action";
const char CDemoWebServer::kGuildPath[] = "guild/manage";

namespace {
const size_t kMaxRequestBytes = 4096;

// The movies the picker offers: the file's stem and the name the chat shows.
const struct {
    const char* pszStem;
    // Goes into the page byte for byte, which fits the utf-8 charset the page is sent with.
    const char* pszName;  // UTF-8
} kEmoticons[] = {
    {"heart", "\xE7\x88\xB1\xE5\xBF\x83"},     // 爱心
    {"firework", "\xE7\x83\x9F\xE8\x8A\xB1"},  // 烟花
    {"bounce", "\xE5\xBC\xB9\xE7\x90\x83"},    // 弹球
};

struct CFileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

std::string Response(const char* pszStatus, const char* pszType, const std::string& body)
{
    // The length counts bytes, not characters, so UTF-8 text and binary movies are both measured
    // rightly.
    return std::string("HTTP/1.0 ") + pszStatus + "\r\nContent-Type: " + pszType + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string NotFound()
{
    return Response("404 Not Found", "text/plain", "not found\n");
}

bool EndsWith(const std::string& text, const char* pszEnd)
{
    const std::string end(pszEnd);
    // The text must be longer than the ending, so a file named just ".swf" does not pass.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The request's path without its scheme, host, leading separators and query.
std::string RequestPath(const std::string& request)
{
    if (request.compare(0, 4, "GET ") != 0)
        return std::string();
    std::string path = request.substr(4, request.find_first_of(" \r\n", 4) - 4);
    // An absolute address with no slash after its host leaves an empty path, which ends as not
    // found.
    if (path.compare(0, 7, "http://") == 0)
        path.erase(0, path.find('/', 7) == std::string::npos ? path.size() : path.find('/', 7));
    path.erase(0, path.find_first_not_of("/\\"));
    return path.substr(0, path.find('?'));
}

// The request's query, without the "?", empty without one.
std::string RequestQuery(const std::string& request)
{
    if (request.compare(0, 4, "GET ") != 0)
        return std::string();
    const std::string target = request.substr(4, request.find_first_of(" \r\n", 4) - 4);
    const size_t nQuery = target.find('?');
    return nQuery == std::string::npos ? std::string() : target.substr(nQuery + 1);
}

// The number a query's key names, 0 when it names none.
uint64_t QueryNumber(const std::string& query, const std::string& key)
{
    for (size_t nAt = 0; nAt < query.size();) {
        const size_t nEnd = std::min(query.find('&', nAt), query.size());
        const std::string pair = query.substr(nAt, nEnd - nAt);
        // The "=" is part of the comparison, so "channelid2=5" is not taken for "channelid". In
        // "a=1&channelid=42" the first pair fails, the search moves to offset 4 and 42 is
        // returned.
        if (pair.compare(0, key.size() + 1, key + "=") == 0)
            return _strtoui64(pair.c_str() + key.size() + 1, nullptr, 10);
        nAt = nEnd + 1;
    }
    return 0;
}

// Text of the system code page as HTML in UTF-8, its markup characters escaped.
std::string HtmlText(const std::string& ansi)
{
    std::string out;
    // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all above 127
    // and never equal one of the four escaped characters.
    for (char c : appWideToAnsi(appAnsiToWide(ansi), CP_UTF8)) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A plain file name of the folder: no separator, no drive, no "..".
bool IsBareMovieName(const std::string& name)
{
    return name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos &&
           (EndsWith(name, ".swf") || EndsWith(name, ".gif"));
}
} // namespace

CDemoWebServer::~CDemoWebServer()
{
    Stop();
}

bool CDemoWebServer::Start(const std::wstring& magicFolder, uint16_t wPort)
{
    // Set before the thread starts, as Answer reads it there without a lock. File names are
    // appended directly, so it has to end in a separator.
    m_folder = magicFolder;
    if (!m_listener.Open(wPort, 16))
        return false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// Waits for Run to notice the flag, which takes up to 100 ms when idle and longer while a client
// is being served. The listener closes only after that, because Run still selects on it.
void CDemoWebServer::Stop()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_listener.Close();
}

// Call it after Start, since the port is written into the file. WritePrivateProfileStringW looks
// in the Windows folder when the file name carries no path.
void CDemoWebServer::WriteClientSetup(const std::wstring& setupFile) const
{
    ::WritePrivateProfileStringW(L"Glimmer", L"GlimmerServerIP", L"127.0.0.1", setupFile.c_str());
    ::WritePrivateProfileStringW(L"Glimmer", L"GlimmerPort", std::to_wstring(GetPort()).c_str(), setupFile.c_str());
    // A received emoticon plays only from a host of this list.
    ::WritePrivateProfileStringW(L"Setup", L"FlashHosts", L"127.0.0.1", setupFile.c_str());
    const std::wstring guildPage = L"http://127.0.0.1:" + std::to_wstring(GetPort()) + L"/" + appAnsiToWide(kGuildPath);
    ::WritePrivateProfileStringW(L"Setup", L"GuildMgrPage", guildPage.c_str(), setupFile.c_str());
}

void CDemoWebServer::Run()
{
    while (!m_bStop) {
        // select overwrites the set, so it is built anew each round.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(static_cast<SOCKET>(m_listener.Socket()), &readable);
        // 100 ms, the longest an idle server goes without looking at m_bStop.
        timeval tv = {0, 100 * 1000};
        if (select(0, &readable, nullptr, nullptr, &tv) <= 0)
            continue;
        SOCKET s = accept(static_cast<SOCKET>(m_listener.Socket()), nullptr, nullptr);
        if (s == INVALID_SOCKET)
            continue;
        // One request a connection: read to the end of its head, bounded in
        // size and in time, then answer and close.
        DWORD dwTimeout = 5000;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof(dwTimeout));
        std::string request;
        char buffer[1024];
        // The size is tested before each read of at most 1024 bytes, so a request can reach 4095 +
        // 1024 = 5119 bytes but no more.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
            const int n = recv(s, buffer, sizeof(buffer), 0);
            // A closed connection, an error or the 5 second timeout ends the reading; what has
            // arrived is still answered, and an empty request gets the 404.
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        const std::string answer = Answer(request);
        // send may take only part of the answer, so the loop goes on from the first unsent byte.
        for (size_t nSent = 0; nSent < answer.size();) {
            const int n = send(s, answer.data() + nSent, static_cast<int>(answer.size() - nSent), 0);
            if (n <= 0)
                break;
            nSent += static_cast<size_t>(n);
        }
        shutdown(s, SD_SEND);
        closesocket(s);
    }
}

std::string CDemoWebServer::Answer(const std::string& request) const
{
    const std::string path = RequestPath(request);
    if (path == kPickerPath)
        return Response("200 OK", "text/html; charset=utf-8", PickerPage());
    if (path == kGuildPath)
        return Response("200 OK", "text/html; charset=utf-8", GuildPage(RequestQuery(request)));
    const std::string kMagic = "magic/";
    // The prefix must match and the rest must be a bare movie name before any file is opened:
    // "magic/heart.gif" passes, "magic/../heart.gif" does not.
    if (path.compare(0, kMagic.size(), kMagic) != 0 || !IsBareMovieName(path.substr(kMagic.size())))
        return NotFound();
    const std::string name = path.substr(kMagic.size());
    const std::wstring file = m_folder + std::wstring(name.begin(), name.end());
    std::unique_ptr<FILE, CFileCloser> f(_wfopen(file.c_str(), L"rb"));
    if (!f)
        return NotFound();
    std::string body;
    char chunk[8192];
    for (size_t n; (n = fread(chunk, 1, sizeof(chunk), f.get())) > 0;)
        body.append(chunk, n);
    // Only .swf and .gif names get this far, so whatever is not a gif is a movie.
    return Response("200 OK", EndsWith(name, ".gif") ? "image/gif" : "application/x-shockwave-flash", body);
}

std::string CDemoWebServer::PickerPage() const
{
    const std::string base = "http://127.0.0.1:" + std::to_string(GetPort()) + "/magic/";
    std::string page = "<html><head><meta charset=\"utf-8\"><title>magic</title></head><body>";
    for (const auto& emoticon : kEmoticons) {
        const std::string movie = base + emoticon.pszStem + ".swf", still = base + emoticon.pszStem + ".gif";
        // The magic emoticon text: the movie, the thumbnail, a kind, the name.
        page += "<a href=\"" + movie + "','" + still + "','0','" + emoticon.pszName + "'\"><img src=\"" + still +
                "\" width=\"40\" height=\"40\"></a> ";
    }
    return page + "</body></html>";
}

// The page the channel window's guild management opens: the guild whose
// own channel the query names, with its head, or word that it has none.
std::string CDemoWebServer::GuildPage(const std::string& query) const
{
    const uint64_t qwChannelID = QueryNumber(query, "channelid");
    // Without a world the lookup is skipped and the page says there is no guild, as it does for an
    // unknown channel or one that is not a guild's.
    const stDemoChannel* pChannel = m_pWorld ? m_pWorld->FindChannel(qwChannelID) : nullptr;
    std::string page = "<html><head><meta charset=\"utf-8\"><title>guild</title></head><body>";
    if (!pChannel || !pChannel->bGuild)
        return page + "<p>\xE8\xAF\xA5\xE9\xA2\x91\xE9\x81\x93\xE6\xB2\xA1\xE6\x9C\x89\xE5\x85\xAC\xE4\xBC\x9A</p></body></html>";  // 该频道没有公会
    // m_pWorld needs no test here, as a channel was found through it.
    const stDemoUser* pHead = m_pWorld->Find(pChannel->dwOwner);
    page += "<h2>" + HtmlText(pChannel->name) + "</h2>";
    page += "<p>\xE5\x85\xAC\xE4\xBC\x9A\xE9\xA2\x91\xE9\x81\x93 " + std::to_string(pChannel->qwID) + "</p>";  // 公会频道
    // An owner the world does not know just leaves this line out.
    if (pHead)
        page += "<p>\xE4\xBC\x9A\xE9\x95\xBF " + HtmlText(pHead->nickName) + " (" + std::to_string(pHead->dwID) + ")</p>";  // 会长
    return page + "</body></html>";
}
