/*
 * Parses integer text in two passes. A hand-written scan strips the leading spaces, the sign and
 * the hex prefix, and rejects any character that is not a digit of the base. Qt's conversion then
 * computes the value and reports overflow.
 */
#include "platform/data/StrToInt.h"

bool TryStrToInt64(const QString& S, qint64& Value)
{
    int i = 0;
    // Only spaces are skipped, not tabs.
    while (i < S.size() && S[i] == u' ')
        ++i;
    QString T = S.mid(i);
    bool Negative = false;
    if (T.startsWith(u'-') || T.startsWith(u'+')) {
        Negative = T.startsWith(u'-');
        T.remove(0, 1);
    }
    int Base = 10;
    if (T.startsWith(u'$')) {
        Base = 16;
        T.remove(0, 1);
    } else if (T.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        Base = 16;
        T.remove(0, 2);
    }
    if (T.isEmpty())
        return false;
    for (QChar C : T) {
        const char16_t U = C.unicode();
        const bool Digit = U >= u'0' && U <= u'9';
        const bool Hex = (U >= u'a' && U <= u'f') || (U >= u'A' && U <= u'F');
        if (!(Base == 10 ? Digit : Digit || Hex))
            return false;
    }
    bool Ok = false;
    if (Base == 16) {
        const quint64 V = T.toULongLong(&Ok, 16);
        if (!Ok)
            return false;
        // Negated unsigned: "-$8000000000000000" is the lowest value, and negating it as a
        // signed number would overflow.
        Value = static_cast<qint64>(Negative ? 0 - V : V);
        return true;
    }
    // The sign is put back for the decimal parse, so the range is the signed one:
    // "-9223372036854775808" fits, while "9223372036854775808" fails.
    const qint64 V = (Negative ? u'-' + T : T).toLongLong(&Ok, 10);
    if (!Ok)
        return false;
    Value = V;
    return true;
}
