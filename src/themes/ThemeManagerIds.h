// The theme manager's dialog template and control identifiers, shared by its resource script and
// its code. Plain #define lines: the resource compiler includes this file.
#pragma once

#define IDD_THEME_MANAGER 2001

#define IDC_TM_SIDE 1000
#define IDC_TM_CURRENT 1001
#define IDC_TM_CREATE 1002
#define IDC_TM_APPLY 1003
#define IDC_TM_BACKUP 1004
#define IDC_TM_RELOAD 1005
#define IDC_TM_DELETE 1006
#define IDC_TM_EXPORT 1007
#define IDC_TM_CLOSELINK 1008
#define IDC_TM_INFOGROUP 1010
#define IDC_TM_PRVBOX 1011
#define IDC_TM_PRV 1012
#define IDC_TM_PRVLBL 1013
#define IDC_TM_ZOOM 1014
#define IDC_TM_MKPREV 1015
#define IDC_TM_SKNAME 1020
#define IDC_TM_SKAUTHOR 1021
#define IDC_TM_SKEMAIL 1022
#define IDC_TM_SKDATE 1023
#define IDC_TM_SKWEB 1024
#define IDC_TM_SKINFO 1025
#define IDC_TM_SKINFOMOD 1026
#define IDC_TM_THEMESGROUP 1030
#define IDC_TM_LSTTHM 1031
#define IDC_TM_LSTHINT 1032
#define IDC_TM_WPGROUP 1040
#define IDC_TM_WP 1041
#define IDC_TM_BRWP 1042
#define IDC_TM_WPSTYLE 1043

// The snapshot options.
#define IDD_CAPTURE 2002
#define IDC_CAP_SIDE 1100
#define IDC_CAP_SMALL 1101
#define IDC_CAP_LARGE 1102
#define IDC_CAP_THM 1103
#define IDC_CAP_RENDER 1104
#define IDC_CAP_OK 1105
#define IDC_CAP_CANCEL 1106
#define IDC_CAP_SIZEGROUP 1107
#define IDC_CAP_OPTIONSGROUP 1108

// The zoomed full-screen snapshot.
#define IDD_PREVIEW 2003
#define IDC_PRV_IMAGE 1200
