#include "platform/data/DataTypes.h"


#include <charconv>
#include <cmath>
#include <string>

QString FloatToText(double value)
{
    if (value == 0)
        return QStringLiteral("0");  // also for -0
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
}

double TextToFloat(const QString& text)
{
    const QByteArray t = text.trimmed().toLatin1();
    double v = 0;
    const char* b = t.constData();
    const char* e = b + t.size();
    if (b != e && *b == '+')
        ++b;
    const auto r = std::from_chars(b, e, v);
    if (t.isEmpty() || r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

qint64 TextToInteger(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

bool TextToBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        const QChar c = t.at(0).toUpper();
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
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

double DateTimeToNumber(const QDateTime& value)
{
    return static_cast<double>(
        QDateTime(value.date(), value.time(), Qt::UTC).toMSecsSinceEpoch());
}

QDateTime NumberToDateTime(double value)
{
    const QDateTime u =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(value)), Qt::UTC);
    return QDateTime(u.date(), u.time());
}

namespace {

// Rounds the decimal digits of |value| to `decimals` places, half away from zero, working on
// the shortest decimal text so that 2.675 rounds to 2.68 as it reads.
void RoundedDigits(double value, int decimals, std::string& intPart, std::string& fracPart)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    std::string s(buf, r.ptr);
    const auto dot = s.find('.');
    std::string ip = dot == std::string::npos ? s : s.substr(0, dot);
    std::string fp = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    if (static_cast<int>(fp.size()) > decimals) {
        const bool up = fp[decimals] >= '5';
        fp.resize(decimals);
        if (up) {
            std::string all = ip + fp;
            int i = static_cast<int>(all.size()) - 1;
            while (i >= 0 && all[i] == '9')
                all[i--] = '0';
            if (i < 0)
                all.insert(all.begin(), '1');
            else
                ++all[i];
            ip = all.substr(0, all.size() - decimals);
            fp = all.substr(all.size() - decimals);
        }
    }
    while (static_cast<int>(fp.size()) < decimals)
        fp += '0';
    intPart = ip;
    fracPart = fp;
}

QString FormatSection(const QString& section, double value, bool withSign)
{
    // Split the section into the literal prefix, the number picture and the literal suffix.
    int first = -1, last = -1;
    bool inQuote = false;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (inQuote) {
            if (c == quote)
                inQuote = false;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            inQuote = true;
            quote = c;
            continue;
        }
        if (c == u'0' || c == u'#' || c == u'.' || c == u',') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    auto literal = [](const QString& s) {
        QString out;
        bool q = false;
        QChar qc;
        for (const QChar c : s) {
            if (q) {
                if (c == qc)
                    q = false;
                else
                    out += c;
            } else if (c == u'"' || c == u'\'') {
                q = true;
                qc = c;
            } else {
                out += c;
            }
        }
        return out;
    };
    if (first < 0)
        return literal(section);
    const QString picture = section.mid(first, last - first + 1);
    const int dotPos = picture.indexOf(u'.');
    const QString intPic = dotPos < 0 ? picture : picture.left(dotPos);
    const QString fracPic = dotPos < 0 ? QString() : picture.mid(dotPos + 1);
    const bool thousands = intPic.contains(u',');
    int minInt = 0;
    {
        const int firstZero = intPic.indexOf(u'0');
        if (firstZero >= 0)
            for (int i = firstZero; i < intPic.size(); ++i)
                if (intPic[i] == u'0' || intPic[i] == u'#')
                    ++minInt;
    }
    const int maxFrac = static_cast<int>(fracPic.count(u'0') + fracPic.count(u'#'));
    int minFrac = 0;
    for (int i = 0; i < fracPic.size(); ++i)
        if (fracPic[i] == u'0')
            minFrac = i + 1;

    std::string ip, fp;
    RoundedDigits(value, maxFrac, ip, fp);
    while (static_cast<int>(fp.size()) > minFrac && !fp.empty() && fp.back() == '0')
        fp.pop_back();
    // Leading zeros beyond the picture's minimum are not shown ("#.##" shows 0.5 as ".5").
    std::size_t nz = 0;
    while (nz < ip.size() && ip[nz] == '0')
        ++nz;
    ip.erase(0, nz);
    while (static_cast<int>(ip.size()) < minInt)
        ip.insert(ip.begin(), '0');
    const bool isZero = ip.find_first_not_of('0') == std::string::npos &&
                        fp.find_first_not_of('0') == std::string::npos;
    QString num = QString::fromLatin1(ip.data(), static_cast<int>(ip.size()));
    if (thousands) {
        for (int i = static_cast<int>(num.size()) - 3; i > 0; i -= 3)
            num.insert(i, u',');
    }
    if (!fp.empty())
        num += u'.' + QString::fromLatin1(fp.data(), static_cast<int>(fp.size()));
    if (withSign && value < 0 && !isZero)
        num.prepend(u'-');
    return literal(section.left(first)) + num + literal(section.mid(last + 1));
}

}  // namespace

QString FormatFloatDisplay(const QString& format, double value)
{
    if (format.isEmpty())
        return FloatToText(value);
    QStringList sections;
    {
        QString cur;
        bool q = false;
        QChar qc;
        for (const QChar c : format) {
            if (q) {
                if (c == qc)
                    q = false;
            } else if (c == u'"' || c == u'\'') {
                q = true;
                qc = c;
            } else if (c == u';') {
                sections << cur;
                cur.clear();
                continue;
            }
            cur += c;
        }
        sections << cur;
    }
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return FormatSection(sections[2], value, false);
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return FormatSection(sections[1], value, false);
    return FormatSection(sections[0], value, true);
}
