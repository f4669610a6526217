/*
 * Converts between record stores and XML data packets with a DATAPACKET root, METADATA/FIELDS and
 * one ROW element per record whose attributes hold the non-null values. Encoding writes text
 * directly: PacketHead builds everything before the rows plus per-field attribute prefixes, which
 * TPacketWriter keeps for reuse while the field list stays the same. Decoding first tries
 * DecodeFast, which scans the rows by hand and leaves the rest to pugixml, and falls back to
 * DecodeTree, a full parse that words the exact error. Both decoders fill a store of their own and
 * replace the caller's only on success. PacketFromVariant turns a host answer into packet bytes or
 * raises its message.
 */
#include "platform/data/DataPacket.h"

#include <pugixml.hpp>

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Date-time values are milliseconds counted from 1970-01-01, whose Julian day is below:
// 1970-01-02T00:00:00 is 86400000.
constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kJulianEpoch = 2440588;  // 1970-01-01

// Every decode error goes through here, so all messages share one prefix.
[[noreturn]] void Malformed(const QString& why)
{
    throw EDatabaseError(QStringLiteral("Invalid data packet: %1").arg(why));
}

// An enum value not listed here is written as string.
const char* TypeName(TFieldType t)
{
    switch (t) {
    case ftString: return "string";
    case ftInteger: return "i4";
    case ftFloat: return "r8";
    case ftBoolean: return "boolean";
    case ftDateTime: return "dateTime";
    }
    return "string";
}

// Several packet type names map to each field type so packets from other writers read back; width
// and signedness are dropped: i2, i8 and ui4 all become ftInteger.
bool TypeFromName(std::string_view n, TFieldType& t)
{
    if (n == "string" || n == "string.uni" || n == "bytes" || n == "bin.hex") t = ftString;
    else if (n == "i4" || n == "i2" || n == "i1" || n == "i8" || n == "ui1" || n == "ui2" || n == "ui4" || n == "ui8") t = ftInteger;
    else if (n == "r8" || n == "r4" || n == "fixed" || n == "fixedFMT") t = ftFloat;
    else if (n == "boolean") t = ftBoolean;
    else if (n == "dateTime" || n == "date" || n == "time" || n == "SQLdateTime") t = ftDateTime;
    else return false;
    return true;
}

// Control characters below 0x20 are written as character references such as "&#10;".
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '&' || c == '<' || c == '>' || c == '"'; }

// Appends to a QByteArray through a plain pointer: room is made in steps (Room), then bytes are
// put without further checks; Finish cuts the array to what was written.
class TPacketOut {
public:
    // Starts with at least 64 bytes; until Finish the array's size is working room, not content.
    explicit TPacketOut(QByteArray& out, std::size_t expected) : FOut(out)
    {
        FOut.resize(qsizetype(std::max<std::size_t>(expected, 64)));
        FBegin = FOut.data();
        FP = FBegin;
        FEnd = FBegin + FOut.size();
    }
    void Room(std::size_t n)
    {
        if (std::size_t(FEnd - FP) < n)
            Grow(n);
    }
    void Put(const char* s, std::size_t n)
    {
        std::memcpy(FP, s, n);
        FP += n;
    }
    void Put(char c) { *FP++ = c; }
    void Put(const QByteArray& a) { Put(a.constData(), std::size_t(a.size())); }
    char* Pos() const { return FP; }
    std::size_t Size() const { return std::size_t(FP - FBegin); }
    const char* At(std::size_t offset) const { return FBegin + offset; }
    // Lets to_chars and snprintf write straight into the buffer, then moves the cursor past what
    // they wrote.
    void SetPos(char* p) { FP = p; }
    void Finish() { FOut.resize(qsizetype(FP - FBegin)); }

private:
    // Grows to double the buffer or to exactly what is needed, whichever is larger, and reloads
    // the pointers because resize may move the data; a pointer taken from Pos before a Room call
    // is stale after it.
    void Grow(std::size_t n)
    {
        const std::size_t used = std::size_t(FP - FBegin);
        FOut.resize(qsizetype(std::max(used + n, std::size_t(FOut.size()) * 2)));
        FBegin = FOut.data();
        FP = FBegin + used;
        FEnd = FBegin + FOut.size();
    }

    QByteArray& FOut;
    char* FBegin;
    char* FP;
    char* FEnd;
};

// Room needed: every byte escaped at worst ("&quot;").
constexpr std::size_t kEscapeGrowth = 6;
// Room for one number, date-time or boolean.
constexpr std::size_t kNumberRoom = 48;

// The caller must have made room for kEscapeGrowth bytes per input byte; the longest escapes are
// "&quot;" at 6 bytes and a control byte such as "&#31;" at 5.
void AppendEscaped(TPacketOut& out, std::string_view s)
{
    // Runs of plain characters in one copy each.
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i;
        while (j < s.size() && !NeedsEscape(static_cast<unsigned char>(s[j])))
            ++j;
        out.Put(s.data() + i, j - i);
        if (j == s.size())
            return;
        const auto c = static_cast<unsigned char>(s[j]);
        i = j + 1;
        switch (c) {
        case '&': out.Put("&amp;", 5); break;
        case '<': out.Put("&lt;", 4); break;
        case '>': out.Put("&gt;", 4); break;
        case '"': out.Put("&quot;", 6); break;
        // Only control characters reach here, as NeedsEscape lets no other byte through.
        default: {
            char buf[8];
            const int n = std::snprintf(buf, sizeof buf, "&#%u;", c);
            out.Put(buf, std::size_t(n));
        }
        }
    }
}

