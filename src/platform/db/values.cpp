// Errors and value conversions of the database layer.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/compat/vb.h"
#include "platform/db/db_internal.h"

namespace dao::detail {

QString jetText(int number, const QString& arg) {
    switch (number) {
        case 3010: return QStringLiteral("Table '%1' already exists.").arg(arg);
        case 3012: return QStringLiteral("Object '%1' already exists.").arg(arg);
        case 3019: return QStringLiteral("Operation invalid without a current index.");
        case 3020: return QStringLiteral("Update or CancelUpdate without AddNew or Edit.");
        case 3021: return QStringLiteral("No current record.");
        case 3022:
            return QStringLiteral(
                "The changes you requested to the table were not successful because they would create duplicate "
                "values in the index, primary key, or relationship. Change the data in the field or fields that "
                "contain duplicate data, remove the index, or redefine the index to permit duplicate entries and "
                "try again.");
        case 3024: return QStringLiteral("Could not find file '%1'.").arg(arg);
        case 3027: return QStringLiteral("Cannot update. Database or object is read-only.");
        case 3034:
            return QStringLiteral(
                "You tried to commit or rollback a transaction without first beginning a transaction.");
        case 3045: return QStringLiteral("Could not use '%1'; file already in use.").arg(arg);
        case 3049:
            return QStringLiteral(
                       "Cannot open database '%1'. It may not be a database that your application recognizes, or "
                       "the file may be corrupt.")
                .arg(arg);
        case 3051:
            return QStringLiteral(
                       "The Microsoft Jet database engine cannot open the file '%1'. It is already opened "
                       "exclusively by another user, or you need permission to view its data.")
                .arg(arg);
        case 3061: return QStringLiteral("Too few parameters. Expected %1.").arg(arg);
        case 3065: return QStringLiteral("Cannot execute a select query.");
        case 3078:
            return QStringLiteral(
                       "The Microsoft Jet database engine cannot find the input table or query '%1'. Make sure it "
                       "exists and that its name is spelled correctly.")
                .arg(arg);
        case 3159: return QStringLiteral("Not a valid bookmark.");
        case 3163:
            return QStringLiteral(
                "The field is too small to accept the amount of data you attempted to add. Try inserting or "
                "pasting less data.");
        case 3164: return QStringLiteral("Field cannot be updated.");
        case 3167: return QStringLiteral("Record is deleted.");
        case 3191: return QStringLiteral("Cannot define field more than once.");
        case 3204: return QStringLiteral("Database already exists.");
        case 3219: return QStringLiteral("Invalid operation.");
        case 3251: return QStringLiteral("Operation is not supported for this type of object.");
        case 3265: return QStringLiteral("Item not found in this collection.");
        case 3280: return QStringLiteral("Cannot delete a field that is part of an index or is needed by the system.");
        case 3283: return QStringLiteral("Primary key already exists.");
        case 3289: return QStringLiteral("Syntax error in CONSTRAINT clause.");
        case 3290: return QStringLiteral("Syntax error in CREATE TABLE statement.");
        case 3292: return QStringLiteral("Syntax error in field definition.");
        case 3293: return QStringLiteral("Syntax error in ALTER TABLE statement.");
        case 3295: return QStringLiteral("Syntax error in DROP TABLE or DROP INDEX.");
        case 3343: return QStringLiteral("Unrecognized database format '%1'.").arg(arg);
        case 3349: return QStringLiteral("Numeric field overflow.");
        case 3371: return QStringLiteral("Cannot find table or constraint.");
        case 3375:
            return QStringLiteral("Table '%1' already has an index named '%2'.")
                .arg(arg.section('|', 0, 0), arg.section('|', 1));
        case 3420: return QStringLiteral("Object invalid or no longer set.");
        case 3421: return QStringLiteral("Data type conversion error.");
        default: return arg;
    }
}

void fail(int number, const QString& description) { throw DbError(number, description); }

void failSqlite(sqlite3* db, int rc) {
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    // Values refused by the layer's own checks carry the Jet number in their text.
    static const QLatin1StringView jetPrefix("JET");
    if (msg.startsWith(jetPrefix)) {
        bool ok = false;
        const int n = msg.mid(3, 4).toInt(&ok);
        if (ok) fail(n, jetText(n) + QStringLiteral(" (") + msg.mid(8) + QStringLiteral(")"));
    }
    if (msg.startsWith(QLatin1StringView("no such table: "))) {
        QString name = msg.mid(15);
        if (name.startsWith(QLatin1StringView("main."))) name = name.mid(5);
        fail(3078, jetText(3078, name));
    }
    if (msg.startsWith(QLatin1StringView("no such column: "))) fail(3061, jetText(3061, QStringLiteral("1")));
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_ROWID)
        fail(3022, jetText(3022));
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            fail(3260, QStringLiteral("Could not update; currently locked. (") + msg + QStringLiteral(")"));
        case SQLITE_NOTADB: fail(3343, jetText(3343, msg));
        case SQLITE_CORRUPT: fail(3049, jetText(3049, msg));
        case SQLITE_READONLY: fail(3027, jetText(3027));
        case SQLITE_FULL: fail(3035, QStringLiteral("System resource exceeded. (") + msg + QStringLiteral(")"));
        default: break;
    }
    if (msg.contains(QLatin1StringView("syntax error")) || msg.contains(QLatin1StringView("unrecognized token")))
        fail(3075, QStringLiteral("Syntax error in query expression. (") + msg + QStringLiteral(")"));
    fail(3000, msg);
}

QString qid(const QString& name) {
    QString s = name;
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
        case dbText: return 50;
        default: return 0;
    }
}

