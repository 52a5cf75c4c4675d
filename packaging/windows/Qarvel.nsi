; Qarvel's Windows installer: one setup program holding both builds. It
; installs the 64-bit build on 64-bit Windows and the 32-bit build on 32-bit
; Windows; the user can pick the 32-bit build instead on the components page,
; or with /32 on the command line (for silent installs with /S).
;
; Built by make-installer.sh, which defines PRODUCT_NSH (the version and
; copyright that CMake wrote), STUB (the setup program's own architecture),
; FILES32 and FILES64 (the File commands of each build), UNFILES (the Delete
; and RMDir commands of both) and OUTFILE.

Unicode true
Target ${STUB}
; In a 64-bit setup program ${RunningX64} is a constant, which leaves
; LogicLib's else labels unused.
!pragma warning disable 6012
SetCompressor /SOLID lzma

!include "${PRODUCT_NSH}"
!include FileFunc.nsh
!include LogicLib.nsh
!include MUI2.nsh
!include Sections.nsh
!include x64.nsh

!define PRODUCT "Qarvel"
!define PUBLISHER "Brindlecove"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "Uninstall.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

VIProductVersion ${VERSION}
VIFileVersion ${VERSION}
VIAddVersionKey /LANG=1033 ProductName "${PRODUCT}"
VIAddVersionKey /LANG=1033 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=1033 FileDescription "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 LegalCopyright "${COPYRIGHT}"

!define MUI_ICON "${NSISDIR}\Contrib\Graphics\Icons\modern-install.ico"
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE ComponentsLeave
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var ChosenBuild
Var DirectoryGiven

; A build installed before, of either kind and in any folder, is removed
; first, so that none of its files is left behind without an uninstaller.
; _?= runs the old uninstaller in place and waits for it; it cannot delete
; itself then, so that is done here.
Section "-RemovePrevious"
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${UNINSTALLER}"
    ExecWait '"$0\${UNINSTALLER}" /S _?=$0'
    Delete "$0\${UNINSTALLER}"
    RMDir "$0"
  ${EndIf}
SectionEnd

Section "${PRODUCT} (64-bit)" Build64
  !include "${FILES64}"
SectionEnd

Section /o "${PRODUCT} (32-bit)" Build32
  !include "${FILES32}"
SectionEnd

; Runs after the chosen build's files are in place.
Section "-Register"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PRODUCT}.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PRODUCT}.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  !include "${UNFILES}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; One Add/Remove Programs entry in the system's own registry view, whichever
; build is installed, so that installing one build replaces the other.
!macro UseSystemViews
  SetShellVarContext all
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
!macroend

Function .onInit
  !insertmacro UseSystemViews
  ; /D= has already set the folder; otherwise it follows the chosen build.
  StrCpy $DirectoryGiven $INSTDIR
  StrCpy $ChosenBuild ${Build64}
  ${IfNot} ${RunningX64}
    StrCpy $ChosenBuild ${Build32}
    !insertmacro SetSectionFlag ${Build64} ${SF_RO}
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/32" $1
  ${IfNot} ${Errors}
    StrCpy $ChosenBuild ${Build32}
  ${EndIf}
  ${If} $ChosenBuild == ${Build32}
    !insertmacro UnselectSection ${Build64}
    !insertmacro SelectSection ${Build32}
  ${EndIf}
  Call ChooseFolder
FunctionEnd

Function .onSelChange
  !insertmacro StartRadioButtons $ChosenBuild
    !insertmacro RadioButton ${Build64}
    !insertmacro RadioButton ${Build32}
  !insertmacro EndRadioButtons
FunctionEnd

Function ComponentsLeave
  Call ChooseFolder
FunctionEnd

Function ChooseFolder
  ${If} $DirectoryGiven != ""
    Return
  ${EndIf}
  ${If} $ChosenBuild == ${Build64}
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
  ${Else}
    ; A 64-bit setup program's $PROGRAMFILES32 is the 64-bit folder; the
    ; variable names the 32-bit one on 64-bit Windows for any process.
    ReadEnvStr $0 "ProgramFiles(x86)"
    ${If} $0 == ""
      StrCpy $0 $PROGRAMFILES32
    ${EndIf}
    StrCpy $INSTDIR "$0\${PRODUCT}"
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro UseSystemViews
FunctionEnd
