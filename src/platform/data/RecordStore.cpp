/*
 * Stores typed rows column by column: each TColumn has a null flag per row, plus either doubles
 * (number, boolean and date-time columns) or an offset and length into the one shared UTF-8 arena
 * (string columns). Every method that adds or removes rows walks all columns, so each column's
 * vectors stay FRowCount long. Text is only ever appended to the arena; overwriting or deleting a
 * string cell leaves its old bytes where they were. SetValue converts a QVariant to the column's
 * type before it stores it. Concatenate joins whole stores on several threads and empties each
 * source as it goes.
 */
#include "platform/data/RecordStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

// Each column becomes a fresh empty TColumn, so the old buffers are freed, not reused.
void TRecordStore::SetFieldDefs(const QList<TFieldDef>& defs)
{
    FDefs = defs;
    FCols.assign(defs.size(), TColumn{});
    FArena.clear();
    FRowCount = 0;
}

// clear() keeps each vector's capacity, so the next fill reuses that memory. resize keeps the
// columns at indices that still exist and adds empty ones for new fields.
void TRecordStore::RefillFieldDefs(const QList<TFieldDef>& defs)
{
    FDefs = defs;
    FCols.resize(std::size_t(defs.size()));
    for (TColumn& c : FCols) {
        c.Null.clear();
        c.Num.clear();
        c.Off.clear();
        c.Len.clear();
    }
    FArena.clear();
    FRowCount = 0;
}

// Counts capacity, not size, so reserved but unused room is included. One Null byte per row, plus
// 8 bytes per Num entry or 4 each for Off and Len. Example: one number column with 1000 rows
// reserved gives 1000 + 8000 = 9000 bytes, plus the arena.
std::size_t TRecordStore::Capacity() const
{
    std::size_t bytes = FArena.capacity();
    for (const TColumn& c : FCols)
        bytes += c.Null.capacity() + c.Num.capacity() * sizeof(double)
            + (c.Off.capacity() + c.Len.capacity()) * sizeof(std::uint32_t);
    return bytes;
}

