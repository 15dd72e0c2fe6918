; The per-user installer of Tilescape, made by scripts/pack-release with makensis. It installs into
; the user's own programs folder without administrator rights: the program writes its settings and
; themes beside itself, which a folder under Program Files would refuse.
;
; Defines given by the packing script:
;   VERSION      the version resource of Tilescape.exe
;   OUTFILE      the installer to write
;   INSTALL_LIST the generated commands that install the staged program folder, file by file
;   REMOVE_LIST  the generated commands that remove exactly those files again
;   SIZE_KB      the size of the installed files, for the uninstall entry

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Tilescape"
!define PUBLISHER "Tilescape developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tilescape"
; The program's main window: while it exists the program runs and holds its files.
!define MAIN_WINDOW_CLASS "TTILESCAPE"
!define MAIN_WINDOW_CAPTION "TILESCAPE"
; What the installer found of each settings and theme file, read back by the uninstaller: the
; digest of its content as installed, or "user" for a file that was already there and kept as it is.
!define RECORD "uninstall.ini"
!define RECORD_SECTION "Installed"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tilescape"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} setup"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Tilescape.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Tilescape"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var KeepUserFiles ; 1: the uninstaller keeps the themes and settings the user changed or added

; --- Shared by installer and uninstaller ---------------------------------------------------------

; The SHA-256 of a file's content in hex, or "" when it cannot be read. Content, not size and time:
; the program rewrites its settings files when it ends, mostly with the same content.
!macro DEFINE_SIGNATURE prefix
Function ${prefix}Signature
  Exch $0 ; path
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  StrCpy $7 ""
  ; GENERIC_READ, any sharing, OPEN_EXISTING
  System::Call 'kernel32::CreateFileW(w r0, i 0x80000000, i 7, p 0, i 3, i 0x80, p 0) p .r1'
  ${If} $1 != -1
  ${AndIf} $1 != 0
    ; PROV_RSA_AES, CRYPT_VERIFYCONTEXT
    System::Call 'advapi32::CryptAcquireContextW(*p .r2, p 0, p 0, i 24, i 0xF0000000) i .r3'
    ${If} $3 != 0
      ; CALG_SHA_256
      System::Call 'advapi32::CryptCreateHash(p r2, i 0x800C, p 0, i 0, *p .r4) i .r3'
      ${If} $3 != 0
        System::Alloc 65536
        Pop $5
        ${Do}
          System::Call 'kernel32::ReadFile(p r1, p r5, i 65536, *i .r6, p 0) i .r3'
          ${If} $3 == 0
          ${OrIf} $6 == 0
            ${Break}
          ${EndIf}
          System::Call 'advapi32::CryptHashData(p r4, p r5, i r6, i 0) i .r3'
          ${If} $3 == 0
            ${Break}
          ${EndIf}
        ${Loop}
        ; The whole file was read: the last read ended at its end, not on an error.
        ${If} $3 != 0
          ; HP_HASHVAL
          System::Call 'advapi32::CryptGetHashParam(p r4, i 2, p r5, *i 32, i 0) i .r3'
          ${If} $3 != 0
            ${For} $6 0 31
              IntPtrOp $3 $5 + $6
              System::Call '*$3(&i1 .r3)'
              IntOp $3 $3 & 0xFF
              IntFmt $3 "%02x" $3
              StrCpy $7 "$7$3"
            ${Next}
          ${EndIf}
        ${EndIf}
        System::Free $5
        System::Call 'advapi32::CryptDestroyHash(p r4)'
      ${EndIf}
      System::Call 'advapi32::CryptReleaseContext(p r2, i 0)'
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  StrCpy $0 $7
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro DEFINE_SIGNATURE ""
!insertmacro DEFINE_SIGNATURE "un."

; Stops while the program runs: its files are in use, and it writes its settings when it ends.
; Silent: ends with exit code 2. Otherwise the user closes it and retries, or cancels.
!macro REFUSE_WHILE_RUNNING what
  ${Do}
    FindWindow $0 "${MAIN_WINDOW_CLASS}" "${MAIN_WINDOW_CAPTION}"
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    ${If} ${Silent}
      SetErrorLevel 2
      Quit
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Tilescape is running. Quit it (main menu, Quit), then press Retry to ${what}." /SD IDCANCEL IDCANCEL`
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
!macroend

