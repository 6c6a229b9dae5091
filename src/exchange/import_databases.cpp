// The import from databases: the .dbf tables of "Директор" read with their code page, and another database file of
// this program opened read-only, each put into import rows. Files of text, workbooks and documents are read in
// import_readers.cpp and import_sources.cpp.
#include "exchange/import_databases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace imp {

namespace {

// The error number of a failing school-management source, as the data-access objects report an unspecified
// provider error.
constexpr int kDirectorError = -2147467259;

// The tables that DirectorQuery and DirectorYearQuery name in their statements. A query that uses
// a further table needs it added here, or it will not be in the scratch database.
const char* const kDirectorTables[] = {"classes", "classsub", "person", "param", "subject"};

// Does not return, so ReadDbf calls it as a bare statement after a failed test and goes on below
// as if the test had passed. The message carries the file name and the reason.
[[noreturn]] void dbfFail(const QString& file, const QString& why) {
    throw FileRefusal(kDirectorError,
                      QStringLiteral("Таблица \"%1\" не читается: %2. Импорт не выполнен.").arg(file, why));
}

// The code page a table's language byte names; 866 when it names none the program knows.
QByteArray codePageOf(quint8 mark) {
    switch (mark) {
        case 0x01: return "IBM437";
        case 0x02: return "IBM850";
        case 0x03:
        case 0x57: return "windows-1252";
        case 0x64: return "IBM852";
        case 0x65:
        case 0x26: return "IBM866";
        case 0xC8: return "windows-1250";
        case 0xC9: return "windows-1251";
        default: return "IBM866";
    }
}

// The texts of a table that are judged for their code page: enough to tell, not the whole of a large table.
constexpr qsizetype kCodePageSample = 1 << 16;
// Letters beyond ASCII needed before the code page is judged at all.
constexpr int kFewestLetters = 8;
// How much better per letter another code page must read before the table's own one is called wrong.
constexpr double kBetterPerLetter = 0.5;

// The folder's file of a table, whatever the letter case of its name; "" when there is none.
QString tableFile(const QDir& dir, const QString& table) {
    // The full name is compared without regard to case, so CLASSES.DBF and Classes.dbf both serve
    // for "classes" on a file system that tells them apart. If several match, the first in the
    // folder's listing is taken.
    const QString wanted = table + QStringLiteral(".dbf");
    for (const QString& f : dir.entryList(QDir::Files))
        if (f.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return {};
}

// Gives the scratch column type for a dbf column and has to agree with the values ReadDbf
// produces. A whole number of up to 9 digits, at most 999999999, fits a 32-bit LONG; with 10
// digits it may not, so it becomes DOUBLE. Text lengths are held to 1..255. A type not listed
// becomes a text column, which stays null because ReadDbf reads no value for it.
QString jetType(const DbfTable::Field& f) {
    switch (f.type) {
        case 'C': return QStringLiteral("TEXT(%1)").arg(std::clamp(f.length, 1, 255));
        case 'N':
        case 'F': return f.decimals == 0 && f.length <= 9 ? QStringLiteral("LONG") : QStringLiteral("DOUBLE");
        case 'I': return QStringLiteral("LONG");
        case 'L': return QStringLiteral("BIT");
        case 'D':
        case 'T': return QStringLiteral("DATETIME");
        case 'Y': return QStringLiteral("CURRENCY");
        default: return QStringLiteral("TEXT(255)");
    }
}

// The school-management tables of the folder copied into a scratch database, so that the kind's queries run
// through the program's own SQL.
class DirectorSource {
public:
    // Does all its work on construction: makes the folder, creates the database in it, then reads
    // and copies the tables one after another. A table that ReadDbf refuses ends the construction
    // with its exception, even if the chosen kind does not use that table.
    explicit DirectorSource(const QDir& folder) {
        if (!dir_.isValid())
            throw vb::RuntimeError(kDirectorError, QStringLiteral("Не удалось создать временную папку."));
        db_.Create(dir_.filePath(QStringLiteral("director.db")));
        for (const char* name : kDirectorTables) {
            const QString file = tableFile(folder, QString::fromLatin1(name));
            // A missing table is passed over without a message, since a kind may not need it: the
            // rooms query, for example, reads param alone.
            if (file.isEmpty()) continue;
            const DbfTable t = ReadDbf(file);
            if (!t.likelyCodePage.isEmpty())
                misread_ << QStringLiteral("таблица \"%1\" прочитана в кодировке %2, а записана, по-видимому, в %3")
                                .arg(QFileInfo(file).fileName(), CodePageName(t.codePage),
                                     CodePageName(t.likelyCodePage));
            copy(QString::fromLatin1(name), t);
        }
    }
    dao::Database& db() { return db_; }
    // The tables whose texts do not read as Russian in the code page their header names, each with both pages.
    const QStringList& misread() const { return misread_; }

private:
    // Creates the table and inserts its rows. The column names go into the statements as they are
    // read from the file, while the values are bound by position; this works because ReadDbf
    // appends one value per column to a row, null ones included.
    void copy(const QString& name, const DbfTable& t) {
        QStringList cols, marks;
        for (const DbfTable::Field& f : t.fields) {
            cols << f.name + u' ' + jetType(f);
            marks << QStringLiteral("?");
        }
        if (cols.isEmpty()) return;
        db_.Execute(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                    QStringLiteral(");"));
        QStringList names;
        for (const DbfTable::Field& f : t.fields) names << f.name;
        const QString insert = QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (") +
                               names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                               marks.join(QStringLiteral(", ")) + QStringLiteral(");");
        // All rows of the table go in one transaction instead of one commit per row.
        db_.BeginTrans();
        for (const QVariantList& row : t.rows) db_.Execute(insert, row);
        db_.CommitTrans();
    }

    // The folder is declared before the database so that it is destroyed after it: the database
    // object goes first, and the folder is then removed together with director.db.
    QTemporaryDir dir_;
    dao::Database db_;
    QStringList misread_;
};

// Text of one cell of the current record. A column the result does not have gives "", so a set may
// name columns that a source does not provide.
QString rowText(dao::Recordset& rs, const QString& field) {
    try {
        if (!rs.hasField(field)) return {};
        return ValueText(rs.value(field));
    } catch (const vb::RuntimeError&) {
        // The cell is imported empty, as a column the other database lacks is; the failure is logged.
        LogPassedError();
        return {};
    }
}

}  // namespace

QString ValueText(const QVariant& v) {
    // Turns a database value into the text shown in the import list. Null and invalid values
    // become "", the same as an empty cell.
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: return vb::NumText(v.toDouble());
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QDate: return vb::DateText(v.toDate());
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            // A time of exactly midnight is read as a date without a time, so only the date text
            // is given; 00:00 as a real time of day cannot be told from it.
            if (dt.time() == QTime(0, 0)) return vb::DateText(dt.date());
            return vb::DateText(dt.date()) + u' ' + vb::TimeText(dt.time());
        }
        default: return v.toString();
    }
}

