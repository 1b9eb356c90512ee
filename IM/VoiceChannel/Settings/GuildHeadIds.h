#pragma once
// Dialog template and control ids of the channel icon chooser; its editor
// uses the head crop dialog's template.
#define IDD_GUILD_HEAD 449

#define IDC_GUILD_HEAD_UPLOAD 1058
#define IDC_GUILD_HEAD_HINT 1683
