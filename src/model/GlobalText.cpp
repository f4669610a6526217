/*
 * Implements the screen-free helpers that the header declares: conditional picks, integer and
 * number tests, zero padding, and conversions between the 'yyyymmdd' day text of data and the
 * 'yyyy-mm-dd' text of the screens. HostErrorText turns whatever a failed host call left in its
 * error variant into CR LF-joined lines. FieldCount, GetField and SplitText cut texts at
 * separators. The database kind is read from the host's text, and SqlFragments gives the
 * statement-block pieces of that kind. SqlEscape and QuotedStr double single quotes for SQL text.
 */
#include "model/GlobalText.h"

#include "platform/data/StrToInt.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

QString IIF(bool Cond, const QString& TrueText, const QString& FalseText)
{
    return Cond ? TrueText : FalseText;
}

int IIF(bool Cond, int A, int B)
{
    return Cond ? A : B;
}

bool IsInteger(const QString& S)
{
    qint64 V = 0;
    // Blank text is refused before conversion is tried; the converted value in V is thrown away.
    return !S.trimmed().isEmpty() && TryStrToInt64(S, V);
}

bool IsFloat(const QString& S)
{
    if (S.trimmed().isEmpty())
        return false;
    // Anchored to the whole text: a plain "$" also matches before a final line break.
    static const QRegularExpression Number(QRegularExpression::anchoredPattern(
        QStringLiteral(" *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)? *")));
    // The pattern accepts blanks around an optional sign, digits with an optional point or a point
    // with digits, and an optional exponent, so "1e5" and " .5 " pass but "1,5" fails.
    if (!Number.match(S).hasMatch())
        return false;
    bool Ok = false;
    const double V = S.trimmed().toDouble(&Ok);
    // Both the conversion flag and the finite check must hold, so text too large for a double is
    // refused even though the pattern accepts it.
    return Ok && std::isfinite(V);
}

QString ZeroPad(int Width, bool Cut, qint64 Value)
{
    QString Text = QString::number(Value);
    if (Text.size() > Width)
        return Cut ? Text.right(std::max(Width, 0)) : Text;
    // Width 5, Value 42: three zeros are put in front, giving "00042".
    return QString(Width - Text.size(), u'0') + Text;
}

QString DayText(const QDate& Date)
{
    return Date.toString(DayFormat);
}

QDate DayOfText(const QString& Text)
{
    return QDate::fromString(Text, DayFormat);
}

bool IsDayText(const QString& Text, QDate* Day)
{
    if (Text.size() != 8)
        return false;
    for (const QChar C : Text)
        if (C < u'0' || C > u'9')
            return false;
    // Year, month and day are taken by position, so a month 13 or a day 32 yields an invalid date.
    const QDate D(Text.left(4).toInt(), Text.mid(4, 2).toInt(), Text.mid(6, 2).toInt());
    // Day receives the date even when it is invalid.
    if (Day)
        *Day = D;
    return D.isValid();
}

QString ShownDayText(const QDate& Date)
{
    return Date.toString(ShownDayFormat);
}

QDate DayOfShownText(const QString& Text)
{
    const QString Trimmed = Text.trimmed();
    const QDate Shown = QDate::fromString(Trimmed, ShownDayFormat);
    // The shown form is tried first; 'yyyymmdd' is the fallback on the same trimmed text.
    return Shown.isValid() ? Shown : DayOfText(Trimmed);
}

QString ShownDay(const QString& Yyyymmdd)
{
    if (Yyyymmdd.isEmpty())
        return QString();
    // Hyphens go after the fourth and sixth characters; the length is not checked.
    return Yyyymmdd.left(4) + u'-' + Yyyymmdd.mid(4, 2) + u'-' + Yyyymmdd.mid(6, 2);
}

QString DayOfShown(const QString& Shown)
{
    // Characters 0-3, 5-6 and 8-9 are kept, whatever the characters at 4 and 7 are.
    return Shown.mid(0, 4) + Shown.mid(5, 2) + Shown.mid(8, 2);
}

