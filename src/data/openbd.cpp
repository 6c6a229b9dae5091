// Creating, checking and upgrading a database file; the tables are the lists of schema.cpp, and choosing and loading
// a file is shell/dbfile.cpp. It is one file because every step is a method of one Opening, which holds the file,
// its connection and what the steps before found, and a quiet opening's silence runs through them all.
#include "openbd.h"
#include "openbd_quiet.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <cstdlib>

#include "data/diskfull.h"
#include "data/globals.h"
#include "data/lognote.h"
#include "data/longcommand.h"
#include "data/schema.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/cleanfile.h"
#include "platform/db/db.h"
#include "platform/db/filehold.h"
#include "platform/ui/ui.h"

namespace {

std::function<void()> g_programEnd;

// The error being handled, as "number description" reads it.

QString L(const char* text) { return QString::fromUtf8(text); }

// The messages of the opening, word for word.
QString msgGeneral() {
    return L(
        "Возникли непредвиденные ошибки при проверке файла базы данных на соответствие формату. "
        "Продолжение работы с этим файлом невозможно.");
}
QString msgMissingTable(const QString& table) {
    return L("Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: ") + table +
           L(". Продолжение работы с этим файлом невозможно.");
}
QString msgMissingColumn(const QString& table, const QString& column) {
    return L("Обнаружены ошибки в структуре файла базы данных! В таблице: ") + table + L(" отсутствует поле: ") +
           column + L(". Продолжение работы с этим файлом невозможно.");
}
QString msgMissingIndex(const QString& table, const QString& index) {
    return L("Обнаружены ошибки в структуре файла базы данных! В таблице: ") + table + L(" отсутствует индекс: ") +
           index + L(". Продолжение работы с этим файлом невозможно.");
}
// The column is named when one column is at fault (one renamed by hand cannot be added back beside its index),
// so that the user knows what to put right.
QString msgCannotUpdate(const QString& table, const QString& column = QString()) {
    return L("Не удалось обновить структуру таблицы ") + table +
           (column.isEmpty() ? QString() : L(": не удалось добавить поле ") + column) +
           L(". Продолжение работы с базой данных невозможно!");
}

constexpr int kProgramVersion = AppMajor * 1000000 + AppMinor * 1000 + AppRevision;

QString q(const char* latin) { return QString::fromLatin1(latin); }

// A value of the schema lists (a text) as its column stores it.
QVariant listValue(const schema::Column& col, const QString& text) {
    switch (col.type) {
        case schema::dbText:
        case schema::dbMemo: return text;
        case schema::dbBoolean: return vb::Val(text) != 0;
        case schema::dbSingle: return vb::Val(text);
        default: return static_cast<int>(vb::Val(text));
    }
}

class Opening {
public:
    // quiet: nothing is shown; a file the opening would refuse, or would ask about, is refused in silence.
    Opening(QString path, bool quiet) : path_(std::move(path)), quiet_(quiet) {}
    ~Opening() { closeAll(); }

    bool create();
    bool open();
    bool openChecked();
    // The exclusive connection a successful opening ends with; empty when it has none.
    std::unique_ptr<dao::Database> release() {
        CloseRs(rs_);
        if (!db_ || db_->mode() != dao::dbExclusive) return {};
        return std::move(db_);
    }
    // Set when the file itself could not be opened because another program holds it.
    bool locked() const { return locked_; }
    // What a quiet opening would have said first, or the error that ended a creation.
    QString failure() const { return failure_; }
    // Why a refused file was refused: the refusal the user was shown last, or, declined, what the question said.
    QString refusal() const { return refusal_; }
    // Set when the user, asked about a newer program's file, did not want it opened.
    bool declined() const { return declined_; }

private:
    // Every message of the opening goes here; a quiet opening shows none and takes the first button.
    int say(const QString& text, int style = ui::vbOKOnly) {
        refusal_ = text;
        if (quiet_) {
            if (failure_.isEmpty()) failure_ = text;
            return ui::vbOK;
        }
        return ui::MsgBox(text, style);
    }

    void closeAll() {
        CloseRs(rs_);
        if (db_) {
            try {
                while (db_->transactionLevel() > 0) db_->Rollback();
                db_->Close();
            } catch (...) {
                // Tidying up after the failure being handled, whose own error is the one that counts.
            }
            db_.reset();
        }
    }
    bool hasTable(const QString& name, dao::TableDef* def = nullptr);
    static bool hasIndex(const dao::TableDef& td, const QString& name, Qt::CaseSensitivity cs);
    static const dao::Field* findField(const dao::TableDef& td, const QString& name);

    bool connect(const QString& file, dao::OpenMode mode, bool exclusive);
    // Keeps the file from other programs for the whole opening; false (the user told) when another one has it.
    bool holdFile();
    // Tells why the file could not be taken (by its connection or by its hold), once.
    void tellRefusal(const vb::CaughtError& e, bool exclusive);
    bool takenAsClosed(dao::OpenMode mode, bool exclusive);
    bool checkBeforeWriting(bool exclusive);
    bool checkFile();
    bool workingStateReadable();
    bool textsFit();
    // False when the file was written by a newer program and the user, asked, does not want it opened.
    bool checkVersion();
    bool verifyStageOne();
    bool completeStageTwo();
    void writeFirstRows(const schema::Table& t);
    QVariant settingsValue(const QString& column);

