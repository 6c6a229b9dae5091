// Errors and value conversions of the database layer.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cerrno>
#include <cmath>
#include <limits>

#include "platform/compat/vb.h"
#include "platform/db/db_internal.h"
#include "platform/db/filegone.h"

namespace dao::detail {

// The layer's own texts for the errors it raises, in Russian and about this program's files; the numbers
// stay the engine's, so that messages built as "number description" and callers that test the number
// keep working.
QString jetText(int number, const QString& arg) {
    switch (number) {
        case 3010: return QStringLiteral("Таблица «%1» уже существует.").arg(arg);
        case 3012: return QStringLiteral("Объект «%1» уже существует.").arg(arg);
        case 3019: return QStringLiteral("Операция невозможна без текущего индекса.");
        case 3020: return QStringLiteral("Запись не изменялась и не добавлялась: сохранять нечего.");
        case 3021: return QStringLiteral("Нет текущей записи.");
        case 3022:
            return QStringLiteral(
                "Изменения не сохранены: они привели бы к повторяющимся значениям в индексе или ключе таблицы. "
                "Измените значения, которые повторяются, и попробуйте ещё раз.");
        case 3024: return QStringLiteral("Файл базы данных «%1» не найден.").arg(arg);
        case 3027:
            // Without a file name the text speaks of the database as open for reading only; with
            // one it names the file that can't be written.
            return arg.isEmpty() ? QStringLiteral("Запись невозможна: база данных открыта только для чтения.")
                                 : QStringLiteral(
                                       "Файл базы данных «%1» доступен только для чтения: программа не "
                                       "может записывать в него.")
                                       .arg(arg);
        case 3034: return QStringLiteral("Попытка завершить или отменить транзакцию, которая не была начата.");
        case 3045: return QStringLiteral("Файл «%1» уже используется.").arg(arg);
        case 3049:
            return QStringLiteral("Файл «%1» повреждён или не является базой данных программы «Ливорта-расписание».")
                .arg(arg);
        case 3051:
            return QStringLiteral("Файл базы данных «%1» уже открыт другой программой или другой копией программы.")
                .arg(arg);
        case 3061: return QStringLiteral("Не хватает параметров запроса: ожидается ещё %1.").arg(arg);
        case 3065: return QStringLiteral("Запрос на выборку нельзя выполнить как команду.");
        case 3078: return QStringLiteral("В базе данных не найдена таблица или запрос «%1».").arg(arg);
        case 3112: return QStringLiteral("Нет прав на чтение файла базы данных «%1».").arg(arg);
        case 3159: return QStringLiteral("Недопустимая закладка записи.");
        case 3163: return QStringLiteral("Значение слишком длинное для поля: сократите его.");
        case 3164: return QStringLiteral("Поле нельзя изменить.");
        case 3167: return QStringLiteral("Запись удалена.");
        case 3191: return QStringLiteral("Поле с таким именем уже определено.");
        case 3204: return QStringLiteral("Файл базы данных с таким именем уже существует.");
        case 3219: return QStringLiteral("Недопустимая операция.");
        case 3251: return QStringLiteral("Операция не поддерживается для этого объекта.");
        case 3265: return QStringLiteral("Элемент не найден в коллекции.");
        case 3280: return QStringLiteral("Нельзя удалить поле, которое входит в индекс или нужно программе.");
        case 3283: return QStringLiteral("Первичный ключ уже существует.");
        case 3289: return QStringLiteral("Синтаксическая ошибка в описании ограничения (CONSTRAINT).");
        case 3290: return QStringLiteral("Синтаксическая ошибка в инструкции CREATE TABLE.");
        case 3292: return QStringLiteral("Синтаксическая ошибка в описании поля.");
        case 3293: return QStringLiteral("Синтаксическая ошибка в инструкции ALTER TABLE.");
        case 3295: return QStringLiteral("Синтаксическая ошибка в инструкции DROP TABLE или DROP INDEX.");
        case 3343: return QStringLiteral("Файл «%1» не является базой данных программы «Ливорта-расписание».").arg(arg);
        case 3349: return QStringLiteral("Числовое значение не помещается в поле.");
        case 3371: return QStringLiteral("Таблица или ограничение не найдены.");
        case 3375:
            // Two names travel in the one argument, split at the first bar: "Orders|ByDate" gives
            // the table Orders and the index ByDate. Both are filled in by one call, so a "%2"
            // inside the table's name is not replaced.
            return QStringLiteral("В таблице «%1» уже есть индекс «%2».")
                .arg(arg.section('|', 0, 0), arg.section('|', 1));
        case 3420: return QStringLiteral("База данных закрыта: объект больше недоступен.");
        case 3421: return QStringLiteral("Ошибка преобразования типа данных.");
        // An unlisted number gives back the argument as its text, which is empty when the caller
        // passed none.
        default: return arg;
    }
}

// This does not return, so callers need no return or break after it, and code below a failed check
// can rely on the check having passed.
void fail(int number, const QString& description) { throw DbError(number, description); }

namespace {
// The file a connection works on, for the messages that name it.
QString fileOf(sqlite3* db) {
    // SQLite gives an empty name for a database without a file, and plain words then stand in for
    // it.
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name && *name ? QString::fromUtf8(name) : QStringLiteral("базы данных");
}

// Whether the system refused a write to the file for want of room.
bool isNoRoom(int systemError) { return systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG; }

}  // namespace

void failSqlite(sqlite3* db, int rc) {
    // The message and the extended code are copied first, because a later call on the connection
    // can replace both.
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    // Values refused by the layer's own checks carry the Jet number in their text.
    static const QLatin1StringView jetPrefix("JET");
    if (msg.startsWith(jetPrefix)) {
        bool ok = false;
        // The text is "JET", four digits, one separator and the detail. "JET3163:Name" gives the
        // number 3163 and the detail "Name", which starts at position 8. If the digits can't be
        // read, the message is treated like any other.
        const int n = msg.mid(3, 4).toInt(&ok);
        if (ok) fail(n, jetText(n) + QStringLiteral(" (") + msg.mid(8) + QStringLiteral(")"));
    }
    if (msg.startsWith(QLatin1StringView("no such table: "))) {
        // The fixed words take 15 characters, and a "main." before the name is cut as well, so "no
        // such table: main.Orders" is reported as Orders.
        QString name = msg.mid(15);
        if (name.startsWith(QLatin1StringView("main."))) name = name.mid(5);
        fail(3078, jetText(3078, name));
    }
    // A name the query can't resolve is reported as a missing parameter. The engine names one
    // column at a time, so the count given is 1.
    if (msg.startsWith(QLatin1StringView("no such column: "))) fail(3061, jetText(3061, QStringLiteral("1")));
    // The failure is noted before the codes are sorted out, so it is recorded whichever of the
    // errors below is raised. The low byte of an extended code is its primary code: 778, a failed
    // write, gives 10, SQLITE_IOERR, so the masked tests work with either kind.
    NoteFailure(db, (rc & 0xff) == SQLITE_FULL ||
                        ((rc & 0xff) == SQLITE_IOERR && isNoRoom(db ? sqlite3_system_errno(db) : 0)));
    if (ext == SQLITE_CONSTRAINT_COMMITHOOK) {
        // A write after the engine undid the command's transaction would have landed alone: it was refused.
        bool forRoom = false;
        // The call also tells through forRoom whether lack of space was the cause, and that picks
        // 3035 over the general 3000.
        if (TransactionLost(db, &forRoom)) {
            if (forRoom)
                fail(3035, QStringLiteral("Недостаточно места на диске: изменения команды отменены, это изменение "
                                          "не записано."));
            fail(3000, QStringLiteral("Изменения команды отменены после ошибки: это изменение не записано."));
        }
        // The commit's check found the file gone from its path (see StillAtPath); the write was rolled back.
        fail(3043, FileGoneText(fileOf(db)));
    }
    // These three codes all mean a repeated key. Other broken constraints, such as a missing
    // required value, fall through to the general error at the end.
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_ROWID)
        fail(3022, jetText(3022));
    // A write that fails before its commit (the engine cannot make its journal in a folder that has gone, or finds
    // its file moved) has the same cause as a refused commit when the file is no longer where it was opened.
    switch (rc & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_PERM:
            // This is asked before the codes get their own texts: a file that was moved away would
            // otherwise be reported as damaged, read-only or full. If it is still in place, the
            // next switch decides.
            if (FileLeftItsPath(db)) fail(3043, FileGoneText(fileOf(db)));
            break;
        default: break;
    }
    // The cases need no break because fail throws. SQLITE_PERM has no text of its own here and
    // ends in the general error.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            fail(3260, QStringLiteral("Не удалось сохранить изменения: данные заблокированы. (") + msg + u')');
        case SQLITE_NOTADB: fail(3343, jetText(3343, fileOf(db)));
        case SQLITE_CORRUPT: fail(3049, jetText(3049, fileOf(db)) + QStringLiteral(" (") + msg + u')');
        case SQLITE_READONLY: fail(3027, jetText(3027));
        case SQLITE_CANTOPEN:
            fail(3000, QStringLiteral("Запись невозможна: программа не может создать рабочий файл рядом с базой "
                                      "данных. Проверьте права на запись в её папку. (") +
                           msg + u')');
        case SQLITE_IOERR:
            // The engine names only a short write a full disk; a write, sync or growth of the file that the system
            // refused for want of room (the disk, the user's quota, the largest file the file system holds) is the
            // same to the user: the file cannot take the change.
            if (isNoRoom(db ? sqlite3_system_errno(db) : 0))
                fail(3035, QStringLiteral("Недостаточно места на диске. (") + msg + u')');
            fail(3000, QStringLiteral("Ошибка чтения или записи файла базы данных. (") + msg + u')');
        case SQLITE_FULL: fail(3035, QStringLiteral("Недостаточно места на диске. (") + msg + u')');
        default: break;
    }
    // The engine has no separate code for bad SQL, only its general error, so these are told apart
    // by the message.
    if (msg.contains(QLatin1StringView("syntax error")) || msg.contains(QLatin1StringView("unrecognized token")))
        fail(3075, QStringLiteral("Синтаксическая ошибка в выражении запроса. (") + msg + u')');
    // The last resort for anything not matched above. With it the function has no normal return,
    // and callers count on that after a failed step.
    fail(3000, QStringLiteral("Ошибка базы данных. (") + msg + u')');
}