QString HostErrorText(const QVariant& Errors, const QString& Prefix)
{
    static const QString CrLf = QStringLiteral("\r\n");
    QString Text;
    if (!Prefix.isEmpty())
        Text = Prefix + CrLf;
    const QString Unknown = QStringLiteral("未知错误！") + CrLf;
    if (Errors.typeId() == QMetaType::QStringList) {
        for (const QString& Line : Errors.toStringList())
            Text += Line + CrLf;
    } else if (Errors.typeId() == QMetaType::QVariantList) {
        // An array of variants: an unassigned element is an empty line; at an element that is no
        // text the joining stops, keeping the lines before it.
        for (const QVariant& Line : Errors.toList()) {
            // An unassigned element fails isValid and becomes an empty line through toString.
            if (Line.isValid() && !Line.canConvert<QString>()) {
                Text += Unknown;
                break;
            }
            Text += Line.toString() + CrLf;
        }
    } else {
        Text += Unknown;
    }
    // Drops the last CR LF; a Prefix with no lines comes back as Prefix alone.
    Text.chop(2);
    return Text;
}

RecordsetPtr VarToRecordset(const QVariant& V)
{
    RecordsetPtr Recordset = VariantToRecordset(V);
    if (!Recordset)
        throw std::runtime_error("Interface not supported");
    return Recordset;
}

int FieldCount(const QString& S, const QString& Sep)
{
    if (S.isEmpty())
        return 0;
    // Only a one-character Sep is counted: "a;b;c" with ";" gives 3, but a longer Sep always gives
    // 1.
    return 1 + (Sep.size() == 1 ? static_cast<int>(S.count(Sep[0])) : 0);
}

QString GetField(const QString& S, QChar Sep, int N)
{
    if (N <= 0)
        return QString();
    // Positions are 0-based here: End is the N-th separator, Start follows the (N-1)-th.
    int Start = 0;
    int End = S.size();
    int Seen = 0;
    bool HaveStart = N == 1;
    for (int i = 0; i < S.size(); ++i) {
        if (S[i] != Sep)
            continue;
        ++Seen;
        // For "a,b,c" and N 2, the first comma sets Start 2 and the second sets End 3, giving "b";
        // for N 3 no third comma exists, so End stays at the text's end and gives "c".
        if (Seen == N - 1) {
            Start = i + 1;
            HaveStart = true;
        }
        if (Seen == N) {
            End = i;
            break;
        }
    }
    if (!HaveStart)
        return QString(); // fewer than N-1 separators: the piece would be all of S
    const QString Piece = S.mid(Start, End - Start);
    // This happens for N 1 on a text with no Sep, which returns '' rather than S.
    return Piece == S ? QString() : Piece;
}

bool SplitText(const QString& Sep, const QString& S, QStringList& List)
{
    List.clear();
    QString Rest = S;
    // With an empty Sep the loop is skipped and all of S becomes one piece.
    if (!Sep.isEmpty()) {
        int At;
        while ((At = Rest.indexOf(Sep)) >= 0) {
            List << Rest.left(At).trimmed();
            Rest.remove(0, At + Sep.size());
        }
    }
    List << Rest.trimmed();
    // "a, ,b" with "," yields "a", "" and "b" and answers false; an empty S yields one empty
    // piece, so false.
    for (const QString& Piece : List)
        if (Piece.isEmpty())
            return false;
    return true;
}

TDbKind DbKindOfText(const QString& HostText)
{
    // The comparison is case-sensitive: "sqlserver" is Other.
    if (HostText == QLatin1String("SQLSERVER"))
        return TDbKind::SqlServer;
    if (HostText == QLatin1String("DB2"))
        return TDbKind::Db2;
    return TDbKind::Other;
}

EUnsupportedDbKind::EUnsupportedDbKind()
    : std::runtime_error("不支持的数据库类型！")
{
}

QString EUnsupportedDbKind::Message() const
{
    return QString::fromUtf8(what());
}

TSqlFragments SqlFragments(TDbKind Kind)
{
    TSqlFragments f;
    if (Kind == TDbKind::SqlServer) {
        f.SqlBlockBegin = QStringLiteral(" Begin ");
        f.SqlBlockEnd = QStringLiteral(" End ");
    } else if (Kind == TDbKind::Db2) {
        f.SqlAtomicBegin = QStringLiteral(" BEGIN ATOMIC ");
        f.SqlThen = QStringLiteral(" THEN ");
        f.SqlStmtEnd = QStringLiteral(" ; ");
        f.SqlEndIf = QStringLiteral(" END IF ");
        f.SqlAtomicEnd = QStringLiteral(" END ");
    }
    // Other kinds come back with every fragment empty.
    return f;
}

QString SqlEscape(const QString& S)
{
    // A copy, because replace works in place and S is const.
    QString Escaped = S;
    return Escaped.replace(u'\'', QStringLiteral("''"));
}

QString QuotedStr(const QString& S)
{
    return u'\'' + SqlEscape(S) + u'\'';
}
