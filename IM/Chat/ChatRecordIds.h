#pragma once
// Dialog templates and control ids of the chat-records viewer and the
// dialogs it opens.
#define IDD_DEL_MORE_CHAT_RECORD 519

#define IDC_DEL_MORE_COMBO 1059
#define IDC_DEL_MORE_PROMPT 1683
#define IDC_DEL_MORE_ALL 1882
#define IDC_DEL_MORE_OLDER 1883
#define IDC_DEL_MORE_SUFFIX 1884
