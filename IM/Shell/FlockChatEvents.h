#pragma once
// The flock chat window's events of category 8 of the command bus: a new
// message (sub-id 20) goes to the flock's window or its notice by the
// flock's receive mode, the flock's data (4) gives the window its
// announcement, the server's picture count (21) its count, and a member
// list or states (17, 18) its member list. False for any other event.
#include <windows.h>

bool OnFlockChatEvent(unsigned nSubId, WPARAM wParam, LPARAM lParam);