// The name of a code page as shown to the user: "IBM437" gives "CP437", "windows-1251" gives
// "Windows-1251", and another name, such as "KOI8-R", is returned unchanged.
QString CodePageName(const QByteArray& codePage) {
    if (codePage == "IBM866") return QStringLiteral("CP866");
    if (codePage.startsWith("IBM")) return QStringLiteral("CP") + QString::fromLatin1(codePage.mid(3));
    if (codePage.startsWith("windows-")) return QStringLiteral("Windows-") + QString::fromLatin1(codePage.mid(8));
    return QString::fromLatin1(codePage);
}

// Decodes the same bytes in several Russian code pages and compares how well each result scores as
// Russian. Returns the name of a clearly better page, or "" when the page used stands or when
// there are fewer than 8 non-ASCII bytes to judge by.
QByteArray BetterCodePage(const QByteArray& raw, const QByteArray& used) {
    int letters = 0;
    for (const char c : raw) letters += quint8(c) >= 0x80;
    if (letters < kFewestLetters) return {};
    const auto score = [&](const QByteArray& page) {
        QStringDecoder d(page.constData());
        // A page for which no decoder is available gets a score so low that it cannot be chosen.
        return d.isValid() ? RussianScore(d.decode(raw)) : -1e300;
    };
    const double own = score(used);
    QByteArray best;
    // The lead required grows with the number of letters: with 20 non-ASCII bytes another page
    // must score more than 10 above the one in use. The bar is then raised to the score of each
    // better page found, so the best of them is returned, not the first.
    double bestScore = own + kBetterPerLetter * letters;
    for (const char* name : {"IBM866", "windows-1251", "KOI8-R"}) {
        const QByteArray page(name);
        if (page == used) continue;
        const double s = score(page);
        if (s > bestScore) best = page, bestScore = s;
    }
    return best;
}

