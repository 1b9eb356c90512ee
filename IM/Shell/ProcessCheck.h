#pragma once
// Whether another process runs this very program file (the same full path,
// letter case aside).
bool IsAnotherInstanceRunning();
