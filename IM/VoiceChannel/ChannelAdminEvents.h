#pragma once
// The voice events of the command bus (category 0) that lead to the
// channel owner's dialogs: the answer about creating a main channel (sub-id
// 3) goes to the voice panel, the receiver the server found for a transfer
// (21) opens the confirmation, and an offered channel (22) becomes system
// message 200 for its receiver. Every other sub-id changes nothing and
// answers true. UI thread only.
#include "IMLib/AppCommand/AppCommandParser.h"

#include <windows.h>

#include <cstdint>

class CChannelAdminEvents : public CAppCommandParser {
public:
    static const uint16_t kTransferOfferMessage = 200;

    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

private:
    void OnCreateMainChannel(WPARAM wParam);
    void OnTransferRequest(WPARAM wParam);
    bool OnTransferNotice(WPARAM wParam);
};
