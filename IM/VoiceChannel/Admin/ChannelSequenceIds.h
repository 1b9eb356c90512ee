#pragma once
// The dialog templates and control ids of the channel list management
// dialog, its export progress window and the export's result box.
#define IDD_CHANNEL_SEQUENCE 440
// The plain progress popup that the face import and export use too (Face.rc).
#define IDD_EXPORT_CHANNEL_INFO 414
#define IDD_FILE_SAVE_SUCCESS 504

#define IDC_SEQUENCE_SAVE 1
#define IDC_SEQUENCE_EXPORT 2
#define IDC_SEQUENCE_LABEL 1667
#define IDC_SEQUENCE_LIST 1666

#define IDC_SAVED_OPEN_FILE 1798
#define IDC_SAVED_OPEN_FOLDER 3
#define IDC_SAVED_CANCEL 2

// The question icon of the general image library.
#define IDI_FILE_SAVE_SUCCESS 472
