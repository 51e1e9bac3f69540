; Ends a running Vantorel before the installer or the uninstaller touches a file: Windows lets
; neither overwrite nor delete a running program or its DLLs. The program's side is
; src/host/UpdateHandshake: the mutex RUNNING that it holds while it runs, the event QUIT that
; asks it to end as "Beenden" does, and the mutex SHOWN that it holds while its window is shown.
; RUNNING and QUIT each in the session's namespace (Local\) and, for the other sessions, the
; machine's (Global\); SHOWN in the session's only.
; Included by the installer's template, which CMakeLists.txt makes from CPack's own: the
; installer calls VantorelEndRunning first in .onInit and VantorelStartAgain after its files,
; the uninstaller un.VantorelEndRunning first in un.onInit. Nothing here runs a command line:
; processes are found, ended and started by their paths.
!include LogicLib.nsh

!define VANTOREL_RUNNING "app.vantorel.client.running"
!define VANTOREL_QUIT "app.vantorel.client.quit"
!define VANTOREL_SHOWN "app.vantorel.client.shown"
; How long the program may take to end when asked (it waits up to 3 s for the server), and
; how long a forced end may take, in steps of 250 ms.
!define VANTOREL_POLITE_STEPS 40
!define VANTOREL_FORCED_STEPS 20

; How the installer starts the program again: "" not at all, "shown" or "tray".
Var VantorelStartAgain

!macro VANTOREL_FUNCTIONS UN
; Pushes 1 when a Vantorel of this session runs, 2 when only one of another session does,
; else 0. A mutex that the installer may not open exists all the same.
Function ${UN}VantorelRunning
  Push $0
  Push $1
  Push $2
  StrCpy $2 0
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Global\${VANTOREL_RUNNING}") p.r0 ?e'
  Pop $1
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $2 2
  ${ElseIf} $1 = 5
    StrCpy $2 2
  ${EndIf}
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\${VANTOREL_RUNNING}") p.r0 ?e'
  Pop $1
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $2 1
  ${ElseIf} $1 = 5
    StrCpy $2 1
  ${EndIf}
  StrCpy $0 $2
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Waits until no Vantorel runs, for at most the number of steps on the stack; pushes 1 when
; none runs any more, else 0.
Function ${UN}VantorelWaitForEnd
  Exch $0
  Push $1
  ${Do}
    Call ${UN}VantorelRunning
    Pop $1
    ${If} $1 = 0
      StrCpy $0 1
      ${Break}
    ${EndIf}
    ${If} $0 <= 0
      StrCpy $0 0
      ${Break}
    ${EndIf}
    Sleep 250
    IntOp $0 $0 - 1
  ${Loop}
  Pop $1
  Exch $0
FunctionEnd

; Ends every process whose program is vantorel.exe in the folder on the stack, and waits for
; each. Processes that this installer may not open (another user's, without the rights) stay.
Function ${UN}VantorelEndForced
  Exch $R9
  Push $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  Push $R7
  Push $R8
  StrCpy $R9 "$R9\vantorel.exe"
  ; Room for 16384 process ids.
  System::Alloc 65536
  Pop $R0
  System::Call 'kernel32::K32EnumProcesses(p R0, i 65536, *i 0 R1) i.R2'
  ${If} $R2 <> 0
    StrCpy $R2 0
    ${DoWhile} $R2 < $R1
      IntPtrOp $R3 $R0 + $R2
      System::Call '*$R3(i .R4)'
      ; PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE
      System::Call 'kernel32::OpenProcess(i 0x00101001, i 0, i R4) p.R5'
      ${If} $R5 P<> 0
        StrCpy $R6 ${NSIS_MAX_STRLEN}
        System::Call 'kernel32::QueryFullProcessImageNameW(p R5, i 0, w .R7, *i R6 R6) i.R8'
        ${If} $R8 <> 0
        ${AndIf} $R7 == $R9
          System::Call 'kernel32::TerminateProcess(p R5, i 1)'
          System::Call 'kernel32::WaitForSingleObject(p R5, i 5000)'
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p R5)'
      ${EndIf}
      IntOp $R2 $R2 + 4
    ${Loop}
  ${EndIf}
  System::Free $R0
  Pop $R8
  Pop $R7
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
  Pop $R9
