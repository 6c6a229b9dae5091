// The "Экспорт данных" window: the two reporting databases held open while it is, their institution boxes and its
// three export buttons. The counts and the writes are export_stat.cpp and export_76kds.cpp.
#include "frmExport.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include "data/globals.h"
#include "data/utils.h"
#include "export_stat.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "shell/shellhooks.h"

namespace {

// Builds a window that exports to two reporting databases and a spreadsheet form. The constructor
// lays out the controls, then tries to open each database and fills its box with the institutions
// found there, each item carrying its numeric code. An export click turns the chosen item into
// that code, where 0 means stop, and passes it with the open database to the exportstat functions,
// whose separate outcomes are merged into one closing message. Both databases stay open until the
// destructor closes them. The spreadsheet export uses neither the boxes nor the databases.
const QString kNotFound = QStringLiteral("< База данных не найдена >");
const QString kChoose = QStringLiteral("< Выберите учебное заведение >");

// Starts with the not-found text, which stays if no database opens. NoInsert keeps typed text from
// becoming an item, so an empty list really means that no institution was read, which chosenCode
// relies on.
QComboBox* makeCombo(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setEditText(kNotFound);
    return c;
}

// A missing file and one that fails to open give the same null result, so callers only need to
// test the pointer.
std::unique_ptr<dao::Database> openIfPresent(const QString& path) {
    if (!QFileInfo(path).isFile()) return nullptr;
    try {
        return dao::OpenDatabase(path);
    } catch (const vb::RuntimeError&) {
        // The window then offers no institution and its export button says where the database should be; why the
        // file that is there did not open is kept in the usage log.
        LogPassedError();
        return nullptr;
    }
}

// The leading decimal number of "0" + the text, as a whole number; Null or not a number gives 0.
qint64 codeOf(const QVariant& okpo) {
    // The leading "0" guarantees at least one digit to convert: "abc" becomes "0abc" and gives 0,
    // while "123/4" becomes "0123/4" and gives 123. Trimming comes first because a leading space
    // would end the digit scan right after that zero.
    if (okpo.isNull()) return 0;
    const QString text = QStringLiteral("0") + okpo.toString().trimmed();
    qsizetype n = 0;
    while (n < text.size() && text[n].isDigit() && text[n].unicode() < 128) ++n;
    bool ok = false;
    const qint64 v = text.left(n).toLongLong(&ok);
    // A run of digits too long for 64 bits fails the conversion and also ends as 0, the value
    // chosenCode refuses.
    return ok ? v : 0;
}

}  // namespace