QString qid(const QString& name) {
    QString s = name;
    // A quote inside the name is doubled, so that it doesn't end the name early: a"b becomes
    // "a""b". The outer quotes let a name hold spaces or be an SQL keyword.
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

int defaultSize(int type) {
    switch (type) {
        case dbBoolean:
        case dbByte: return 1;
        case dbInteger: return 2;
        case dbLong:
        case dbSingle: return 4;
        case dbCurrency:
        case dbDouble:
        case dbDate: return 8;
        // For text the size is a number of characters, while the fixed types above give bytes.
        case dbText: return 50;
        // Zero means no limit: toStorage checks the length only for a text column whose size is
        // above 0.
        default: return 0;
    }
}

int defaultAttributes(int type, bool counter) {
    // The counter flag is tested first, so a counter gets these attributes whatever its type.
    if (counter) return dbFixedField | dbAutoIncrField;
    return (type == dbText || type == dbMemo) ? dbVariableField : dbFixedField;
}

namespace {

bool readNumber(const QVariant& v, double& out) {
    switch (v.typeId()) {
        // True is -1 as a number throughout this layer, so a Yes/No value reads the same from a
        // Bool and from storage.
        case QMetaType::Bool: out = v.toBool() ? -1 : 0; return true;
        case QMetaType::QDate: out = vb::ToSerial(v.toDate()); return true;
        case QMetaType::QDateTime: out = vb::ToSerial(v.toDateTime()); return true;
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString s = v.toString().trimmed();
            // Empty text is not zero. It is refused, and toStorage then raises 3421 for a number
            // column. The result in out may be used only when this function returns true.
            if (s.isEmpty()) return false;
            bool ok = false;
            // The Russian form is tried first, so a comma is the decimal sign: "1,5" gives 1.5 and
            // "1,234" gives 1.234, not a thousand. Text with a point, such as "1.5", is read by
            // the second attempt.
            out = QLocale(QLocale::Russian).toDouble(s, &ok);
            if (!ok) out = QLocale::c().toDouble(s, &ok);
            if (!ok && (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                        s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)) {
                // Only the two words get this far, so the length tells them apart: four letters is
                // "true".
                out = s.size() == 4 ? -1 : 0;
                ok = true;
            }
            return ok;
        }
        default: {
            bool ok = false;
            out = v.toDouble(&ok);
            return ok;
        }
    }
}

double readDate(const QVariant& v) {
    double d = 0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // The whole text must fit a format, and the first that fits wins. "05.03.2024 9:07" fails
        // the first for want of seconds and is read by the second.
        for (const auto* fmt : {"dd.MM.yyyy H:mm:ss", "dd.MM.yyyy H:mm", "dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd",
                                "yyyy-MM-ddTHH:mm:ss", "H:mm:ss", "H:mm"}) {
            const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
            if (dt.isValid()) {
                // For a time alone Qt fills in 1 January 1900. The time is moved to 30 December
                // 1899, day zero of the serials, so "6:00" gives 0.25. The test for a year in the
                // format keeps a real 01.01.1900 as it is.
                if (dt.date() == QDate(1900, 1, 1) && !QString::fromLatin1(fmt).contains(u'y'))
                    return vb::ToSerial(QDateTime(QDate(1899, 12, 30), dt.time()));
                return vb::ToSerial(dt);
            }
        }
        // Text that fits no format is an error; digits alone are not tried as a serial.
        fail(3421, jetText(3421));
    }
    if (!readNumber(v, d)) fail(3421, jetText(3421));
    return d;
}

}  // namespace

