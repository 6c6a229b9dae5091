#pragma once
// Statistics export: student counts for the reports and the writing of those counts into the databases of the
// 2-НК and 1-техникум reporting programs.
//
// Those programs keep password-protected Jet files that cannot be written here, so each program gets a
// stand-in file of our own database layer per calendar year (see Db2NKPath, Db1TehPath) holding the tables
// T_INSTITUTION, T_DATA (2-НК) and T1 (1-техникум) with unique indexes on their row keys. The program never
// creates these files; after every run the target's tables are also written as CSV files beside it.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dao {
class Database;
class Recordset;
}  // namespace dao

namespace exportstat {

// "micc/2nk/<year>/db2nk.db" and "micc/1-tehnikum/<year>/data_2k.db" in the program folder, for the current
// calendar year.
QString Db2NKPath();
QString Db1TehPath();

// Students of the program's database of one kind (1..9), for a specialty code and a year of study, counted up
// to 32767. A failing query shows "Ошибка обращения к базе данных: …" and counts 0; another kind counts 0.
int dannie_po_specialnosti(const QVariant& kodSpec, int kurs, int tip);
// Rows of a record set, up to 32767; none counts 0.
int podschet_strok_v_op(dao::Recordset* rs);

// Writes the settings row's particulars into the institution row with this code; a failure is shown as
// "Необработанная ошибка: …" and gives false.
bool export_T_INSTITUTION(dao::Database& target, qint64 okpo);

// The outcome of one run into a target database.
enum class RunResult { Done, DoneWithErrors, Stopped };

// Two rows (STRK 2, then 1) of T_DATA per specialty; an existing row is replaced after one question.
RunResult Export2NKRows(dao::Database& target, qint64 okpo);
// Rows 2, 3, 5 and 6 of T1 per specialty, row number by row number; an existing row is replaced after one
// question.
RunResult Export1TehRows(dao::Database& target, qint64 okpo);

// Writes each table as "<table>.csv" beside the database file: ";" between values, Windows-1251, a header row.
// A table that cannot be read or written is named in the usage log, the others are still written; false then.
bool WriteTablesCsv(dao::Database& target, const QStringList& tables);

// The 76-КД-с form: the template "Шаблоны/76-КД-с.xlsx" filled and saved under the first free name.
void Export76KDS();

}  // namespace exportstat
