#pragma once
#include <cstdint>

class CMainCharBase;
class CUserStateManager;

// What the tables and the parsers need of the logged-on session, which this
// library cannot reach by itself: the session sets them when it begins and
// clears them when it ends; tests set their own. UI thread only.

// The logged-on user's main character and the presence manager; either may
// be null, and the tables then leave alone what needs it.
void SetHistorySession(CMainCharBase* pMainChar, CUserStateManager* pStates);
CMainCharBase* GetHistoryMainChar();
CUserStateManager* GetHistoryStateManager();

// The server's time in seconds. Without a source, or while the source gives
// 0 (the server has not told its time yet), it is the local clock (seconds
// since 1970, UTC).
typedef uint32_t (*ServerSecondsSource)();
void SetServerSecondsSource(ServerSecondsSource pfnSource);
uint32_t GetServerSeconds();

// Tables whose existence a save checks once and then remembers for the rest
// of the process. A new database file (another user's, or one made anew)
// needs them checked again: Forget makes the next save check.
class CCheckedTables {
public:
    enum Kind { FACEINFO, DISCUSSGROUP, FLOCK, KIND_COUNT };

    static bool IsChecked(Kind kind);
    static void SetChecked(Kind kind);
    static void Forget();

private:
    static bool ms_checked[KIND_COUNT];
};