// Turns a value into the form its column is stored in, or raises an error that says why it can't.
// With checkRange off, the limits on size and length are skipped, but a value of the wrong kind
// still raises 3421. SeekKeys relies on this to look for values the column could not hold.
QVariant toStorage(const QVariant& v, const ColumnInfo& col, bool checkRange) {
    // A Yes/No field has no empty state: Null stores as false.
    if (v.isNull() || !v.isValid()) return col.type == dbBoolean ? QVariant(qlonglong(0)) : QVariant();
    // The column's name is added to an error's text only when there is an error: most writes are fine.
    const auto where = [&col] { return QStringLiteral(" (") + col.name + QStringLiteral(")"); };
    switch (col.type) {
        case dbBoolean: {
            double d = 0;
            if (!readNumber(v, d)) fail(3421, jetText(3421) + where());
            // Any number other than zero is stored as -1, so stored true values are equal to each
            // other.
            return qlonglong(d != 0 ? -1 : 0);
        }
        case dbByte:
        case dbInteger:
        case dbLong: {
            double d = 0;
            // Whole numbers skip the reading as text or double and are only checked against the
            // limits.
            if (const int id = v.typeId(); id == QMetaType::Int || id == QMetaType::LongLong) {
                const qlonglong n = id == QMetaType::Int ? *static_cast<const int*>(v.constData())
                                                         : *static_cast<const qlonglong*>(v.constData());
                qlonglong lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
                if (col.type == dbByte) lo = 0, hi = 255;
                if (col.type == dbInteger) lo = -32768, hi = 32767;
                if (checkRange && (n < lo || n > hi)) fail(3349, jetText(3349) + where());
                return n;
            }
            if (!readNumber(v, d)) fail(3421, jetText(3421) + where());
            // Rounding comes before the check, so the limits apply to what is stored: for a byte
            // field 255.4 becomes 255 and passes, while 255.5 becomes 256 and raises 3349.
            d = vb::RoundHalfEven(d);
            double lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
            if (col.type == dbByte) lo = 0, hi = 255;
            if (col.type == dbInteger) lo = -32768, hi = 32767;
            // NaN is neither below lo nor above hi, so it needs a test of its own.
            if (checkRange && (d < lo || d > hi || std::isnan(d))) fail(3349, jetText(3349) + where());
            return qlonglong(d);
        }
        case dbSingle:
        case dbDouble:
        case dbCurrency: {
            double d = 0;
            if (!readNumber(v, d)) fail(3421, jetText(3421) + where());
            // A single is only checked for size, not narrowed: the value returned keeps the
            // precision of a double.
            if (checkRange && col.type == dbSingle && std::fabs(d) > std::numeric_limits<float>::max())
                fail(3349, jetText(3349) + where());
            return d;
        }
        case dbDate: return readDate(v);
        case dbText:
        case dbMemo: {
            QString s;
            switch (v.typeId()) {
                case QMetaType::Double:
                case QMetaType::Float: s = vb::NumText(v.toDouble()); break;
                // In a text column a Bool becomes a word, not the -1 or 0 that number columns get.
                case QMetaType::Bool: s = v.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
                case QMetaType::QDate: s = vb::DateText(v.toDate()); break;
                case QMetaType::QDateTime: s = vb::DateTimeText(v.toDateTime()); break;
                default: s = v.toString();
            }
            // Text that is too long is refused, not cut. The length counts UTF-16 units, and memo
            // columns have no limit.
            if (checkRange && col.type == dbText && col.size > 0 && s.size() > col.size)
                fail(3163, jetText(3163) + where());
            return s;
        }
        // A column of another type takes the value as bindable leaves it, with no check of range
        // or length.
        default: return bindable(v);
    }
}

