#pragma once
// The faces a system line of a chat shows, as the chat records keep them:
// a failure, a finished transfer, a window shake and a notice (a renamed
// file among them).
enum enNoticeFace {
    kFaceFailed = 2052,
    kFaceDone = 2053,
    kFaceShake = 2054,
    kFaceNotice = 2055,
};