// Reads a whole dBase or FoxPro table into memory. The header and the column descriptions are
// checked against each other and against the file's size before any record is read, and a mismatch
// is thrown through dbfFail, so the caller gets a complete table or none.
DbfTable ReadDbf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) dbfFail(name, QStringLiteral("файл не открывается"));
    const QByteArray head = f.read(32);
    if (head.size() < 32) dbfFail(name, QStringLiteral("файл короче заголовка"));
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    // The numbers in the header are little-endian whatever the machine: the record count at byte
    // 4, the header's length at 8 and the record's length at 10.
    const quint32 count = qFromLittleEndian<quint32>(h + 4);
    const quint16 headerLength = qFromLittleEndian<quint16>(h + 8);
    const quint16 recordLength = qFromLittleEndian<quint16>(h + 10);
    // The shortest header is the fixed 32 bytes and the terminator after the column descriptions.
    // The test also keeps the length of the next read, headerLength - 32, above zero.
    if (headerLength < 33 || recordLength < 1) dbfFail(name, QStringLiteral("это не таблица dBase или FoxPro"));
    const QByteArray descriptors = f.read(headerLength - 32);
    if (descriptors.size() < headerLength - 32) dbfFail(name, QStringLiteral("заголовок обрезан"));
    DbfTable t;
    t.codePage = codePageOf(h[29]);
    QStringDecoder decode(t.codePage.constData());
    // When no decoder is available for the page the header names, IBM866 is used and t.codePage is
    // changed with it, so that the later judgement and the message to the user name the page
    // really used.
    if (!decode.isValid()) decode = QStringDecoder(t.codePage = "IBM866");
    QByteArray texts;  // the raw texts read, for the judgement of the code page
    // Starts at 1 because the first byte of each record is the deletion mark, not part of a
    // column.
    int offset = 1;
    // The descriptions are 32 bytes each and end at the byte 0x0D; what follows it in the header
    // is not taken for columns. An incomplete description at the end is not read.
    for (int p = 0; p + 32 <= descriptors.size() && descriptors.at(p) != '\x0D'; p += 32) {
        const auto* d = reinterpret_cast<const uchar*>(descriptors.constData() + p);
        DbfTable::Field fd;
        // The name takes up to 11 bytes and ends at the first zero byte, so the length is limited
        // for a name that fills the field without one.
        fd.name = QString::fromLatin1(reinterpret_cast<const char*>(d), qstrnlen(reinterpret_cast<const char*>(d), 11))
                      .trimmed()
                      .toLower();
        fd.type = char(d[11]);
        fd.length = d[16];
        fd.decimals = d[17];
        // For text columns the decimals byte is the high byte of the length: a length byte of 44
        // with 1 in the decimals byte gives 44 + 256 = 300.
        if (fd.type == 'C') fd.length += d[17] * 256;  // FoxPro keeps long texts' length in both bytes
        if (fd.name.isEmpty() || fd.length == 0) dbfFail(name, QStringLiteral("неверное описание столбца"));
        t.fields << fd;
        offset += fd.length;
    }
    if (t.fields.isEmpty()) dbfFail(name, QStringLiteral("в таблице нет столбцов"));
    // Columns of 10 and 5 bytes give an offset of 16, so the record must have at least 16 bytes.
    // With this test passed, the cutting of each column below stays inside the record. A longer
    // record is accepted and its tail is not read.
    if (offset > recordLength) dbfFail(name, QStringLiteral("длина записи не сходится со столбцами"));
    // Computed in 64 bits, since a 32-bit count times the record length can overflow 32 bits.
    // Extra bytes after the last record are allowed.
    if (f.size() < qint64(headerLength) + qint64(count) * recordLength)
        dbfFail(name, QStringLiteral("файл обрезан: записей меньше, чем указано в заголовке"));
    // The count includes records marked as deleted, so it may be larger than the number of rows
    // imported; the limit kMaxImportRows itself is applied when the query's rows are put into the
    // list. The test must precede the reserve, which takes its size from this number.
    if (count > quint32(kMaxImportRows) * 10) dbfFail(name, QStringLiteral("слишком много записей"));
    f.seek(headerLength);
    t.rows.reserve(count);
    for (quint32 r = 0; r < count; ++r) {
        const QByteArray rec = f.read(recordLength);
        if (rec.size() < recordLength) dbfFail(name, QStringLiteral("запись %1 обрезана").arg(r + 1));
        // An asterisk in the first byte marks a deleted record. It is left out, so t.rows may hold
        // fewer rows than the header's count.
        if (rec.at(0) == '*') continue;
        QVariantList row;
        int at = 1;
        for (const DbfTable::Field& fd : t.fields) {
            const QByteArray raw = rec.mid(at, fd.length);
            at += fd.length;
            const auto* b = reinterpret_cast<const uchar*>(raw.constData());
            // Stays invalid when the bytes give no value of the column's type; it is still
            // appended, which keeps the row in step with the columns.
            QVariant v;
            switch (fd.type) {
                case 'C': {
                    // The bytes are collected before decoding, because BetterCodePage has to
                    // decode them again in other pages. The space keeps neighbouring texts apart.
                    // The size is tested before adding, so the last text may take the sample past
                    // the limit.
                    if (texts.size() < kCodePageSample) texts += raw.trimmed() + ' ';
                    QString s = decode.decode(raw);
                    while (s.endsWith(u' ') || s.endsWith(QChar(0))) s.chop(1);
                    v = s;
                    break;
                }
                case 'N':
                case 'F': {
                    const QByteArray s = raw.trimmed();
                    bool ok = false;
                    const double d = s.toDouble(&ok);
                    // The same split as in jetType, so the value suits its column: a width of 9
                    // without decimals gives an integer, a width of 10 gives a double. A blank
                    // field or one filled with asterisks does not parse and stays null.
                    if (ok) v = fd.decimals == 0 && fd.length <= 9 ? QVariant(qlonglong(std::llround(d))) : QVariant(d);
                    break;
                }
                case 'I':
                    // The length is tested because four bytes are read at this place whatever the
                    // description says; another length leaves the value null.
                    if (fd.length == 4) v = qlonglong(qFromLittleEndian<qint32>(b));
                    break;
                case 'L': {
                    const char c = raw.isEmpty() ? ' ' : raw.at(0);
                    // A question mark or a space, which stand for a value not entered, match
                    // neither line and leave null rather than false.
                    if (c == 'T' || c == 't' || c == 'Y' || c == 'y') v = true;
                    if (c == 'F' || c == 'f' || c == 'N' || c == 'n') v = false;
                    break;
                }
                case 'D': {
                    // An empty date is stored as spaces and does not parse, so it stays null.
                    const QDate d = QDate::fromString(QString::fromLatin1(raw.trimmed()), QStringLiteral("yyyyMMdd"));
                    if (d.isValid()) v = d;
                    break;
                }
                case 'T':
                    if (fd.length == 8) {
                        // Eight bytes: the Julian day number, then the milliseconds since
                        // midnight, so 43200000 is 12:00. A day number of 0 is an empty value and
                        // stays null.
                        const qint32 julian = qFromLittleEndian<qint32>(b);
                        const qint32 ms = qFromLittleEndian<qint32>(b + 4);
                        if (julian > 0) v = QDateTime(QDate::fromJulianDay(julian), QTime(0, 0).addMSecs(ms));
                    }
                    break;
                case 'Y':
                    // The amount is stored as a whole number of ten-thousandths: 12345678 is
                    // 1234.5678.
                    if (fd.length == 8) v = double(qFromLittleEndian<qint64>(b)) / 10000.0;
                    break;
                default: break;
            }
            row << v;
        }
        t.rows.push_back(std::move(row));
    }
    // The judgement only names a likelier page; the texts in the rows stay decoded in t.codePage.
    // DirectorSource turns a name given here into the warning shown to the user.
    t.likelyCodePage = BetterCodePage(texts, t.codePage);
    return t;
}

