#pragma once
// The demo's emoticon server: plain HTTP on 127.0.0.1 for the magic
// emoticon picker and its downloads. GET of the picker page's path
// ("animation/animation.action", any query) answers the page, one link
// per movie of the folder's table, each link a magic emoticon text naming
// the movie and its thumbnail on this server; GET of "magic/<name>"
// answers that file of the folder when the name is a bare ".swf" or
// ".gif" name (no separator, no ".."); anything else is 404. One request
// a connection, served on the server's own thread. Winsock is started
// and ended by the server.
#include "DemoServer/Kit/Loopback.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class CDemoEmoticonServer {
public:
    // The picker page's path, as [Glimmer] GlimmerPath names it by default.
    static const char kPickerPath[];

    CDemoEmoticonServer() = default;
    ~CDemoEmoticonServer();
    CDemoEmoticonServer(const CDemoEmoticonServer&) = delete;
    CDemoEmoticonServer& operator=(const CDemoEmoticonServer&) = delete;

    // Serves the folder's movies (a path ending in a separator) on the port
    // (0: one the system picks); false when the port cannot be had.
    bool Start(const std::wstring& magicFolder, uint16_t wPort = 0);
    void Stop();
    uint16_t GetPort() const { return m_listener.Port(); }

    // Writes [Glimmer] GlimmerServerIP and GlimmerPort of a client's
    // imsetup.ini naming this server, and its host as [Setup] FlashHosts,
    // the one host whose emoticons the client plays.
    void WriteClientSetup(const std::wstring& setupFile) const;

    // The answer to one request's text, status line, headers and body.
    std::string Answer(const std::string& request) const;

private:
    void Run();
    std::string PickerPage() const;

    std::wstring m_folder;
    CLoopbackPort m_listener;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