// Linear scan; when two fields share a name, the first one wins.
int TRecordStore::FindField(const QString& name) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (FDefs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Replacing each column frees its buffers, unlike RefillFieldDefs. The field definitions stay, and
// the arena keeps its capacity through clear().
void TRecordStore::Clear()
{
    for (TColumn& c : FCols)
        c = TColumn{};
    FArena.clear();
    FRowCount = 0;
}

// Reserves only the vectors each column uses: Off and Len for strings, Num for the rest. The arena
// is reserved separately through ReserveText.
void TRecordStore::Reserve(int rows)
{
    for (int i = 0; i < FieldCount(); ++i) {
        TColumn& c = FCols[i];
        c.Null.reserve(rows);
        if (IsStringColumn(i)) {
            c.Off.reserve(rows);
            c.Len.reserve(rows);
        } else {
            c.Num.reserve(rows);
        }
    }
}

int TRecordStore::AppendRow()
{
    for (int i = 0; i < FieldCount(); ++i) {
        TColumn& c = FCols[i];
        c.Null.push_back(1);
        if (IsStringColumn(i)) {
            c.Off.push_back(0);
            c.Len.push_back(0);
        } else {
            c.Num.push_back(0);
        }
    }
    // Post-increment, so the value returned is the new row's index, the old count.
    return FRowCount++;
}

namespace {

// The memory pages wholly inside a buffer that is about to be freed go back to the system at once
// (the allocator would keep them, and the process with them).
template <class TBuf>
void ReleasePages(const TBuf& buffer)
{
    // Rounds the start up and the end down to page boundaries, so only pages lying wholly inside
    // the buffer are advised. Example with 4096-byte pages, data at 5000 and 10000 bytes of
    // capacity: first = 8192, last = 15000/4096*4096 = 12288, so one page is given back.
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (from + page - 1) / page * page;
    const std::uintptr_t last = (from + buffer.capacity() * sizeof(*buffer.data())) / page * page;
    // After MADV_DONTNEED the contents of those pages are gone, so each caller resets the buffer
    // straight after and never reads it again.
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

} // namespace

// parts is non-const because every part is emptied. With no parts at all, the result has no fields
// and no rows.
TRecordStore TRecordStore::Concatenate(std::vector<TRecordStore>& parts)
{
    TRecordStore out;
    if (parts.empty())
        return out;
    // The definitions come from the first part. The other parts are checked only for field count
    // and whether each column is a string column, not for names.
    out.SetFieldDefs(parts.front().FDefs);
    const int fields = out.FieldCount();
    // Prefix sums: rowAt[k] and textAt[k] are where part k's rows and text start in out, and the
    // last entries are the totals. Example: parts of 3 rows and 10 bytes, then 2 rows and 4 bytes,
    // give rowAt {0,3,5} and textAt {0,10,14}.
    std::vector<std::size_t> rowAt(1, 0), textAt(1, 0);
    for (const TRecordStore& part : parts) {
        if (part.FieldCount() != fields)
            throw EDatabaseError(QStringLiteral("Cannot join rows of %1 fields to %2").arg(part.FieldCount()).arg(fields));
        for (int i = 0; i < fields; ++i)
            if (part.IsStringColumn(i) != out.IsStringColumn(i))
                throw EDatabaseError(QStringLiteral("Cannot join rows: field '%1' is of another type").arg(out.FDefs[i].Name));
        rowAt.push_back(rowAt.back() + std::size_t(part.FRowCount));
        textAt.push_back(textAt.back() + part.FArena.size());
    }
    // Cell offsets are uint32, so the whole joined text must fit in one before anything is copied.
    if (textAt.back() > std::numeric_limits<std::uint32_t>::max())
        TooMuchText();
    if (rowAt.back() > std::size_t(std::numeric_limits<int>::max()))
        throw EDatabaseError(QStringLiteral("Cannot join rows: too many rows"));
    // Sized without being touched: each part's thread touches (and so maps) its own pages.
    const std::size_t rows = rowAt.back();
    for (int i = 0; i < fields; ++i) {
        TColumn& c = out.FCols[i];
        c.Null.resize(rows);
        if (out.IsStringColumn(i)) {
            c.Off.resize(rows);
            c.Len.resize(rows);
        } else {
            c.Num.resize(rows);
        }
    }
    out.FArena.resize(textAt.back());
    out.FRowCount = int(rows);
    // Writes only out's rows [rowAt[k], rowAt[k+1]) and arena bytes [textAt[k], textAt[k+1]).
    // These ranges never overlap, and nothing is resized during the copy, so threads copying
    // different parts never write the same elements.
    auto copy = [&](std::size_t k) {
        TRecordStore& part = parts[k];
        const std::size_t at = rowAt[k];
        // Fits in uint32, because the total was checked above.
        const auto base = static_cast<std::uint32_t>(textAt[k]);
        for (int i = 0; i < fields; ++i) {
            TColumn& c = out.FCols[i];
            TColumn& p = part.FCols[i];
            std::copy(p.Null.begin(), p.Null.end(), c.Null.begin() + std::ptrdiff_t(at));
            if (out.IsStringColumn(i)) {
                // Offsets into the part's arena become offsets into out's arena. Example: base 10
                // and offset 3 give 13.
                std::transform(p.Off.begin(), p.Off.end(), c.Off.begin() + std::ptrdiff_t(at),
                               [base](std::uint32_t off) { return base + off; });
                std::copy(p.Len.begin(), p.Len.end(), c.Len.begin() + std::ptrdiff_t(at));
            } else {
                std::copy(p.Num.begin(), p.Num.end(), c.Num.begin() + std::ptrdiff_t(at));
            }
            // Gone as soon as copied: the two stores together stay near the size of one.
            ReleasePages(p.Null);
            ReleasePages(p.Num);
            ReleasePages(p.Off);
            ReleasePages(p.Len);
            p = TColumn{};
        }
        std::copy(part.FArena.begin(), part.FArena.end(), out.FArena.begin() + std::ptrdiff_t(textAt[k]));
        ReleasePages(part.FArena);
        part = TRecordStore();
    };
    // The parts in as many runs as there are cores, one run per thread: first touches of fresh
    // memory scale with threads up to about the cores and only cost more beyond.
    const std::size_t runs = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, parts.size());
    auto copyRun = [&](std::size_t r) {
        // Run r covers parts r*n/runs up to (r+1)*n/runs. Example: 10 parts in 4 runs gives 0–2,
        // 2–5, 5–7 and 7–10.
        for (std::size_t k = r * parts.size() / runs; k < (r + 1) * parts.size() / runs; ++k)
            copy(k);
    };
    std::vector<std::thread> threads;
    // Run 0 is left for the calling thread, below.
    std::size_t r = 1;
    try {
        for (; r < runs; ++r)
            threads.emplace_back(copyRun, r);
    } catch (const std::system_error&) {
        for (; r < runs; ++r)
            copyRun(r); // no thread to be had: here
    }
    copyRun(0);
    // All copies must finish before out is returned, because the threads write into its vectors.
    for (std::thread& t : threads)
        t.join();
    return out;
}

void TRecordStore::AppendNullRows(int n)
{
    // Zero or a negative n adds nothing.
    if (n <= 0)
        return;
    const std::size_t rows = std::size_t(FRowCount) + std::size_t(n);
    for (int i = 0; i < FieldCount(); ++i) {
        TColumn& c = FCols[i];
        // Unlike a plain resize with these buffers, the fill value is written into every new cell.
        c.Null.resize(rows, 1);
        if (IsStringColumn(i)) {
            c.Off.resize(rows, 0);
            c.Len.resize(rows, 0);
        } else {
            c.Num.resize(rows, 0);
        }
    }
    FRowCount += n;
}

void TRecordStore::RetypeColumn(int col, TFieldType type)
{
    TFieldDef& def = FDefs[col];
    // The same type does nothing. Between two non-text types only the tag changes, and the stored
    // doubles stay as they were.
    if (def.DataType == type)
        return;
    TColumn& c = FCols[col];
    const bool toText = type == ftString;
    if (toText == (def.DataType == ftString)) {
        def.DataType = type;
        return;
    }
    if (!toText)
        throw EDatabaseError(QStringLiteral("Cannot change field '%1' from text to a number").arg(def.Name));
    const std::size_t n = c.Null.size();
    c.Off.assign(n, 0);
    c.Len.assign(n, 0);
    char buf[64];
    // Null rows keep offset 0 and length 0. Each other value is written in %.15g style, so 1/3
    // becomes "0.333333333333333" and 1e20 becomes "1e+20".
    for (std::size_t r = 0; r < n; ++r) {
        if (c.Null[r])
            continue;
        const auto res = std::to_chars(buf, buf + sizeof buf, c.Num[r], std::chars_format::general, 15);
        c.Off[r] = static_cast<std::uint32_t>(FArena.size());
        c.Len[r] = static_cast<std::uint32_t>(res.ptr - buf);
        AppendText(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
    }
    // A string column keeps no doubles, so Num is freed.
    c.Num = {};
    def.DataType = type;
}

// pos may range from 0 to RowCount. Every column shifts its later cells by one, which costs time
// in proportion to the rows after pos.
void TRecordStore::InsertRow(int pos)
{
    for (int i = 0; i < FieldCount(); ++i) {
        TColumn& c = FCols[i];
        c.Null.insert(c.Null.begin() + pos, 1);
        if (IsStringColumn(i)) {
            c.Off.insert(c.Off.begin() + pos, 0);
            c.Len.insert(c.Len.begin() + pos, 0);
        } else {
            c.Num.insert(c.Num.begin() + pos, 0);
        }
    }
    ++FRowCount;
}

// A deleted string cell's bytes stay in the arena.
void TRecordStore::DeleteRow(int pos)
{
    for (int i = 0; i < FieldCount(); ++i) {
        TColumn& c = FCols[i];
        c.Null.erase(c.Null.begin() + pos);
        if (IsStringColumn(i)) {
            c.Off.erase(c.Off.begin() + pos);
            c.Len.erase(c.Len.begin() + pos);
        } else {
            c.Num.erase(c.Num.begin() + pos);
        }
    }
    --FRowCount;
}

// Extra values are ignored and missing ones leave their fields null. Example: 3 fields and 2
// values leave the third field null. When SetValue throws, the row stays appended with the fields
// set before it.
void TRecordStore::AppendValues(const QVariantList& values)
{
    const int row = AppendRow();
    const int n = std::min<int>(FieldCount(), values.size());
    for (int c = 0; c < n; ++c)
        SetValue(row, c, values[c]);
}

void TRecordStore::TooMuchText()
{
    throw EDatabaseError(QStringLiteral("Too much text in one dataset"));
}

QString TRecordStore::Text(int row, int col) const
{
    // A null cell gives an empty QString. Otherwise only string columns may be read here, because
    // Utf8 reads Off and Len.
    if (IsNull(row, col))
        return {};
    const auto sv = Utf8(row, col);
    return QString::fromUtf8(sv.data(), static_cast<qsizetype>(sv.size()));
}

QVariant TRecordStore::Value(int row, int col) const
{
    if (IsNull(row, col))
        return {};
    switch (FDefs[col].DataType) {
    case ftString:
        return Text(row, col);
    case ftInteger:
        // Integer columns go through IntegerOf. A type not listed gives an invalid QVariant.
        return QVariant::fromValue<qlonglong>(IntegerOf(Number(row, col)));
    case ftFloat:
        return Number(row, col);
    case ftBoolean:
        return Number(row, col) != 0;
    case ftDateTime:
        return NumberToDateTime(Number(row, col));
    }
    return {};
}

void TRecordStore::SetValue(int row, int col, const QVariant& value)
{
    // A null or invalid variant makes the cell null, whatever the column's type.
    if (!value.isValid() || value.isNull()) {
        SetNull(row, col);
        return;
    }
    const TFieldDef& def = FDefs[col];
    const int mt = value.typeId();
    const bool isText = mt == QMetaType::QString || mt == QMetaType::QByteArray;
    switch (def.DataType) {
    case ftString: {
        QString s;
        // Doubles go through FloatToText, booleans become "True" or "False", date-times go through
        // DateTimeToText, and anything else uses toString.
        if (mt == QMetaType::Double || mt == QMetaType::Float)
            s = FloatToText(value.toDouble());
        else if (mt == QMetaType::Bool)
            s = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (mt == QMetaType::QDateTime)
            s = DateTimeToText(value.toDateTime());
        else
            s = value.toString();
        // Size caps the length in UTF-16 units before the UTF-8 conversion: Size 5 turns "abcdefg"
        // into "abcde". A Size of 0 or less sets no cap.
        if (def.Size > 0 && s.size() > def.Size)
            s.truncate(def.Size);
        const QByteArray u = s.toUtf8();
        SetUtf8(row, col, std::string_view(u.constData(), static_cast<size_t>(u.size())));
        return;
    }
    case ftInteger: {
        double x = 0;
        bool exact = true;
        // Blank text makes the cell null. Any other value must be an integer that IsExactInteger
        // accepts, or EDatabaseError is raised.
        if (isText) {
            const QString s = value.toString();
            if (s.trimmed().isEmpty()) {
                SetNull(row, col);
                return;
            }
            const qint64 n = TextToInteger(s);
            exact = IsExactInteger(n);
            x = static_cast<double>(n);
        } else if (mt == QMetaType::Double || mt == QMetaType::Float) {
            // std::round rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            x = std::round(value.toDouble());
            exact = IsExactInteger(x);
        } else {
            const qint64 n = value.toLongLong();
            exact = IsExactInteger(n);
            x = static_cast<double>(n);
        }
        if (!exact)
            throw EDatabaseError(
                QStringLiteral("'%1' is beyond the integers field '%2' holds exactly")
                    .arg(value.toString(), def.Name));
        SetNumber(row, col, x);
        return;
    }
    case ftFloat:
        if (isText) {
            const QString s = value.toString();
            if (s.trimmed().isEmpty())
                SetNull(row, col);
            else
                SetNumber(row, col, TextToFloat(s));
        } else {
            SetNumber(row, col, value.toDouble());
        }
        return;
    case ftBoolean:
        if (isText) {
            const QString s = value.toString();
            if (s.trimmed().isEmpty())
                SetNull(row, col);
            else
                SetNumber(row, col, TextToBoolean(s) ? 1 : 0);
        } else {
            // A non-text value counts as true when either its double is non-zero or its bool is
            // true.
            SetNumber(row, col, value.toDouble() != 0 || value.toBool() ? 1 : 0);
        }
        return;
    case ftDateTime:
        // Text is parsed, and a QDate is taken at midnight. A type other than text, QDate or
        // QDateTime raises EDatabaseError.
        if (isText) {
            const QString s = value.toString();
            if (s.trimmed().isEmpty())
                SetNull(row, col);
            else
                SetNumber(row, col, DateTimeToNumber(TextToDateTime(s)));
        } else if (mt == QMetaType::QDate) {
            SetNumber(row, col, DateTimeToNumber(QDateTime(value.toDate(), QTime(0, 0))));
        } else if (mt == QMetaType::QDateTime) {
            SetNumber(row, col, DateTimeToNumber(value.toDateTime()));
        } else {
            throw EDatabaseError(
                QStringLiteral("Cannot access field '%1' as type DateTime").arg(def.Name));
        }
        return;
    }
}