QVariant fromStorage(const QVariant& v, int type) {
    // Null comes back as an invalid QVariant whatever the type, even for a Yes/No column, though
    // toStorage writes no null there.
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (type) {
        // A text, or an infinity another program wrote, is handed on as stored, as to the other number columns: no
        // yes/no value and no whole number is written so, and the reader of the value tells the damage.
        case dbBoolean:
            if (v.typeId() == QMetaType::QString || !std::isfinite(v.toDouble())) return v;
            return v.toDouble() != 0;
        case dbByte:
        case dbInteger:
        case dbLong: {
            if (v.typeId() == QMetaType::QString) return v;
            if (v.typeId() == QMetaType::Double && !std::isfinite(v.toDouble())) return v;
            // SQLite may hold a fraction in a whole-number column, so a double is rounded here in
            // the same way as on writing: 2.5 reads as 2.
            const qlonglong n =
                v.typeId() == QMetaType::Double ? qlonglong(vb::RoundHalfEven(v.toDouble())) : v.toLongLong();
            // A value that fits comes back as int. A larger one, such as 3000000000, stays 64 bits
            // wide instead of being cut.
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return int(n);
            return n;
        }
        case dbSingle:
        case dbDouble:
        case dbCurrency:
            if (v.typeId() == QMetaType::QString) return v;
            // A number stored as whole still comes back as a double, so the caller sees one type
            // for the column.
            return v.toDouble();
        case dbDate:
            if (v.typeId() == QMetaType::QString) return v;
            return vb::DateTimeFromSerial(v.toDouble());
        case dbText:
        case dbMemo: return v.toString();
        default:
            // Without a known column type, whole numbers are still narrowed to int when they fit,
            // as for the declared number columns.
            if (v.typeId() == QMetaType::LongLong) {
                const qlonglong n = v.toLongLong();
                if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return int(n);
            }
            return v;
    }
}

