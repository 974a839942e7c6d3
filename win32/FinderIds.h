#pragma once

// Resource and control ids of the finder window and the About box. Resources take 100 to 199 and
// 500 on; the settings windows use 200 to 499.
#define IDD_ABOUTBOX 100
#define IDD_QUARN_DIALOG 102
#define IDS_SOCKETS_INIT_FAILED 103
#define IDI_APPLICATION_ICON 128

// The template's controls.
#define IDC_IPADDRESS 1001
#define IDC_CAMERA_LIST 1002
#define IDC_SUBMIT 1006
#define IDC_REFRESH 1012
#define IDC_GATEWAY 1014
#define IDC_MAC 1017
#define IDC_NAME 1019
#define IDC_NETMASK 1023
#define IDC_ADVANCED 1027
#define IDC_DHCP 1061
#define IDC_STATUS_GATEWAY 1065
#define IDC_STATUS_IP 1066
#define IDC_STATUS_NETMASK 1067
#define IDC_HELP_TEXT 1068

// What the finder adds to the template: the filter box and the List button, and the commands of
// its menus.
#define IDC_FILTER 500
#define IDC_LIST_MENU 501
#define IDM_OPEN_WEB_INTERFACE 510
#define IDM_COPY_ADDRESS 511
#define IDM_COPY_WEB_ADDRESS 512
#define IDM_COPY_MAC_ADDRESS 513
#define IDM_NETWORK_SETTINGS 514
#define IDM_ADVANCED_CONFIGURATION 515
#define IDM_DDNS_SETTINGS 516
#define IDM_EXPORT_LIST 517
#define IDM_REFRESH 518
#define IDM_ABOUT 519
#define IDM_FOCUS_FILTER 520
// The Sort by choices: IDM_SORT_FIRST for the order of answering, then one per column.
#define IDM_SORT_FIRST 530
#define IDA_FINDER 540