// Writes one non-text value straight into the buffer; the caller has made kNumberRoom bytes of
// room, which bounds to_chars and snprintf.
void AppendNumber(TPacketOut& out, double v, TFieldType t)
{
    char* const buf = out.Pos();
    char* const end = buf + kNumberRoom;
    if (t == ftInteger) {
        out.SetPos(std::to_chars(buf, end, IntegerOf(v)).ptr);
    } else if (t == ftBoolean) {
        if (v != 0)
            out.Put("TRUE", 4);
        else
            out.Put("FALSE", 5);
    } else if (t == ftDateTime) {
        // Floor division keeps the time of day positive before 1970: -1 ms gives days -1 and rest
        // 86399999, written "19691231T23:59:59999".
        const auto ms = static_cast<qint64>(std::llround(v));
        qint64 days = ms / kMsPerDay;
        qint64 rest = ms % kMsPerDay;
        if (rest < 0) {
            rest += kMsPerDay;
            --days;
        }
        int y, m, d;
        QDate::fromJulianDay(days + kJulianEpoch).getDate(&y, &m, &d);
        // No separator precedes the milliseconds: 12:30:05.250 is written "12:30:05250", which
        // ParseDateTime reads back by taking up to three digits after the seconds.
        const int n = std::snprintf(buf, kNumberRoom, "%04d%02d%02dT%02d:%02d:%02d%03d", y, m, d,
                                    int(rest / 3600000), int(rest / 60000 % 60),
                                    int(rest / 1000 % 60), int(rest % 1000));
        // snprintf returns the length it wanted, so the cursor is capped inside the room.
        out.SetPos(buf + std::min<std::size_t>(std::size_t(n), kNumberRoom - 1));
    } else if (v == 0) {
        out.Put('0');
    } else {
        // to_chars without a format gives the shortest text that reads back to the same double.
        out.SetPos(std::to_chars(buf, end, v).ptr);
    }
}

// A field name, escaped; ASCII names without a detour through a converted copy.
void AppendName(TPacketOut& out, const QString& name)
{
    // Names of up to 64 ASCII characters are narrowed into a stack buffer; a longer name or any
    // non-ASCII character takes the UTF-8 conversion.
    char ascii[64];
    if (name.size() <= qsizetype(sizeof ascii)) {
        bool plain = true;
        for (qsizetype i = 0; i < name.size() && plain; ++i) {
            const char16_t c = name[i].unicode();
            plain = c < 0x80;
            ascii[i] = char(c);
        }
        if (plain) {
            out.Room(std::size_t(name.size()) * kEscapeGrowth);
            AppendEscaped(out, std::string_view(ascii, std::size_t(name.size())));
            return;
        }
    }
    const QByteArray raw = name.toUtf8();
    out.Room(std::size_t(raw.size()) * kEscapeGrowth);
    AppendEscaped(out, std::string_view(raw.constData(), std::size_t(raw.size())));
}

// Everything before the first row, for these fields; and each field's ` name="` in prefixes,
// one after the other, with where each begins (and, last, where they end) in prefixAt.
void PacketHead(const QList<TFieldDef>& fields, QByteArray& head, QByteArray& prefixes,
                std::vector<std::uint32_t>& prefixAt)
{
    static constexpr std::string_view kOpen =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    static constexpr std::string_view kClose = "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    // For fields a and bc, prefixes becomes ` a="` then ` bc="`, and prefixAt is 0, 4, 9: field c
    // spans prefixAt[c] to prefixAt[c+1].
    prefixAt.clear();
    prefixAt.reserve(std::size_t(fields.size()) + 1);
    // The size hints are guesses; Room grows both buffers for long names.
    TPacketOut out(head, kOpen.size() + kClose.size() + std::size_t(fields.size()) * 80);
    TPacketOut pre(prefixes, std::size_t(fields.size()) * 16);
    out.Room(kOpen.size());
    out.Put(kOpen.data(), kOpen.size());
    for (const TFieldDef& f : fields) {
        out.Room(17);
        out.Put("<FIELD attrname=\"", 17);
        // The name is escaped once into the head, and those same bytes are copied into the row
        // prefix, so row attributes match the FIELD attrname exactly.
        const std::size_t name = out.Size();
        AppendName(out, f.Name);
        const std::size_t nameSize = out.Size() - name;
        prefixAt.push_back(std::uint32_t(pre.Size()));
        pre.Room(nameSize + 3);
        pre.Put(' ');
        pre.Put(out.At(name), nameSize);
        pre.Put("=\"", 2);
        // 64 bytes cover the fixed text, the longest type name and a WIDTH with its digits.
        out.Room(64);
        out.Put("\" fieldtype=\"", 13);
        const std::string_view type = TypeName(f.DataType);
        out.Put(type.data(), type.size());
        out.Put('"');
        // Only strings carry WIDTH; ReadFields likewise keeps a width for strings only.
        if (f.DataType == ftString) {
            out.Put(" WIDTH=\"", 8);
            out.SetPos(std::to_chars(out.Pos(), out.Pos() + 16, f.Size).ptr);
            out.Put('"');
        }
        out.Put("/>", 2);
    }
    prefixAt.push_back(std::uint32_t(pre.Size()));
    out.Room(kClose.size());
    out.Put(kClose.data(), kClose.size());
    out.Finish();
    pre.Finish();
}

