#pragma once
// The part of unit global that needs no screen: small text and number routines, the day texts,
// the text of a host's failure, and the ground of every SQL text: the database kind with its two
// choosers and statement fragments, and the one quoting routine. shell/global.h adds the INI
// access and the display of host errors.

#include "platform/data/Recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>
#include <type_traits>

QString IIF(bool Cond, const QString& TrueText, const QString& FalseText);
int IIF(bool Cond, int A, int B);

// An on/off switch as settings and requests carry it: "1" on, "0" off (any other text is off).
inline QString FlagText(bool On)
{
    return On ? QStringLiteral("1") : QStringLiteral("0");
}
inline bool FlagOn(const QString& Text)
{
    return Text == QLatin1String("1");
}

// S trimmed is not empty and S converts to a 64-bit integer (leading blanks allowed).
bool IsInteger(const QString& S);
// The same test for a floating-point number.
bool IsFloat(const QString& S);

// Value in decimal, "0"-padded in front to Width; longer texts are cut to their rightmost Width
// characters when Cut, else kept.
QString ZeroPad(int Width, bool Cut, qint64 Value);

// Dates are 8-character texts 'yyyymmdd' (DayFormat) in data, requests and settings; the screens
// show them as 'yyyy-mm-dd'.
inline const QString DayFormat = QStringLiteral("yyyyMMdd");
// The date as 'yyyymmdd'; empty for an invalid date.
QString DayText(const QDate& Date);
// Text read as 'yyyymmdd'; an invalid date when it is none.
QDate DayOfText(const QString& Text);
// Text is eight digits that make a calendar day; Day, when given, receives the day.
bool IsDayText(const QString& Text, QDate* Day = nullptr);
// The screens' day format, 'yyyy-mm-dd' (the date pickers show it).
inline const QString ShownDayFormat = QStringLiteral("yyyy-MM-dd");
// The date as the screens show it; empty for an invalid date.
QString ShownDayText(const QDate& Date);
// A day as the screens show it ('yyyy-mm-dd') or as data carry it ('yyyymmdd') read back as a
// date, whatever the platform's date settings; an invalid date when it is neither.
QDate DayOfShownText(const QString& Text);
// 'yyyymmdd' as the screens show it, 'yyyy-mm-dd', by position; an empty text stays empty.
QString ShownDay(const QString& Yyyymmdd);
// A shown 'yyyy-mm-dd' back to 'yyyymmdd', by position.
QString DayOfShown(const QString& Shown);

// Joins the message lines a failed host call left in Errors (a QStringList or a list of variants)
// with CR LF, after Prefix and its own line when Prefix is not empty; anything else adds
// "未知错误！".
QString HostErrorText(const QVariant& Errors, const QString& Prefix);

// The recordset the host's OpenRecordset left in V; throws std::runtime_error when V holds none.
RecordsetPtr VarToRecordset(const QVariant& V);

// 0 for an empty S, else 1 + the number of characters of S equal to Sep.
int FieldCount(const QString& S, const QString& Sep);
// The N-th (1-based) piece of S between Sep characters; '' for N 0, N beyond the last piece, or a
// piece that is the whole of S.
QString GetField(const QString& S, QChar Sep, int N);
// Fills List with the trimmed pieces of S between occurrences of Sep; true when none is empty.
bool SplitText(const QString& Sep, const QString& S, QStringList& List);

// The database kind the host works on, computed once per business object from the host's text.
enum class TDbKind { SqlServer, Db2, Other };
// "SQLSERVER" and "DB2", compared exactly; any other text (also "ORACLE") is Other.
TDbKind DbKindOfText(const QString& HostText);

// A statement that has no text for the database kind: nothing is sent, the caller tells the user.
class EUnsupportedDbKind : public std::runtime_error {
public:
    EUnsupportedDbKind();
    QString Message() const;
};

// The rule of the dialect pairs: the SQL Server value or the DB2 value; any other kind has no
// text of its own and raises EUnsupportedDbKind.
template <typename T>
T PairOrRefuse(TDbKind Kind, T SqlServer, std::type_identity_t<T> Db2)
{
    switch (Kind) {
    case TDbKind::SqlServer:
        return SqlServer;
    case TDbKind::Db2:
        return Db2;
    case TDbKind::Other:
        break;
    }
    throw EUnsupportedDbKind();
}

// The rule of the statements that tell SQL Server from every other kind.
template <typename T>
T SqlServerOrElse(TDbKind Kind, T SqlServer, std::type_identity_t<T> Else)
{
    return Kind == TDbKind::SqlServer ? SqlServer : Else;
}

// The statement-block fragments of a kind; kinds other than SQL Server and DB2 have none.
struct TSqlFragments {
    QString SqlAtomicBegin;
    QString SqlThen;
    QString SqlStmtEnd;
    QString SqlEndIf;
    QString SqlAtomicEnd;
    QString SqlBlockBegin;
    QString SqlBlockEnd;
};
TSqlFragments SqlFragments(TDbKind Kind);

// Every value put into SQL text goes through these: single quotes doubled.
QString SqlEscape(const QString& S);
// 'S' with its single quotes doubled.
QString QuotedStr(const QString& S);
