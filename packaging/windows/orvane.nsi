; The per-user installer of Orvane: no administrator rights, everything under
; the user's own folders and registry. makensis gets VERSION, EXE (the signed
; orvane.exe), ICON, OUTFILE and, to sign the installer and the uninstaller
; it writes, SIGN (a command that signs the file given as its argument).
; A 64-bit installer for the 64-bit program (and for a Wine prefix without
; 32-bit support).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Orvane"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Orvane"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "Orvane ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Orvane"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Orvane ${VERSION} installer"
VIAddVersionKey /LANG=0 "CompanyName" "Orvane"
VIAddVersionKey /LANG=0 "LegalCopyright" "Orvane"

!ifdef SIGN
; Both are signed as makensis writes them: the uninstaller is embedded signed.
!finalize '${SIGN} "%1"' = 0
!uninstfinalize '${SIGN} "%1"' = 0
!endif

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetOutPath "$INSTDIR"
  File "/oname=orvane.exe" "${EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Orvane.lnk" "$INSTDIR\orvane.exe" "" "$INSTDIR\orvane.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Orvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Orvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvane.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The Run value is not written here: the program writes it at each start
  ; while "Launch at sign-in" is on, with its own path.
SectionEnd

Section Uninstall
  Delete "$SMPROGRAMS\Orvane.lnk"
  Delete "$INSTDIR\orvane.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; A Run value that starts the program removed here would fail at every
  ; sign-in; one pointing elsewhere (another copy) stays.
  ReadRegStr $0 HKCU "${RUN_KEY}" "Orvane"
  StrCmp $0 '"$INSTDIR\orvane.exe"' 0 +2
  DeleteRegValue HKCU "${RUN_KEY}" "Orvane"
SectionEnd