frmExport::frmExport(QWidget* parent) : ChildWindow(QStringLiteral("frmExport"), parent) {
    setWindowTitle(QStringLiteral("Экспорт данных"));
    setFixedSize(440, 348);

    Frame1 = new QGroupBox(QStringLiteral("Экспорт в 2-НК"), this);
    Frame1->setGeometry(8, 8, 424, 100);
    // The array indexes are not consecutive: 2 belongs to this frame, 0 to the next one, and
    // element 1 stays null, so a loop over Label1 has to test for that.
    Label1[2] = new QLabel(QStringLiteral("Учебное заведение:"), Frame1);
    Label1[2]->setGeometry(10, 22, 404, 18);
    cmb_2nk = makeCombo(Frame1);
    cmb_2nk->setGeometry(10, 40, 404, 24);
    Command6 = new QPushButton(QStringLiteral("Экспортировать данные в 2-НК"), Frame1);
    Command6->setGeometry(10, 68, 404, 26);

    Frame2 = new QGroupBox(QStringLiteral("Экспорт в 1-техникум"), this);
    Frame2->setGeometry(8, 114, 424, 100);
    Label1[0] = new QLabel(QStringLiteral("Учебное заведение:"), Frame2);
    Label1[0]->setGeometry(10, 22, 404, 18);
    cmb_1teh = makeCombo(Frame2);
    cmb_1teh->setGeometry(10, 40, 404, 24);
    Command1 = new QPushButton(QStringLiteral("Экспортировать данные в 1-техникум (распределение)"), Frame2);
    Command1->setGeometry(10, 68, 404, 26);

    Frame3 = new QGroupBox(QStringLiteral("Экспорт в 76-КД-с"), this);
    Frame3->setGeometry(8, 220, 424, 66);
    Command3 = new QPushButton(QStringLiteral("Экспортировать данные в 76-КД-с"), Frame3);
    Command3->setGeometry(10, 28, 404, 26);

    Command5 = new QPushButton(QStringLiteral("Помощь"), this);
    Command5->setGeometry(8, 308, 100, 28);
    Command4 = new QPushButton(QStringLiteral("Закрыть"), this);
    Command4->setGeometry(332, 308, 100, 28);

    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [] { shellhooks::OpenManual(); });
    connect(Command4, &QPushButton::clicked, this, [this] {
        // Inside the main window the frame around this form is a separate subwindow, and that is
        // what must close; without one the form closes itself.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });

    // Runs last because filling needs the combo boxes to exist. The databases are looked for only
    // here, so a file added while the window is open is noticed only by a newly built window. The
    // two are independent: one may be absent while the other works.
    db2nk_ = openIfPresent(exportstat::Db2NKPath());
    if (db2nk_) zap_combo_for_export(*db2nk_, cmb_2nk);
    db1teh_ = openIfPresent(exportstat::Db1TehPath());
    if (db1teh_) zap_combo_for_export(*db1teh_, cmb_1teh);
}

frmExport::~frmExport() {
    for (auto* db : {&db2nk_, &db1teh_}) {
        // The try sits inside the loop so that a failed close of the first database neither skips
        // the second nor lets the error leave the destructor, which would end the program.
        try {
            if (*db) (*db)->Close();
        } catch (const vb::RuntimeError&) {
            // Every row was written and told of when it was exported; closing loses nothing, and is logged.
            LogPassedError();
        }
        // Outside the try, so the object is released whether or not Close succeeded.
        db->reset();
    }
}

void frmExport::showEvent(QShowEvent* event) {
    // Inside the main window: a fixed frame without minimize and maximize buttons.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint);
    ChildWindow::showEvent(event);
}

void frmExport::keyPressEvent(QKeyEvent* event) {
    // F1 from anywhere in the window (the controls leave it to the window) opens the manual and goes no further.
    if (!shellhooks::HandleHelpKey(event)) ChildWindow::keyPressEvent(event);
}

// Collects the matching index while adding rows and applies it after the loop, so a read that
// breaks off halfway still leaves a definite selection. If several rows bear the settings name,
// the last one wins.
void frmExport::zap_combo_for_export(dao::Database& db, QComboBox* cmb) {
    const QString naim = rsRasp ? rsRasp->value(QStringLiteral("NAIM")).toString() : QString();
    int selected = -1;
    try {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM T_INSTITUTION;"), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QVariant name = rs->value(QStringLiteral("Name"));
            // A row without a name is left out, but one with a bad code is still listed;
            // chosenCode rejects it when it is chosen.
            if (name.isNull()) continue;
            cmb->addItem(name.toString(), codeOf(rs->value(QStringLiteral("OKPO"))));
            if (name.toString() == naim) selected = cmb->count() - 1;
        }
    } catch (const vb::RuntimeError&) {
        // The institutions read so far are offered; the export asks for one that is chosen. The failure is logged.
        LogPassedError();
    }
    // Needed even when nothing matched: Qt makes the first item added to an empty combo box
    // current, and -1 undoes that, so no institution is taken by default. It also clears the edit
    // text, hence the prompt is set afterwards.
    cmb->setCurrentIndex(selected);
    if (selected < 0) cmb->setEditText(kChoose);
}

// Checks from the general to the particular: an empty list, no valid choice, then an unusable
// code. Each refusal shows its own message and returns 0, so callers just stop without another
// one.
qint64 frmExport::chosenCode(QComboBox* cmb, const QString& missingText) {
    if (cmb->count() == 0) {
        ui::MsgBox(missingText, ui::vbExclamation + ui::vbOKOnly);
        return 0;
    }
    const int index = cmb->currentIndex();
    // A text typed into the box selects no institution.
    if (index < 0 || cmb->currentText() != cmb->itemText(index)) {
        ui::MsgBox(QStringLiteral("Выберите наименование образовательного учреждения."), ui::vbExclamation);
        return 0;
    }
    const qint64 code = cmb->itemData(index).toLongLong();
    if (code == 0) {
        ui::MsgBox(QStringLiteral("Код ОКПО выбранного учебного заведения не задан или неверен."), ui::vbExclamation);
        return 0;
    }
    return code;
}