    bool addColumns();
    bool sizeColumns();
    bool rebuildColumn(const schema::SizedColumn& s, int oldSize);
    bool fillMonths();
    void makeKeys();
    void fillShortNames();
    bool convertGroupNames();
    void stampVersion();
    void repairSettingsRow();

    void execIgnoringErrors(const QString& sql) {
        try {
            db_->Execute(sql);
        } catch (...) {
            LogPassedError();
        }
    }

    QString path_;
    bool quiet_ = false;
    // Held from the first look at the file to the end of the opening, so that nothing changes it between the check
    // and the connection that works on it; the connection handed on keeps the file itself.
    dao::FileHold hold_;
    std::unique_ptr<dao::Database> db_;
    std::unique_ptr<dao::Recordset> rs_;
    bool locked_ = false;
    QString failure_;
    QString refusal_;
    bool declined_ = false;
    bool refused_ = false;         // refused (or found held by another program) on its first connection
    bool newer_ = false;           // the file was written by a newer program: keep its stamp
    bool hadStampColumn_ = false;  // the settings row carried a version when this opening began
};

// ---- Creating ----

bool Opening::create() {
    try {
        db_ = std::make_unique<dao::Database>();
        db_->Create(path_);
        // A new file has no settings table yet, so there is no version to compare. It is made whole at once, as the
        // opening would complete a file of the first tables only: every table with every column, the indexes, the
        // settings row with the values of its later columns and the first rows of the later tables, in one
        // transaction, so that the opening that follows finds nothing to add.
        db_->BeginTrans();
        db_->ExecuteSchema(schema::completeScript());

        rs_ = db_->OpenRecordset(q("RASP"), dao::dbOpenDynaset);
        rs_->AddNew();
        const QString year = QString::number(QDate::currentDate().year());
        const QDate start = QDate::fromString(q("01.09.") + year, q("dd.MM.yyyy"));
        const QDate end = QDate::fromString(q("31.12.") + year, q("dd.MM.yyyy"));
        // Each value on its own: one that cannot be written leaves the others in the row.
        const std::pair<const char*, QVariant> values[] = {
            {"DATNT", start}, {"DATKT", end}, {"DATR", start}, {"VEROS", 1}};
        for (const auto& [column, value] : values) {
            try {
                rs_->setValue(q(column), value);
            } catch (...) {
                LogPassedError();
            }
        }
        for (const schema::Column& c : schema::findTable(q("RASP"))->columns) {
            if (c.mark != schema::Mark::Added || !c.init || !*c.init) continue;
            const QString init = q(c.init);
            rs_->setValue(q(c.name), init == q("@ChasUr") ? QVariant(ChasUr) : listValue(c, init));
        }
        rs_->Update();
        CloseRs(rs_);
        for (const schema::Table& t : schema::stageTwo()) writeFirstRows(t);
        db_->CommitTrans();
        db_->Close();
        db_.reset();
        return true;
    } catch (...) {
        const vb::CaughtError e = vb::CurrentError();
        closeAll();
        failure_ = e.text();
        say(CaughtErrorText(e, L("База данных не создана."),
                            L("Произошла непредвиденная ошибка при создании файла базы данных: ") + e.text(), path_),
            ui::vbCritical);
        return false;
    }
}

// ---- Opening ----

bool Opening::hasTable(const QString& name, dao::TableDef* def) {
    try {
        for (const QString& n : db_->TableDefs.names()) {
            if (n.toUpper() == name) {
                if (def) *def = db_->TableDefs[n];
                return true;
            }
        }
    } catch (...) {
        LogPassedError();
    }
    return false;
}

bool Opening::hasIndex(const dao::TableDef& td, const QString& name, Qt::CaseSensitivity cs) {
    for (const dao::Index& i : td.Indexes)
        if (i.Name.compare(name, cs) == 0) return true;
    return false;
}

const dao::Field* Opening::findField(const dao::TableDef& td, const QString& name) {
    for (const dao::Field& f : td.Fields)
        if (f.Name.toUpper() == name.toUpper()) return &f;
    return nullptr;
}

bool Opening::connect(const QString& file, dao::OpenMode mode, bool exclusive) {
    try {
        db_ = std::make_unique<dao::Database>();
        db_->Open(file, mode);
        return true;
    } catch (...) {
        const vb::CaughtError e = vb::CurrentError();
        closeAll();
        tellRefusal(e, exclusive);
        return false;
    }
}

bool Opening::holdFile() {
    try {
        hold_ = dao::FileHold(path_);
        return true;
    } catch (...) {
        tellRefusal(vb::CurrentError(), true);
        return false;
    }
}

void Opening::tellRefusal(const vb::CaughtError& e, bool exclusive) {
    // Only a file that another program holds gets the exclusive-access message: for a file that is no
    // database, is damaged or cannot be written, closing other programs would not help.
    if (e.number == 3051 || e.number == 3045 || e.number == 3260) {
        locked_ = true;
        // Support reads in the log why the file was not opened, also when the refusal was shown to no one.
        LogNote(L("База данных не открыта: файл занят другой программой: ") + QDir::toNativeSeparators(path_) +
                L(" (") + e.text().trimmed() + u')');
        if (exclusive)
            say(L("Для открытия базы данных: ") + path_ +
                    L(" требуется монопольный доступ. Закройте все программы, использующие эту базу "
                      "данных, после чего запустите программу \"Ливорта-расписание\" заново."),
                ui::vbExclamation);
        else
            say(L("База данных ") + path_ +
                    L(" открыта в режиме монопольного доступа. Закройте все программы, использующие эту "
                      "базу данных, после чего запустите программу \"Ливорта-расписание\" заново."),
                ui::vbExclamation);
    } else if (e.number == 3112) {
        say(L("Файл ") + path_ +
                L(" не удаётся прочитать: у вас нет прав на чтение этого файла. Попросите администратора "
                  "компьютера открыть вам доступ к файлу на чтение и запись, после чего откройте файл снова."),
            ui::vbExclamation);
    } else if (e.number == 3027) {
        say(L("Файл ") + path_ +
                L(" доступен только для чтения, либо его папка закрыта для записи. Программа не может "
                  "работать с таким файлом: снимите с файла и папки защиту от записи или скопируйте файл "
                  "в папку, доступную для записи, и откройте копию."),
            ui::vbExclamation);
    } else {
        say(L("Файл ") + path_ + L(" не является базой данных программы или повреждён."), ui::vbCritical);
    }
}

// Everything that can refuse the file is checked before anything is written to it, on a read-only connection: a
// refused file keeps every byte. A journal beside the file that the engine would play back into it on the first
// read (a kill in the middle of a write) is played back into a copy of both instead, and the copy is checked.
bool Opening::checkBeforeWriting(bool exclusive) {
    QTemporaryDir copies;
    QString checked = path_;
    dao::OpenMode mode = dao::dbReadOnly;
    const QString journal = path_ + q("-journal");
    if (QFileInfo(journal).size() > 0) {
        const QString copy = copies.filePath(q("checked.db"));
        if (copies.isValid() && QFile::copy(path_, copy) && QFile::copy(journal, copy + q("-journal"))) {
            QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            QFile(copy + q("-journal")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            checked = copy;
            mode = dao::dbShared;
        } else {
            // No room for the copy: the file is checked as it is, which lets the engine play its journal back.
            mode = exclusive ? dao::dbExclusive : dao::dbShared;
        }
    }
    if (!connect(checked, mode, exclusive)) return false;
    if (!checkFile()) return false;
    closeAll();
    return true;
}

// What can refuse the file, on the connection open; false when refused (the connection closed, the user told).
bool Opening::checkFile() {
    if (!checkVersion()) return false;
    if (!verifyStageOne()) return false;
    if (!workingStateReadable()) return false;
    // A file as this program closed it holds no text it would not write: only another writer's file is read whole.
    if (!db_->TakenAsClosed() && !textsFit()) return false;
    return true;
}

// A file as this program closed it (unchanged on the disk since, no journal beside it) is checked on the connection
// that goes on to work with it: opening it writes nothing, so a refusal still leaves every byte as it was. True when
// the file was taken so and passed (the connection stays open); false with the connection closed otherwise, when
// `refused_` tells whether the file was refused (the user told) or must be checked the long way.
bool Opening::takenAsClosed(dao::OpenMode mode, bool exclusive) {
    const QString clean = dao::CleanSignature(path_);
    if (clean.isEmpty() || clean != dao::FileSignature(path_)) return false;
    if (!connect(path_, mode, exclusive)) {
        refused_ = true;
        return false;
    }
    if (!db_->TakenAsClosed()) {
        // Changed between the look and the opening.
        closeAll();
        return false;
    }
    if (checkFile()) return true;
    refused_ = true;
    return false;
}

// No text is longer than its column's size: the program never writes one, so a longer one was put there by
// something else, and a name of megabytes would freeze every list and page it shows in.
bool Opening::textsFit() {
    QString table, column;
    int size = 0;
    // The engine's own length of each text column: the layer's query language has no need to see this.
    const auto quoted = [](const QString& name) {
        return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    for (const QString& name : db_->TableDefs.names()) {
        // A table at a time: the database check's window is painted between them.
        LongCommand::Turn();
        const dao::TableDef td = db_->TableDefs[name];
        QList<const dao::Field*> texts;
        QStringList parts;
        for (const dao::Field& f : td.Fields) {
            if (f.Type != dao::dbText || f.Size <= 0) continue;
            texts << &f;
            parts << q("max(length(") + quoted(f.Name) + q("))");
        }
        if (texts.isEmpty()) continue;
        QVariantList longest;
        try {
            longest = db_->ExecuteNative(q("SELECT ") + parts.join(q(", ")) + q(" FROM ") + quoted(name)).value(0);
        } catch (...) {
            // A table the engine cannot measure is judged by the checks that follow; the log says why.
            LogPassedError();
            continue;
        }
        for (int i = 0; i < texts.size() && column.isEmpty(); ++i) {
            if (longest.value(i).toLongLong() <= texts[i]->Size) continue;
            table = name;
            column = texts[i]->Name;
            size = texts[i]->Size;
        }
        if (!column.isEmpty()) break;
    }
    if (column.isEmpty()) return true;
    closeAll();
    say(L("Не удалось открыть базу данных \"") + QDir::toNativeSeparators(path_) + L("\": в таблице ") + table +
            L(" поле ") + column + L(" содержит текст длиннее ") + QString::number(size) +
            L(" знаков, какого программа не записывает: файл повреждён или изменён другой программой. Файл оставлен "
              "как есть."),
        ui::vbCritical);
    return false;
}

// The settings row the working state is loaded from: there, and with its working date.
bool Opening::workingStateReadable() {
    QString why;
    try {
        rs_ = db_->OpenRecordset(q("RASP"), dao::dbOpenSnapshot);
        const QVariant datr = rs_->value(q("DATR"));
        if (datr.isNull() || !datr.isValid()) why = q("94 ") + L("Недопустимое использование пустого значения (Null).");
    } catch (...) {
        why = vb::CurrentError().text().trimmed();
        if (!why.endsWith(u'.')) why += u'.';
    }
    CloseRs(rs_);
    if (why.isEmpty()) return true;
    closeAll();
    say(L("Не удалось открыть базу данных \"") + QDir::toNativeSeparators(path_) + L("\": ") + why +
            L(" Файл оставлен как есть."),
        ui::vbCritical);
    return false;
}

bool Opening::open() {
    if (openChecked()) return true;
    // The refusal's connection closed as any other; but a file refused is no file this program left sound, and the
    // next opening in this run checks it whole again.
    closeAll();
    dao::DistrustFile(path_);
    return false;
}

bool Opening::openChecked() {
    if (!QFileInfo::exists(path_)) {
        say(L("Файл базы данных ") + path_ + L(" не найден!"), ui::vbCritical);
        return false;
    }
    // Every opening is exclusive: the program has no network mode.
    const bool exclusive = true;
    const dao::OpenMode mode = exclusive ? dao::dbExclusive : dao::dbShared;
    if (!holdFile()) return false;
    if (!takenAsClosed(mode, exclusive)) {
        if (refused_) return false;
        if (!checkBeforeWriting(exclusive)) return false;
        if (!connect(path_, mode, exclusive)) return false;
    }
    if (!completeStageTwo()) return false;
    if (!addColumns()) return false;
    if (!sizeColumns()) return false;
    if (!fillMonths()) return true;  // the month table is the user's to fix; the file is usable
    makeKeys();
    fillShortNames();
    if (!convertGroupNames()) return false;
    stampVersion();
    return true;
}

bool Opening::checkVersion() {
    QString fileVersion;
    try {
        dao::TableDef rasp;
        hadStampColumn_ = hasTable(q("RASP"), &rasp) && findField(rasp, q("appMajor")) != nullptr;
        rs_ = db_->OpenRecordset(q("RASP"), dao::dbOpenDynaset);
        const double major = vb::Val0(rs_->value(q("appMajor")));
        const double minor = vb::Val0(rs_->value(q("appMinor")));
        const double revision = vb::Val0(rs_->value(q("appRevision")));
        if (major * 1000000 + minor * 1000 + revision > kProgramVersion)
            fileVersion = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
    } catch (...) {
        // An older file without a version, or a settings table without its row: nothing to compare.
    }
    CloseRs(rs_);
    if (fileVersion.isEmpty()) return true;
    newer_ = true;
    // A newer program may keep data this one does not know and would spoil by writing: the file is opened only when
    // the user, told so, wants it all the same (once a run: the database check opens it again).
    static QSet<QString> agreed;
    const QString key = QFileInfo(path_).absoluteFilePath() + u'|' + fileVersion;
    if (agreed.contains(key)) return true;
    const int answer =
        say(L("Версия базы данных новее, чем версия программы. Для работы с этой базой рекомендуется обновить "
              "программу.\n\nФайл \"") +
                QDir::toNativeSeparators(path_) + L("\" записан программой версии ") + fileVersion +
                L(", а у вас программа версии ") +
                QStringLiteral("%1.%2.%3").arg(AppMajor).arg(AppMinor).arg(AppRevision) +
                L(". Эта версия может не знать данных, которые добавила новая, и испортить их при записи.\n\n"
                  "Открыть базу данных всё равно?"),
            ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
    if (answer == ui::vbYes) {
        agreed.insert(key);
        return true;
    }
    closeAll();
    refused_ = true;
    declined_ = true;
    refusal_ = L("файл записан программой версии ") + fileVersion + L(", более новой, чем эта");
    return false;
}

bool Opening::verifyStageOne() {
    enum class Reaction { General, MissingColumn, MissingIndex } reaction = Reaction::General;
    QString table, column, index;
    auto refuse = [this](const QString& text) {
        closeAll();
        say(text, ui::vbCritical);
        return false;
    };
    try {
        for (const schema::Table& t : schema::stageOne()) {
            reaction = Reaction::General;
            table = q(t.name);
            dao::TableDef td;
            if (!hasTable(table, &td)) return refuse(msgMissingTable(table));

            for (const schema::Column* c : schema::createdColumns(t)) {
                reaction = Reaction::MissingColumn;
                column = q(c->name);
                const dao::Field* f = findField(td, column);
                if (!f) return refuse(msgMissingColumn(table, column));
                if (f->Type != c->type)
                    return refuse(L("Тип данных поля ") + column + L(" таблицы ") + table +
                                  L(" не соответствует формату. Продолжение работы невозможно."));
                if (f->Size != c->size)
                    return refuse(L("Размер поля ") + column + L(" таблицы ") + table +
                                  L(" не соответствует формату. Продолжение работы невозможно."));
                if (f->Attributes != c->attr)
                    return refuse(L("Параметры поля ") + column + L(" таблицы ") + table +
                                  L(" не соответствуют формату. Продолжение работы невозможно."));
            }
            reaction = Reaction::General;
            for (const schema::Index& i : t.indexes) {
                reaction = Reaction::MissingIndex;
                index = q(i.name);
                const dao::Index* found = nullptr;
                for (const dao::Index& x : td.Indexes)
                    if (x.Name.compare(index, Qt::CaseInsensitive) == 0) found = &x;
                if (!found) return refuse(msgMissingIndex(table, index));
                if (found->Fields != q(i.fields))
                    return refuse(L("Параметры индекса ") + index + L(" таблицы ") + table +
                                  L(" не соответствует формату. Продолжение работы невозможно."));
                reaction = Reaction::General;
            }
        }
    } catch (...) {
        switch (reaction) {
            case Reaction::MissingColumn: return refuse(msgMissingColumn(table, column));
            case Reaction::MissingIndex: return refuse(msgMissingIndex(table, index));
            case Reaction::General: return refuse(msgGeneral());
        }
    }
    return true;
}

// ---- Stage two: the tables later versions added ----

bool Opening::completeStageTwo() {
    for (const schema::Table& t : schema::stageTwo()) {
        const QString table = q(t.name);
        if (hasTable(table)) continue;  // an existing table is the user's: no check, no rows

        // A table that cannot be made ends the opening: the file is closed and the user told why.
        const auto refuse = [&](const QString& message) {
            closeAll();
            say(message, ui::vbCritical);
            return false;
        };
        const QString cannotCreate =
            L("Не удалось создать таблицу ") + table + L(". Продолжение работы с базой данных невозможно!");
        dao::TableDef td;
        try {
            td = db_->CreateTableDef(table);
        } catch (...) {
            return refuse(cannotCreate);
        }
        try {
            for (const schema::Column* c : schema::createdColumns(t)) {
                dao::Field f = td.CreateField(q(c->name), c->type, c->size);
                if (f.Attributes != c->attr) f.Attributes = c->attr;
                td.Fields.Append(f);
            }
        } catch (...) {
            return refuse(msgCannotUpdate(table));
        }
        try {
            db_->TableDefs.Append(td);
        } catch (...) {
            return refuse(cannotCreate);
        }
        try {
            writeFirstRows(t);
        } catch (...) {
            const vb::CaughtError e = vb::CurrentError();
            CloseRs(rs_);
            // The table stays with the rows written so far. The remaining tables and the upgrade
            // steps do not depend on these rows, so the opening goes on: stopping here would hand
            // the caller a file without its later tables and columns behind a success.
            say(CaughtErrorText(e, L("Строки таблицы ") + table + L(" не добавлены."),
                                L("Произошла непредвиденная ошибка при добавлении строк в таблицу ") + table +
                                    L(". Ошибка: ") + e.text() + L(" Продолжение работы возможно."),
                                path_),
                ui::vbExclamation);
        }
        CloseRs(rs_);
    }
    return true;
}

QVariant Opening::settingsValue(const QString& column) {
    std::unique_ptr<dao::Recordset> rasp = db_->OpenRecordset(q("RASP"), dao::dbOpenSnapshot);
    return rasp->value(column);
}

void Opening::writeFirstRows(const schema::Table& t) {
    const QList<const schema::Column*> cols = schema::createdColumns(t);
    if (t.firstRows.empty() || cols.isEmpty()) return;
    rs_ = db_->OpenRecordset(q(t.name), dao::dbOpenDynaset);
    const size_t rows = t.firstRows.size() / cols.size();
    for (size_t r = 0; r < rows; ++r) {
        rs_->AddNew();
        for (qsizetype c = 0; c < cols.size(); ++c) {
            const QString text = QString::fromUtf8(t.firstRows[r * cols.size() + c]);
            if (text.isEmpty()) continue;
            const schema::Column& col = *cols[c];
            const QString name = q(col.name);
            const QVariant value = text.startsWith(u'@') ? settingsValue(text.mid(1)) : listValue(col, text);
            if (value.isNull()) continue;
            // A settings date another program left as no date at all reads as an invalid day; written on, it
            // would become the first day of the calendar. The column stays empty and the usage log says why.
            if ((value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid()) ||
                (value.typeId() == QMetaType::QDate && !value.toDate().isValid())) {
                LogNote(L("Первая строка таблицы ") + q(t.name) + L(" записана без значения поля ") + name +
                        L(": значение ") + text.mid(1) + L(" таблицы RASP не является датой."));
                continue;
            }
            // A new row already carries its counter value; a listed key equal to it needs no write.
            if (col.attr == schema::dbCounterAttr && rs_->value(name).toInt() == value.toInt()) continue;
            rs_->setValue(name, value);
        }
        rs_->Update();
    }
    CloseRs(rs_);
}

// ---- Upgrade step 1: added columns ----

bool Opening::addColumns() {
    for (const schema::AddedColumns& entry : schema::addedColumnList()) {
        const QString table = q(entry.table);
        dao::TableDef td;
        if (!hasTable(table, &td)) {
            closeAll();
            say(msgMissingTable(table), ui::vbCritical);
            return false;
        }
        const bool settings = table == q("RASP");
        for (const schema::Column* c : entry.columns) {
            const QString column = q(c->name);
            if (findField(td, column)) continue;  // present: its type and size are not looked at
            try {
                // The settings column and its value go in together, so that a failed write leaves
                // the column missing and the next opening tries both again.
                if (settings) db_->BeginTrans();
                td.Fields.Append(td.CreateField(column, c->type, c->size));
                if (settings && c->init && *c->init) {
                    const QString init = q(c->init);
                    const QVariant value = init == q("@ChasUr") ? QVariant(ChasUr) : listValue(*c, init);
                    rs_ = db_->OpenRecordset(q("RASP"), dao::dbOpenTable);
                    rs_->Edit();
                    rs_->setValue(column, value);
                    rs_->Update();
                    CloseRs(rs_);
                }
                if (settings) db_->CommitTrans();
            } catch (...) {
                closeAll();
                say(msgCannotUpdate(table, column), ui::vbCritical);
                return false;
            }
        }
    }
    return true;
}

// ---- Upgrade step 2: text columns of an exact size ----

bool Opening::sizeColumns() {
    for (const schema::SizedColumn& s : schema::sizedColumnList()) {
        const QString table = q(s.table);
        const QString column = q(s.column);
        dao::TableDef td;
        if (!hasTable(table, &td)) {
            closeAll();
            say(msgMissingTable(table), ui::vbCritical);
            return false;
        }
        const dao::Field* f = findField(td, column);
        if (!f) {
            try {
                db_->BeginTrans();
                td.Fields.Append(td.CreateField(column, dao::dbText, s.size));
                td = db_->TableDefs[table];
                const dao::Field* added = findField(td, column);
                if (added && added->Attributes != dao::dbVariableField)
                    td.Fields.setAttributes(column, dao::dbVariableField);
                if (s.indexed)
                    db_->Execute(q("CREATE INDEX ") + column + q(" ON ") + table + q(" (") + column + q(");"));
                // An older program that stopped in the middle of a resize left the values only in
                // the column's spare copy: bring them back instead of starting empty.
                const QString spare = column + u'2';
                if (findField(db_->TableDefs[table], spare)) {
                    db_->Execute(q("UPDATE ") + table + q(" SET  ") + table + u'.' + column + q(" = Left(Trim([") +
                                 table + q("]![") + spare + q("]), ") + QString::number(s.size) + q(");"));
                    db_->Execute(q("ALTER TABLE ") + table + q(" DROP COLUMN ") + spare + u';');
                }
                db_->CommitTrans();
            } catch (...) {
                closeAll();
                say(msgCannotUpdate(table, column), ui::vbCritical);
                return false;
            }
            continue;
        }
        if (f->Size == s.size) continue;
        if (!rebuildColumn(s, f->Size)) return false;
    }
    return true;
}

bool Opening::rebuildColumn(const schema::SizedColumn& s, int oldSize) {
    const QString table = q(s.table);
    const QString column = q(s.column);
    const QString spare = column + u'2';
    const QString size = QString::number(s.size);
    // One transaction: an interruption anywhere leaves the column as it was, values and index
    // included, and the next opening simply tries again.
    try {
        db_->BeginTrans();
        // The definition is read afresh after each change of the table.
        auto def = [&] { return db_->TableDefs[table]; };
        if (findField(def(), spare)) db_->Execute(q("ALTER TABLE ") + table + q(" DROP COLUMN ") + spare + u';');
        {
            dao::TableDef td = def();
            td.Fields.Append(td.CreateField(spare, dao::dbText, s.size));
        }
        // A column that shrinks keeps the head of each longer value.
        const QString copied = q("Trim([") + table + q("]![") + column + q("])");
        db_->Execute(q("UPDATE ") + table + q(" SET  ") + table + u'.' + spare + q(" = ") +
                     (s.size < oldSize ? q("Left(") + copied + q(", ") + size + u')' : copied) + u';');
        bool remake = false;
        QStringList ownIndexes;
        for (const dao::Index& i : def().Indexes)
            if (i.Name == column) ownIndexes << i.Name;
        for (const QString& name : ownIndexes) {
            db_->Execute(q("ALTER TABLE ") + table + q(" DROP CONSTRAINT   ") + name + u';');
            remake = true;
        }
        if (s.indexed) remake = true;
        db_->Execute(q("ALTER TABLE ") + table + q(" DROP COLUMN ") + column + u';');
        {
            dao::TableDef td = def();
            td.Fields.Append(td.CreateField(column, dao::dbText, s.size));
        }
        db_->Execute(q("UPDATE ") + table + q(" SET  ") + table + u'.' + column + q(" = Trim([") + table + q("]![") +
                     spare + q("]);"));
        db_->Execute(q("ALTER TABLE ") + table + q(" DROP COLUMN ") + spare + u';');
        if (remake) db_->Execute(q("CREATE INDEX ") + column + q(" ON ") + table + q(" (") + column + q(");"));
        db_->CommitTrans();
        return true;
    } catch (...) {
        const vb::CaughtError e = vb::CurrentError();
        closeAll();  // rolls the rebuild back
        say(L("Не удалось изменить размер текстового поля в таблице ") + table + L(". Ошибка: ") + e.text() +
                L(" Закройте другие программы, использующие базу данных и отройте программу в монопольном "
                  "режиме."),
            ui::vbOKOnly);
        return false;
    }
}

// ---- Upgrade step 3: month names ----

bool Opening::fillMonths() {
    const QStringList& names = schema::monthNames();
    try {
        for (int n = 1; n <= 12; ++n) {
            const QString name = names[n - 1];
            CloseRs(rs_);
            rs_ = db_->OpenRecordset(q("SELECT * FROM MONTH WHERE ((MONTH.MN)=") + QString::number(n) + q(");"),
                                     dao::dbOpenDynaset);
            if (rs_->Eof()) {
                rs_->AddNew();
                rs_->setValue(q("NAIM"), name);
                rs_->setValue(q("MN"), n);
                rs_->Update();
            } else if (rs_->value(q("NAIM")).toString() != name) {
                rs_->Edit();
                rs_->setValue(q("NAIM"), name);
                rs_->Update();
            }
        }
        CloseRs(rs_);
        return true;
    } catch (...) {
        const vb::CaughtError e = vb::CurrentError();
        closeAll();
        say(CaughtErrorText(e, L("Справочник месяцев не заполнен."),
                            L("Произошла непредвиденная ошибка при заполнении справочника месяцев. Вы можете "
                              "заполнить таблицу MONTH вручную. ") +
                                e.text(),
                            path_),
            ui::vbExclamation);
        return false;
    }
}

// ---- Upgrade steps 4 and 5: keys of the later tables, short names of lesson types ----

void Opening::makeKeys() {
    for (const schema::Key& k : schema::keyList()) {
        try {
            const QString table = q(k.table);
            const QString column = q(k.column);
            dao::TableDef td;
            if (!hasTable(table, &td)) continue;
            if (k.primary) {
                if (!hasIndex(td, q("PrimaryKey"), Qt::CaseInsensitive))
                    execIgnoringErrors(q("CREATE INDEX PrimaryKey ON ") + table + q(" (") + column +
                                       q(") WITH PRIMARY;"));
            } else if (!hasIndex(td, column, Qt::CaseSensitive)) {
                execIgnoringErrors(q("CREATE INDEX ") + column + q(" ON ") + table + q(" (") + column + q(");"));
            }
        } catch (...) {
            LogPassedError();
        }
    }
    // Indexes that only speed up undo and the board; any file may have them or not.
    for (const schema::SpeedIndex& x : schema::speedIndexes()) {
        try {
            dao::TableDef td;
            if (!hasTable(q(x.table), &td) || hasIndex(td, q(x.name), Qt::CaseInsensitive)) continue;
            execIgnoringErrors(q("CREATE INDEX ") + q(x.name) + q(" ON ") + q(x.table) + q(" (") + q(x.columns) +
                               q(");"));
        } catch (...) {
            LogPassedError();
        }
    }
}

void Opening::fillShortNames() {
    execIgnoringErrors(L("UPDATE SPTIPZ SET shname=\"Лек\" WHERE (NAIM=\"Лекция\" AND len(\"\" & shname)=0);"));
    execIgnoringErrors(L("UPDATE SPTIPZ SET shname=\"Пр\" WHERE (NAIM=\"Практика\" AND len(\"\" & shname)=0);"));
    execIgnoringErrors(L("UPDATE SPTIPZ SET shname=\"Сем\" WHERE (NAIM=\"Семинар\" AND len(\"\" & shname)=0);"));
}

// ---- Upgrade step 7: group names of files from versions before 5 ----

bool Opening::convertGroupNames() {
    int major = 0;
    try {
        rs_ = db_->OpenRecordset(q("RASP"), dao::dbOpenSnapshot);
        major = static_cast<int>(vb::Val0(rs_->value(q("appMajor"))));
    } catch (...) {
        LogPassedError();
    }
    CloseRs(rs_);
    if (major >= 5) return true;
    // Only a file that really predates the version stamp, or carries a stamp below 5, had
    // its group names joined with the specialty. A zero in a stamp column that this program
    // made only means the stamp has not been written yet: such a file is converted never.
    if (hadStampColumn_ && major <= 0) return true;

    bool haveGroups = false;
    try {
        rs_ = db_->OpenRecordset(q("SPGRUP"), dao::dbOpenSnapshot);
        haveGroups = !rs_->Eof() && vb::Val0(rs_->value(q("IDG"))) != 0;
    } catch (...) {
        LogPassedError();
    }
    CloseRs(rs_);
    if (!haveGroups) return true;

    // A question needs the user: a quiet opening leaves such a file for one the user watches.
    if (major > 0 && quiet_) {
        closeAll();
        return false;
    }
    int answer = ui::vbYes;
    if (major > 0)
        answer = say(
            L("Вы обновляете базу данных до версии 6. В предыдущей версии наименования групп состояли из сокращения "
              "специальности (Б), указываемого в справочнике специальностей, и наименования группы (11), указываемого "
              "в справочнике групп, например \"Б 11\". В версии 5 к наименованию группы не будет присоединяться "
              "сокращение специальности, и Вы сможете указать любое наименование группы независимое ни от чего в "
              "справочнике групп. Но если программа будет работать с теми же данными, то наименования групп у Вас "
              "будут выглядеть по-другому: в нашем примере группа \"Б 11\" будет выглядеть как \"11\". Если Вы "
              "хотите, чтобы было именно так, то нажмите \"Нет\". Есть возможность оставить наименования групп в том "
              "же виде (т.е. автоматически присоединить сокращение специальности), для этого нажмите \"Да\". Если Вам "
              "не понятно это сообщение, то нажмите \"Отмена\" (программа закроется) и проконсультируйтесь с "
              "разработчиком, либо прочитайте информацию в руководстве пользователя."),
            ui::vbYesNoCancel + ui::vbQuestion + ui::vbDefaultButton1);
    if (answer == ui::vbYes) {
        // A specialty without a short name would turn the joined name into nothing, and a
        // joined name longer than the column would not fit: such groups keep their names.
        execIgnoringErrors(
            L("UPDATE SPGRUP INNER JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO SET SPGRUP.NAIM = "
              "[SPOTD]![SOKR]+\" \"+[SPGRUP]![NAIM] WHERE SPOTD.SOKR Is Not Null AND SPOTD.SOKR<>\"\" AND "
              "Len([SPOTD]![SOKR]+\" \"+[SPGRUP]![NAIM])<=30;"));
    } else if (answer == ui::vbCancel) {
        closeAll();
        if (g_programEnd)
            g_programEnd();
        else
            std::exit(0);
        return false;
    }
    return true;
}

// ---- Upgrade step 8: the version stamp ----

void Opening::stampVersion() {
    CloseRs(rs_);
    if (newer_) return;
    const auto stamp = [this] {
        rs_ = db_->OpenRecordset(q("RASP"), dao::dbOpenDynaset);
        rs_->Edit();
        rs_->setValue(q("appMajor"), AppMajor);
        rs_->setValue(q("appMinor"), AppMinor);
        rs_->setValue(q("appRevision"), AppRevision);
        rs_->Update();
        CloseRs(rs_);
    };
    try {
        stamp();
        return;
    } catch (const vb::RuntimeError& e) {
        CloseRs(rs_);
        // The file's own check of the row refuses every write of a row holding a damaged column: the row is
        // repaired once, here, rather than the write passed over at every start.
        if (e.number() != 3421 && e.number() != 3349) {
            LogPassedError();
            return;
        }
    } catch (...) {
        CloseRs(rs_);
        LogPassedError();
        return;
    }
    try {
        repairSettingsRow();
        stamp();
    } catch (...) {
        CloseRs(rs_);
        LogPassedError();
    }
}

// Every column of the settings row that holds what its type cannot (a word in a number column, a number past its
// column's range) is emptied, which the program reads as the column's default, as it read the damaged value; the
// usage log names each column and what it held.
void Opening::repairSettingsRow() {
    QStringList damaged;
    QStringList held;
    for (const dao::Field& f : db_->TableDefs[q("RASP")].Fields) {
        QString range;
        switch (f.Type) {
            case dao::dbByte: range = q("0 AND 255"); break;
            case dao::dbInteger: range = q("-32768 AND 32767"); break;
            case dao::dbLong: range = q("-2147483648 AND 2147483647"); break;
            case dao::dbBoolean:
            case dao::dbSingle:
            case dao::dbDouble:
            case dao::dbCurrency:
            case dao::dbDate: break;
            default: continue;
        }
        const QString col = u'"' + QString(f.Name).replace(u'"', q("\"\"")) + u'"';
        QString test = q("typeof(") + col + q(") IN ('text', 'blob')");
        if (!range.isEmpty()) test += q(" OR ") + col + q(" NOT BETWEEN ") + range;
        const QList<QVariantList> rows = db_->ExecuteNative(q("SELECT ") + col + q(" FROM RASP WHERE ") + col +
                                                            q(" IS NOT NULL AND (") + test + q(");"));
        if (rows.isEmpty()) continue;
        damaged << col;
        held << q("RASP\\") + f.Name + L(" = «") + rows.first().value(0).toString() + L("»");
    }
    if (damaged.isEmpty()) return;
    QStringList sets;
    for (const QString& col : damaged) sets << col + q(" = NULL");
    // One write of them all: the row's check looks at the row as written, which then holds no damaged column.
    db_->ExecuteNative(q("UPDATE RASP SET ") + sets.join(q(", ")) + u';');
    LogNote(L("Повреждённые значения строки параметров заменены значениями по умолчанию: ") + held.join(q("; ")));
}

}  // namespace

void setOpenBDProgramEnd(std::function<void()> end) { g_programEnd = std::move(end); }

bool OpenBD(const QString& path, bool create) { return OpenBD(path, create, nullptr); }

bool OpenBDQuietly(const QString& path) { return OpenBDQuietly(path, nullptr); }

bool OpenBDQuietly(const QString& path, QString* why) {
    Opening opening(path, true);
    const bool ok = opening.open();
    if (!ok && why) *why = opening.failure();
    return ok;
}

bool CreateBDQuietly(const QString& path, QString* why) {
    Opening opening(path, true);
    const bool ok = opening.create();
    if (!ok && why) *why = opening.failure();
    return ok;
}

namespace {

// An opening that ends, when it succeeds, by handing its exclusive connection to `kept` (when asked for).
bool openKeeping(Opening& opening, std::unique_ptr<dao::Database>* kept) {
    const bool ok = opening.open();
    if (ok && kept) *kept = opening.release();
    return ok;
}

}  // namespace

bool OpenBDKeeping(const QString& path, OpenBDFailure* failure, std::unique_ptr<dao::Database>* kept,
                   QString* why) {
    Opening opening(path, false);
    const bool ok = openKeeping(opening, kept);
    if (failure)
        *failure = ok                  ? OpenBDFailure::None
                   : opening.locked()   ? OpenBDFailure::Locked
                   : opening.declined() ? OpenBDFailure::Declined
                                        : OpenBDFailure::Refused;
    if (!ok && why) *why = opening.refusal();
    return ok;
}

bool OpenBDQuietlyKeeping(const QString& path, std::unique_ptr<dao::Database>* kept) {
    Opening opening(path, true);
    return openKeeping(opening, kept);
}

bool OpenBD(const QString& path, bool create, OpenBDFailure* failure) {
    if (!create) return OpenBDKeeping(path, failure, nullptr);
    Opening opening(path, false);
    const bool ok = opening.create();
    if (failure)
        *failure = ok ? OpenBDFailure::None : opening.locked() ? OpenBDFailure::Locked : OpenBDFailure::Refused;
    return ok;
}
