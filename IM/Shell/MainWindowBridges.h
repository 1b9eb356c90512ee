#pragma once
// The main window as the settings window and the palette manager reach it:
// the shell hands both these bridges when the singletons are made, and
// takes them back before they go. Each call looks for the buddy-list
// window anew and does nothing while it has no window.

// Registers the bridges with the settings window and the palette manager.
void ConnectMainWindowBridges();
void DisconnectMainWindowBridges();
