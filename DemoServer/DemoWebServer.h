#pragma once
// The demo's web server: plain HTTP on 127.0.0.1 for the magic emoticon
// picker and its downloads, and the channels' guild management page. GET
// of the picker page's path ("animation/animation.action", any query)
// answers the page, one link per movie of the folder's table, each link a
// magic emoticon text naming the movie and its thumbnail on this server;
// GET of "magic/<name>" answers that file of the folder when the name is a
// bare ".swf" or ".gif" name (no separator, no ".."); GET of the guild
// page's path ("guild/manage", with the client's query) answers a page
// naming the guild of the channel its "channelid" names, from the world
// given; anything else is 404. One request a connection, served on the
// server's own thread. Winsock is started and ended by the server.
#include "DemoServer/Kit/Loopback.h"

class CDemoWorld;

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class CDemoWebServer {
public:
    // The picker page's path, as [Glimmer] GlimmerPath names it by default.
    static const char kPickerPath[];
    // The guild management page's path, as [Setup] GuildMgrPage names it.
    static const char kGuildPath[];

    CDemoWebServer() = default;
    ~CDemoWebServer();
    CDemoWebServer(const CDemoWebServer&) = delete;
    CDemoWebServer& operator=(const CDemoWebServer&) = delete;

    // The world whose guilds the guild page names; it outlives the server
    // and does not change while it serves. Without one no channel has a guild.
    void ShowGuildsOf(const CDemoWorld& world) { m_pWorld = &world; }
    // Serves the folder's movies (a path ending in a separator) on the port
    // (0: one the system picks); false when the port cannot be had.
    bool Start(const std::wstring& magicFolder, uint16_t wPort = 0);
    void Stop();
    uint16_t GetPort() const { return m_listener.Port(); }

    // Writes [Glimmer] GlimmerServerIP and GlimmerPort of a client's
    // imsetup.ini naming this server, its host as [Setup] FlashHosts, the
    // one host whose emoticons the client plays, and its guild page as
    // [Setup] GuildMgrPage.
    void WriteClientSetup(const std::wstring& setupFile) const;

    // The answer to one request's text, status line, headers and body.
    std::string Answer(const std::string& request) const;

private:
    void Run();
    std::string PickerPage() const;
    std::string GuildPage(const std::string& query) const;

    std::wstring m_folder;
    const CDemoWorld* m_pWorld = nullptr;
    CLoopbackPort m_listener;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