// Reads exactly n decimal digits: Digits("07", 2) gives 7, and any non-digit gives -1, so callers
// test for a negative result.
int Digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "yyyyMMdd", "yyyyMMddThh:mm:ss[zzz]", "hh:mm:ss[zzz]"
bool ParseDateTime(std::string_view s, double& out)
{
    qint64 days = 0;
    std::string_view time;
    // At least 8 characters with no colon at index 2 start with a date; otherwise the text is a
    // bare time such as "08:15:00".
    if (s.size() >= 8 && s[2] != ':') {
        const int y = Digits(s.data(), 4), m = Digits(s.data() + 4, 2), d = Digits(s.data() + 6, 2);
        const QDate date(y, m, d);
        // Both the -1 of a bad digit and an impossible date, such as day 31 of month 4, fail here.
        if (y < 0 || m < 0 || d < 0 || !date.isValid())
            return false;
        days = date.toJulianDay() - kJulianEpoch;
        if (s.size() > 8) {
            // Either 'T' or a space may separate date and time.
            if (s[8] != 'T' && s[8] != ' ')
                return false;
            time = s.substr(9);
        }
    } else {
        time = s;
    }
    qint64 ms = 0;
    if (!time.empty()) {
        if (time.size() < 8 || time[2] != ':' || time[5] != ':')
            return false;
        const int h = Digits(time.data(), 2), mi = Digits(time.data() + 3, 2),
                  se = Digits(time.data() + 6, 2);
        int z = 0;
        // Up to three fraction digits, with or without a leading dot, are scaled to milliseconds:
        // ".5" gives 500, "25" gives 250.
        if (time.size() > 8) {
            std::string_view zs = time.substr(8);
            if (zs.front() == '.')
                zs.remove_prefix(1);
            if (zs.size() > 3)
                return false;
            z = Digits(zs.data(), static_cast<int>(zs.size()));
            for (std::size_t i = zs.size(); i < 3; ++i)
                z *= 10;
        }
        // Seconds above 59 are refused.
        if (h < 0 || mi < 0 || se < 0 || z < 0 || h > 23 || mi > 59 || se > 59)
            return false;
        ms = ((h * 60LL + mi) * 60 + se) * 1000 + z;
    }
    // 1970-01-02T00:00:01 gives 86400000 + 1000 = 86401000.
    out = static_cast<double>(days * kMsPerDay + ms);
    return true;
}

// "-123.45": at most 15 digits, so the digits as an integer and the power of ten are both exact
// doubles and one division rounds correctly, as from_chars would. Anything else is left to it.
bool ParseShortDecimal(const char* p, const char* e, double& out)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p != e && *p == '-';
    if (negative)
        ++p;
    // Integer and fraction digits go into one integer: "-12.5" gives m 125 and decimals 1, so x is
    // 12.5 and the result -12.5.
    std::uint64_t m = 0;
    int decimals = 0;
    const char* start = p;
    while (p != e && *p >= '0' && *p <= '9')
        m = m * 10 + std::uint64_t(*p++ - '0');
    const int digits = int(p - start);
    if (digits == 0)
        return false;
    if (p != e && *p == '.') {
        start = ++p;
        while (p != e && *p >= '0' && *p <= '9')
            m = m * 10 + std::uint64_t(*p++ - '0');
        decimals = int(p - start);
        if (decimals == 0)
            return false;
    }
    // Leftover text such as an exponent, or more than 15 digits in all, is left to from_chars.
    if (p != e || digits > 15 || digits + decimals > 15)
        return false;
    const double x = double(m) / kPow10[decimals];
    out = negative ? -x : x;
    return true;
}

// An integer beyond those a dataset holds exactly.
struct TInexactInteger {};

// The number of a value of a non-text field; false when it does not read as its type.
bool ReadNumber(TFieldType type, std::string_view v, double& out)
{
    const char* b = v.data();
    const char* e = b + v.size();
    switch (type) {
    case ftString:
        return false;
    case ftInteger: {
        long long x = 0;
        // from_chars refuses a leading '+', so it is skipped here; a lone "+" then fails on b ==
        // e.
        if (b != e && *b == '+')
            ++b;
        const auto r = std::from_chars(b, e, x);
        // The whole text must be the number: "12x" or "1.0" fails.
        if (r.ec != std::errc() || r.ptr != e || b == e)
            return false;
        // Thrown rather than returned so the caller can word a separate message.
        if (!IsExactInteger(static_cast<qint64>(x)))
            throw TInexactInteger{};
        out = static_cast<double>(x);
        return true;
    }
    case ftFloat: {
        // Plain decimals take the short path; exponents, longer numbers, "inf" and "nan" go to
        // from_chars.
        if (ParseShortDecimal(b, e, out))
            return true;
        if (b != e && *b == '+')
            ++b;
        const auto r = std::from_chars(b, e, out);
        return r.ec == std::errc() && r.ptr == e && b != e;
    }
    case ftBoolean:
        // Only these spellings count; "yes" or "T" fail.
        if (v == "TRUE" || v == "true" || v == "True" || v == "1") {
            out = 1;
            return true;
        }
        if (v == "FALSE" || v == "false" || v == "False" || v == "0") {
            out = 0;
            return true;
        }
        return false;
    case ftDateTime:
        return ParseDateTime(v, out);
    }
    return false;
}

