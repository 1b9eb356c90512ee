#pragma once
// Category 5 of the command bus: peer-to-peer file transfer. The transfer
// windows hear of their tasks through the main frame, so every event here
// is accepted and changes nothing.
#include "IMLib/AppCommand/AppCommandParser.h"

class CAppCommandParser_P2PFileTran : public CNothingAppCommandParser {};
