// The menu editor's dialog templates and control identifiers, shared by its resource script and its
// code. Plain #define lines: the resource compiler includes this file.
#pragma once

#define IDD_MENU_EDITOR 2101
#define IDD_MENU_PAGE_LOOK 2102
#define IDD_MENU_PAGE_OPTIONS 2103
#define IDD_MENU_PAGE_CONTENT 2104

#define IDC_ME_TITLE 3000
#define IDC_ME_TABOPT 3001
#define IDC_ME_TABCONT 3002
#define IDC_ME_TABITEMS 3003
#define IDC_ME_OK 3004
#define IDC_ME_CANCEL 3005
#define IDC_ME_PAGE_LOOK 3010
#define IDC_ME_PAGE_OPTIONS 3011
#define IDC_ME_PAGE_CONTENT 3012

/* The appearance page: the seven pictures, each with its "?" button (edit id + 100). */
#define IDC_ME_TOPBM 3100
#define IDC_ME_NORBM 3101
#define IDC_ME_SELBM 3102
#define IDC_ME_BOTBM 3103
#define IDC_ME_DIVBM 3104
#define IDC_ME_ARRBM 3105
#define IDC_ME_ARRSELBM 3106
#define IDC_ME_BROWSE_FIRST 3200
#define IDC_ME_TOFX 3110
#define IDC_ME_TOFY 3111
#define IDC_ME_TMAX 3112
#define IDC_ME_TEXTMAX 3113
#define IDC_ME_ELOFX 3114
#define IDC_ME_IOFX 3115
#define IDC_ME_IOFY 3116
#define IDC_ME_AOFX 3117

/* The options page. */
#define IDC_ME_MNOPEN 3300
#define IDC_ME_MNSORT 3301
#define IDC_ME_MNOVER 3302
#define IDC_ME_OFFSET 3303
#define IDC_ME_MNTRANS 3304
#define IDC_ME_MNICO 3305
#define IDC_ME_MNEXT 3306
#define IDC_ME_MNSYS 3307
#define IDC_ME_DROPSH 3308
#define IDC_ME_SHVALUE 3309
#define IDC_ME_FNTMNU 3310
#define IDC_ME_FNTCOL 3311
#define IDC_ME_FNTHCOL 3312
#define IDC_ME_TITLECOL 3313
#define IDC_ME_OUTCOL 3314
#define IDC_ME_TMNUTITLE 3315
#define IDC_ME_TITLEBOLD 3316
#define IDC_ME_OUTLINE 3317

/* The content page. */
#define IDC_ME_LSTCMD 3400
#define IDC_ME_ADDSEL 3401
#define IDC_ME_ADDPATH 3402
#define IDC_ME_ADDAPP 3403
#define IDC_ME_LSTCURR 3404
#define IDC_ME_CURUP 3405
#define IDC_ME_CURDOWN 3406
#define IDC_ME_CURDEL 3407
#define IDC_ME_CLEARALL 3408
