#include "platform/report/ReportFormat.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Decimal text of |value| rounded half away from zero to `decimals` places, taken from the
// 15 significant digits the value was typed with rather than its binary expansion.
std::string RoundedDecimal(double value, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde[+-]xx
    std::string digits;
    digits += buf[0];
    int i = 2;
    while (buf[i] != 'e')
        digits += buf[i++];
    const int exponent = std::atoi(buf + i + 1);
    // digits[k] has weight 10^(exponent - k); keep those with weight >= 10^-decimals.
    const int keep = exponent + 1 + decimals;
    if (keep < 0)
        return std::string("0") + (decimals > 0 ? "." + std::string(decimals, '0') : "");
    std::string kept = digits.substr(0, std::min<size_t>(keep, digits.size()));
    while (int(kept.size()) < keep)
        kept += '0';
    bool carry = size_t(keep) < digits.size() && digits[keep] >= '5';
    for (int k = int(kept.size()) - 1; carry && k >= 0; --k) {
        if (kept[k] == '9') {
            kept[k] = '0';
        } else {
            ++kept[k];
            carry = false;
        }
    }
    int intDigits = exponent + 1;
    if (carry) {
        kept.insert(kept.begin(), '1');
        ++intDigits;
    }
    std::string intPart, fracPart;
    if (intDigits <= 0) {
        intPart = "0";
        fracPart = std::string(-intDigits, '0') + kept;
    } else {
        intPart = kept.substr(0, intDigits);
        fracPart = kept.substr(intDigits);
    }
    fracPart.resize(decimals, '0');
    const size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    return decimals > 0 ? intPart + "." + fracPart : intPart;
}

QString FormatSection(double value, const QString& section, bool withSign)
{
    int first = -1, last = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return section; // no digit placeholder: the literal text alone
    if (last + 1 < section.size() && section.at(last + 1) == QLatin1Char('.'))
        ++last; // "0." is a format without decimals, not a literal dot
    const QString prefix = section.left(first);
    const QString suffix = section.mid(last + 1);
    const QString body = section.mid(first, last - first + 1);
    const int dot = body.indexOf(QLatin1Char('.'));
    const QString intSpec = dot < 0 ? body : body.left(dot);
    const QString fracSpec = dot < 0 ? QString() : body.mid(dot + 1);
    const bool thousands = intSpec.contains(QLatin1Char(','));
    const int minInt = int(intSpec.count(QLatin1Char('0')));
    const int minFrac = int(fracSpec.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracSpec.count(QLatin1Char('#')));

    const std::string text = RoundedDecimal(value, maxFrac);
    const size_t point = text.find('.');
    QString intPart = QString::fromStdString(text.substr(0, point));
    QString fracPart = point == std::string::npos ? QString() : QString::fromStdString(text.substr(point + 1));
    while (fracPart.size() > minFrac && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    if (intPart == QLatin1String("0") && minInt == 0)
        intPart.clear();
    while (intPart.size() < minInt)
        intPart.prepend(QLatin1Char('0'));
    if (thousands) {
        for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
    }
    QString result = intPart;
    if (!fracPart.isEmpty())
        result += QLatin1Char('.') + fracPart;
    bool isZero = true;
    for (const QChar c : intPart + fracPart)
        isZero = isZero && (c == QLatin1Char('0') || c == QLatin1Char(','));
    if (withSign && value < 0 && !isZero)
        result.prepend(QLatin1Char('-'));
    return prefix + result + suffix;
}

} // namespace

QString ReportFormatFloat(double value, const QString& format)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (format.isEmpty())
        return QString::number(value, 'g', 15);
    const QStringList sections = format.split(QLatin1Char(';'));
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return FormatSection(value, sections.at(1), false);
    if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        return FormatSection(value, sections.at(2), false);
    return FormatSection(value, sections.at(0), true);
}