// Row numbers in messages count from 1.
[[noreturn]] void BadValue(const TFieldDef& def, int row, std::string_view v, bool inexact = false)
{
    if (inexact)
        Malformed(QStringLiteral("value '%1' of field %2 in row %3 is beyond the integers a "
                                 "dataset holds exactly")
                      .arg(QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())), def.Name)
                      .arg(row + 1));
    Malformed(QStringLiteral("value '%1' of field %2 in row %3 is not a valid %4")
                  .arg(QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())), def.Name)
                  .arg(row + 1)
                  .arg(QLatin1String(TypeName(def.DataType))));
}

// Text fields keep the raw UTF-8; every other type must parse, or the whole decode raises.
void StoreValue(TRecordStore& store, int row, int col, std::string_view v)
{
    const TFieldDef& def = store.FieldDefs()[col];
    if (def.DataType == ftString) {
        store.SetUtf8(row, col, v);
        return;
    }
    double x = 0;
    bool ok = false;
    try {
        ok = ReadNumber(def.DataType, v, x);
    } catch (const TInexactInteger&) {
        BadValue(def, row, v, true);
    }
    if (!ok)
        BadValue(def, row, v);
    store.SetNumber(row, col, x);
}

}  // namespace

QByteArray TPacketWriter::Encode(const TRecordStore& store)
{
    const QList<TFieldDef>& fields = store.FieldDefs();
    // The head and prefixes are rebuilt only when the field list differs from the last call's, so
    // encoding stores with the same fields again reuses them.
    if (!FReady || !SameFields(fields)) {
        FFields = fields;
        PacketHead(fields, FHead, FPrefixes, FPrefixAt);
        FReady = true;
    }
    static constexpr std::string_view kTail = "</ROWDATA></DATAPACKET>";
    QByteArray out;
    // The size hint assumes about 16 bytes per row and per value; Room grows past it.
    TPacketOut w(out, std::size_t(FHead.size()) + kTail.size()
                          + std::size_t(store.RowCount()) * std::size_t(16 + fields.size() * 16));
    w.Room(std::size_t(FHead.size()));
    w.Put(FHead);
    const int nf = store.FieldCount();
    for (int r = 0; r < store.RowCount(); ++r) {
        w.Room(6);
        w.Put("<ROW", 4);
        for (int c = 0; c < nf; ++c) {
            // A null is written as a missing attribute, which both decoders read back as null.
            if (store.IsNull(r, c))
                continue;
            // The prefix holds ` name="`, so each value costs one copy, its text and the closing
            // quote.
            const char* const prefix = FPrefixes.constData() + FPrefixAt[std::size_t(c)];
            const std::size_t prefixSize = FPrefixAt[std::size_t(c) + 1] - FPrefixAt[std::size_t(c)];
            if (store.IsStringColumn(c)) {
                const std::string_view text = store.Utf8(r, c);
                // One byte more for the closing quote after the escaped text.
                w.Room(prefixSize + 1 + text.size() * kEscapeGrowth);
                w.Put(prefix, prefixSize);
                AppendEscaped(w, text);
            } else {
                w.Room(prefixSize + 1 + kNumberRoom);
                w.Put(prefix, prefixSize);
                AppendNumber(w, store.Number(r, c), fields[c].DataType);
            }
            w.Put('"');
        }
        w.Room(2);
        w.Put("/>", 2);
    }
    w.Room(kTail.size());
    w.Put(kTail.data(), kTail.size());
    w.Finish();
    return out;
}

bool TPacketWriter::SameFields(const QList<TFieldDef>& fields) const
{
    if (fields.size() != FFields.size())
        return false;
    if (fields.constData() == FFields.constData())
        return true;  // one shared list
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].DataType != FFields[i].DataType || fields[i].Size != FFields[i].Size
            || fields[i].Name != FFields[i].Name)
            return false;
    return true;
}

// A fresh writer each call, so no head is reused between calls.
QByteArray EncodeDataPacket(const TRecordStore& store)
{
    return TPacketWriter().Encode(store);
}

QByteArray EncodeDataPacket(const QList<TFieldDef>& fields, const QList<QVariantList>& rows)
{
    TRecordStore store(fields);
    store.Reserve(static_cast<int>(rows.size()));
    for (const QVariantList& r : rows)
        store.AppendValues(r);
    return EncodeDataPacket(store);
}

