// The tile properties dialog's templates and control identifiers, shared by its resource script
// and its code. Plain #define lines: the resource compiler includes this file.
#pragma once

#define IDD_TILE_PROPERTIES 2201
#define IDD_TILE_PAGE_LOOK 2202
#define IDD_TILE_PAGE_ACTION 2203

#define IDC_TP_MAINTAB 3500
#define IDC_TP_TABICO 3501
#define IDC_TP_TABAPP 3502
#define IDC_TP_APPLY 3503
#define IDC_TP_OK 3504
#define IDC_TP_CANCEL 3505
#define IDC_TP_FRAME 3506
#define IDC_TP_PAGE_LOOK 3510
#define IDC_TP_PAGE_ACTION 3511

/* The "Tile Appearance" page. */
#define IDC_TP_PROPCAP 3600
#define IDC_TP_FONTBTN 3601
#define IDC_TP_FNTCOL 3602
#define IDC_TP_FNTHCOL 3603
#define IDC_TP_SHOWLABEL 3604
#define IDC_TP_DROP 3605
#define IDC_TP_OUTLINE 3606
#define IDC_TP_OUTCOL 3607
#define IDC_TP_OFFSETXT 3608
#define IDC_TP_TEXTURE 3609
#define IDC_TP_HOVERTEXTURE 3610
#define IDC_TP_ICON 3611
#define IDC_TP_BRTEXTURE 3612
#define IDC_TP_BRHOVER 3613
#define IDC_TP_BRICON 3614
#define IDC_TP_EDITX 3615
#define IDC_TP_EDITY 3616
#define IDC_TP_TRANS 3617
#define IDC_TP_BORDER 3618
#define IDC_TP_SIZETEXTURE 3619
#define IDC_TP_SIZEICON 3620
#define IDC_TP_ICONPOS 3621
#define IDC_TP_COLOR 3622
#define IDC_TP_RECIPIENT 3623
#define IDC_TP_DECOR 3624

/* The "Application Settings" page. */
#define IDC_TP_CKPROG 3700
#define IDC_TP_PATH 3701
#define IDC_TP_BRAPP 3702
#define IDC_TP_PARAMS 3703
#define IDC_TP_CKMENU 3704
#define IDC_TP_EDITMNU 3705
#define IDC_TP_CKAPP 3706
#define IDC_TP_LBTYPE 3707
#define IDC_TP_CKSHELL 3708
#define IDC_TP_LBCMD 3709
