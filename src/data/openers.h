#pragma once
// Openers of things outside the database: the user manual, the assistant window and the multi-level chooser.
// Stored-password encryption (EncryptStr, DecryptStr) is in platform/crypt/crypt.h.
#include <QList>
#include <QString>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// Opens "Руководство пользователя.pdf" in the program folder with the desktop's viewer, or says where it
// should be.
void ShowManual();

// The keys a window takes before its controls: F1 opens the manual; Esc (no modifier but the keypad's) clicks
// `cancel` when the window has one, so it leaves the window as that button does and not while a run holds the
// button. True when the key was taken (and accepted).
bool TakeManualAndEscapeKeys(QKeyEvent* e, QAbstractButton* cancel = nullptr);

// Shows the assistant window at start-up when the user wants it (setting IsOurHelp of section User), or
// always with `force`; with `force` a missing start page is reported.
void ShowAssistant(bool force);

// The shell shows its assistant window through this hook (the window lives above this library).
using AssistantWindowHook = void (*)();
void setAssistantWindowHook(AssistantWindowHook hook);

// What the multi-level chooser is told besides the hand-over values VibTip, VibKol, VibIDs and VibSvyaz.
struct VibNomProps {
    int bMod = 0;          // which tree the chooser offers
    bool bPgg = false;     // offer the subgroup level (copy mode)
    bool bSvs = false;     // show the option "Связать нагрузки"
    qint32 DataNoUse = 0;  // in copy mode, the workload row being copied
};

// Shows the chooser modally and returns when it closes, with DialOK true after its OK. The chooser's window
// lives above this library and installs itself here; without it no choice is made.
using VibNomHook = void (*)(const VibNomProps& props);
void setVibNomHook(VibNomHook hook);

// Runs the multi-level chooser for a caller: hands over the caller's choice, shows the chooser and, after its
// OK, hands the new choice back (kind, count, ids, link flag, and VibText into textControl's text). After
// Cancel every argument stays as it was.
void SetVibNom(int& kind, qint32& count, QList<qint32>& ids, QWidget* textControl, int mode, bool subgroups, bool& link,
               qint32 extra);
