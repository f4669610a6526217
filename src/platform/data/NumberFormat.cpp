#include "platform/data/NumberFormat.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int SigDigits = 15;

// A positive finite value as 15 significant digits: value = 0.Digits x 10^Exp.
struct TDecimal15 {
    std::array<char, SigDigits> Digits{};
    int Exp = 0;
};

// The first precision + 1 significant digits of a, correctly rounded, and the power of ten of
// the first one. to_chars, unlike printf, ignores the locale the application set.
void Scientific(double a, int precision, std::string& digits, int& exp10)
{
    std::string buf(std::size_t(precision) + 16, '\0');
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a,
                                 std::chars_format::scientific, precision);
    const std::size_t e = buf.find('e');
    digits.assign(1, buf[0]);
    if (e > 2)
        digits.append(buf, 2, e - 2);
    int x = 0;
    const char* p = buf.data() + e + 1;
    if (*p == '+')
        ++p;
    std::from_chars(p, r.ptr, x);
    exp10 = x;
}

// The shortest text that reads back as a, when it has at most 15 significant digits: then it is
// a's correct 15-digit rounding too, as every 15-digit decimal survives a trip through a double.
bool ShortDecimal15(double a, TDecimal15& d)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    const char* p = buf;
    int n = 0;
    for (; p != r.ptr && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        if (n == SigDigits)
            return false;
        d.Digits[std::size_t(n++)] = *p;
    }
    std::fill(d.Digits.begin() + n, d.Digits.end(), '0');
    if (p == r.ptr)
        return false;
    ++p;
    if (*p == '+')
        ++p;
    int x = 0;
    std::from_chars(p, r.ptr, x);
    d.Exp = x + 1;
    return true;
}

TDecimal15 ToDecimal15(double a)
{
    TDecimal15 d;
    if (ShortDecimal15(a, d))
        return d;
    // 25 digits decide the 16th, unless their own rounding carried a ...4999 into a ...5000;
    // then the exact expansion (a double has at most 767 significant digits) decides.
    std::string all;
    int exp10 = 0;
    Scientific(a, 24, all, exp10);
    if (all[SigDigits] == '5' && all.find_first_not_of('0', SigDigits + 1) == std::string::npos)
        Scientific(a, 780, all, exp10);

    std::copy_n(all.begin(), SigDigits, d.Digits.begin());
    d.Exp = exp10 + 1;
    if (all[SigDigits] >= '5') {
        int i = SigDigits - 1;
        while (i >= 0 && d.Digits[i] == '9')
            d.Digits[i--] = '0';
        if (i >= 0) {
            ++d.Digits[i];
        } else {
            d.Digits[0] = '1';
            ++d.Exp;
        }
    }
    return d;
}

QString NonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Room ScaledDigitsInto needs for |value| x 10^decimals.
std::size_t ScaledRoom(const TDecimal15& d, int decimals)
{
    return std::size_t(std::max(d.Exp + decimals, SigDigits) + 1);
}

// |d| x 10^decimals rounded half up on the 15-digit text, as digits without leading zeros
// (none for zero) written to out; answers their count.
int ScaledDigitsInto(const TDecimal15& d, int decimals, char* out)
{
    const int keep = d.Exp + decimals;
    int n = 0;
    if (keep >= SigDigits) {
        std::copy(d.Digits.begin(), d.Digits.end(), out);
        std::fill_n(out + SigDigits, keep - SigDigits, '0');
        n = keep;
    } else if (keep >= 0) {
        // One place in front for a carry out of the first digit.
        out[0] = '0';
        std::copy_n(d.Digits.begin(), keep, out + 1);
        n = keep + 1;
        if (d.Digits[std::size_t(keep)] >= '5') {
            int i = keep;
            while (out[i] == '9')
                out[i--] = '0';
            ++out[i];
        }
    }
    int lead = 0;
    while (lead < n && out[lead] == '0')
        ++lead;
    std::copy(out + lead, out + n, out);
    return n - lead;
}

// |value| x 10^decimals rounded half up on the 15-digit text, as digits without leading zeros
// (empty for zero).
std::string ScaledDigits(double value, int decimals)
{
    const double a = std::fabs(value);
    std::string scaled;
    if (a == 0)
        return scaled;
    const TDecimal15 d = ToDecimal15(a);
    scaled.resize(ScaledRoom(d, decimals));
    scaled.resize(std::size_t(ScaledDigitsInto(d, decimals, scaled.data())));
    return scaled;
}

bool IsQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// The sections of a mask, split at ";" outside quotes; quotes stay in place.
QStringList Sections(const QString& format)
{
    QStringList sections;
    QString cur;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == u';') {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections << cur;
    return sections;
}

