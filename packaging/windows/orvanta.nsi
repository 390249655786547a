; The game's per-user installer: no administrator rights, the program in
; %LOCALAPPDATA%\Programs\Orvanta, a Start-menu shortcut, and an uninstaller that the
; user's installed apps list. The player's kept games, in %LOCALAPPDATA%\Orvanta, are
; never the install folder, and the uninstaller leaves them where they are.
;   makensis -DVERSION=1.0.0 -DVERSION4=1.0.0.0 -DSTAGE=<stage.cmake's folder>
;            -DICON=<orvanta.ico> -DOUTFILE=<installer.exe> orvanta.nsi
; /S installs or uninstalls silently; /D=<folder>, last on the command line, installs there.

Target amd64-unicode ; the game is a 64-bit program
SetCompressor /SOLID lzma
SetDateSave off ; the installed files get the install's time, and the same files make the same installer
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a} ; Windows 10 and 11

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "${STAGE}/files.nsh"

!define PRODUCT "Orvanta Basketball"
!define PUBLISHER "Orvanta developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanta"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define KEPT_GAMES "$LOCALAPPDATA\Orvanta" ; the game's Store::defaultFolder

Name "${PRODUCT}"
OutFile "${OUTFILE}"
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

; The kept games' folder would lose its games to a reinstall's files and an uninstall's
; clean-up: the directory page will not take it, and /S /D= to it stops with status 2.
Function .onVerifyInstDir
  ${If} $INSTDIR == "${KEPT_GAMES}" ; case-insensitive, as Windows' paths are
    Abort
  ${EndIf}
FunctionEnd

Function .onInit
  ${If} $INSTDIR == "${KEPT_GAMES}"
    MessageBox MB_ICONSTOP "$INSTDIR keeps your games; choose another folder." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
FunctionEnd

Section
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetOutPath "$INSTDIR" ; the shortcut's working folder
  CreateShortcut "${SHORTCUT}" "$INSTDIR\orvanta.exe" "" "$INSTDIR\orvanta.exe" 0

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
  Delete "${SHORTCUT}"
  !insertmacro RemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