FunctionEnd

; Ends a running Vantorel: tells the player (not in a silent run) and lets them cancel, asks
; the program to end, and ends it by force in the program folders on the stack (the folder
; that is being installed and the folder of the installed version; the same one twice for the
; uninstaller) when it has not ended in time. Leaves in $VantorelStartAgain how to start it
; again, when it ran in this session.
Function ${UN}VantorelEndRunning
  Exch $R0
  Exch
  Exch $R1
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $VantorelStartAgain ""
  Call ${UN}VantorelRunning
  Pop $0
  ${If} $0 <> 0
    ${If} $0 = 1
      StrCpy $VantorelStartAgain "tray"
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\${VANTOREL_SHOWN}") p.r1 ?e'
      Pop $2
      ${If} $1 P<> 0
        System::Call 'kernel32::CloseHandle(p r1)'
        StrCpy $VantorelStartAgain "shown"
      ${ElseIf} $2 = 5
        StrCpy $VantorelStartAgain "shown"
      ${EndIf}
    ${EndIf}
    !if "${UN}" == ""
      MessageBox MB_OKCANCEL|MB_ICONINFORMATION \
        "Vantorel läuft gerade. Damit die neue Version installiert werden kann, beendet das Setup Vantorel jetzt und startet es danach wieder.$\n$\nDeine Einstellungen und deine Anmeldung bleiben erhalten." \
        /SD IDOK IDOK +2
      Abort
    !else
      MessageBox MB_OKCANCEL|MB_ICONINFORMATION \
        "Vantorel läuft gerade. Damit es deinstalliert werden kann, wird Vantorel jetzt beendet.$\n$\nDeine Einstellungen und deine Anmeldung bleiben erhalten." \
        /SD IDOK IDOK +2
      Abort
    !endif
    ; Made here when the program has not made it yet, so that one still starting finds it
    ; set. Kept set until every program has ended.
    System::Call 'kernel32::CreateEventW(p 0, i 1, i 0, w "Global\${VANTOREL_QUIT}") p.r2'
    System::Call 'kernel32::CreateEventW(p 0, i 1, i 0, w "Local\${VANTOREL_QUIT}") p.r3'
    ${If} $2 P<> 0
      System::Call 'kernel32::SetEvent(p r2)'
    ${EndIf}
    ${If} $3 P<> 0
      System::Call 'kernel32::SetEvent(p r3)'
    ${EndIf}
    Push ${VANTOREL_POLITE_STEPS}
    Call ${UN}VantorelWaitForEnd
    Pop $0
    ${If} $0 = 0
      Push $R0
      Call ${UN}VantorelEndForced
      ${If} $R1 != $R0
        Push $R1
        Call ${UN}VantorelEndForced
      ${EndIf}
      Push ${VANTOREL_FORCED_STEPS}
      Call ${UN}VantorelWaitForEnd
      Pop $0
    ${EndIf}
    ; A program started after this one finds the event unset.
    ${If} $2 P<> 0
      System::Call 'kernel32::ResetEvent(p r2)'
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
    ${If} $3 P<> 0
      System::Call 'kernel32::ResetEvent(p r3)'
      System::Call 'kernel32::CloseHandle(p r3)'
    ${EndIf}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
  Pop $R1
  Pop $R0
FunctionEnd
!macroend

!insertmacro VANTOREL_FUNCTIONS ""
!insertmacro VANTOREL_FUNCTIONS "un."

; After the files: starts the program again as it was, when this installer ended it in this
; session. The finish page's own choice to start it stays.
Function VantorelStartAgain
  ${If} $VantorelStartAgain == "tray"
    Exec '"$INSTDIR\vantorel.exe" --tray'
  ${ElseIf} $VantorelStartAgain == "shown"
    Exec '"$INSTDIR\vantorel.exe"'
  ${EndIf}
FunctionEnd
