#include "platform/data/DataPacket.h"

#include <pugixml.hpp>

#include <QDate>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kJulianEpoch = 2440588;  // 1970-01-01

[[noreturn]] void Malformed(const QString& why)
{
    throw EDatabaseError(QStringLiteral("Invalid data packet: %1").arg(why));
}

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

void AppendEscaped(QByteArray& out, std::string_view s)
{
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out.append("&amp;", 5); break;
        case '<': out.append("&lt;", 4); break;
        case '>': out.append("&gt;", 4); break;
        case '"': out.append("&quot;", 6); break;
        default:
            if (c < 0x20) {
                char buf[8];
                const int n = std::snprintf(buf, sizeof buf, "&#%u;", c);
                out.append(buf, n);
            } else {
                out.append(ch);
            }
        }
    }
}

void AppendNumber(QByteArray& out, double v, TFieldType t)
{
    char buf[64];
    if (t == ftInteger) {
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        out.append(buf, static_cast<int>(r.ptr - buf));
    } else if (t == ftBoolean) {
        out.append(v != 0 ? "TRUE" : "FALSE");
    } else if (t == ftDateTime) {
        const auto ms = static_cast<qint64>(std::llround(v));
        qint64 days = ms / kMsPerDay;
        qint64 rest = ms % kMsPerDay;
        if (rest < 0) {
            rest += kMsPerDay;
            --days;
        }
        int y, m, d;
        QDate::fromJulianDay(days + kJulianEpoch).getDate(&y, &m, &d);
        const int n = std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d:%02d:%02d%03d", y, m, d,
                                    int(rest / 3600000), int(rest / 60000 % 60),
                                    int(rest / 1000 % 60), int(rest % 1000));
        out.append(buf, n);
    } else {
        if (v == 0) {
            out.append('0');
            return;
        }
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, static_cast<int>(r.ptr - buf));
    }
}

void AppendHeader(QByteArray& out, const QList<TFieldDef>& fields)
{
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    for (const TFieldDef& f : fields) {
        out.append("<FIELD attrname=\"");
        const QByteArray n = f.Name.toUtf8();
        AppendEscaped(out, std::string_view(n.constData(), n.size()));
        out.append("\" fieldtype=\"");
        out.append(TypeName(f.DataType));
        out.append('"');
        if (f.DataType == ftString) {
            out.append(" WIDTH=\"");
            out.append(QByteArray::number(f.Size));
            out.append('"');
        }
        out.append("/>");
    }
    out.append("</FIELDS><PARAMS/></METADATA><ROWDATA>");
}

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
    if (s.size() >= 8 && s[2] != ':') {
        const int y = Digits(s.data(), 4), m = Digits(s.data() + 4, 2), d = Digits(s.data() + 6, 2);
        const QDate date(y, m, d);
        if (y < 0 || m < 0 || d < 0 || !date.isValid())
            return false;
        days = date.toJulianDay() - kJulianEpoch;
        if (s.size() > 8) {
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
        if (h < 0 || mi < 0 || se < 0 || z < 0 || h > 23 || mi > 59 || se > 59)
            return false;
        ms = ((h * 60LL + mi) * 60 + se) * 1000 + z;
    }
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
    if (p != e || digits > 15 || digits + decimals > 15)
        return false;
    const double x = double(m) / kPow10[decimals];
    out = negative ? -x : x;
    return true;
}

void StoreValue(TRecordStore& store, int row, int col, std::string_view v)
{
    const TFieldDef& def = store.FieldDefs()[col];
    const char* b = v.data();
    const char* e = b + v.size();
    switch (def.DataType) {
    case ftString:
        store.SetUtf8(row, col, v);
        return;
    case ftInteger: {
        long long x = 0;
        if (b != e && *b == '+')
            ++b;
        const auto r = std::from_chars(b, e, x);
        if (r.ec != std::errc() || r.ptr != e || b == e)
            break;
        store.SetNumber(row, col, static_cast<double>(x));
        return;
    }
    case ftFloat: {
        double x = 0;
        if (ParseShortDecimal(b, e, x)) {
            store.SetNumber(row, col, x);
            return;
        }
        if (b != e && *b == '+')
            ++b;
        const auto r = std::from_chars(b, e, x);
        if (r.ec != std::errc() || r.ptr != e || b == e)
            break;
        store.SetNumber(row, col, x);
        return;
    }
    case ftBoolean:
        if (v == "TRUE" || v == "true" || v == "True" || v == "1") {
            store.SetNumber(row, col, 1);
            return;
        }
        if (v == "FALSE" || v == "false" || v == "False" || v == "0") {
            store.SetNumber(row, col, 0);
            return;
        }
        break;
    case ftDateTime: {
        double x = 0;
        if (!ParseDateTime(v, x))
            break;
        store.SetNumber(row, col, x);
        return;
    }
    }
    Malformed(QStringLiteral("value '%1' of field %2 in row %3 is not a valid %4")
                  .arg(QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())), def.Name)
                  .arg(row + 1)
                  .arg(QLatin1String(TypeName(def.DataType))));
}

bool SameName(const char* a, const std::string& b)
{
    const char* p = b.c_str();
    while (*p && *p == *a) {
        ++p;
        ++a;
    }
    return *p == *a;
}

bool SameAsciiNoCase(const char* a, const std::string& b)
{
    std::size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return !a[i] && i == b.size();
}

}  // namespace

