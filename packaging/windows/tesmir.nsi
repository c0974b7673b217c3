; The Windows installer: the program with its own Tcl/Tk, the program folder, a Start-menu
; shortcut that starts it in the program folder, and an uninstaller that removes exactly what was
; installed. Built by scripts/windows/package.sh, which defines STAGE, VERSION and OUTFILE and
; writes the file lists files.nsh and unfiles.nsh.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "x64.nsh"

Name "Tesmir ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tesmir"
InstallDirRegKey HKLM "Software\Tesmir" "InstallDir"
RequestExecutionLevel admin
; Sharp pages on a display set to 125 % or 150 %.
ManifestDPIAware true
BrandingText "Tesmir ${VERSION}"

!define MUI_ICON "${STAGE}\program\tb.ico"
!define MUI_UNICON "${STAGE}\program\tb.ico"
!define MUI_ABORTWARNING
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesmir"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Tesmir 需要 64 位的 Windows。"
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Tesmir"
  !include "files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut's working folder is the current output folder: the program folder.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Tesmir"
  CreateShortcut "$SMPROGRAMS\Tesmir\Tesmir.lnk" "$INSTDIR\bin\Tesmir.exe" "" "$INSTDIR\bin\Tesmir.exe" 0
  CreateShortcut "$SMPROGRAMS\Tesmir\卸载 Tesmir.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Tesmir" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tesmir"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\Tesmir.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; Only the files this installer put there; a folder goes only when it is then empty, so anything
  ; else the user keeps there stays (the user's data folder is elsewhere, under the profile).
  !include "unfiles.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Tesmir\Tesmir.lnk"
  Delete "$SMPROGRAMS\Tesmir\卸载 Tesmir.lnk"
  RMDir "$SMPROGRAMS\Tesmir"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Tesmir"
SectionEnd
