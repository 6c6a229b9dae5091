// The settings dialog's OK pass: every page's values checked, the settings row stored in one update, and the
// recounts and refreshes that the changed values ask for.
#include "settings/frmOptions.h"
#include "settings/frmOptions_p.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "current/calc.h"
#include "data/diskfull.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "data/settingvalues.h"
#include "data/textlimit.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/crypt/crypt.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "shell/frmMain.h"
#include "shell/supportcontact.h"

using namespace options_detail;

// ---- The OK pass ----

// What one OK pass carries from step to step: the pending edit of the settings row (every column is set on this
// one edit), the row as stored before the pass, and what the pass changed that asks for work once the row is stored.
struct frmOptions::OkPass {
    dao::Recordset* rs = nullptr;
    bool editing = false;
    std::unique_ptr<dao::Recordset> storedRow;
    dao::Recordset* stored = nullptr;
    bool rangeFlag = false, cycleFlag = false, refreshFlag = false, dateChanged = false, daysChanged = false;
    bool lockOR = false;  // the lock as ticked in this pass: the week and day changes read it

    void set(const char* field, const QVariant& v) {
        if (!editing) return;
        SkipOnError([&] { rs->setValue(QString::fromLatin1(field), v); });
    }
    // The value of a column before this pass set it: the stored row, not the pending edit.
    QVariant old(const char* field) const { return stored ? stored->value(QString::fromLatin1(field)) : QVariant(); }
    // Whether the stored column holds something other than `read`, the number the program took from it (a damaged
    // value read as its default): the dialog shows `read`, and OK writes it back, so that the file's own check of
    // the row, which refuses every write of a row holding a damaged column, takes the row again.
    bool damaged(const char* field, int read) const {
        const QVariant v = old(field);
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return !ok || d != read;
    }
};

void frmOptions::cmdOK_Click() {
    const Mirror before;

    // Print preference.
    PrintBig = ticked(Check13);
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("Uvelpech"), boxText(Check13)); });

    // The settings row goes into edit mode; every column below is set on this one pending edit.
    OkPass p;
    p.rs = rsRasp.get();
    SkipOnError([&] {
        if (!p.rs) throw vb::RuntimeError(91, QStringLiteral("Переменная объекта не задана"));
        p.rs->MoveFirst();
        p.rs->Edit();
        p.editing = true;
    });
    SkipOnError([&] {
        if (!DB) return;
        p.storedRow = DB->OpenRecordset(QStringLiteral("SELECT * FROM RASP;"), dao::dbOpenSnapshot);
        if (!p.storedRow->Eof()) p.stored = p.storedRow.get();
    });

    saveNetworkPage();
    p.set("NewRaspMetod", ticked(Check14));

    storeStudyPeriod(p);
    saveDisplayChoices(p);
    if (!storeLessonGrid(p)) {
        // The refusal ends the pass: nothing of the row is kept, and the mirror stays as it was.
        SkipOnError([&] {
            if (p.editing) p.rs->CancelUpdate();
        });
        before.restore();
        return;
    }
    storePlacement(p);
    storeRemainingValues(p);

    // One update of the row. When it cannot be stored (another user holds it, or the file refuses the
    // write) nothing of the row is kept, the mirror goes back to the row, and the dialog stays open so that
    // the user can try again or cancel.
    bool storedOk = false;
    QString failure;
    if (p.editing) {
        try {
            p.rs->Update();
            storedOk = true;
        } catch (...) {
            // Only a row another process really holds is told as another user's editing; any other failure is
            // told as what it is.
            const vb::CaughtError e = vb::CurrentError();
            LogPassedError();
            if (e.number != 3260 && e.number != 3218 && e.number != 3051 && e.number != 3045)
                failure = CaughtErrorText(e, QStringLiteral("Параметры не сохранены."),
                                          QStringLiteral("Параметры не сохранены: ") + EndSentence(e.text()));
        }
    }
    if (!storedOk) {
        SkipOnError([&] {
            if (p.editing) p.rs->CancelUpdate();
        });
        before.restore();
        ui::MsgBox(failure.isEmpty() ? QString::fromUtf8(kBusy) : failure, ui::vbExclamation);
        return;
    }
    p.storedRow.reset();

    vkl = tbsOptions->currentIndex() + 1;
    accept();

    // The recalculations read the settings row: they run once it holds this pass's values, so the day-off
    // table covers the new period and the totals count up to the new working date.
    if (p.rangeFlag || p.daysChanged) SkipOnError([] { FillDayOff(); });
    if (p.daysChanged) SkipOnError([] { FillDayPr(0); });
    if (p.dateChanged) SkipOnError([] { CalcItogi(0, 0, 0); });

    if (p.cycleFlag) SkipOnError([] { CalcHours(0); });

    frmMain* main = AppStarted ? frmMain::instance() : nullptr;
    if (AppStarted && (p.cycleFlag || p.refreshFlag)) {
        SkipOnError([&] {
            if (main) main->RebuildBoards();
        });
        if (!OptCaller.isEmpty()) refocusCaller(OptCaller);
    }
    // The status bar shows the working date of the row just stored, whatever it showed before: a panel left
    // behind by an earlier file or dialog is put right by any OK, and an unchanged date stays as it was.
    SkipOnError([&] {
        if (main) main->ShowWorkingDate();
    });
}

