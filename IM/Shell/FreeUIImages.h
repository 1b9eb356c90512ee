#pragma once
// The control library's shared pictures that the shell fills from the
// resource libraries.

// The title-bar bitmap (Pixbank 124) with its coloured copy, replacing an
// earlier one.
void LoadTitleBarBitmap();
// Once the skin library is loaded, as the main window starts: the
// selected-item, scroll-bar, skinned-tree and dialog pictures, the dialogs'
// icon and the hand cursor, each replacing an earlier one, then the
// title-bar bitmap.
void InitFreeUI();
