/*
 * Serves a small page of emoticon movies, and the movie files themselves, to a client on the same
 * machine. Start opens the listener and runs one thread, which accepts a connection, reads one
 * request head, hands the text to Answer and sends the reply before it closes the socket. Answer
 * touches no socket: it cuts the path out of the request and picks the page, a file or a 404. The
 * folder is stored before the thread begins, so the thread reads it without a lock, and Stop joins
 * the thread before it closes the listener.
 */
#include "DemoServer/DemoEmoticonServer.h"


#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <memory>

const char CDemoEmoticonServer::kPickerPath[] = "animation/animation.action";

namespace {
// Checked before each recv of up to 1024 bytes, so a request may end up to 1023 bytes past it.
const size_t kMaxRequestBytes = 4096;

// The movies the picker offers: the file's stem and the name the chat shows.
const struct {
    const char* pszStem;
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
    // The name must be longer than its ending: a bare ".swf" has 4 characters, not more than 4,
    // and is no match.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The request's path without its scheme, host, leading separators and query.
std::string RequestPath(const std::string& request)
{
    // A request of any other method gives an empty path, which Answer turns into a 404.
    if (request.compare(0, 4, "GET ") != 0)
        return std::string();
    // For "GET /magic/heart.gif HTTP/1.0" the space is found at 20, so 16 characters are taken.
    // With no space or line end the count is huge and substr stops at the end of the text.
    std::string path = request.substr(4, request.find_first_of(" \r\n", 4) - 4);
    if (path.compare(0, 7, "http://") == 0)
        path.erase(0, path.find('/', 7) == std::string::npos ? path.size() : path.find('/', 7));
    // A path of separators alone finds no other character, and the erase then empties it.
    path.erase(0, path.find_first_not_of("/\\"));
    return path.substr(0, path.find('?'));
}

// A plain file name of the folder: no separator, no drive, no "..".
bool IsBareMovieName(const std::string& name)
{
    return name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos &&
           (EndsWith(name, ".swf") || EndsWith(name, ".gif"));
}
} // namespace

CDemoEmoticonServer::~CDemoEmoticonServer()
{
    Stop();
}

bool CDemoEmoticonServer::Start(const std::wstring& magicFolder, uint16_t wPort)
{
    m_folder = magicFolder;
    // The thread starts once the port is open, so a failed Start leaves nothing to join.
    if (!m_listener.Open(wPort, 16))
        return false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CDemoEmoticonServer::Stop()
{
    // Run looks at the flag once a round, so the join lasts up to the 100 ms of its select, or
    // until the connection being served is done.
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_listener.Close();
}

void CDemoEmoticonServer::WriteClientSetup(const std::wstring& setupFile) const
{
    ::WritePrivateProfileStringW(L"Glimmer", L"GlimmerServerIP", L"127.0.0.1", setupFile.c_str());
    ::WritePrivateProfileStringW(L"Glimmer", L"GlimmerPort", std::to_wstring(GetPort()).c_str(), setupFile.c_str());
    // A received emoticon plays only from a host of this list.
    ::WritePrivateProfileStringW(L"Setup", L"FlashHosts", L"127.0.0.1", setupFile.c_str());
}

void CDemoEmoticonServer::Run()
{
    while (!m_bStop) {
        // Built anew each round, because select overwrites the set with what it found.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(static_cast<SOCKET>(m_listener.Socket()), &readable);
        timeval tv = {0, 100 * 1000};
        if (select(0, &readable, nullptr, nullptr, &tv) <= 0)
            continue;
        SOCKET s = accept(static_cast<SOCKET>(m_listener.Socket()), nullptr, nullptr);
        if (s == INVALID_SOCKET)
            continue;
        // One request a connection: read to the end of its head, bounded in
        // size and in time, then answer and close.
        DWORD dwTimeout = 5000;
        // Winsock takes this timeout as a DWORD of milliseconds; it bounds each recv, not the
        // request as a whole.
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof(dwTimeout));
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
            const int n = recv(s, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        const std::string answer = Answer(request);
        // One send may take just a part of the answer, so the rest is offered again from nSent on.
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

std::string CDemoEmoticonServer::Answer(const std::string& request) const
{
    const std::string path = RequestPath(request);
    if (path == kPickerPath)
        return Response("200 OK", "text/html; charset=utf-8", PickerPage());
    const std::string kMagic = "magic/";
    // The order matters: substr would throw on a path shorter than the prefix, and it is reached
    // once the prefix has matched.
    if (path.compare(0, kMagic.size(), kMagic) != 0 || !IsBareMovieName(path.substr(kMagic.size())))
        return NotFound();
    const std::string name = path.substr(kMagic.size());
    // Each byte becomes one wide character, which suits ASCII names such as those of the picker's
    // table.
    const std::wstring file = m_folder + std::wstring(name.begin(), name.end());
    std::unique_ptr<FILE, CFileCloser> f(_wfopen(file.c_str(), L"rb"));
    if (!f)
        return NotFound();
    std::string body;
    char chunk[8192];
    for (size_t n; (n = fread(chunk, 1, sizeof(chunk), f.get())) > 0;)
        body.append(chunk, n);
    return Response("200 OK", EndsWith(name, ".gif") ? "image/gif" : "application/x-shockwave-flash", body);
}

std::string CDemoEmoticonServer::PickerPage() const
{
    const std::string base = "http://127.0.0.1:" + std::to_string(GetPort()) + "/magic/";
    std::string page = "<html><head><meta charset=\"utf-8\"><title>magic</title></head><body>";
    for (const auto& emoticon : kEmoticons) {
        // The stem "heart" gives magic/heart.swf and magic/heart.gif, paths that Answer looks up
        // in the folder.
        const std::string movie = base + emoticon.pszStem + ".swf", still = base + emoticon.pszStem + ".gif";
        // The magic emoticon text: the movie, the thumbnail, a kind, the name.
        page += "<a href=\"" + movie + "','" + still + "','0','" + emoticon.pszName + "'\"><img src=\"" + still +
                "\" width=\"40\" height=\"40\"></a> ";
    }
    return page + "</body></html>";
}
