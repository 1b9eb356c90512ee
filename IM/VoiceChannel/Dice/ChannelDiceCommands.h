#pragma once
// What the channel window's dice commands do: the dice button opens the dice
// manager (history only for members below the sub-channel managers) and
// asks for the sub-channel's past activities; the range command opens the
// chat dice's range dialog on the window's range; leaving or switching the
// channel asks first while my own activity runs, and leaving closes the
// dice windows. UI thread only.

// Leaving the channel: the activity and manager windows go, and the
// invitation box is dismissed with 8.
void CloseDiceWindows();
// The dice button; nothing without a current channel and my member record.
void OpenRollDiceManager();
// The dice-range command; nothing without a current channel and my member
// record.
void OpenDiceRangeSetting();
// Before leaving (bSwitch false) or switching the channel: while my own
// activity runs, asks, and on "yes" stops it and closes its window; any
// other activity's window (or else its invitation) closes. True when the
// user chooses to stay.
bool ConfirmLeaveWithRollDice(bool bSwitch);