namespace {

// É-style two-byte case: U+00E9 gives 0xC0|3 = C3 and 0x80|0x29 = A9.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Replaces the five named entities and character references, &#0; too, so that a text holding
// NUL reads back whole. Strict: false on any other use of '&', which the fast path leaves to the
// full parse. Otherwise such a use stays as it stands, as the XML parser would leave it.
bool Unescape(std::string_view v, std::string& out, bool strict)
{
    out.clear();
    std::size_t i = 0;
    while (i < v.size()) {
        const std::size_t amp = v.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(v.substr(i));
            break;
        }
        out.append(v.substr(i, amp - i));
        const std::string_view rest = v.substr(amp + 1);
        const std::size_t semi = rest.find(';');
        // Without a ';' the entity is empty and unknown.
        const std::string_view ent = rest.substr(0, semi == std::string_view::npos ? 0 : semi);
        bool known = semi != std::string_view::npos;
        if (known) {
            if (ent == "amp") out += '&';
            else if (ent == "lt") out += '<';
            else if (ent == "gt") out += '>';
            else if (ent == "quot") out += '"';
            else if (ent == "apos") out += '\'';
            else if (ent.size() >= 2 && ent[0] == '#') {
                // Only lowercase 'x' marks hex: "&#x41;" gives 'A', while "&#X41;" is unknown.
                const bool hex = ent[1] == 'x';
                const std::string_view digits = ent.substr(hex ? 2 : 1);
                std::uint32_t cp = 0;
                known = !digits.empty();
                for (const char c : digits) {
                    int d = -1;
                    if (c >= '0' && c <= '9') d = c - '0';
                    else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') d = (c | 0x20) - 'a' + 10;
                    cp = cp * (hex ? 16 : 10) + std::uint32_t(d);
                    // Checked after every digit, so the value stops before it can overflow 32
                    // bits.
                    if (d < 0 || cp > 0x10FFFF) {
                        known = false;
                        break;
                    }
                }
                if (known)
                    AppendUtf8(out, cp);
            } else {
                known = false;
            }
        }
        if (known) {
            // Skips '&', the entity text and its ';'.
            i = amp + 1 + semi + 1;
        } else if (strict) {
            return false;
        } else {
            // Non-strict: the '&' is kept and scanning resumes after it, so "a & b" stays as it
            // is.
            out += '&';
            i = amp + 1;
        }
    }
    return true;
}

// An attribute of a document parsed without escapes, unescaped.
std::string AttrText(const pugi::xml_attribute& a)
{
    std::string out;
    // Non-strict, so a stray '&' in an attribute is kept rather than refused.
    Unescape(a.value(), out, false);
    return out;
}

// The FIELDS of a parsed packet into the store; the field names as they stand in the packet.
void ReadFields(const pugi::xml_node& root, TRecordStore& store, std::vector<std::string>& names)
{
    const pugi::xml_node fieldsNode = root.child("METADATA").child("FIELDS");
    if (!fieldsNode)
        Malformed(QStringLiteral("no METADATA/FIELDS element"));

    QList<TFieldDef> defs;
    names.clear();
    for (pugi::xml_node f = fieldsNode.child("FIELD"); f; f = f.next_sibling("FIELD")) {
        // The name is kept as its raw UTF-8 bytes, since row attribute names are compared as
        // bytes.
        std::string name = AttrText(f.attribute("attrname"));
        if (name.empty())
            Malformed(QStringLiteral("a FIELD without attrname"));
        const std::string typeName = AttrText(f.attribute("fieldtype"));
        TFieldDef def;
        def.Name = QString::fromStdString(name);
        if (!TypeFromName(typeName, def.DataType))
            Malformed(QStringLiteral("field %1 has the unknown fieldtype '%2'")
                          .arg(def.Name, QString::fromStdString(typeName)));
        // A WIDTH must be a non-negative integer; non-string fields get size 0.
        const std::string width = AttrText(f.attribute("WIDTH"));
        if (!width.empty()) {
            int w = 0;
            const char* const e = width.data() + width.size();
            const auto r = std::from_chars(width.data(), e, w);
            if (r.ec != std::errc() || r.ptr != e || w < 0)
                Malformed(QStringLiteral("field %1 has the width '%2'")
                              .arg(def.Name, QString::fromStdString(width)));
            def.Size = def.DataType == ftString ? w : 0;
        }
        defs.append(def);
        names.push_back(std::move(name));
    }
    store.SetFieldDefs(defs);
}

// Matches a row attribute to its field: attributes come in field order, so the next field is
// tried first, then the others; a name that differs only in case comes last. -1: not a field.
class TColumnMatcher {
public:
    // FTaken marks fields already filled in the current row, so a repeated attribute name finds
    // its field taken and is ignored.
    explicit TColumnMatcher(const std::vector<std::string>& names)
        : FNames(names), FTaken(names.size()) {}

    // Must run before each row's attributes.
    void StartRow()
    {
        std::fill(FTaken.begin(), FTaken.end(), 0);
        FNext = 0;
    }

    int Match(std::string_view an)
    {
        const int nf = static_cast<int>(FNames.size());
        int col = -1;
        // Exact names are searched in a ring from FNext: with fields a, b, c and FNext 2, the
        // order is c, a, b.
        for (int k = 0; k < nf && col < 0; ++k) {
            const int i = FNext + k < nf ? FNext + k : FNext + k - nf;
            if (!FTaken[i] && an == FNames[i])
                col = i;
        }
        // The case-insensitive fallback runs in plain field order and folds ASCII letters only.
        for (int i = 0; i < nf && col < 0; ++i)
            if (!FTaken[i] && SameAsciiNoCase(an, FNames[i]))
                col = i;
        if (col >= 0) {
            FTaken[col] = 1;
            FNext = col + 1;
        }
        return col;
    }

