#pragma once
// The entries of the SQL corpus fixture (every SQL text the program uses), ready to run.
#include <QList>
#include <QString>

namespace jettest {

struct CorpusEntry {
    QString id;               // "CURRENT-032"
    QString kind;             // SELECT, UPDATE, DELETE, INSERT, TRANSFORM, CRITERIA, CREATE TABLE, ...
    QString sql;              // placeholders filled with their examples
    QString notes;            // the lines after the block
    bool outside = false;     // runs on another program's database
    QString storedQueryName;  // the entry is the text of this stored query
    QString recordSet;        // CRITERIA: the table of the record set
    QStringList reads;        // the result columns the code reads by name (plain names only)
    bool ddl() const;
};

QList<CorpusEntry> corpus();

}  // namespace jettest