; --- Installer ------------------------------------------------------------------------------------

Function .onInit
  SetShellVarContext current
  !insertmacro REFUSE_WHILE_RUNNING "install"
FunctionEnd

; Whether to put a settings or theme file in place: "install" where it is missing or still as the
; last installation left it, "keep" where the user has it changed or brought it.
Function DecideSettingsFile
  Exch $0 ; path inside the program folder
  Push $1
  Push $2
  ${If} ${FileExists} "$INSTDIR\$0"
    ReadINIStr $1 "$INSTDIR\${RECORD}" "${RECORD_SECTION}" $0
    Push "$INSTDIR\$0"
    Call Signature
    Pop $2
    ${If} $1 != ""
    ${AndIf} $1 == $2
      StrCpy $0 install
    ${Else}
      StrCpy $0 keep
    ${EndIf}
  ${Else}
    StrCpy $0 install
  ${EndIf}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Notes the file in the new record: its signature when installed, "user" when kept.
Function RecordSettingsFile
  Exch $0 ; decision
  Exch
  Exch $1 ; path inside the program folder
  Push $2
  ${If} $0 == install
    Push "$INSTDIR\$1"
    Call Signature
    Pop $2
  ${Else}
    StrCpy $2 user
  ${EndIf}
  WriteINIStr "$INSTDIR\${RECORD}.new" "${RECORD_SECTION}" $1 $2
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

!macro SETTINGS_FILE path source
  Push "${path}"
  Call DecideSettingsFile
  Pop $0
  ${If} $0 == install
    File "${source}"
  ${EndIf}
  Push "${path}"
  Push $0
  Call RecordSettingsFile
!macroend

Section "Tilescape"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  Delete "$INSTDIR\${RECORD}.new"
  !include "${INSTALL_LIST}"

  FlushINI "$INSTDIR\${RECORD}.new"
  Delete "$INSTDIR\${RECORD}"
  Rename "$INSTDIR\${RECORD}.new" "$INSTDIR\${RECORD}"

  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\Tilescape.lnk" "$INSTDIR\Tilescape.exe" "" "$INSTDIR\Tilescape.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tilescape.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; --- Uninstaller ----------------------------------------------------------------------------------

Function un.onInit
  SetShellVarContext current
  !insertmacro REFUSE_WHILE_RUNNING "uninstall"
FunctionEnd

; Removes a settings or theme file unless the user's files are kept and this one is the user's:
; changed since it was installed, or already there before.
Function un.RemoveSettingsFile
  Exch $0 ; path inside the program folder
  Push $1
  Push $2
  ${If} $KeepUserFiles == 1
    ReadINIStr $1 "$INSTDIR\${RECORD}" "${RECORD_SECTION}" $0
    Push "$INSTDIR\$0"
    Call un.Signature
    Pop $2
    ${If} $1 != ""
    ${AndIf} $1 != user
    ${AndIf} $1 == $2
      Delete "$INSTDIR\$0"
    ${EndIf}
  ${Else}
    Delete "$INSTDIR\$0"
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

!macro SETTINGS_FILE_REMOVE path
  Push "${path}"
  Call un.RemoveSettingsFile
!macroend

Section "Uninstall"
  SetShellVarContext current
  StrCpy $KeepUserFiles 1
  ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON1 "Keep your themes and settings?$\r$\n$\r$\nYes keeps the themes you added or changed and your settings in $INSTDIR, for a later installation. No removes them too." /SD IDYES IDNO`
    StrCpy $KeepUserFiles 0
  ${EndIf}

  !include "${REMOVE_LIST}"

  ; What the program itself writes beside itself and nobody edits.
  Delete "$INSTDIR\Tilescape.log"
  ${If} $KeepUserFiles == 0
    RMDir /r "$INSTDIR\Themes"
  ${EndIf}

  Delete "$SMPROGRAMS\Tilescape.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Delete "$INSTDIR\${RECORD}"
  Delete "$INSTDIR\uninstall.exe"
  ; Removed only when nothing is left in it.
  RMDir "$INSTDIR"
SectionEnd
