// Window style bits of the dialogs' own controls. Plain #define lines only, so that a resource
// script can include this file and say, for example,
//   CONTROL "&Show labels", 101, "TLumeCheckBox", WS_TABSTOP | CHKS_NORMAL, 10, 10, 90, 10
// Each class reads only its own bits (the low word of the style); the values of one class overlap
// those of another. Bits 0 to 3 of a control that acts as a button never add up to 7, which the
// dialog manager takes for a group box.
#pragma once

/* TLumeGrpBox: one look (bits 0 to 3). */
#define GRPS_LUME 0x0000
#define GRPS_FLAT 0x0001
#define GRPS_SQUARE 0x0002
#define GRPS_TOP 0x0003
#define GRPS_BTN 0x0004
#define GRPS_STYLEMASK 0x000F

/* TLumeImg: tab or link (bits 0 to 3); a link or tab caption without its underline. */
#define IMGS_TAB 0x0000
#define IMGS_LINK 0x0001
#define IMGS_STYLEMASK 0x000F
#define IMGS_NOUNDERSCORE 0x0010

/* TLumeCheckBox: the look (bits 0 to 3), the box at the right of the text, a third (grayed) state
   reached by clicking. */
#define CHKS_LUME 0x0000
#define CHKS_NORMAL 0x0001
#define CHKS_STYLEMASK 0x000F
#define CHKS_BOXRIGHT 0x0010
#define CHKS_ALLOWGRAYED 0x0020

/* TLumeComboBox: the look (bits 0 to 3). */
#define CMBS_LUME 0x0000
#define CMBS_NORMAL 0x0001
#define CMBS_STYLEMASK 0x000F

/* TWebLnk: what the link is (bits 0 to 3). */
#define LNKS_WEB 0x0000
#define LNKS_EMAIL 0x0001
#define LNKS_STYLEMASK 0x000F