    // The field tried first for the next attribute, and the bookkeeping of a match made
    // without Match.
    int Next() const { return FNext; }
    bool Taken(int col) const { return FTaken[std::size_t(col)] != 0; }
    void Take(int col)
    {
        FTaken[std::size_t(col)] = 1;
        FNext = col + 1;
    }

private:
    static bool SameAsciiNoCase(std::string_view a, const std::string& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
            if (x != y)
                return false;
        }
        return true;
    }

    const std::vector<std::string>& FNames;
    std::vector<std::uint8_t> FTaken;
    int FNext = 0;
};

// Through the whole parsed tree: any packet, and the exact error for a malformed one. Into a
// store of its own, so that a failure leaves the caller's as it was.
TRecordStore DecodeTree(const QByteArray& packet)
{
    // An empty or white-space-only packet gets its own message rather than the parser's.
    if (packet.trimmed().isEmpty())
        Malformed(QStringLiteral("the packet is empty"));
    pugi::xml_document doc;
    // Without escapes: the values are unescaped here, keeping a NUL that the parser would cut.
    const pugi::xml_parse_result res =
        doc.load_buffer(packet.constData(), static_cast<size_t>(packet.size()),
                        pugi::parse_minimal | pugi::parse_declaration, pugi::encoding_utf8);
    if (!res)
        Malformed(QStringLiteral("%1 at offset %2")
                      .arg(QString::fromUtf8(res.description()))
                      .arg(res.offset));
    const pugi::xml_node root = doc.child("DATAPACKET");
    if (!root)
        Malformed(QStringLiteral("no DATAPACKET element"));
    TRecordStore store;
    std::vector<std::string> names;
    ReadFields(root, store, names);
    const pugi::xml_node rowData = root.child("ROWDATA");
    // A packet without ROWDATA holds fields and no rows.
    if (!rowData)
        return store;

    int count = 0;
    // All child nodes are counted; anything other than ROW raises in the loop below.
    for (pugi::xml_node r = rowData.first_child(); r; r = r.next_sibling())
        ++count;
    // All rows at once: growing twenty columns row by row costs more than the values.
    int row = store.RowCount();
    store.AppendNullRows(count);
    // Half the packet size is a guess at the text the values need.
    store.ReserveText(static_cast<std::size_t>(packet.size()) / 2);

    TColumnMatcher matcher(names);
    for (pugi::xml_node r = rowData.first_child(); r; r = r.next_sibling(), ++row) {
        if (std::strcmp(r.name(), "ROW") != 0)
            Malformed(QStringLiteral("unexpected element <%1> in ROWDATA")
                          .arg(QString::fromUtf8(r.name())));
        matcher.StartRow();
        for (pugi::xml_attribute a = r.first_attribute(); a; a = a.next_attribute()) {
            const int col = matcher.Match(a.name());
            if (col < 0)
                continue;  // row state and other bookkeeping attributes
            // The value is unescaped before it is parsed; a bad value raises naming its field and
            // row.
            StoreValue(store, row, col, AttrText(a));
        }
    }
    return store;
}

// The fast path bounds the rows by these literal tags.
constexpr std::string_view kRowDataOpen = "<ROWDATA>";
constexpr std::string_view kRowDataClose = "</ROWDATA>";

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameStart(unsigned char c)
{
    // Any byte above 0x7F counts, so names in UTF-8 pass byte by byte.
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}
bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The first closing quote, '&' or NUL from p on; end when none comes before it.
const char* FindValueStop(const char* p, const char* end, char quote)
{
#ifdef __SSE2__
    // Sixteen bytes per step: each compare marks matching bytes, movemask packs them into bits,
    // and the lowest set bit is the first stop; the tail, and builds without SSE2, use the plain
    // loop.
    const __m128i q = _mm_set1_epi8(quote);
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i nul = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, q), _mm_cmpeq_epi8(x, amp)), _mm_cmpeq_epi8(x, nul)));
        if (hits != 0)
            return p + __builtin_ctz(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    while (p != end && *p != quote && *p != '&' && *p != '\0')
        ++p;
    return p;
}

// `name=` then a quote, compared sixteen bytes at once where it fits.
class TNamePrefix {
public:
    // FMask has one bit per prefix byte, so only those of the 16 compared bytes must match: a
    // 6-byte prefix gives 0x3F; a prefix longer than 16 keeps mask 0 and uses memcmp.
    void Set(const std::string& prefix)
    {
        FText = prefix;
        std::memset(FPadded, 0, sizeof FPadded);
        if (prefix.size() <= sizeof FPadded) {
            std::memcpy(FPadded, prefix.data(), prefix.size());
            FMask = prefix.size() == 16 ? 0xFFFF : (1u << prefix.size()) - 1;
        }
    }
    std::size_t Size() const { return FText.size(); }
    bool StartsWithIt(const char* p, const char* end) const
    {
        const std::size_t n = FText.size();
        // The test is <= n so that p[n], where the quote must stand, is inside the text.
        if (n == 0 || std::size_t(end - p) <= n)
            return false;
        bool same;
#ifdef __SSE2__
        // The 16-byte load reads past the prefix, so it runs only when 16 bytes remain before end.
        if (FMask != 0 && end - p >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(FPadded));
            same = (unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & FMask) == FMask;
        } else
#endif
            same = std::memcmp(p, FText.data(), n) == 0;
        // The '=' in the prefix rules out longer names with the same start; the quote test sends
        // forms with spaces, such as a = "x", to the slower path.
        return same && (p[n] == '"' || p[n] == '\'');
    }

