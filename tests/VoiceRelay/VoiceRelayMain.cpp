// VoiceRelay.exe PORT...: serves the voice relay on 127.0.0.1 at each port
// until its standard input closes, so that whoever started it ends it by
// ending itself.
#include "DemoServer/Kit/VoiceRelay.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    std::vector<uint16_t> ports;
    for (int i = 1; i < argc; ++i) {
        char* pEnd = nullptr;
        unsigned long nPort = strtoul(argv[i], &pEnd, 10);
        if (!pEnd || *pEnd || nPort > 65535) {
            fprintf(stderr, "usage: VoiceRelay PORT...\n");
            return 2;
        }
        ports.push_back(static_cast<uint16_t>(nPort));
    }
    if (ports.empty())
        ports.push_back(0);
    CVoiceRelay relay;
    if (!relay.Start(ports)) {
        fprintf(stderr, "a port could not be bound\n");
        return 1;
    }
    for (uint16_t wPort : relay.Ports())
        printf("%u\n", wPort);
    fflush(stdout);
    while (getchar() != EOF) {
    }
    return 0;
}