// The network page: the update-service account, the support letter's mail settings (the password stored
// encrypted) and the instructions page.
void frmOptions::saveNetworkPage() {
    SkipOnError([&] { settings::SaveSetting(kSettings, QStringLiteral("МПЛогин"), login->text()); });
    // A password that cannot be encrypted (the encryption library missing) is not stored: the one stored stays, and
    // the user is told.
    bool sealed = true;
    SkipOnError([&] {
        if (pass->text() == passShown_) return;
        const QString stored = EncryptStr(pass->text());
        if (!pass->text().isEmpty() && stored.isEmpty())
            sealed = false;
        else
            settings::SaveSetting(kSettings, QStringLiteral("МППароль"), stored);
    });
    SkipOnError(
        [&] { settings::SaveSetting(kSettings, QStringLiteral("МПТаймаутСайт"), QString::number(timeout->value())); });
    SkipOnError([&] {
        SupportMailSettings m;
        m.server = mailServer->text();
        m.port = mailPort->value();
        m.sender = mailSender->text();
        m.password = mailPassword->text();
        m.supportAddress = supportAddress->text();
        if (!SaveSupportMailSettings(m, m.password != mailPasswordShown_)) sealed = false;
    });
    SkipOnError([&] { SaveRemoteAccessHelpUrl(helpPage->text()); });
    if (!sealed)
        ui::MsgBox(QStringLiteral("Пароль не сохранён: его не удалось зашифровать. Остался прежний пароль."),
                   ui::vbExclamation);
}

// The study period, and whether the span of the day-off table moves with it; the lock; the working date.
void frmOptions::storeStudyPeriod(OkPass& p) {
    // The study period, and whether the span of the day-off table moves with it.
    SkipOnError([&] {
        const double sNT = vb::DaySerial(p.old("DATNT"));
        const double sKT = vb::DaySerial(p.old("DATKT"));
        const double minNN = vb::DaySerial(GetFieldValue(
            QStringLiteral("SELECT Min(SPNAGR.DATNN) AS [Min-DATNN] FROM SPNAGR;"), QStringLiteral("Min-DATNN")));
        const double maxKK = vb::DaySerial(GetFieldValue(
            QStringLiteral("SELECT Max(SPNAGR.DATKK) AS [Max-DATKK] FROM SPNAGR;"), QStringLiteral("Max-DATKK")));
        const double nNT = vb::ToSerial(DT1[0]->date());
        const double nKT = vb::ToSerial(DT1[1]->date());
        p.rangeFlag = std::min(minNN, sNT) != std::min(minNN, nNT) || std::max(maxKK, sKT) != std::max(maxKK, nKT);
    });
    p.set("DATNT", dateValue(DT1[0]));
    p.set("DATKT", dateValue(DT1[1]));

    // The lock, read as set here by the week and day checks.
    p.lockOR = ticked(Ch1[0]);
    p.set("LockOR", p.lockOR);
    p.set("SelKab", ticked(Ch1[1]));

    // Working date.
    SkipOnError([&] {
        if (vb::DaySerial(p.old("DATR")) != vb::ToSerial(DT0->date())) {
            p.set("DATR", dateValue(DT0));
            p.refreshFlag = true;
            p.dateChanged = true;
        }
    });
}