QVariant bindable(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (v.typeId()) {
        // Bools and dates take the same stored forms that toStorage gives them: -1 or 0, and a day
        // serial. So values bound without a known column can be compared with stored ones.
        case QMetaType::Bool: return qlonglong(v.toBool() ? -1 : 0);
        case QMetaType::QDate: return vb::ToSerial(v.toDate());
        case QMetaType::QDateTime: return vb::ToSerial(v.toDateTime());
        default: return v;
    }
}

void bindValue(sqlite3_stmt* st, int index, const QVariant& value) {
    // Numbers, the most of what is written, go straight in: no copy of the value on the way.
    if (value.isValid() && !value.isNull()) switch (value.typeId()) {
            // Read in place: QVariant's own conversions go through the meta-type system for each value.
            case QMetaType::Int: sqlite3_bind_int64(st, index, *static_cast<const int*>(value.constData())); return;
            case QMetaType::LongLong:
                sqlite3_bind_int64(st, index, *static_cast<const qlonglong*>(value.constData()));
                return;
            case QMetaType::Double:
                sqlite3_bind_double(st, index, *static_cast<const double*>(value.constData()));
                return;
            default: break;
        }
    // What is left here is null, text, bytes, Bools, dates and the rarer number types. Bindable
    // turns a Bool into a whole number and a date into a double, which the cases below then take.
    const QVariant v = bindable(value);
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(st, index);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::SChar:
        case QMetaType::Long:
        case QMetaType::ULong: sqlite3_bind_int64(st, index, v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: sqlite3_bind_double(st, index, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes the engine take its own copy. The local array is gone when
            // this function returns, before the statement is stepped.
            sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Given in UTF-8, the encoding of the program's files: the engine's own conversion of a text given as
            // UTF-16 costs several times the toolkit's.
            const QByteArray s = v.toString().toUtf8();
            sqlite3_bind_text(st, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        }
    }
}

QVariant columnValue(sqlite3_stmt* st, int i) {
    // The type is asked before the value is read, because reading a value in another form may
    // convert it. Columns count from 0, while the parameters in bindValue count from 1.
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(st, i));
        case SQLITE_FLOAT: return sqlite3_column_double(st, i);
        case SQLITE_TEXT: {
            const void* p = sqlite3_column_text16(st, i);
            // The length is asked after the text, so that it measures the UTF-16 form just
            // fetched; it is in bytes, so 10 bytes are 5 characters. The QString makes a copy,
            // since the engine's pointer doesn't outlive the next step.
            const int n = sqlite3_column_bytes16(st, i) / 2;
            return QString(reinterpret_cast<const QChar*>(p), n);
        }
        case SQLITE_BLOB: {
            const void* p = sqlite3_column_blob(st, i);
            return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(st, i));
        }
        default: return QVariant();
    }
}