QByteArray EncodeDataPacket(const TRecordStore& store)
{
    const QList<TFieldDef>& fields = store.FieldDefs();
    QByteArray out;
    out.reserve(256 + store.RowCount() * (16 + fields.size() * 16));
    AppendHeader(out, fields);
    std::vector<QByteArray> prefixes;  // ` name="`
    for (const TFieldDef& f : fields) {
        QByteArray p(" ");
        const QByteArray n = f.Name.toUtf8();
        AppendEscaped(p, std::string_view(n.constData(), n.size()));
        p.append("=\"");
        prefixes.push_back(p);
    }
    for (int r = 0; r < store.RowCount(); ++r) {
        out.append("<ROW", 4);
        for (int c = 0; c < store.FieldCount(); ++c) {
            if (store.IsNull(r, c))
                continue;
            out.append(prefixes[c]);
            if (store.IsStringColumn(c))
                AppendEscaped(out, store.Utf8(r, c));
            else
                AppendNumber(out, store.Number(r, c), fields[c].DataType);
            out.append('"');
        }
        out.append("/>", 2);
    }
    out.append("</ROWDATA></DATAPACKET>");
    return out;
}

QByteArray EncodeDataPacket(const QList<TFieldDef>& fields, const QList<QVariantList>& rows)
{
    TRecordStore store(fields);
    store.Reserve(static_cast<int>(rows.size()));
    for (const QVariantList& r : rows)
        store.AppendValues(r);
    return EncodeDataPacket(store);
}

void DecodeDataPacket(const QByteArray& packet, TRecordStore& store)
{
    if (packet.trimmed().isEmpty())
        Malformed(QStringLiteral("the packet is empty"));
    pugi::xml_document doc;
    const pugi::xml_parse_result res =
        doc.load_buffer(packet.constData(), static_cast<size_t>(packet.size()),
                        pugi::parse_minimal | pugi::parse_escapes | pugi::parse_declaration,
                        pugi::encoding_utf8);
    if (!res)
        Malformed(QStringLiteral("%1 at offset %2")
                      .arg(QString::fromUtf8(res.description()))
                      .arg(res.offset));
    const pugi::xml_node root = doc.child("DATAPACKET");
    if (!root)
        Malformed(QStringLiteral("no DATAPACKET element"));
    const pugi::xml_node fieldsNode = root.child("METADATA").child("FIELDS");
    if (!fieldsNode)
        Malformed(QStringLiteral("no METADATA/FIELDS element"));

    QList<TFieldDef> defs;
    std::vector<std::string> names;
    for (pugi::xml_node f = fieldsNode.child("FIELD"); f; f = f.next_sibling("FIELD")) {
        const char* name = f.attribute("attrname").value();
        if (!*name)
            Malformed(QStringLiteral("a FIELD without attrname"));
        const char* typeName = f.attribute("fieldtype").value();
        TFieldDef def;
        def.Name = QString::fromUtf8(name);
        if (!TypeFromName(typeName, def.DataType))
            Malformed(QStringLiteral("field %1 has the unknown fieldtype '%2'")
                          .arg(def.Name, QString::fromUtf8(typeName)));
        const char* width = f.attribute("WIDTH").value();
        if (*width) {
            int w = 0;
            const auto r = std::from_chars(width, width + std::strlen(width), w);
            if (r.ec != std::errc() || *r.ptr || w < 0)
                Malformed(QStringLiteral("field %1 has the width '%2'")
                              .arg(def.Name, QString::fromUtf8(width)));
            def.Size = def.DataType == ftString ? w : 0;
        }
        defs.append(def);
        names.emplace_back(name);
    }
    store.SetFieldDefs(defs);
    const int nf = static_cast<int>(names.size());
    const pugi::xml_node rowData = root.child("ROWDATA");
    if (!rowData)
        return;

    int count = 0;
    for (pugi::xml_node r = rowData.first_child(); r; r = r.next_sibling())
        ++count;
    // All rows at once: growing twenty columns row by row costs more than the values.
    int row = store.RowCount();
    store.AppendNullRows(count);
    store.ReserveText(static_cast<std::size_t>(packet.size()) / 2);

    std::vector<std::uint8_t> taken(nf);
    for (pugi::xml_node r = rowData.first_child(); r; r = r.next_sibling(), ++row) {
        if (std::strcmp(r.name(), "ROW") != 0)
            Malformed(QStringLiteral("unexpected element <%1> in ROWDATA")
                          .arg(QString::fromUtf8(r.name())));
        std::fill(taken.begin(), taken.end(), 0);
        int next = 0;
        for (pugi::xml_attribute a = r.first_attribute(); a; a = a.next_attribute()) {
            const char* an = a.name();
            int col = -1;
            // Attributes come in field order: try the next field first, then search on.
            for (int k = 0; k < nf && col < 0; ++k) {
                const int i = next + k < nf ? next + k : next + k - nf;
                if (!taken[i] && SameName(an, names[i]))
                    col = i;
            }
            for (int i = 0; i < nf && col < 0; ++i)
                if (!taken[i] && SameAsciiNoCase(an, names[i]))
                    col = i;
            if (col < 0)
                continue;  // row state and other bookkeeping attributes
            taken[col] = 1;
            next = col + 1;
            const char* v = a.value();
            StoreValue(store, row, col, std::string_view(v, std::strlen(v)));
        }
    }
}

TPacketData DecodeDataPacket(const QByteArray& packet)
{
    TRecordStore store;
    DecodeDataPacket(packet, store);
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
    switch (data.typeId()) {
    case QMetaType::QByteArray:
        return data.toByteArray();
    case QMetaType::QStringList: {
        const QStringList lines = data.toStringList();
        throw EDatabaseError(lines.isEmpty() ? QStringLiteral("The host call failed")
                                             : lines.join(QStringLiteral("\r\n")));
    }
    case QMetaType::QString: {
        const QString s = data.toString();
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
        throw EDatabaseError(QStringLiteral("Invalid data packet: the value holds no packet"));
    }
}