private:
    std::string FText;  // empty: the name is no plain XML name, so never compared this way
    alignas(16) char FPadded[16];
    unsigned FMask = 0;
};

// The rows straight from the packet text, the rest through the parser. Takes only the plain
// shape that every packet writer produces (<ROWDATA>, then <ROW a="v" .../> and white space,
// then </ROWDATA>) and answers false on anything else, also on a bad value, so that the full
// parse decides it and words its error.
bool DecodeFast(const QByteArray& packet, TRecordStore& store)
{
    const std::string_view text(packet.constData(), static_cast<std::size_t>(packet.size()));
    // The first <ROWDATA> and the last </ROWDATA> bound the rows.
    const std::size_t open = text.find(kRowDataOpen);
    const std::size_t close = text.rfind(kRowDataClose);
    if (open == std::string_view::npos || close == std::string_view::npos
        || close < open + kRowDataOpen.size())
        return false;
    const std::size_t bodyStart = open + kRowDataOpen.size();

    // Everything but the rows goes through the parser, which must find this very ROWDATA.
    std::string rest;
    // Head and tail joined leave an empty ROWDATA element for pugixml to check.
    rest.reserve(bodyStart + (text.size() - close));
    rest.append(text.substr(0, bodyStart));
    rest.append(text.substr(close));
    pugi::xml_document doc;
    if (!doc.load_buffer(rest.data(), rest.size(), pugi::parse_minimal | pugi::parse_declaration,
                         pugi::encoding_utf8))
        return false;
    const pugi::xml_node root = doc.child("DATAPACKET");
    const pugi::xml_node rowData = root.child("ROWDATA");
    // offset_debug gives where the element's name starts, one past its '<'; it must equal the tag
    // found above, so a "<ROWDATA>" text met earlier, outside the real element, is refused.
    if (!rowData || rowData.first_child()
        || rowData.offset_debug() != static_cast<std::ptrdiff_t>(open + 1))
        return false;

    const char* const body = text.data() + bodyStart;
    const char* const end = text.data() + close;
    // The row count, for reserving the columns only: counted in the first stretch of the rows
    // and scaled to the rest. A wrong guess costs time, never a value.
    constexpr std::size_t kSample = 1 << 18;
    const std::size_t bodySize = std::size_t(end - body);
    const char* const sampleEnd = body + std::min(bodySize, kSample);
    std::size_t sampled = 0;
    // Each '<' in the sample counts as a row; 1000 rows in the sample of a body four samples long
    // gives 4000 + 1000/32 = 4031.
    for (const char* p = body; (p = static_cast<const char*>(std::memchr(p, '<', std::size_t(sampleEnd - p))));)
        ++sampled, ++p;
    const std::size_t expected =
        bodySize <= kSample ? sampled : sampled * bodySize / kSample + sampled / 32;

    // Into a store of its own, so that a packet left to the full parse leaves no trace.
    TRecordStore rows;
    try {
        std::vector<std::string> names;
        ReadFields(root, rows, names);
        // Appended row by row into reserved columns: filling them first would cost as much
        // again as the values.
        rows.Reserve(static_cast<int>(std::min<std::size_t>(expected, std::numeric_limits<int>::max())));
        rows.ReserveText(static_cast<std::size_t>(packet.size()) / 2);

        TColumnMatcher matcher(names);
        const std::size_t nf = names.size();
        // `name=` of each field whose name is a plain XML name: such a prefix followed by a
        // quote is that attribute and no other, without reading the name on its own.
        std::vector<TNamePrefix> prefixes(nf);
        std::vector<TFieldType> types(nf);
        for (std::size_t c = 0; c < nf; ++c) {
            types[c] = rows.FieldDefs()[int(c)].DataType;
            const std::string& n = names[c];
            // n[0] exists because ReadFields refuses an empty attrname; names that are not plain
            // keep an empty prefix, which never matches, and go through the matcher.
            if (IsNameStart(static_cast<unsigned char>(n[0]))
                && std::all_of(n.begin(), n.end(), [](char ch) { return IsNameChar(static_cast<unsigned char>(ch)); }))
                prefixes[c].Set(n + '=');
        }
        std::vector<std::string_view> cells(nf);
        std::vector<std::uint8_t> present(nf);
        // One unescape buffer per column, so a view into it stays valid until the row is pushed.
        std::vector<std::string> unescaped(nf);
        const char* p = body;
        for (;;) {
            while (p != end && IsSpace(*p))
                ++p;
            if (p == end)
                break;
            // Anything other than "<ROW" plus at least one more byte, such as a comment, goes to
            // the full parse.
            if (end - p < 5 || std::memcmp(p, "<ROW", 4) != 0)
                return false;
            p += 4;
            matcher.StartRow();
            std::fill(present.begin(), present.end(), 0);
            for (;;) {
                // Remembered to require white space before each attribute: "<ROWa="1"" fails the p
                // == gap test.
                const char* const gap = p;
                while (p != end && IsSpace(*p))
                    ++p;
                if (p == end)
                    return false;
                if (*p == '/') {
                    if (end - p < 2 || p[1] != '>')
                        return false;
                    p += 2;
                    break;
                }
                if (p == gap || !IsNameStart(*p))
                    return false;
                int col = -1;
                // Prefixes are tried only from the next expected field on; attributes out of
                // order, or with names that are not plain, fall to reading the name and Match.
                for (int j = matcher.Next(); j < int(nf); ++j) {
                    const TNamePrefix& pre = prefixes[std::size_t(j)];
                    if (!matcher.Taken(j) && pre.StartsWithIt(p, end)) {
                        col = j;
                        matcher.Take(j);
                        p += pre.Size();
                        break;
                    }
                }
                if (col < 0) {
                    const char* const name = p;
                    while (p != end && IsNameChar(*p))
                        ++p;
                    const std::string_view an(name, std::size_t(p - name));
                    while (p != end && IsSpace(*p))
                        ++p;
                    if (p == end || *p != '=')
                        return false;
                    ++p;
                    while (p != end && IsSpace(*p))
                        ++p;
                    if (p == end || (*p != '"' && *p != '\''))
                        return false;
                    col = matcher.Match(an);
                }
                // Either quote kind opens a value, and only the same kind closes it.
                const char quote = *p++;
                const char* const value = p;
                bool escaped = false;
                p = FindValueStop(p, end, quote);
                // An '&' only marks the value for unescaping; scanning resumes after it for the
                // closing quote.
                while (p != end && *p == '&') {
                    escaped = true;
                    p = FindValueStop(p + 1, end, quote);
                }
                // A NUL in the raw text, or no closing quote before </ROWDATA>, sends the packet
                // to the full parse.
                if (p == end || *p == '\0')
                    return false;
                std::string_view v(value, std::size_t(p - value));
                ++p;
                // Unmatched attributes are skipped once their value is read, as in DecodeTree.
                if (col < 0)
                    continue;
                if (escaped) {
                    // Strict: an entity Unescape does not know sends the packet to the full parse,
                    // which keeps it as it stands.
                    if (!Unescape(v, unescaped[std::size_t(col)], true))
                        return false;
                    v = unescaped[std::size_t(col)];
                }
                cells[std::size_t(col)] = v;
                present[std::size_t(col)] = 1;
            }
            // Every column gets one push per row, null for attributes absent from it, before
            // EndRow closes the row.
            for (std::size_t c = 0; c < nf; ++c) {
                if (!present[c]) {
                    rows.PushNull(int(c));
                } else if (types[c] == ftString) {
                    rows.PushUtf8(int(c), cells[c]);
                } else {
                    double x = 0;
                    // A bad value is no error here: the full parse reads it again and raises
                    // naming row and field.
                    if (!ReadNumber(types[c], cells[c], x))
                        return false;
                    rows.PushNumber(int(c), x);
                }
            }
            rows.EndRow();
        }
    } catch (const EDatabaseError&) {
        return false;
    } catch (const TInexactInteger&) {
        return false;
    }
    // Only a complete fast decode replaces the caller's store.
    store = std::move(rows);
    return true;
}

}  // namespace