// The statement that finds the latest year, returned as yr. Kinds that are not kept by year give
// "", and ReadDirectorImport then reads their table without a year condition.
QString DirectorYearQuery(int kind) {
    switch (kind) {
        case BookWorkload: return QStringLiteral("SELECT Max(classsub.i_wcalc) AS [yr] FROM classsub;");
        case BookSpecialties:
        case BookGroups: return QStringLiteral("SELECT Max(classes.i_year) AS [yr] FROM classes;");
        default: return {};
    }
}

// The statement for a kind, or "" when the source has nothing for it; the caller uses the empty
// text as that test. The aliases are the target fields of the kind's column set, because rowText
// finds the cells by these names. The question marks are bound in order, so the caller's
// parameters must follow the order in the text.
QString DirectorQuery(int kind, bool withYear) {
    // Surname, a space, then the first letters of the name and the patronymic, each with a full
    // stop. Teachers, groups and workloads share this expression, so a teacher is written the same
    // way in all three and can be found by FAMIO when the others are imported after the teachers.
    const QString teacher = QStringLiteral(
        "trim(person.c_sname) + \" \" + left(trim(person.c_name),1) + \".\" + left(trim(person.c_pname),1) + \".\"");
    switch (kind) {
        case BookWorkload: {
            // The dates and the types are parameters, not texts put into the statement.
            QString q =
                QStringLiteral(
                    "SELECT classsub.i_hour AS CHSEM, classsub.n_group AS IDGG, ltrim(Trim(str(classes.n_clnum)))+"
                    "\" \"+Trim(classes.c_clchar) AS IDG, ") +
                teacher +
                QStringLiteral(
                    " AS IDP, subject.c_name AS IDD, iif(l_bassch,\"Базовый\",\"Школьный\") AS MEMO, "
                    "classsub.i_scode, classsub.i_clcode, classsub.n_group, ? AS DATNN, ? AS DATKK, ? AS IDT, "
                    "? AS IDZ FROM (person INNER JOIN (classsub INNER JOIN classes ON classsub.i_clcode = "
                    "classes.i_clcode) ON person.i_idcode = classsub.i_idcode) INNER JOIN subject ON "
                    "classsub.i_scode = subject.i_scode ");
            // The year is the fifth question mark, after the four in the column list. Without a
            // year the condition is left out altogether, and the statement takes four parameters.
            if (withYear) q += QStringLiteral("WHERE ((classsub.i_wcalc)=?);");
            return q;
        }
        // Classes are grouped by their number, so the classes 5 А and 5 Б give one row: code 5,
        // short name 5, name "5 класс".
        case BookSpecialties: {
            QString q = QStringLiteral(
                "SELECT classes.n_clnum AS SOKR, classes.n_clnum AS KOD, ltrim(trim(str(classes.n_clnum)))+\" класс\" "
                "AS NAIM  From classes ");
            if (withYear) q += QStringLiteral("WHERE ((i_year)=?) ");
            q += QStringLiteral("GROUP BY classes.n_clnum ORDER BY classes.n_clnum ");
            if (withYear) q += u';';
            return q;
        }
        // The left join keeps a class that has no teacher assigned. The workload query uses inner
        // joins instead, so a workload whose class, teacher or subject is not found gives no row.
        case BookGroups: {
            QString q =
                QStringLiteral("SELECT ltrim(Trim(str(classes.n_clnum)))+\" \"+Trim(classes.c_clchar) AS NAIM, ") +
                teacher +
                QStringLiteral(" AS IDP FROM classes LEFT JOIN person ON classes.i_idcode = person.i_idcode ");
            if (withYear) q += QStringLiteral("WHERE ((i_year)=?);");
            return q;
        }
        case BookTeachers:
            return QStringLiteral("SELECT ") + teacher +
                   QStringLiteral(
                       " AS FAMIO, \"Таб.№\"+i_tablen+\" Тел.\"+c_phone AS [MEMO] FROM person ORDER BY "
                       "c_sname, c_name, c_pname;");
        // Takes the prefix "Каб" off a room's name, so "Каб 12" is listed under its number, while
        // the full text goes to the note. The space added before cutting keeps the count passed to
        // right() above zero even when the text is "Каб" alone.
        case BookRooms:
            return QStringLiteral(
                "SELECT ltrim(iif(left(c_param,3)=\"Каб\",right(c_param+\" \",len(c_param+\" \")-3),c_param)) AS "
                "KAUDI, "
                "param.c_param AS [MEMO] From param WHERE ((param.i_ptid)=100905);");
        case BookSubjects: return QStringLiteral("SELECT c_name AS NAIM FROM subject ORDER BY c_name;");
        default: return {};
    }
}

