#pragma once
// The client's maker of the windows system messages open: the boxes and
// notices, the contact lists' friend dialogs and the update prompt open for
// real; the group and channel dialogs come with their windows and, until
// then, only log that they were asked for. The application object puts it
// in place for its life.
#include "IM/Notice/SysMsgWindows.h"

ISysMsgWindows& ClientSysMsgWindows();