void DecodeDataPacket(const QByteArray& packet, TRecordStore& store)
{
    // DecodeTree parses the whole packet and either returns a store or raises, leaving the
    // caller's store unchanged.
    if (!DecodeFast(packet, store))
        store = DecodeTree(packet);
}

TPacketData DecodeDataPacket(const QByteArray& packet)
{
    TRecordStore store;
    DecodeDataPacket(packet, store);
    // Rows come out in store order, one QVariantList entry per field.
    TPacketData out;
    out.Fields = store.FieldDefs();
    out.Rows.reserve(store.RowCount());
    for (int r = 0; r < store.RowCount(); ++r) {
        QVariantList row;
        row.reserve(store.FieldCount());
        for (int c = 0; c < store.FieldCount(); ++c)
            row.append(store.Value(r, c));
        out.Rows.append(row);
    }
    return out;
}

QByteArray PacketFromVariant(const QVariant& data)
{
    // The host answers data as a packet in a QByteArray, or on failure as message lines; every
    // shape without a packet raises with its text.
    switch (data.typeId()) {
    case QMetaType::QByteArray:
        return data.toByteArray();
    case QMetaType::QStringList: {
        const QStringList lines = data.toStringList();
        // An empty list still raises, with a general message.
        throw EDatabaseError(lines.isEmpty() ? QStringLiteral("The host call failed")
                                             : lines.join(QStringLiteral("\r\n")));
    }
    case QMetaType::QString: {
        const QString s = data.toString();
        // A string that starts with '<' after white space is taken as packet text; any other
        // string is an error message.
        if (s.trimmed().startsWith(u'<'))
            return s.toUtf8();
        throw EDatabaseError(s);
    }
    case QMetaType::QVariantList: {
        QStringList lines;
        for (const QVariant& v : data.toList())
            lines << v.toString();
        throw EDatabaseError(lines.join(QStringLiteral("\r\n")));
    }
    default:
        // Any other type, an integer for example, raises.
        throw EDatabaseError(QStringLiteral("Invalid data packet: the value holds no packet"));
    }
}