// Gathers the workload's parameters, checks that the kind has a query, copies the tables into a
// scratch database and runs the query there. Closed is returned after the user was told why
// nothing can be loaded; a failure in reading goes through ReaderFailure with the list emptied.
LoadStatus ReadDirectorImport(const QString& path, const ImportSet& set, ImportList& rows) {
    rows.clear();
    QVariantList params;
    if (set.kind == BookWorkload) {
        ui::MsgBox(QStringLiteral("При импорте нагрузок во всех строках в качестве даты начала и окончания будут "
                                  "проставлены даты начала и окончания действия расписания, указанные в Сервис - "
                                  "Параметры - Общие."),
                   ui::vbInformation);
        // Any room type already in the reference book will do, since the source does not give one
        // for its workloads. The name is taken, not the key, because the list holds names that are
        // looked up later.
        QString roomType = GetFieldValue(QStringLiteral("SELECT Min(SPAUD.IDT) AS [Min-IDT], SPAUD.NAIM From SPAUD "
                                                        "GROUP BY SPAUD.NAIM;"),
                                         QStringLiteral("NAIM"))
                               .toString();
        if (roomType.isEmpty()) {
            roomType = QStringLiteral("Общего пользования");
            try {
                // Written to the open file at once, before the source is read. Nothing further
                // down takes the new room type back if the reading fails.
                DB->Execute(QStringLiteral("INSERT INTO SPAUD (NAIM, SOKR) VALUES (?, ?);"),
                            {roomType, QStringLiteral("ОП")});
            } catch (const vb::RuntimeError& e) {
                // Every workload row would name a room type the file does not have: nothing is imported, and the
                // user learns what to fill in first.
                LogPassedError();
                ui::MsgBox(QStringLiteral("Справочник типов аудиторий не заполнен, а добавить в него тип аудитории "
                                          "\"Общего пользования\" не удалось: ") +
                               e.description() +
                               QStringLiteral("\r\nИмпорт нагрузок невозможен. Заполните справочник типов "
                                              "аудиторий и повторите импорт."),
                           ui::vbExclamation);
                return LoadStatus::Closed;
            }
            ui::MsgBox(QStringLiteral("Справочник типов аудиторий не был заполнен, поэтому в этот справочник добавлен "
                                      "тип аудитории \"Общего пользования\". Во всех нагрузках будет проставлен такой "
                                      "тип аудиторий."),
                       ui::vbInformation);
        }
        // A workload row needs a lesson type to be imported at all: the first one of the reference book.
        const QString lessonType =
            GetFieldValue(QStringLiteral("SELECT SPTIPZ.IDZ, SPTIPZ.NAIM FROM SPTIPZ ORDER BY SPTIPZ.IDZ;"),
                          QStringLiteral("NAIM"))
                .toString();
        // Both stay "" when no timetable record is open. They are read one after the other, so a
        // failure on the second keeps the first.
        QString start, end;
        try {
            start = ValueText(rsRasp ? rsRasp->value(QStringLiteral("DATNT")) : QVariant());
            end = ValueText(rsRasp ? rsRasp->value(QStringLiteral("DATKT")) : QVariant());
        } catch (const vb::RuntimeError&) {
            // The workloads are imported without the term's dates, which the user can set in them; logged.
            LogPassedError();
        }
        // The order is that of the question marks in the workload query: DATNN, DATKK, IDT, IDZ.
        // The year, if there is one, is added after them.
        params = {start, end, roomType, lessonType};
    }
    // Asked without a year because only the presence of a statement matters here. Done before the
    // folder is read, so an unsupported kind costs no copying.
    if (DirectorQuery(set.kind, false).isEmpty()) {
        ui::MsgBox(QStringLiteral("В программе \"Директор\" не содержится информация для этого справочника. Импорт "
                                  "невозможен."),
                   ui::vbInformation);
        return LoadStatus::Closed;
    }
    try {
        // Only the folder of the chosen file is used; the tables in it are found by their names.
        // The source must outlive the recordsets opened on it, which holds because they are
        // declared after it in this block.
        DirectorSource source(QFileInfo(path).absoluteDir());
        if (!source.misread().isEmpty())
            // The language byte of a table decides its code page; when it is wrong the names come out garbled,
            // and the user is told before such names reach the list.
            ui::MsgBox(QStringLiteral("Названия в таблицах программы \"Директор\" не читаются как русский текст: ") +
                           source.misread().join(QStringLiteral("; ")) +
                           QStringLiteral(". Кодировку таблицы задаёт отметка языка в её заголовке, и она, похоже, "
                                          "неверна. Проверьте загруженные строки; если названия искажены, нажмите "
                                          "\"Отмена\" и исправьте кодировку таблиц в программе \"Директор\"."),
                       ui::vbExclamation);
        dao::Database& db = source.db();
        const QString yearQuery = DirectorYearQuery(set.kind);
        QVariant year;
        if (!yearQuery.isEmpty()) {
            ui::MsgBox(QStringLiteral("Импортируются данные только за последний год."), ui::vbInformation);
            auto rs = db.OpenRecordset(yearQuery, dao::dbOpenSnapshot);
            if (!rs->Eof()) year = rs->value(QStringLiteral("yr"));
            rs->Close();
        }
        // Max over an empty table returns one row with null, so finding a record is not enough.
        // This flag decides both the condition in the statement and the extra parameter; the two
        // must agree or the number of bound values would not match.
        const bool withYear = !year.isNull() && !ValueText(year).isEmpty();
        if (withYear) params << year;
        auto rs = db.OpenRecordset(DirectorQuery(set.kind, withYear), dao::dbOpenSnapshot, params);
        const int n = int(set.columns.size());
        for (; !rs->Eof(); rs->MoveNext()) {
            // Tested before a row is added: a list of exactly kMaxImportRows rows is accepted, and
            // one more row refuses the whole source instead of cutting it short.
            if (rows.size() >= kMaxImportRows) throw FileRefusal(kDirectorError, LoadMessage(LoadStatus::TooLarge));
            ImportRow row;
            // A row has a cell for each column of the set from the start; those the query does not
            // return stay "".
            row.cells = QStringList(n, QString());
            for (int i = 0; i < n; ++i) {
                const ImportColumn& c = set.columns[i];
                row.cells[i] = rowText(*rs, c.field);
                if (set.kind == BookWorkload && c.field == u"IDGG") {
                    // A class not divided for this subject: the workload is the whole group's.
                    auto other = db.OpenRecordset(
                        QStringLiteral("SELECT * FROM classsub WHERE ((i_clcode)=?) AND ((i_scode)=?) AND "
                                       "((classsub.n_group)<>?);"),
                        dao::dbOpenSnapshot,
                        {rs->value(QStringLiteral("i_clcode")), rs->value(QStringLiteral("i_scode")),
                         rs->value(QStringLiteral("n_group"))});
                    // If the class has rows for this subject under the group numbers 1 and 2, each
                    // row finds the other and keeps its number. If there is only number 1, nothing
                    // is found and the cell becomes "0".
                    if (other->Eof()) row.cells[i] = QStringLiteral("0");
                    other->Close();
                }
            }
            rows.append(std::move(row));
        }
        rs->Close();
    } catch (const vb::RuntimeError& e) {
        // Rows read before the failure are dropped, so a partly read source does not reach the
        // list.
        rows.clear();
        return ReaderFailure(e, true);
    }
    return LoadStatus::Ok;
}