int defaultAttributes(int type, bool counter) {
    if (counter) return dbFixedField | dbAutoIncrField;
    return (type == dbText || type == dbMemo) ? dbVariableField : dbFixedField;
}

namespace {

bool readNumber(const QVariant& v, double& out) {
    switch (v.typeId()) {
        case QMetaType::Bool: out = v.toBool() ? -1 : 0; return true;
        case QMetaType::QDate: out = vb::ToSerial(v.toDate()); return true;
        case QMetaType::QDateTime: out = vb::ToSerial(v.toDateTime()); return true;
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return false;
            bool ok = false;
            out = QLocale(QLocale::Russian).toDouble(s, &ok);
            if (!ok) out = QLocale::c().toDouble(s, &ok);
            if (!ok && (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                        s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)) {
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
        for (const auto* fmt : {"dd.MM.yyyy H:mm:ss", "dd.MM.yyyy H:mm", "dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd",
                                "yyyy-MM-ddTHH:mm:ss", "H:mm:ss", "H:mm"}) {
            const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
            if (dt.isValid()) {
                if (dt.date() == QDate(1900, 1, 1) && !QString::fromLatin1(fmt).contains(u'y'))
                    return vb::ToSerial(QDateTime(QDate(1899, 12, 30), dt.time()));
                return vb::ToSerial(dt);
            }
        }
        fail(3421, jetText(3421));
    }
    if (!readNumber(v, d)) fail(3421, jetText(3421));
    return d;
}

}  // namespace

QVariant toStorage(const QVariant& v, const ColumnInfo& col, bool checkRange) {
    // A Yes/No field has no empty state: Null stores as false.
    if (v.isNull() || !v.isValid()) return col.type == dbBoolean ? QVariant(qlonglong(0)) : QVariant();
    // The column's name is added to an error's text only when there is an error: most writes are fine.
    const auto where = [&col] { return QStringLiteral(" (") + col.name + QStringLiteral(")"); };
    switch (col.type) {
        case dbBoolean: {
            double d = 0;
            if (!readNumber(v, d)) fail(3421, jetText(3421) + where());
            return qlonglong(d != 0 ? -1 : 0);
        }
        case dbByte:
        case dbInteger:
        case dbLong: {
            double d = 0;
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                const qlonglong n = v.toLongLong();
                qlonglong lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
                if (col.type == dbByte) lo = 0, hi = 255;
                if (col.type == dbInteger) lo = -32768, hi = 32767;
                if (checkRange && (n < lo || n > hi)) fail(3349, jetText(3349) + where());
                return n;
            }
            if (!readNumber(v, d)) fail(3421, jetText(3421) + where());
            d = vb::RoundHalfEven(d);
            double lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
            if (col.type == dbByte) lo = 0, hi = 255;
            if (col.type == dbInteger) lo = -32768, hi = 32767;
            if (checkRange && (d < lo || d > hi || std::isnan(d))) fail(3349, jetText(3349) + where());
            return qlonglong(d);
        }
        case dbSingle:
        case dbDouble:
        case dbCurrency: {
            double d = 0;
            if (!readNumber(v, d)) fail(3421, jetText(3421) + where());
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
                case QMetaType::Bool: s = v.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
                case QMetaType::QDate: s = vb::DateText(v.toDate()); break;
                case QMetaType::QDateTime: s = vb::DateText(v.toDateTime().date()); break;
                default: s = v.toString();
            }
            if (checkRange && col.type == dbText && col.size > 0 && s.size() > col.size)
                fail(3163, jetText(3163) + where());
            return s;
        }
        default: return bindable(v);
    }
}

QVariant fromStorage(const QVariant& v, int type) {
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (type) {
        case dbBoolean: return v.toDouble() != 0;
        case dbByte:
        case dbInteger:
        case dbLong: {
            if (v.typeId() == QMetaType::QString) return v;
            const qlonglong n =
                v.typeId() == QMetaType::Double ? qlonglong(vb::RoundHalfEven(v.toDouble())) : v.toLongLong();
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return int(n);
            return n;
        }
        case dbSingle:
        case dbDouble:
        case dbCurrency:
            if (v.typeId() == QMetaType::QString) return v;
            return v.toDouble();
        case dbDate:
            if (v.typeId() == QMetaType::QString) return v;
            return vb::DateTimeFromSerial(v.toDouble());
        case dbText:
        case dbMemo: return v.toString();
        default:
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
        case QMetaType::Bool: return qlonglong(v.toBool() ? -1 : 0);
        case QMetaType::QDate: return vb::ToSerial(v.toDate());
        case QMetaType::QDateTime: return vb::ToSerial(v.toDateTime());
        default: return v;
    }
}

void bindValue(sqlite3_stmt* st, int index, const QVariant& value) {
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
            sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString s = v.toString();
            sqlite3_bind_text16(st, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        }
    }
}

QVariant columnValue(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(st, i));
        case SQLITE_FLOAT: return sqlite3_column_double(st, i);
        case SQLITE_TEXT: {
            const void* p = sqlite3_column_text16(st, i);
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
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    const bool at = a.typeId() == QMetaType::QString, bt = b.typeId() == QMetaType::QString;
    if (at && bt) return compareText(a.toString(), b.toString());
    if (at != bt) return at ? 1 : -1;
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

QString IndexInfo::fieldString() const {
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i)
        parts << (descending.value(i) ? QStringLiteral("-") : QStringLiteral("+")) + columns[i];
    return parts.join(u';');
}

const IndexInfo* TableInfo::index(const QString& name) const {
    for (const auto& i : indexes)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

const QueryDef* Catalog::query(const QString& name) const {
    for (const auto& q : queries)
        if (q.Name.compare(name, Qt::CaseInsensitive) == 0) return &q;
    return nullptr;
}

}  // namespace dao::detail
