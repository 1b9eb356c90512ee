// VornaDemoServer.exe: the local server that scripts/run starts beside the
// client. Arguments: the accounts file, then optionally the client's
// imsetup.ini to point at it and the logon, verify, gateway and voice relay
// ports (0 or missing: ones the system picks). It serves until it is ended.
#include "DemoServer/DemoWebServer.h"
#include "DemoServer/DemoServer.h"
#include "DemoServer/Kit/VoiceRelay.h"

#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {
void PrintLine(const std::string& line)
{
    printf("demo server: %s\n", line.c_str());
    fflush(stdout);
}

// The program's folder, with its separator.
std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path(sz, n);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

uint16_t PortArgument(int argc, wchar_t** argv, int nIndex)
{
    return nIndex < argc ? static_cast<uint16_t>(wcstoul(argv[nIndex], nullptr, 10)) : 0;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: VornaDemoServer ACCOUNTS [IMSETUP.INI [LOGON VERIFY GATEWAY [VOICE]]]\n");
        return 2;
    }
    CDemoWorld world;
    std::string error;
    if (!world.Load(argv[1], error)) {
        fprintf(stderr, "demo server: %s\n", error.c_str());
        return 1;
    }
    // The voice channels' server: the relay that carries each member's
    // frames to the others of his channel.
    CVoiceRelay relay;
    if (!relay.Start({PortArgument(argc, argv, 6)})) {
        fprintf(stderr, "demo server: the voice relay's port is taken\n");
        return 1;
    }
    CDemoServer server(world, PrintLine);
    server.SetVoiceRelay(relay);
    if (!server.Start(PortArgument(argc, argv, 3), PortArgument(argc, argv, 4), PortArgument(argc, argv, 5))) {
        fprintf(stderr, "demo server: a port is taken\n");
        return 1;
    }
    // The magic emoticons' picker page and movies, from the build's magic
    // folder, and the guild management page.
    CDemoWebServer web;
    web.ShowGuildsOf(world);
    if (!web.Start(ProgramFolder() + L"magic\\")) {
        fprintf(stderr, "demo server: the web server's port is taken\n");
        return 1;
    }
    server.SetWebServer(web);
    if (argc >= 3)
        server.WriteClientSetup(argv[2]);
    PrintLine("logon server 127.0.0.1:" + std::to_string(server.GetLogonPort()) + ", verify server 127.0.0.1:" +
              std::to_string(server.GetVerifyPort()) + ", gateway 127.0.0.1:" + std::to_string(server.GetGatewayPort()));
    PrintLine("voice relay 127.0.0.1:" + std::to_string(relay.Ports().front()));
    PrintLine("temporary-file server 127.0.0.1:" + std::to_string(server.GetTempFilePort()) + ", files in " +
              appWideToAnsi(server.TempFiles().GetFolder()));
    PrintLine("web server http://127.0.0.1:" + std::to_string(web.GetPort()) + "/" + CDemoWebServer::kPickerPath + " and /" +
              CDemoWebServer::kGuildPath);
    PrintLine("ready");
    for (;;)
        ::Sleep(1000);
}
