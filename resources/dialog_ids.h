/* Ids of the "Change HotSync Action" dialog: its two templates, their
   controls and the four pictures. Plain macros, so that the resource
   script and the C++ code read the same numbers. */
#ifndef ZOV_RESOURCES_DIALOG_IDS_H
#define ZOV_RESOURCES_DIALOG_IDS_H

/* Templates: with the user's current settings (CfgConduit), without
   (ConfigureConduit). */
#define ZOV_DLG_ACTION_WITH_SETTINGS 101
#define ZOV_DLG_ACTION_PLAIN 399

/* Bitmaps, one per action row. */
#define ZOV_BMP_REPORT 103
#define ZOV_BMP_TO_HANDHELD 104
#define ZOV_BMP_TO_DESKTOP 105
#define ZOV_BMP_NOTHING 106

/* Controls. */
#define ZOV_IDC_HELP 9
#define ZOV_IDC_ACTION_GROUP 403
#define ZOV_IDC_RADIO_REPORT 404
#define ZOV_IDC_RADIO_TO_HANDHELD 405
#define ZOV_IDC_RADIO_TO_DESKTOP 406
#define ZOV_IDC_RADIO_NOTHING 407
#define ZOV_IDC_SET_DEFAULT 411
#define ZOV_IDC_PICTURE_REPORT 1000
#define ZOV_IDC_PICTURE_TO_HANDHELD 1001
#define ZOV_IDC_PICTURE_TO_DESKTOP 1002
#define ZOV_IDC_PICTURE_NOTHING 1003
#define ZOV_IDC_DEFAULT_ACTION 1004
#define ZOV_IDC_NEXT_ACTION 1005
#define ZOV_IDC_SETTINGS_GROUP 1006

/* Texts that the templates show and the native host's terminal form
   repeats; '&' marks the access key. */
#define ZOV_TEXT_CAPTION "Change HotSync Action"
#define ZOV_TEXT_RADIO_REPORT "Copy &report to Desktop"
#define ZOV_TEXT_RADIO_TO_HANDHELD "Copy data to &handheld"
#define ZOV_TEXT_RADIO_TO_DESKTOP "&Copy data to  Desktop"
#define ZOV_TEXT_RADIO_NOTHING "Do &nothing"
#define ZOV_TEXT_SET_DEFAULT "Set &as default"
#define ZOV_TEXT_DEFAULT_LABEL "Default HotSync Action:"
#define ZOV_TEXT_NEXT_LABEL "Next HotSync Action:"
#define ZOV_TEXT_STATIC "Static"

#endif