// Working-date and display preferences.
void frmOptions::saveDisplayChoices(OkPass& p) {
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("RD_Dial"), boxText(Ch1[2])); });
    int choice = 0;
    for (int i = 0; i < 3; ++i)
        if (Op1[i]->isChecked()) choice = i;
    SkipOnError([&] {
        if (BoxSetting(kUser, QStringLiteral("tipZ"), 0) != BoxValue(Ch1[3])) {
            settings::SaveSetting(kUser, QStringLiteral("tipZ"), boxText(Ch1[3]));
            ShowTipZ = ticked(Ch1[3]);
            p.refreshFlag = true;
        }
    });
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("RD_Tip"), QString::number(choice)); });
}

// Lessons per day, weeks in the cycle and days per week; false when the pass must end (the cycle is locked).
bool frmOptions::storeLessonGrid(OkPass& p) {
    // Lessons per day: never fewer than the lesson numbers already in use.
    SkipOnError([&] { KolUr = std::clamp(asByte(Text1->value()), 4, 20); });
    SkipOnError([&] {
        const int m = MaxUr();
        if (m > KolUr) {
            KolUr = m;
            ui::MsgBox(QString::fromUtf8(kM1), ui::vbInformation);
        }
    });
    SkipOnError([&] {
        if (num(p.old("UrMax")) != KolUr) {
            p.set("UrMax", KolUr);
            p.refreshFlag = true;
        }
    });

    const int veros = static_cast<int>(num(p.old("VEROS")));
    const auto lessonsInUse = [&] { return num(GetFieldValue(lessonCountSql(veros), QStringLiteral("ID"))); };

    // Weeks in the cycle.
    SkipOnError([&] { KolNed = asByte(Text11->value()); });
    if (KolNed == 0) KolNed = 2;
    // The stored counts as the program reads them: a damaged value (a number past a byte) is its default, not a
    // count the globals could take back.
    const int storedKN = p.stored ? SettingsRowNumber("KN", 2, 0, 255, p.stored) : 0;
    if (KolNed != storedKN) {
        if (p.lockOR) {
            ui::MsgBox(QString::fromUtf8(kM2), ui::vbExclamation);
            return false;
        }
        double n = 0;
        SkipOnError([&] { n = lessonsInUse(); });
        if (n == 0) {
            p.set("KN", KolNed);
            p.cycleFlag = true;
        } else if (KolNed < storedKN) {
            double hidden = 0;
            SkipOnError([&] { hidden = num(GetFieldValue(HiddenLessonsSql(veros, KolNed), QStringLiteral("ID"))); });
            if (hidden > 0) {
                ui::MsgBox(QString::fromUtf8(kM3), ui::vbExclamation);
                KolNed = storedKN;
            } else {
                p.set("KN", KolNed);
                p.cycleFlag = true;
            }
        } else if (ui::MsgBox(QString::fromUtf8(kQ1), ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton1) ==
                   ui::vbYes) {
            p.set("KN", KolNed);
            p.cycleFlag = true;
        } else {
            KolNed = storedKN;
        }
    } else if (p.damaged("KN", storedKN)) {
        p.set("KN", KolNed);
    }

    // Days per week.
    for (int i = 0; i < 3; ++i)
        if (Option3[i]->isChecked()) KolDn = 5 + i;
    const int storedDN = p.stored ? SettingsRowNumber("DN", 6, 0, 255, p.stored) : 0;
    if (KolDn != storedDN) {
        if (p.lockOR) {
            ui::MsgBox(QString::fromUtf8(kM4), ui::vbExclamation);
            KolDn = storedDN;
        } else {
            double n = 0;
            SkipOnError([&] { n = lessonsInUse(); });
            if (n == 0 || ui::MsgBox(QString::fromUtf8(kQ2), ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton1) ==
                              ui::vbYes) {
                p.set("DN", KolDn);
                p.daysChanged = true;
                p.cycleFlag = true;
            } else {
                KolDn = storedDN;
            }
        }
    } else if (p.damaged("DN", storedDN)) {
        p.set("DN", KolDn);
    }

    return true;
}