// Reads the table of the same name from another database of this program. Its keys have no meaning
// in the open file, so looked-up columns are turned into names here, and the import later finds
// them by name as it does for other sources.
LoadStatus ReadDatabaseImport(const QString& path, const ImportSet& set, ImportList& rows) {
    rows.clear();
    try {
        dao::Database src;
        src.Open(path, dao::dbReadOnly);
        // All columns are selected instead of the set's own, so a file that lacks one of them
        // still opens; rowText then gives "" for it.
        auto rs = src.OpenRecordset(QStringLiteral("SELECT * FROM ") + set.table + u';', dao::dbOpenSnapshot);
        const int n = int(set.columns.size());
        // One lookup statement per column, the key bound.
        QStringList lookups(n);
        for (int i = 0; i < n; ++i) {
            const ImportColumn& c = set.columns[i];
            if (c.lookField.isEmpty()) continue;
            const QString t = c.lookTable;
            // For the teacher of a group this gives SELECT SPPREP.IDP, SPPREP.FAMIO FROM SPPREP
            // WHERE (((SPPREP.IDP)=?)); the key has the same name in both tables. Columns without
            // a lookup keep an empty text, which the loop below tests.
            lookups[i] = QStringLiteral("SELECT ") + t + u'.' + c.field + QStringLiteral(", ") + t + u'.' +
                         c.lookField + QStringLiteral(" FROM ") + t + QStringLiteral(" WHERE (((") + t + u'.' +
                         c.field + QStringLiteral(")=?));");
        }
        for (; !rs->Eof(); rs->MoveNext()) {
            if (rows.size() >= kMaxImportRows) throw FileRefusal(7, LoadMessage(LoadStatus::TooLarge));
            ImportRow row;
            row.cells = QStringList(n, QString());
            for (int i = 0; i < n; ++i) {
                const ImportColumn& c = set.columns[i];
                QString v = rowText(*rs, c.field);
                if (!lookups[i].isEmpty()) {
                    // Field_through_id: the other database's name of the key; a key it lacks gives "".
                    QString name;
                    try {
                        // The key was read as text and is bound as a number; an empty cell is
                        // looked up as 0.
                        auto look = src.OpenRecordset(lookups[i], dao::dbOpenSnapshot, {vb::Val(v)});
                        if (!look->Eof()) name = ValueText(look->value(c.lookField));
                        look->Close();
                    } catch (const vb::RuntimeError&) {
                        // Read as a key the other database lacks: the name is left empty. Logged.
                        LogPassedError();
                    }
                    // Replaces the key even when no name was found, so that a bare number from the
                    // other file is not mistaken for a name.
                    v = name;
                }
                row.cells[i] = v;
            }
            rows.append(std::move(row));
        }
        rs->Close();
    } catch (const vb::RuntimeError& e) {
        // 3078 is the data-access error for a table that cannot be found. It has its own message
        // and returns WentOn, while other errors go to ReaderFailure.
        if (e.number() == 3078) {
            ui::MsgBox(QStringLiteral("Необходимая таблица в базе данных программы не найдена."), ui::vbExclamation);
            return LoadStatus::WentOn;
        }
        return ReaderFailure(e, false);
    }
    return LoadStatus::Ok;
}

}  // namespace imp
