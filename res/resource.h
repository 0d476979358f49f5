// Resource and control identifiers, shared by the resource script and the code.
#pragma once

// Dialog templates
#define IDD_ABOUTBOX 100
#define IDD_QUORVIN_DIALOG 103
#define IDD_MAIN_PAGE 132
#define IDD_BUTTON_PAGE 133
#define IDD_BACKGROUND_PAGE 150

// Strings, icons, system menu
#define IDS_ABOUTBOX 101
#define IDR_MAINFRAME 128
#define IDM_ABOUTBOX 0x0010
#define IDM_SAVE_SETTINGS 0x0100
#define IDM_LOAD_SETTINGS 0x0110

// Main window
#define IDC_EDIT_RESULT 1001
#define IDC_EDIT_FW_VERSION 1002
#define IDC_TAB_PAGES 1038

// Shared by the pages
#define IDC_BUTTON_READ 1033
#define IDC_BUTTON_SET 1035
#define IDC_RADIO_FIRST 1039
#define IDC_RADIO_SECOND 1040

// Chroma key page
#define IDC_BUTTON_PEN 1000
#define IDC_EDIT_REF_R 1001
#define IDC_EDIT_REF_G 1002
#define IDC_EDIT_REF_B 1003
#define IDC_EDIT_REF_Y 1004
#define IDC_EDIT_REF_CB 1005
#define IDC_EDIT_REF_CR 1006
#define IDC_EDIT_TOP_R 1008
#define IDC_EDIT_TOP_G 1009
#define IDC_EDIT_TOP_B 1010
#define IDC_EDIT_BOTTOM_R 1011
#define IDC_EDIT_BOTTOM_G 1012
#define IDC_EDIT_BOTTOM_B 1013
#define IDC_EDIT_BOTTOM_Y 1015
#define IDC_EDIT_BOTTOM_CB 1016
#define IDC_EDIT_BOTTOM_CR 1017
#define IDC_EDIT_TOP_Y 1018
#define IDC_EDIT_TOP_CB 1019
#define IDC_EDIT_TOP_CR 1020
#define IDC_SLIDER_BOTTOM_Y 1050
#define IDC_SLIDER_BOTTOM_CB 1041
#define IDC_SLIDER_BOTTOM_CR 1042
#define IDC_SLIDER_TOP_Y 1044
#define IDC_SLIDER_TOP_CB 1045
#define IDC_SLIDER_TOP_CR 1046

// Button behaviour page
#define IDC_RADIO_NORMAL IDC_RADIO_FIRST
#define IDC_RADIO_LOOPBACK IDC_RADIO_SECOND

// Background colour page
#define IDC_EDIT_R 1011
#define IDC_EDIT_G 1012
#define IDC_EDIT_B 1013
#define IDC_RADIO_FOLLOW IDC_RADIO_FIRST
#define IDC_RADIO_ALWAYS_ON IDC_RADIO_SECOND
