#pragma once
// The sub-ids of category 15 of the command bus: the server's application
// commands (the dice activity), each with the received record as WPARAM.
// The client library raises them by these names.

enum enApplicationEvent : unsigned {
    APPEVT_DICE_LAUNCH_OK = 0,
    APPEVT_DICE_PRIZE_LIST = 1,
    APPEVT_DICE_INVITE = 2,
    APPEVT_DICE_RESULT = 3,
    APPEVT_DICE_ROLL_LIST = 4,
    APPEVT_DICE_STOP = 5,
    APPEVT_DICE_HISTORY_LIST = 6,
    APPEVT_DICE_WINNER_LIST = 7,
    APPEVT_DICE_JOIN_OK = 8,
    APPEVT_DICE_END = 9,
    APPEVT_DICE_ANNOUNCE = 10,
};