// Automatic placement, lesson 0, subgroups, one subject per day, rooms by group and the lesson length.
void frmOptions::storePlacement(OkPass& p) {
    // Automatic placement.
    SkipOnError([&] { AvtoUrPo = asByte(Text3->value()); });
    p.set("MaxAv", AvtoUrPo);
    SkipOnError([&] { AvtoUrS = asByte(Text2->value()); });
    p.set("MinAv", AvtoUrS);

    // Lesson 0 stays allowed while it is in use.
    NulUr = ticked(Check1);
    SkipOnError([&] {
        if (CountUr0() && !NulUr) {
            NulUr = true;
            ui::MsgBox(QString::fromUtf8(kM5), ui::vbInformation);
        }
    });
    SkipOnError([&] {
        const QVariant v = p.old("UrNul");
        if (v.isNull() || vb::CBool(v) != NulUr) {
            p.set("UrNul", NulUr);
            p.refreshFlag = true;
        }
    });

    // Subgroups: never fewer than the workload and the timetables use.
    SkipOnError([&] { KolPgr = asByte(Text4->value()); });
    SkipOnError([&] {
        const int n = static_cast<int>(num(GetFieldValue(
            QStringLiteral("SELECT Max(SPNAGR.IDGG) AS [Max-IDGG] FROM SPNAGR;"), QStringLiteral("Max-IDGG"))));
        if (n > KolPgr) {
            KolPgr = n;
            ui::MsgBox(QStringLiteral("Поскольку в справочнике нагрузки используются ") + QString::number(n) +
                           QStringLiteral(" подгрупп(ы), то количество подгрупп будет увеличено."),
                       ui::vbInformation);
        }
    });
    SkipOnError([&] {
        const int n = static_cast<int>(num(GetFieldValue(
            QStringLiteral("SELECT Max(UROKI.IDGG) AS [Max-IDGG] FROM UROKI;"), QStringLiteral("Max-IDGG"))));
        if (n > KolPgr) {
            KolPgr = n;
            ui::MsgBox(QStringLiteral("Поскольку в расписании используются ") + QString::number(n) +
                           QStringLiteral(" подгрупп(ы), то количество подгрупп будет увеличено."),
                       ui::vbInformation);
        }
    });
    SkipOnError([&] {
        if (num(p.old("MaxPgg")) != KolPgr) {
            p.set("MaxPgg", KolPgr);
            p.refreshFlag = true;
        }
    });

    // One subject per day.
    SkipOnError([&] {
        const int i = Combo1->currentIndex();
        if (i <= 0) {
            p.set("URPR_DAY", 0);
        } else if (i != static_cast<int>(num(p.old("URPR_DAY")))) {
            const bool yes =
                ui::MsgBox(QString::fromUtf8(kQ3), ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) == ui::vbYes;
            p.set("URPR_DAY", yes ? i : 0);
        }
    });

    p.set("aud_gr", Option1[1]->isChecked());

    // Lesson length.
    SkipOnError([&] {
        const int v = Text12->value();
        if (v != ChasUr &&
            ui::MsgBox(QString::fromUtf8(kQ4), ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) == ui::vbYes) {
            if (v < 1 || v > 2) Text12->setValue(2);
            ChasUr = Text12->value();
            p.set("MNJ", ChasUr);
        }
    });
}

// The remaining values, written every time.
void frmOptions::storeRemainingValues(OkPass& p) {
    p.set("PrZap", ticked(Check4));
    QString req;
    for (int i = 0; i < 7; ++i) {
        const QString c = (QStringLiteral("0") + boxText(Check2[i])).right(1);
        Podtv[i] = c != QStringLiteral("0");
        req += c;
    }
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("ReQ"), req); });
    const QString rdf = Option4[0]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("RDf"), rdf); });
    DefDa = rdf == QStringLiteral("1");
    MsgDefBtn = DefDa ? 0 : 256;
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("FrmSprav_chk2"), boxText(Check12)); });
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("ShZ"), boxText(Check3)); });
    ShowZan = ticked(Check3);
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("ShU"), boxText(Check8)); });
    ShowPodch = ticked(Check8);
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("ShC"), boxText(Check7)); });
    QuickFind = ticked(Check7);
    p.set("NO_CALC", ticked(Check9));
    p.set("NAIM", trimmedOrNull(Text6));
    p.set("ADR", trimmedOrNull(Text10));
    p.set("DIR_D", trimmedOrNull(Text5[0]));
    p.set("DIR_FIO", trimmedOrNull(Text5[1]));
    p.set("OTV_D", trimmedOrNull(Text5[2]));
    p.set("OTV_FIO", trimmedOrNull(Text5[3]));
    p.set("DIR_P", ticked(Check5[0]));
    p.set("OTV_P", ticked(Check5[1]));
    p.set("TIME_P", ticked(Check6[0]));
    p.set("DEL_STR", ticked(Check6[1]));
    {
        const int v = Text7->value();
        p.set("RD_SC", (v < 1 || v > 12) ? 4 : v);
    }
}
