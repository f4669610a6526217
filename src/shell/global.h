#pragma once
// Unit global: small routines every unit uses, INI access, and the one quoting routine for values
// put into SQL text.

#include "platform/data/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

QString IIF(bool Cond, const QString& TrueText, const QString& FalseText);
int IIF(bool Cond, int A, int B);

// S trimmed is not empty and S converts to a 64-bit integer (leading blanks allowed).
bool IsInteger(const QString& S);
// The same test for a floating-point number.
bool IsFloat(const QString& S);

// Value in decimal, "0"-padded in front to Width; longer texts are cut to their rightmost Width
// characters when Cut, else kept.
QString ZeroPad(int Width, bool Cut, qint64 Value);

// Joins the message lines a failed host call left in Errors (a QStringList or a list of variants)
// with CR LF, after Prefix and its own line when Prefix is not empty; anything else adds
// "未知错误！". Shows the text in an "错误" box owned by Wnd unless Wnd is null, and returns it.
QString ShowHostErrors(QWidget* Wnd, const QVariant& Errors, const QString& Prefix);

// The recordset the host's OpenRecordset left in V; throws std::runtime_error when V holds none.
RecordsetPtr VarToRecordset(const QVariant& V);

// 0 for an empty S, else 1 + the number of characters of S equal to Sep.
int FieldCount(const QString& S, const QString& Sep);
// The N-th (1-based) piece of S between Sep characters; '' for N 0, N beyond the last piece, or a
// piece that is the whole of S.
QString GetField(const QString& S, QChar Sep, int N);
// Fills List with the trimmed pieces of S between occurrences of Sep; true when none is empty.
bool SplitText(const QString& Sep, const QString& S, QStringList& List);

// Dir "" or "\" means the folder of the host executable; otherwise the file is Dir + FileName.
QString ReadIni(const QString& FileName, const QString& Section, const QString& Ident,
                const QString& Default, const QString& Dir);
void WriteIni(const QString& FileName, const QString& Section, const QString& Ident,
              const QString& Value, const QString& Dir);
// The path ReadIni and WriteIni use.
QString IniPath(const QString& FileName, const QString& Dir);

// Statement-block fragments of the database kinds (0 SQL Server, 1 DB2, 2 Oracle).
extern QString SqlAtomicBegin;
extern QString SqlThen;
extern QString SqlStmtEnd;
extern QString SqlEndIf;
extern QString SqlAtomicEnd;
extern QString SqlBlockBegin;
extern QString SqlBlockEnd;
// Sets the seven texts for kind 0, 1 or 2; another value changes nothing.
void SetSqlDialect(int DbKind);

// Every value put into SQL text goes through these: single quotes doubled.
QString SqlEscape(const QString& S);
// 'S' with its single quotes doubled.
QString QuotedStr(const QString& S);
