/*
 * Text and number conversions shared by the datasets live here. The text parsers raise
 * EDatabaseError quoting the offending text. Date-times become milliseconds of their wall-clock
 * reading taken as UTC, so they order as plain numbers. The integer helpers check the ±2^53 range
 * in which doubles hold whole numbers exactly, and they saturate when converting back.
 */
#include "platform/data/DataTypes.h"

#include "platform/data/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

QString FloatToText(double value)
{
    if (value == 0)
        return QStringLiteral("0");  // also for -0
    char buf[64];
    // With no format given, to_chars writes the shortest text that reads back to the same value:
    // 0.1 gives "0.1".
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
}

double TextToFloat(const QString& text)
{
    const QByteArray t = text.trimmed().toLatin1();
    double v = 0;
    const char* b = t.constData();
    const char* e = b + t.size();
    // from_chars does not accept a leading '+', so it is stepped over. "+2.5" reads as 2.5, and a
    // lone "+" still fails.
    if (b != e && *b == '+')
        ++b;
    const auto r = std::from_chars(b, e, v);
    // Refuses empty text, trailing characters as in "2.5x", out-of-range values, and "inf" or
    // "nan", which parse but are not finite.
    if (t.isEmpty() || r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

qint64 TextToInteger(const QString& text)
{
    bool ok = false;
    // A fraction or an overflow fails the base-10 parse, so "1.5" raises.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

namespace {
// 2^53 = 9007199254740992, the bound within which every whole number is exact as a double.
constexpr qint64 kExactLimit = qint64(1) << 53;
}

bool IsExactInteger(double value)
{
    // 2.5 fails the trunc test, and 1e16 lies beyond the limit.
    return std::abs(value) <= double(kExactLimit) && std::trunc(value) == value;
}

bool IsExactInteger(qint64 value)
{
    return value >= -kExactLimit && value <= kExactLimit;
}

qint64 IntegerOf(double value)
{
    // 2^63 is the first double the cast cannot hold. -2^63 itself casts exactly, so only values
    // below it saturate. The cast truncates toward zero: -2.7 gives -2.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (std::isnan(value))
        return 0;
    if (value >= kTwo63)
        return std::numeric_limits<qint64>::max();
    if (value < -kTwo63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

bool TextToBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        const QChar c = t.at(0).toUpper();
        // Only the first letter is checked for T, Y, F or N, so "yes" and "True" read true. "1"
        // and "0" must be the whole text, so "10" raises.
        if (c == u'T' || c == u'Y' || t == u"1")
            return true;
        if (c == u'F' || c == u'N' || t == u"0")
            return false;
    }
    throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

QDateTime TextToDateTime(const QString& text)
{
    const QString t = text.trimmed();
    static const char* const formats[] = {"yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss",
                                          "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm",
                                          "yyyy-MM-dd", "yyyyMMdd", "yyyy/MM/dd",
                                          "yyyy/MM/dd hh:mm:ss", "yyyyMMddThh:mm:sszzz"};
    // The first format that parses wins. A date-only match becomes midnight.
    for (const char* f : formats) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
        const QDate dd = QDate::fromString(t, QLatin1String(f));
        if (dd.isValid())
            return QDateTime(dd, QTime(0, 0));
    }
    throw EDatabaseError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

QString DateTimeToText(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    // A midnight time is written as the date alone, which reads back to the same value.
    // Milliseconds are dropped from the full form.
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

double DateTimeToNumber(const QDateTime& value)
{
    // Taking the local reading as UTC removes any zone or daylight offset: one second past the
    // epoch's midnight gives 1000.
    return static_cast<double>(
        QDateTime(value.date(), value.time(), Qt::UTC).toMSecsSinceEpoch());
}

QDateTime NumberToDateTime(double value)
{
    const QDateTime u =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(value)), Qt::UTC);
    // Rebuilt without a zone, so the original wall-clock reading comes back unchanged.
    return QDateTime(u.date(), u.time());
}

QString FormatFloatDisplay(const QString& format, double value)
{
    if (format.isEmpty())
        return FloatToText(value);
    return FormatNumber(format, value);
}
