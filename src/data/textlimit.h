#pragma once
// Text fields that take no more than what they are stored in can hold. A field tied to a text column of the
// database takes at most the column's length as the open file declares it: typing stops there, where the user
// sees it, and text pasted, dropped or middle-clicked in that would not fit is refused with a message instead of
// being cut. A field of a column without a length (a memo, a number) may be given a length of its own.
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The declared length of a text column of the open database (the program's schema when no file is open); 0 when the
// column has none (a memo, a number) or does not exist.
int TextColumnLength(const QString& table, const QString& column);

// Ties a field to a column of a table and limits it to the column's length; returns false, leaving the field as it
// was, when the column has no length.
bool LimitToColumn(QLineEdit* field, const QString& table, const QString& column);
bool LimitToColumn(QPlainTextEdit* field, const QString& table, const QString& column);
// Limits a field to `limit` characters (0: no limit) with the same refusal of text that would not fit.
void LimitText(QLineEdit* field, int limit);
void LimitText(QPlainTextEdit* field, int limit);

// The most characters a field takes (0 for no limit) and the column it is tied to, as "TABLE.COLUMN" ("" for none).
int TextFieldLimit(const QWidget* field);
QString TextFieldColumn(const QWidget* field);

// The message of a refused paste, for a field of `limit` characters.
QString TextTooLongMessage(int limit);