// The path is needed only for the message about a missing database; the export itself writes
// through the connection opened by the constructor.
void frmExport::Command6_Click() {
    const QString path = QDir::toNativeSeparators(exportstat::Db2NKPath());
    const qint64 code =
        chosenCode(cmb_2nk, QStringLiteral("База данных отчета 2-НК не найдена, она должна находиться в "
                                           "файле: ") +
                                path +
                                QStringLiteral(". Если программа отчета 2-НК не установлена, то "
                                               "установите данную программу и повторите операцию."));
    if (code == 0 || !db2nk_) return;
    ExpOKPO = code;
    // A failed institution row does not hold back the data rows; the result is kept and counted in
    // below.
    const bool header = exportstat::export_T_INSTITUTION(*db2nk_, code);
    exportstat::RunResult result = exportstat::Export2NKRows(*db2nk_, code);
    // Comes after both writes so that the CSV copies contain this run's rows. It also runs when
    // the export was stopped, since rows may have been written by then.
    const bool copies = exportstat::WriteTablesCsv(*db2nk_, {QStringLiteral("T_INSTITUTION"), QStringLiteral("T_DATA")});
    // Only Done is lowered: a full row export with a failed CSV copy is reported as done with
    // errors, while Stopped stays as it is and gets no closing message here.
    if ((!header || !copies) && result == exportstat::RunResult::Done) result = exportstat::RunResult::DoneWithErrors;
    if (result == exportstat::RunResult::Done)
        ui::MsgBox(QStringLiteral("Экспорт в базу данных 2-НК выполнен успешно."), ui::vbInformation);
    else if (result == exportstat::RunResult::DoneWithErrors)
        ui::MsgBox(QStringLiteral("Экспорт в базу данных 2-НК выполнен с ошибками."), ui::vbExclamation);
}

// Follows the same steps as Command6_Click, with the other database and T1 as the data table; a
// change to the order or to the merging of results usually belongs in both.
void frmExport::Command1_Click() {
    const QString path = QDir::toNativeSeparators(exportstat::Db1TehPath());
    const qint64 code =
        chosenCode(cmb_1teh, QStringLiteral("База данных отчета 1-техникум (распределение) не найдена, она должна "
                                            "находиться в файле: ") +
                                 path +
                                 QStringLiteral(". Если программа отчета 1-техникум не установлена, то установите "
                                                "данную программу и повторите операцию."));
    if (code == 0 || !db1teh_) return;
    ExpOKPO = code;
    const bool header = exportstat::export_T_INSTITUTION(*db1teh_, code);
    exportstat::RunResult result = exportstat::Export1TehRows(*db1teh_, code);
    const bool copies = exportstat::WriteTablesCsv(*db1teh_, {QStringLiteral("T_INSTITUTION"), QStringLiteral("T1")});
    if ((!header || !copies) && result == exportstat::RunResult::Done) result = exportstat::RunResult::DoneWithErrors;
    if (result == exportstat::RunResult::Done)
        ui::MsgBox(QStringLiteral("Экспорт в базу данных 1-техникум (распределение) выполнен успешно."),
                   ui::vbInformation);
    else if (result == exportstat::RunResult::DoneWithErrors)
        ui::MsgBox(QStringLiteral("Экспорт в базу данных 1-техникум (распределение) выполнен с ошибками."),
                   ui::vbExclamation);
}

void frmExport::Command3_Click() { exportstat::Export76KDS(); }

void InstallExport() {
    // The factory builds a new window at each call, so the constructor searches for the databases
    // again every time.
    RegisterChildWindow(QStringLiteral("frmExport"), [] { return new frmExport; });
}
