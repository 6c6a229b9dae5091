#pragma once
// The database readers of the import dialog: the tables of the school-management program "Директор" (dBase and
// FoxPro .dbf files in the chosen file's folder) and another database file of this program, opened read-only.
#include <QVariant>
#include <vector>

#include "exchange/import_readers.h"

namespace imp {

// One .dbf table as read: its columns and its rows that are not marked deleted.
struct DbfTable {
    struct Field {
        QString name;  // as stored, lower case
        char type = 'C';
        int length = 0;
        int decimals = 0;
    };
    QList<Field> fields;
    std::vector<QVariantList> rows;
    QByteArray codePage;        // the code page its texts were read in
    QByteArray likelyCodePage;  // when they do not read as Russian in codePage but do in this one; "" otherwise
};

// Of the code pages a Russian table may be written in, the one that reads `raw` as Russian text clearly better
// than `used` does; "" when `used` reads it well enough, or when there are too few letters to tell.
QByteArray BetterCodePage(const QByteArray& raw, const QByteArray& used);
// A code page's name as the user knows it ("CP866", "Windows-1251", "KOI8-R").
QString CodePageName(const QByteArray& codePage);

// Reads a dBase or FoxPro table: types C, N, F, I, L, D, T, Y (others read as null); text in the code page the
// header's language byte names, else 866 (likelyCodePage tells when that byte seems wrong). Raises vb::RuntimeError
// with a plain description when the file is not such a table or is cut short.
DbfTable ReadDbf(const QString& path);

// The school-management query of a kind ("" for the kinds without one), with the year condition when
// withYear; the year, the workload's dates, classroom type and lesson type are its parameters, in that order.
QString DirectorQuery(int kind, bool withYear);
// The query of the kind's latest school year; "" for none.
QString DirectorYearQuery(int kind);

// School-management reader: refuses the kinds without a query; for the workload first tells about the dates,
// finds (or adds) the classroom type and the lesson type; reads only the latest year for kinds 0, 1 and 2.
// Failures end in the closing form.
LoadStatus ReadDirectorImport(const QString& path, const ImportSet& set, ImportList& rows);

// Reader of another database of this program: every row of the kind's table, lookup keys turned into that
// database's names. A missing table and other failures go on with the rows loaded so far.
LoadStatus ReadDatabaseImport(const QString& path, const ImportSet& set, ImportList& rows);

// A field value as text, as the readers write it: numbers with the decimal comma, dates "dd.MM.yyyy", null "".
QString ValueText(const QVariant& v);

}  // namespace imp
