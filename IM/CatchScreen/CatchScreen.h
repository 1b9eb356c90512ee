#pragma once
// The screen-capture tool, one for the process. Until the capture comes
// with its own windows, a capture never starts.
#include "IM/CatchScreen/InsertImage.h"
#include "WySystem/Singleton.h"

class CCatchScreen : public Singleton<CCatchScreen> {
public:
    // True when the tool started; it then calls the requester's
    // InsertImage with the saved file and OnCatchScreenEnd on every exit.
    bool StartCatchScreen(IInsertImage* /*pRequester*/) { return false; }
};
