; The Windows installer: the program with its own Tcl/Tk, the program folder, Start-menu and
; desktop shortcuts that start it in the program folder, and an uninstaller that removes exactly what
; was installed. For all users (Program Files, HKLM; needs an administrator) or for the current user
; alone (%LOCALAPPDATA%\Programs, HKCU; needs no administrator).
; Built by scripts/windows/package.sh, which defines STAGE, VERSION, VI_VERSION (four numbers) and
; OUTFILE, SIGN_COMMAND when the files are to be signed, and writes the file lists files.nsh,
; unfiles.nsh and the list of installed files FILE_LIST.
;
; Command line: /S (silent), /AllUsers, /CurrentUser, /NoDesktopShortcut.
; Exit codes: 0 done; 1 cancelled by the user; 2 Tesmir is running (nothing was changed).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define FULL_NAME "Tesmir 花生轮作技术顾问"
!define PUBLISHER "Tesmir developers"
!define COPYRIGHT "Copyright © 2024-2026 Tesmir developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesmir"
!define SETTINGS_KEY "Software\Tesmir"
; The named mutex a running copy holds for its whole life (src/platform/process.hpp).
!define RUNNING_MARK "Global\TesmirProgramRunning"
; Beside the program folder's files: which files this install put there, one path a line below
; $INSTDIR (folders end in "\", deepest first), so that an upgrade removes what it no longer ships.
!define FILE_LIST_NAME "Tesmir-files.txt"
!define EXIT_RUNNING 2

; Installing for all users needs an administrator, for the current user it does not: an
; administrator is asked (UAC) and may choose either, anyone else installs for themselves.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Tesmir"
; An upgrade keeps the folder and the mode of the install it replaces.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallDir"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallDir"
!define MULTIUSER_INIT_TEXT_ADMINREQUIRED "$(^Caption) 需要管理员权限。"
!define MULTIUSER_INIT_TEXT_POWERREQUIRED "$(^Caption) 需要管理员权限。"
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "您的帐户没有为本机所有用户安装 $(^Name) 的权限。"
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"

Name "${FULL_NAME}"
OutFile "${OUTFILE}"
; Sharp pages on a display set to 125 % or 150 %.
ManifestDPIAware true
BrandingText "Tesmir ${VERSION}"

!ifdef SIGN_COMMAND
  ; The installer and the uninstaller it carries are signed once written (%1 is the file).
  !finalize '${SIGN_COMMAND} "%1"' = 0
  !uninstfinalize '${SIGN_COMMAND} "%1"' = 0
!endif

!define MUI_ICON "${STAGE}\program\tb.ico"
!define MUI_UNICON "${STAGE}\program\tb.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "运行 Tesmir"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram

!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
; The last page before anything changes: Tesmir is looked for again when the user leaves it.
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckNotRunning
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE un.CheckNotRunning
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; Version information of the installer (and of the uninstaller written from it).
VIProductVersion "${VI_VERSION}"
VIFileVersion "${VI_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${FULL_NAME}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${FULL_NAME} 安装/卸载程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"

; Looks for a running copy of Tesmir before anything is changed. Interactive: asks the user to close
; it (retry looks again, cancel quits); silent: quits with exit code 2. A copy running under
; another account shows as a mark this account may not open (access denied): running too.
!macro CHECK_NOT_RUNNING UN
Function ${UN}CheckNotRunning
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p.r0 ?e'
    Pop $1
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
    ${ElseIf} $1 <> 5
      Return
    ${EndIf}
    ${If} ${Silent}
      SetErrorLevel ${EXIT_RUNNING}
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Tesmir 正在运行。$\r$\n$\r$\n请先关闭 Tesmir 的所有窗口，再点“重试”；点“取消”则退出，不做任何更改。" \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${EXIT_RUNNING}
    Quit
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro CHECK_NOT_RUNNING ""
!insertmacro CHECK_NOT_RUNNING "un."

; "运行 Tesmir" on the finish page: in the program folder, as the shortcuts start it.
Function StartProgram
  SetOutPath "$INSTDIR"
  ${If} $MultiUser.InstallMode == "AllUsers"
    ; The installer runs as an administrator: started through Explorer, the program runs as the
    ; user who is logged on, never elevated (it finds its program folder from its own place).
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\bin\Tesmir.exe"'
  ${Else}
    Exec '"$INSTDIR\bin\Tesmir.exe"'
  ${EndIf}
FunctionEnd

; The finish page's check box is laid out one line of the dialog font high, which cuts the Chinese
; text at 125 % and 150 %: it gets twice that height, with nothing under it on the page.
Function FinishPageShow
  System::Call '*(i 0, i 0, i 0, i 0) p .r1'
  System::Call 'user32::GetWindowRect(p $mui.FinishPage.Run, p r1)'
  System::Call '*$1(i .r2, i .r3, i .r4, i .r5)'
  System::Free $1
  IntOp $4 $4 - $2
  IntOp $5 $5 - $3
  IntOp $5 $5 * 2
  ; SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE
  System::Call 'user32::SetWindowPos(p $mui.FinishPage.Run, p 0, i 0, i 0, i r4, i r5, i 0x16)'
FunctionEnd

; Removes the files the install in $INSTDIR listed (an earlier version's), then its folders when
; they are empty, so that files the new version no longer ships do not stay behind. Only plain
; paths below $INSTDIR are followed.
Function RemoveListedFiles
  IfFileExists "$INSTDIR\${FILE_LIST_NAME}" 0 done
  FileOpen $0 "$INSTDIR\${FILE_LIST_NAME}" r
  IfErrors done
  ${Do}
    ClearErrors
    FileReadUTF16LE $0 $1
    ${If} ${Errors}
      ${ExitDo}
    ${EndIf}
    ; Without the line end.
    ${Do}
      StrCpy $2 $1 1 -1
      ${If} $2 == "$\n"
      ${OrIf} $2 == "$\r"
        StrCpy $1 $1 -1
      ${Else}
        ${ExitDo}
      ${EndIf}
    ${Loop}
    ${StrStr} $2 $1 ".."
    ${StrStr} $3 $1 ":"
    StrCpy $4 $1 1
    ${If} $1 == ""
    ${OrIf} $2 != ""
    ${OrIf} $3 != ""
    ${OrIf} $4 == "\"
    ${OrIf} $4 == "/"
      ${Continue}
    ${EndIf}
    StrCpy $2 $1 1 -1
    ${If} $2 == "\"
      RMDir "$INSTDIR\$1"
    ${Else}
      Delete "$INSTDIR\$1"
    ${EndIf}
  ${Loop}
  FileClose $0
  Delete "$INSTDIR\${FILE_LIST_NAME}"
done:
FunctionEnd

Section "Tesmir" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  Call RemoveListedFiles
  !include "files.nsh"
  SetOutPath "$INSTDIR"
  File "/oname=${FILE_LIST_NAME}" "${FILE_LIST}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut's working folder is the current output folder: the program folder.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Tesmir"
  CreateShortcut "$SMPROGRAMS\Tesmir\Tesmir.lnk" "$INSTDIR\bin\Tesmir.exe" "" "$INSTDIR\bin\Tesmir.exe" 0
  CreateShortcut "$SMPROGRAMS\Tesmir\卸载 Tesmir.lnk" "$INSTDIR\uninstall.exe"
  ; Left by an earlier install that made one; the next section makes it again when chosen.
  Delete "$DESKTOP\Tesmir.lnk"
  ; SHCTX is HKLM for all users, HKCU for the current user (the mode's shell context).
  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${FULL_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\Tesmir.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "桌面快捷方式" SecDesktop
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\Tesmir.lnk" "$INSTDIR\bin\Tesmir.exe" "" "$INSTDIR\bin\Tesmir.exe" 0
SectionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Tesmir 需要 64 位的 Windows。" /SD IDOK
    SetErrorLevel 1
    Abort
  ${EndIf}
  SetRegView 64
  ; A folder given with /D= (the installer has no folder of its own before this point) wins over
  ; the mode's own: MultiUser would put its default in its place.
  StrCpy $R8 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $R8 != ""
    StrCpy $INSTDIR $R8
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/NoDesktopShortcut" $R1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecDesktop}
  ${EndIf}
  Call CheckNotRunning
FunctionEnd

; The uninstaller works in the mode of the install it belongs to: the hive whose InstallDir names
; its folder.
Function un.onInit
  SetRegView 64
  ; The folder this uninstaller belongs to, in the long form the installer recorded (_?= may name
  ; it in the short one). MultiUser sets $INSTDIR to its mode's recorded folder: it is put back, so
  ; that this uninstaller never removes another install's files.
  System::Call 'kernel32::GetLongPathNameW(w "$INSTDIR", w .r0, i ${NSIS_MAX_STRLEN}) i .r1'
  ${If} $1 > 0
    StrCpy $INSTDIR $0
  ${EndIf}
  StrCpy $R9 $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  StrCpy $INSTDIR $R9
  ReadRegStr $0 HKCU "${SETTINGS_KEY}" "InstallDir"
  ReadRegStr $1 HKLM "${SETTINGS_KEY}" "InstallDir"
  ${If} $0 == $INSTDIR
    Call un.MultiUser.InstallMode.CurrentUser
  ${ElseIf} $1 == $INSTDIR
    Call un.MultiUser.InstallMode.AllUsers
  ${EndIf}
  Call un.CheckNotRunning
FunctionEnd

; The program keeps its lock file in the default data folder; with nothing else left there (the
; user's data never goes), the lock file and then the empty folders go too.
Function un.RemoveEmptyDataFolder
  StrCpy $0 "$PROFILE\QZ_fold\Tesmir_data"
  IfFileExists "$0\*.*" 0 done
  FindFirst $1 $2 "$0\*"
  ${DoWhile} $2 != ""
    ${If} $2 != "."
    ${AndIf} $2 != ".."
    ${AndIf} $2 != ".tesmir.lock"
      FindClose $1
      Return
    ${EndIf}
    FindNext $1 $2
  ${Loop}
  FindClose $1
  SetFileAttributes "$0\.tesmir.lock" NORMAL
  Delete "$0\.tesmir.lock"
  RMDir "$0"
  RMDir "$PROFILE\QZ_fold"
done:
FunctionEnd

Section "Uninstall"
  ; Only the files this installer put there; a folder goes only when it is then empty, so anything
  ; else the user keeps there stays (the user's data folder is elsewhere, under the profile).
  !include "unfiles.nsh"
  Delete "$INSTDIR\${FILE_LIST_NAME}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Tesmir\Tesmir.lnk"
  Delete "$SMPROGRAMS\Tesmir\卸载 Tesmir.lnk"
  RMDir "$SMPROGRAMS\Tesmir"
  Delete "$DESKTOP\Tesmir.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${SETTINGS_KEY}"
  Call un.RemoveEmptyDataFolder
SectionEnd
