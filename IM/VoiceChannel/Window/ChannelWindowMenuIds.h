#pragma once
// The menus of the channel window's header and tool bar, and their commands.
#define IDR_CHANNEL_VIEW_MENU 377
#define IDR_CHANNEL_MAIN_MENU 378
#define IDR_CHANNEL_FAVOURITES_MENU 381
#define IDR_CHANNEL_HELP_MENU 528

#define ID_CHANNEL_MENU_PERSONAL 33247
#define ID_CHANNEL_MENU_INFO 33248
#define ID_CHANNEL_MENU_COLLECT 33260
#define ID_CHANNEL_VIEW_CLASSIC 33239
#define ID_CHANNEL_VIEW_COMPACT 33240
#define ID_CHANNEL_HELP_SERVICE 33445
#define ID_CHANNEL_HELP_USAGE 33446
#define ID_CHANNEL_HELP_SUGGEST 33447
// The mixing button's one entry, which does nothing.
#define ID_CHANNEL_HARDWARE_MIX 2025
