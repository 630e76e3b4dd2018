// Resource and control ids of duskgate, shared by the resource script and the code.
#pragma once

#define IDD_VIDEO_SETTINGS 102
#define IDR_MAINFRAME 128
#define IDB_SIDE_PICTURE 129
#define IDS_VIDEO_CARD 131
#define IDS_RESOLUTION 132
#define IDS_DEPTH 133
#define IDS_PLAY 134
#define IDS_CANCEL 135
#define IDS_START_FAILED 136
#define IDS_REMEDY_EXTRACT_ZIP 137
#define IDS_REMEDY_REPLACE_GAME 138

#define IDC_PLAY 1000
#define IDC_CANCEL_BUTTON 1001
#define IDC_ADAPTER 1002
#define IDC_RESOLUTION 1003
#define IDC_ADAPTER_LABEL 1004
#define IDC_DEPTH 1005
#define IDC_RESOLUTION_LABEL 1006
#define IDC_DEPTH_LABEL 1007
