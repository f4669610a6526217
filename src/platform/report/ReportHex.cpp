/*
 * Converts a report text to and from its stored hex form. The encoder writes two upper-case digits
 * per byte followed by "#". The decoder reads digit pairs up to that "#" and raises EReportError
 * on anything else.
 */
#include "platform/report/ReportHex.h"

#include "platform/report/ReportError.h"

namespace {

int HexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QString ReportTextToHex(const QByteArray& text)
{
    // For example, the bytes 0x4A 0x0D become "4A0D#".
    QString result = QString::fromLatin1(text.toHex().toUpper());
    result += QLatin1Char('#');
    return result;
}

QByteArray ReportHexToText(const QString& hex)
{
    QByteArray result;
    result.reserve(hex.size() / 2);
    int high = -1;
    for (qsizetype i = 0; i < hex.size(); ++i) {
        const QChar c = hex.at(i);
        if (c == QLatin1Char('#')) {
            if (high >= 0)
                throw EReportError(QStringLiteral("报表模板格式错误: 十六进制位数不成对"));
            // Anything after the closing "#" is ignored.
            return result;
        }
        // Whitespace is skipped only between pairs; a blank between the two digits of one byte
        // reaches HexValue and is refused.
        if (c.isSpace() && high < 0)
            continue;
        const int v = HexValue(c);
        if (v < 0)
            throw EReportError(QStringLiteral("报表模板格式错误: 第%1个字符不是十六进制数字").arg(i + 1));
        if (high < 0) {
            high = v;
        } else {
            // The first digit of a pair is the high nibble, so "4A" gives the byte 0x4A.
            result.append(char((high << 4) | v));
            high = -1;
        }
    }
    // Running out of text before the "#" counts as a damaged template, even when every pair was
    // complete.
    throw EReportError(QStringLiteral("报表模板格式错误: 缺少结束符\"#\""));
}