int compareStored(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    // Null ranks before any value, and two nulls count as equal here, unlike in SQL.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    const bool at = a.typeId() == QMetaType::QString, bt = b.typeId() == QMetaType::QString;
    if (at && bt) return compareText(a.toString(), b.toString());
    // Numbers rank before text whatever they hold, so the number 10 comes before the text "2".
    if (at != bt) return at ? 1 : -1;
    // Numbers of different types meet as doubles, so a whole 3 and a 3.0 are equal.
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

QString IndexInfo::fieldString() const {
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i)
        parts << (descending.value(i) ? QStringLiteral("-") : QStringLiteral("+")) + columns[i];
    // The sign goes before each name, and semicolons stand only between the parts, so an index
    // without columns gives an empty string.
    return parts.join(u';');
}

const IndexInfo* TableInfo::index(const QString& name) const {
    // The pointer returned leads into this table's own list, so it must not be kept once the list
    // changes. Null means no such index, which setIndex reports as 3800.
    for (const auto& i : indexes)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

const QueryDef* Catalog::query(const QString& name) const {
    // The case of letters is ignored, and the first match wins. As with an index, the pointer is
    // good only while the catalog's list stays unchanged, and null means there is no such query.
    for (const auto& q : queries)
        if (q.Name.compare(name, Qt::CaseInsensitive) == 0) return &q;
    return nullptr;
}

}  // namespace dao::detail