QString FormatSection(const QString& section, double value, bool withSign)
{
    // Which characters are outside quotes and so count as mask characters.
    const int n = int(section.size());
    std::string plain(std::size_t(n), '\0'); // the character where it counts as mask, else 0
    {
        QChar quote;
        for (int i = 0; i < n; ++i) {
            const QChar c = section[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (IsQuote(c)) {
                quote = c;
            } else if (c.unicode() < 128) {
                plain[std::size_t(i)] = char(c.unicode());
            }
        }
    }
    // Quote characters that open or close a literal are dropped; quoted text is kept.
    const auto appendText = [&section](QString& out, int from, int to) {
        const QStringView plainText = QStringView(section).mid(from, to - from);
        if (!plainText.contains(u'"') && !plainText.contains(u'\'')) {
            out += plainText;
            return;
        }
        QChar quote;
        for (int i = from; i < to; ++i) {
            const QChar c = section[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    out += c;
            } else if (IsQuote(c)) {
                quote = c;
            } else {
                out += c;
            }
        }
    };

    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
        if (plain[std::size_t(i)] == '0' || plain[std::size_t(i)] == '#') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        QString out;
        appendText(out, 0, n);
        return out;
    }
    // The number picture: its placeholders, with a point right before (".00") or right after
    // ("0.": no decimals) when it has none inside.
    bool hasPoint = false;
    for (int i = first; i <= last; ++i)
        hasPoint = hasPoint || plain[std::size_t(i)] == '.';
    if (!hasPoint && first > 0 && plain[std::size_t(first - 1)] == '.')
        --first;
    else if (!hasPoint && last + 1 < n && plain[std::size_t(last + 1)] == '.')
        ++last;

    int minInt = 0, maxFrac = 0, minFrac = 0;
    bool thousands = false, inFrac = false;
    for (int i = first; i <= last; ++i) {
        const char c = plain[std::size_t(i)];
        if (c == '.' && !inFrac) {
            inFrac = true;
        } else if (!inFrac) {
            minInt += c == '0';
            thousands = thousands || c == ',';
        } else if (c == '0' || c == '#') {
            ++maxFrac;
            if (c == '0')
                minFrac = maxFrac;
        }
    }

    std::string digits = ScaledDigits(value, maxFrac);
    const bool isZero = digits.empty();
    if (int(digits.size()) < maxFrac)
        digits.insert(0, std::size_t(maxFrac) - digits.size(), '0');
    std::string intPart = digits.substr(0, digits.size() - std::size_t(maxFrac));
    std::string frac = digits.substr(digits.size() - std::size_t(maxFrac));
    while (int(frac.size()) > minFrac && frac.back() == '0')
        frac.pop_back();
    if (int(intPart.size()) < minInt)
        intPart.insert(0, std::size_t(minInt) - intPart.size(), '0');
    if (thousands) {
        for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(std::size_t(i), 1, ',');
    }
    if (!frac.empty())
        intPart += '.' + frac;
    if (withSign && value < 0 && !isZero)
        intPart.insert(intPart.begin(), '-');
    QString out;
    out.reserve(n + qsizetype(intPart.size()));
    appendText(out, 0, first);
    out += QLatin1StringView(intPart.data(), qsizetype(intPart.size()));
    appendText(out, last + 1, n);
    return out;
}

} // namespace

std::string FloatToGeneralLatin1(double value)
{
    if (!std::isfinite(value))
        return NonFinite(value).toStdString();
    if (value == 0)
        return "0";
    const TDecimal15 d = ToDecimal15(std::fabs(value));
    std::string digits(d.Digits.begin(), d.Digits.end());
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int n = int(digits.size());
    const int e = d.Exp;
    std::string out;
    if (value < 0)
        out += '-';
    if (e > SigDigits || e < -3) {
        out += digits[0];
        if (n > 1)
            out.append(1, '.').append(digits, 1);
        out.append(1, 'E').append(std::to_string(e - 1));
    } else if (e <= 0) {
        out.append("0.").append(std::size_t(-e), '0').append(digits);
    } else if (n <= e) {
        out.append(digits).append(std::size_t(e - n), '0');
    } else {
        out.append(digits, 0, std::size_t(e)).append(1, '.').append(digits, std::size_t(e));
    }
    return out;
}

QString FloatToGeneralText(double value)
{
    const std::string out = FloatToGeneralLatin1(value);
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

namespace {

// FormatFixed's text of a finite value, handed to Use as its characters.
template <class TUse>
auto WithFixedText(double value, int decimals, TUse&& Use)
{
    decimals = std::max(decimals, 0);
    const double a = std::fabs(value);
    const TDecimal15 d = a == 0 ? TDecimal15{} : ToDecimal15(a);
    // Sign, digits (at least decimals + 1 of them) and point in one buffer, on the stack when
    // they fit.
    const std::size_t room = std::max(a == 0 ? 0 : ScaledRoom(d, decimals), std::size_t(decimals) + 1) + 2;
    char stack[96];
    std::string heap;
    char* buf = stack;
    if (room > sizeof stack) {
        heap.resize(room);
        buf = heap.data();
    }
    char* digits = buf + 1;
    int n = a == 0 ? 0 : ScaledDigitsInto(d, decimals, digits);
    const bool isZero = n == 0;
    if (n < decimals + 1) {
        const int pad = decimals + 1 - n;
        std::copy_backward(digits, digits + n, digits + n + pad);
        std::fill_n(digits, pad, '0');
        n = decimals + 1;
    }
    if (decimals > 0) {
        std::copy_backward(digits + n - decimals, digits + n, digits + n + 1);
        digits[n - decimals] = '.';
        ++n;
    }
    char* begin = digits;
    if (value < 0 && !isZero) {
        *--begin = '-';
        ++n;
    }
    return Use(static_cast<const char*>(begin), n);
}

} // namespace

QString FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    return WithFixedText(value, decimals, [](const char* text, int n) { return QString::fromLatin1(text, qsizetype(n)); });
}

double FixedValue(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return WithFixedText(value, decimals, [](const char* text, int n) {
        double read = 0;
        std::from_chars(text, text + n, read);
        return read;
    });
}

QString FormatNumber(const QString& format, double value)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    if (format.isEmpty())
        return FloatToGeneralText(value);
    if (!format.contains(u';'))
        return FormatSection(format, value, true);
    const QStringList sections = Sections(format);
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return FormatSection(sections[2], value, false);
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return FormatSection(sections[1], value, false);
    return FormatSection(sections[0], value, true);
}
