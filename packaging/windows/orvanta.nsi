; The game's per-user installer: no administrator rights, the program in
; %LOCALAPPDATA%\Programs\Orvanta, Start-menu shortcuts (the game, and the game with the
; ball over every monitor), and an uninstaller that the user's installed apps list. The player's kept games, in %LOCALAPPDATA%\Orvanta, are
; never the install folder, and the uninstaller leaves them where they are.
;   makensis -DVERSION=1.0.0 -DVERSION4=1.0.0.0 -DSTAGE=<stage.cmake's folder>
;            -DICON=<orvanta.ico> -DOUTFILE=<installer.exe> -DRUNNING_MUTEX=<the game's>
;            [-DSIGN=<packaging/windows/sign> -DEPOCH=<release time>] orvanta.nsi
; /S installs or uninstalls silently; /D=<folder>, last on the command line, installs there.
; Exit status: 0 done, 2 a refused folder, 3 the game is running (close it and run again).

Target amd64-unicode ; the game is a 64-bit program
SetCompressor /SOLID lzma
SetDateSave off ; the installed files get the install's time, and the same files make the same installer
RequestExecutionLevel user
AllowSkipFiles off ; a file that cannot be replaced stops the install: never half a program
ManifestDPIAware true
ManifestSupportedOS {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a} ; Windows 10 and 11

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "${STAGE}/files.nsh"

!define PRODUCT "Orvanta Basketball"
!define PUBLISHER "Orvanta developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanta"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; The game with the ball over every monitor, beside it
!define SHORTCUT_ALL_MONITORS "$SMPROGRAMS\${PRODUCT} ${U+2014} all monitors.lnk"
!define KEPT_GAMES "$LOCALAPPDATA\Orvanta" ; the game's Store::defaultFolder

Name "${PRODUCT}"
OutFile "${OUTFILE}"
!ifdef SIGN ; the uninstaller is signed before it goes into the installer, then the installer
  !uninstfinalize '"${SIGN}" "%1" ${EPOCH}' = 0
  !finalize '"${SIGN}" "%1" ${EPOCH}' = 0
!endif
InstallDir "$LOCALAPPDATA\Programs\Orvanta"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\orvanta.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Play ${PRODUCT}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion ${VERSION4}
VIFileVersion ${VERSION4}
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright 2024 ${PUBLISHER}, MIT licence"

; A path made whole as Windows reads it: absolute, with '\' between names and none at the
; end, whether the folder exists or not.
!macro WholePath un
Function ${un}WholePath
  Exch $R0
  Push $R1
  System::Call 'kernel32::GetFullPathNameW(w R0, i ${NSIS_MAX_STRLEN}, w .R0, p 0)'
  StrCpy $R1 $R0 1 -1
  ${If} $R1 == "\"
    StrCpy $R0 $R0 -1
  ${EndIf}
  Pop $R1
  Exch $R0
FunctionEnd
!macroend
!insertmacro WholePath ""

; The kept games' folder, or a folder inside it, would lose its games to a reinstall's files
; and an uninstall's clean-up: the directory page will not take one, and /S /D= to one
; stops with status 2.
Function IsAmongKeptGames ; pushes 1 if $INSTDIR is, or is in, the kept games' folder
  Push $R1
  Push $R2
  Push "$INSTDIR"
  Call WholePath
  Pop $R1
  Push "${KEPT_GAMES}"
  Call WholePath
  Pop $R2
  StrLen $R0 "$R2\"
  StrCpy $R1 "$R1\" $R0
  ${If} $R1 == "$R2\" ; case-insensitive, as Windows' paths are
    StrCpy $R0 1
  ${Else}
    StrCpy $R0 0
  ${EndIf}
  Pop $R2
  Pop $R1
  Push $R0
FunctionEnd

Function .onVerifyInstDir
  Call IsAmongKeptGames
  Pop $R0
  ${If} $R0 == 1
    Abort
  ${EndIf}
FunctionEnd

; A line to the console the program was started from, or to the file or pipe its standard
; error goes to: what a silent run says.
!macro SayLine un
Function ${un}SayLine
  Exch $R9
  Push $R0
  Push $R1
  System::Call 'kernel32::GetStdHandle(i -12) p .R0'
  ${If} $R0 = 0
  ${OrIf} $R0 = -1
    System::Call 'kernel32::AttachConsole(i -1)'
    System::Call 'kernel32::CreateFileW(w "CONOUT$$", i 0x40000000, i 3, p 0, i 3, i 0, p 0) p .R0'
  ${EndIf}
  StrCpy $R9 "$R9$\r$\n"
  StrLen $R1 $R9
  System::Call 'kernel32::WriteFile(p R0, m R9, i R1, *i .R1, p 0)'
  Pop $R1
  Pop $R0
  Pop $R9
FunctionEnd
!macroend

; The game holds a mutex while it runs. Its files are not replaced or removed under it:
; the player is asked to close it (Retry or Cancel); a silent run says so and stops with
; status 3, having changed nothing.
!macro WaitUntilTheGameIsClosed un
Function ${un}WaitUntilTheGameIsClosed
  Push $R0
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .R0'
    ${If} $R0 = 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R0)'
    ${If} ${Silent}
      Push "${PRODUCT} is running: close it, then try again."
      Call ${un}SayLine
      SetErrorLevel 3
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running.$\n$\nClose it, then choose Retry." IDRETRY +3
    SetErrorLevel 3
    Quit
  ${Loop}
  Pop $R0
FunctionEnd
!macroend
!insertmacro SayLine ""
!insertmacro SayLine "un."
!insertmacro WaitUntilTheGameIsClosed ""
!insertmacro WaitUntilTheGameIsClosed "un."

Function .onInit
  Call IsAmongKeptGames
  Pop $R0
  ${If} $R0 == 1
    ${If} ${Silent}
      Push "$INSTDIR keeps your games; choose another folder."
      Call SayLine
    ${Else}
      MessageBox MB_ICONSTOP "$INSTDIR keeps your games; choose another folder."
    ${EndIf}
    SetErrorLevel 2
    Abort
  ${EndIf}
  Call WaitUntilTheGameIsClosed
FunctionEnd

Function un.onInit
  Call un.WaitUntilTheGameIsClosed
FunctionEnd

Section
  Call WaitUntilTheGameIsClosed ; it may have been started while the pages were shown
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetOutPath "$INSTDIR" ; the shortcut's working folder
  CreateShortcut "${SHORTCUT}" "$INSTDIR\orvanta.exe" "" "$INSTDIR\orvanta.exe" 0
  CreateShortcut "${SHORTCUT_ALL_MONITORS}" "$INSTDIR\orvanta.exe" "--all-monitors" \
    "$INSTDIR\orvanta.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvanta.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_KILOBYTES}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there, by name: the player's kept games, and anything
; else in the folder, stay.
Section "Uninstall"
  Call un.WaitUntilTheGameIsClosed
  Delete "${SHORTCUT}"
  Delete "${SHORTCUT_ALL_MONITORS}"
  !insertmacro RemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
