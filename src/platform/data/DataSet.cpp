/*
 * TDataSet shows the rows of a TRecordStore, obtained from OpenData at Open, through FOrder, a
 * vector of physical row indexes that is filtered and sorted; FCur indexes FOrder, not the store.
 * TField objects are bound to store columns through FFieldNo. They read through CurrentValue and,
 * in edit or insert state, write into FBuffer through SetCurrentValue, and Post copies that buffer
 * into the store and places the cursor again. Navigation and editing first call CheckBrowseMode,
 * which posts a pending edit. Signals to views are held back while DisableControls has been called
 * more often than EnableControls.
 */
#include "platform/data/DataSet.h"

#include "platform/data/FilterExpr.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// AsFloat divides DateTimeToNumber's result by this and adds the offset, and AsDateTime undoes
// both, e.g. 25570.5 gives (25570.5 - 25569) * 86400000 = 129600000 for NumberToDateTime.
constexpr double kMsPerDay = 86400000.0;
constexpr double kDelphiEpochOffset = 25569.0;  // days from 1899-12-30 to 1970-01-01

QString ClosedMessage() { return QStringLiteral("Cannot perform this operation on a closed dataset"); }

// Folds only ASCII letters and compares byte by byte, so other bytes compare raw; "abd" vs "ABC"
// gives 1 at the third byte, and "ab" vs "ABC" gives -1 because the shorter prefix sorts first.
int FoldCompare(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Nulls sort below every value and two nulls tie; text compares by its UTF-8 bytes, other types by
// Number, and the result is always -1, 0 or 1.
int CompareCells(const TRecordStore& s, const TSortKey& k, int a, int b)
{
    const bool na = s.IsNull(a, k.Column), nb = s.IsNull(b, k.Column);
    if (na || nb)
        return na == nb ? 0 : na ? -1 : 1;
    if (s.IsStringColumn(k.Column)) {
        const auto x = s.Utf8(a, k.Column), y = s.Utf8(b, k.Column);
        if (k.CaseInsensitive)
            return FoldCompare(x, y);
        const int c = x.compare(y);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    const double x = s.Number(a, k.Column), y = s.Number(b, k.Column);
    return x < y ? -1 : x > y ? 1 : 0;
}

// The collation keys of a text column by physical row, when any of its values is not ASCII;
// none otherwise.
std::vector<QCollatorSortKey> ChineseSortKeys(const TRecordStore& s, const TSortKey& k)
{
    std::vector<QCollatorSortKey> sortKeys;
    if (!s.IsStringColumn(k.Column))
        return sortKeys;
    bool wide = false;
    // The scan stops at the first byte of 0x80 or more, which begins any multi-byte UTF-8
    // character, and it skips null cells.
    for (int r = 0; r < s.RowCount() && !wide; ++r)
        if (!s.IsNull(r, k.Column))
            for (const char c : s.Utf8(r, k.Column))
                if (static_cast<unsigned char>(c) >= 0x80) {
                    wide = true;
                    break;
                }
    if (!wide)
        return sortKeys;
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(k.CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    sortKeys.reserve(static_cast<std::size_t>(s.RowCount()));
    // A key is made for every physical row, null and filtered-out rows too, so a row number
    // indexes the vector directly; CompareChinese tests nulls before it reads a key.
    for (int r = 0; r < s.RowCount(); ++r) {
        const std::string_view text = s.Utf8(r, k.Column);
        sortKeys.push_back(collator.sortKey(QString::fromUtf8(text.data(), qsizetype(text.size()))));
    }
    return sortKeys;
}

// Puts nulls first as CompareCells does, then compares the collator keys made for the two physical
// rows.
int CompareChinese(const TRecordStore& s, const TSortKey& k, const std::vector<QCollatorSortKey>& sortKeys,
                   int a, int b)
{
    const bool na = s.IsNull(a, k.Column), nb = s.IsNull(b, k.Column);
    if (na || nb)
        return na == nb ? 0 : na ? -1 : 1;
    const int c = sortKeys[static_cast<std::size_t>(a)].compare(sortKeys[static_cast<std::size_t>(b)]);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------- TField

TField::TField(TDataSet* dataSet, const QString& name, TFieldType type, int size)
    : FDataSet(dataSet), FName(name), FType(type), FSize(type == ftString ? size : 0)
{
}

void TField::SetDisplayFormat(const QString& v) { FDisplayFormat = v; }

bool TField::IsNull() const { return !Value().isValid(); }

QVariant TField::Value() const { return FDataSet->CurrentValue(*this); }

// Plain text with no display format, empty for null; AsString and the text matching in Locate both
// use it.
QString TField::TextOf(const QVariant& v) const
{
    if (!v.isValid())
        return {};
    switch (FType) {
    case ftString: return v.toString();
    case ftInteger: return QString::number(v.toLongLong());
    case ftFloat: return FloatToText(v.toDouble());
    case ftBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftDateTime: return DateTimeToText(v.toDateTime());
    }
    return {};
}

// A display format applies only to numbers and date-times; other types, and fields with no format,
// fall back to TextOf.
QString TField::DisplayTextOf(const QVariant& v) const
{
    if (!v.isValid())
        return {};
    if (!FDisplayFormat.isEmpty() && (FType == ftFloat || FType == ftInteger))
        return FormatFloatDisplay(FDisplayFormat, v.toDouble());
    if (!FDisplayFormat.isEmpty() && FType == ftDateTime) {
        // The class library's "mm" after "h" is minutes, "nn" too; elsewhere months.
        QString f = FDisplayFormat;
        // Traced: "dd/mm/yyyy hh:nn" becomes "dd/mm/yyyy hh:\x01", then "dd/MM/yyyy hh:\x01", then
        // "dd/MM/yyyy hh:mm"; "hh:mm" turns into "hh:MM" and is turned back, since in Qt MM is the
        // month and mm the minute.
        f.replace(QStringLiteral("nn"), QStringLiteral("\x01"));
        f.replace(QStringLiteral("mm"), QStringLiteral("MM"));
        f.replace(QStringLiteral("hh:MM"), QStringLiteral("hh:mm"));
        f.replace(QStringLiteral("\x01"), QStringLiteral("mm"));
        return v.toDateTime().toString(f);
    }
    return TextOf(v);
}

QString TField::AsString() const { return TextOf(Value()); }

// Null reads as 0; date-times raise.
qint64 TField::AsLargeInt() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    switch (FType) {
    case ftString: return TextToInteger(v.toString());
    case ftInteger: return v.toLongLong();
    // llround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
    case ftFloat: return static_cast<qint64>(std::llround(v.toDouble()));
    case ftBoolean: return v.toBool() ? 1 : 0;
    case ftDateTime: break;
    }
    throw EDatabaseError(QStringLiteral("Cannot access field '%1' as type Integer").arg(FName));
}

// The range check covers text fields only.
int TField::AsInteger() const
{
    const qint64 v = AsLargeInt();
    // A text beyond 32 bits is no Integer; cutting it would read a different number.
    if (FType == ftString && (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()))
        throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(Value().toString()));
    return static_cast<int>(v);
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    switch (FType) {
    case ftString: return TextToFloat(v.toString());
    case ftInteger: return static_cast<double>(v.toLongLong());
    case ftFloat: return v.toDouble();
    case ftBoolean: return v.toBool() ? 1 : 0;
    case ftDateTime: return DateTimeToNumber(v.toDateTime()) / kMsPerDay + kDelphiEpochOffset;
    }
    return 0;
}

// Null reads as false, numbers are true when nonzero, and date-times raise.
bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return false;
    switch (FType) {
    case ftString: return TextToBoolean(v.toString());
    case ftInteger:
    case ftFloat: return v.toDouble() != 0;
    case ftBoolean: return v.toBool();
    case ftDateTime: break;
    }
    throw EDatabaseError(QStringLiteral("Cannot access field '%1' as type Boolean").arg(FName));
}

// Integer and boolean fields raise; null gives an invalid QDateTime.
QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    switch (FType) {
    case ftString: return TextToDateTime(v.toString());
    case ftDateTime: return v.toDateTime();
    // The reverse of the conversion in AsFloat.
    case ftFloat: return NumberToDateTime((v.toDouble() - kDelphiEpochOffset) * kMsPerDay);
    default: break;
    }
    throw EDatabaseError(QStringLiteral("Cannot access field '%1' as type DateTime").arg(FName));
}

QString TField::DisplayText() const { return DisplayTextOf(Value()); }

// Builds a one-field, one-row store for each call, so the result is exactly what a store of this
// field's type would hold after SetValue; SetCurrentValue and Locate use it.
QVariant TField::Normalize(const QVariant& v) const
{
    // One cell of a scratch store: the same conversions as every stored value.
    TRecordStore cell({TFieldDef{FName, FType, FSize}});
    cell.AppendRow();
    cell.SetValue(0, 0, v);
    return cell.Value(0, 0);
}

void TField::SetValue(const QVariant& v) { FDataSet->SetCurrentValue(*this, v); }
void TField::SetAsString(const QString& v) { SetValue(QVariant(v)); }
void TField::SetAsInteger(qint64 v) { SetValue(QVariant::fromValue<qlonglong>(v)); }
void TField::SetAsFloat(double v) { SetValue(QVariant(v)); }
void TField::SetAsBoolean(bool v) { SetValue(QVariant(v)); }
// An invalid date-time is stored as null, not as a value.
void TField::SetAsDateTime(const QDateTime& v) { SetValue(v.isValid() ? QVariant(v) : QVariant()); }
void TField::Clear() { SetValue(QVariant()); }

// ---------------------------------------------------------------- TDataSet

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}

TDataSet::~TDataSet() = default;

// Null while the dataset holds no rows, that is, when closed.
const TRecordStore* TDataSet::Store() const { return FRows ? &FRows->Store() : nullptr; }

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(ClosedMessage());
}

void TDataSet::CheckInactive() const
{
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

// Folds ASCII letters directly and other units through toCaseFolded, then xors each unit into the
// hash and multiplies, so names that differ only in letter case fall on the same hash as
// TNoCaseEqual needs.
std::size_t TDataSet::TNoCaseHash::operator()(const QString& s) const noexcept
{
    std::size_t h = 1469598103934665603ull;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        h ^= u < 0x80 ? (u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u) : c.toCaseFolded().unicode();
        h *= 1099511628211ull;
    }
    return h;
}

// The exact comparison is a shortcut before the case-insensitive one.
bool TDataSet::TNoCaseEqual::operator()(const QString& a, const QString& b) const noexcept
{
    return a == b || a.compare(b, Qt::CaseInsensitive) == 0;
}

TField* TDataSet::FindField(const QString& name) const
{
    // Built on first use after the fields change; the first field of a name wins.
    if (FFieldIndex.empty() && !FFields.empty()) {
        FFieldIndex.reserve(FFields.size());
        for (const auto& f : FFields)
            FFieldIndex.emplace(f->FName, f.get()); // keeps an earlier one
    }
    const auto it = FFieldIndex.find(name);
    return it == FFieldIndex.end() ? nullptr : it->second;
}

void TDataSet::ClearFieldList()
{
    FFields.clear();
    FFieldIndex.clear();
}

TField* TDataSet::FieldByName(const QString& name) const
{
    if (TField* f = FindField(name))
        return f;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

// The first call on a dataset without persistent fields drops the fields that BindFields made at
// the last open, and it switches to persistent mode; later calls append. FFieldNo stays unset
// until Open binds the field by name.
TField* TDataSet::AddField(const QString& name, TFieldType type, int size)
{
    CheckInactive();
    if (!FPersistent)
        ClearFieldList();
    FPersistent = true;
    auto f = std::make_unique<TField>(this, name, type, size);
    f->FIndex = static_cast<int>(FFields.size());
    FFields.push_back(std::move(f));
    FFieldIndex.clear();
    return FFields.back().get();
}

// Afterwards each Open again makes one field per store column.
void TDataSet::ClearFields()
{
    CheckInactive();
    ClearFieldList();
    FPersistent = false;
}

// A persistent field that is not bound, with FFieldNo -1 as after Close, counts as not found.
int TDataSet::ColumnOf(const QString& fieldName) const
{
    if (const TField* f = FindField(fieldName); f && f->FFieldNo >= 0)
        return f->FFieldNo;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName));
}

// Persistent fields keep their own order and are matched to store columns by name, and a missing
// one raises, which Open rolls back; otherwise one field is made per column, with FIndex equal to
// FFieldNo.
void TDataSet::BindFields()
{
    const TRecordStore& s = FRows->Store();
    if (FPersistent) {
        for (auto& f : FFields) {
            const int col = s.FindField(f->FName);
            if (col < 0)
                throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(f->FName));
            f->FFieldNo = col;
        }
        return;
    }
    ClearFieldList();
    for (int c = 0; c < s.FieldCount(); ++c) {
        const TFieldDef& d = s.FieldDefs()[c];
        auto f = std::make_unique<TField>(this, d.Name, d.DataType, d.Size);
        f->FIndex = c;
        f->FFieldNo = c;
        FFields.push_back(std::move(f));
        FFieldIndex.clear();
    }
}

// FRows must be set before BindFields, which reads it; the catch restores the closed state, so a
// failed bind, filter parse or sort leaves no rows, no bound fields and no generated fields.
void TDataSet::Open()
{
    if (Active())
        return;
    RecordsetPtr rows = OpenData();
    if (!rows)
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    FRows = rows;
    try {
        BindFields();
        FFilterExpr.reset();
        FState = dsBrowse;
        // The resolver maps a dataset field's name to its bound column and falls back to the
        // store's own lookup, so a filter may name columns that have no persistent field.
        if (!FFilterText.trimmed().isEmpty())
            FFilterExpr = TFilterExpr::Parse(FFilterText, FRows->Store(),
                                             [this](const QString& n) { return FindField(n) ? FindField(n)->FFieldNo : FRows->Store().FindField(n); });
        RebuildOrder(SortKeys());
    } catch (...) {
        FState = dsInactive;
        FRows.reset();
        for (auto& f : FFields)
            f->FFieldNo = -1;
        if (!FPersistent)
            ClearFieldList();
        throw;
    }
    // The cursor starts on the first visible row; Eof is set at once when no row passes.
    FCur = 0;
    FBof = true;
    FEof = FOrder.empty();
    emit StateChanged();
    NotifyLayout();
}

// Persistent fields survive but are unbound, so reading them raises the closed message from
// CurrentValue.
void TDataSet::Close()
{
    if (!Active())
        return;
    FBuffer.clear();
    FEditRow = -1;
    FState = dsInactive;
    FRows.reset();
    FOrder.clear();
    FFilterExpr.reset();
    FCur = 0;
    FBof = FEof = true;
    if (FPersistent) {
        for (auto& f : FFields)
            f->FFieldNo = -1;
    } else {
        ClearFieldList();
    }
    DataClosed();
    emit StateChanged();
    NotifyLayout();
}

// FOrder starts as 0..n-1; failing rows are dropped only when Filtered is on and an expression
// exists. The stable sort keeps physical order among ties: with keys A ascending and B descending,
// rows compare by A, then by B reversed, and full ties stay in store order. Descending flips the
// comparison, so nulls, the lowest values, come last.
void TDataSet::RebuildOrder(const std::vector<TSortKey>& keys)
{
    const TRecordStore& s = FRows->Store();
    FOrder.resize(s.RowCount());
    std::iota(FOrder.begin(), FOrder.end(), 0);
    if (FFiltered && FFilterExpr) {
        const TFilterExpr& e = *FFilterExpr;
        std::erase_if(FOrder, [&](int r) { return !e.Evaluate(s, r); });
    }
    if (!keys.empty()) {
        // A text column that holds Chinese sorts as the Chinese locale does (by pinyin); its keys
        // are made once per sort. Other columns compare as they are stored.
        std::vector<std::vector<QCollatorSortKey>> textKeys(keys.size());
        // An empty key vector means the column compares through CompareCells.
        for (std::size_t i = 0; i < keys.size(); ++i)
            textKeys[i] = ChineseSortKeys(s, keys[i]);
        std::stable_sort(FOrder.begin(), FOrder.end(), [&](int a, int b) {
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const TSortKey& k = keys[i];
                const int c = textKeys[i].empty() ? CompareCells(s, k, a, b)
                                                  : CompareChinese(s, k, textKeys[i], a, b);
                if (c != 0)
                    return k.Descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
}

// The same test RebuildOrder applies; every row passes while filtering is off or no expression
// exists.
bool TDataSet::RowPasses(int physRow) const
{
    return !(FFiltered && FFilterExpr) || FFilterExpr->Evaluate(FRows->Store(), physRow);
}

// The cursor stays on the same physical row when it is still visible, otherwise it goes to the
// first row.
void TDataSet::Resort()
{
    if (!Active())
        return;
    CheckBrowseMode();
    const int phys = PhysicalRow();
    RebuildOrder(SortKeys());
    const auto it = std::find(FOrder.begin(), FOrder.end(), phys);
    FCur = it == FOrder.end() ? 0 : static_cast<int>(it - FOrder.begin());
    FBof = FCur == 0;
    FEof = FOrder.empty();
    NotifyLayout();
}

// Discards a pending edit without posting it and goes back to the first row; SetFilter and
// SetFiltered use it after the filter changes.
void TDataSet::RowsReset()
{
    if (!Active())
        return;
    FBuffer.clear();
    FEditRow = -1;
    FState = dsBrowse;
    RebuildOrder(SortKeys());
    FCur = 0;
    FBof = true;
    FEof = FOrder.empty();
    NotifyLayout();
}

// While controls are disabled, a row-level signal is not queued; it becomes one pending layout
// change that the last EnableControls emits.
void TDataSet::Notify(void (TDataSet::*signal)(int), int row)
{
    if (FDisableCount > 0) {
        FPendingLayout = true;
        return;
    }
    (this->*signal)(row);
}

void TDataSet::NotifyLayout()
{
    if (FDisableCount > 0) {
        FPendingLayout = true;
        return;
    }
    emit LayoutChanged();
    emit CurrentChanged(CurrentRow());
}

void TDataSet::DisableControls() { ++FDisableCount; }

// Only the call that brings the count to zero flushes; calls at zero do nothing.
void TDataSet::EnableControls()
{
    if (FDisableCount > 0 && --FDisableCount == 0 && FPendingLayout) {
        FPendingLayout = false;
        NotifyLayout();
    }
}

// ---- navigation

int TDataSet::RecordCount() const { return Active() ? static_cast<int>(FOrder.size()) : 0; }

// One-based; 0 when closed or empty.
int TDataSet::RecNo() const { return RecordCount() ? FCur + 1 : 0; }

// No bounds check: callers pass an index inside FOrder, or 0.
void TDataSet::MoveTo(int index)
{
    FCur = index;
    Notify(&TDataSet::CurrentChanged, CurrentRow());
}

void TDataSet::First()
{
    CheckBrowseMode();
    FBof = true;
    FEof = FOrder.empty();
    MoveTo(0);
}

// On an empty dataset both Bof and Eof end up true.
void TDataSet::Last()
{
    CheckBrowseMode();
    FEof = true;
    FBof = FOrder.empty();
    MoveTo(FOrder.empty() ? 0 : static_cast<int>(FOrder.size()) - 1);
}

// At the last row Eof is set without moving or emitting anything; Bof is left as it was.
void TDataSet::Next()
{
    CheckBrowseMode();
    if (FOrder.empty() || FCur >= static_cast<int>(FOrder.size()) - 1) {
        FEof = true;
        return;
    }
    FBof = FEof = false;
    MoveTo(FCur + 1);
}

void TDataSet::Prior()
{
    CheckBrowseMode();
    if (FCur <= 0) {
        FBof = true;
        return;
    }
    FBof = FEof = false;
    MoveTo(FCur - 1);
}

// Each step is a Next or Prior, so each emits CurrentChanged, and the loop stops early at either
// end.
void TDataSet::MoveBy(int distance)
{
    for (; distance > 0 && !FEof; --distance)
        Next();
    for (; distance < 0 && !FBof; ++distance)
        Prior();
}

// Out-of-range numbers clamp: 0 or -5 gives the first record, 99 in ten rows gives record 10
// (index 9).
void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    if (FOrder.empty())
        return;
    const int i = std::clamp(recNo, 1, static_cast<int>(FOrder.size())) - 1;
    FBof = FEof = false;
    MoveTo(i);
}

// Several fields are named as "A;B" with keyValues a list of equal length; rows are searched in
// view order, so the first match under the current sort and filter wins.
bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    // Persistent fields outlive the rows: a closed dataset has nothing to search.
    CheckActive();
    CheckBrowseMode();
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    if (names.isEmpty())
        return false;
    QVariantList values;
    if (names.size() == 1)
        values << keyValues;
    else
        values = keyValues.toList();
    if (values.size() != names.size())
        throw EDatabaseError(QStringLiteral("Locate needs one value for each of '%1'").arg(keyFields));
    struct TKey {
        const TField* Field;
        QVariant Value;  // normalized
        QString Text;
    };
    std::vector<TKey> keys;
    // Either option turns every key into a text comparison, whatever the field's type.
    const bool textual = options & (loCaseInsensitive | loPartialKey);
    for (int i = 0; i < names.size(); ++i) {
        const TField* f = FieldByName(names[i].trimmed());
        TKey k{f, {}, {}};
        if (textual || f->DataType() == ftString)
            k.Text = values[i].isValid() ? values[i].toString() : QString();
        else
            k.Value = f->Normalize(values[i]);
        // A null key value marks a key that matches only null cells.
        if (!values[i].isValid() || values[i].isNull())
            k.Value = QVariant();
        keys.push_back(k);
    }
    const Qt::CaseSensitivity cs = options & loCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const TRecordStore& s = FRows->Store();
    for (int i = 0; i < static_cast<int>(FOrder.size()); ++i) {
        bool all = true;
        for (const TKey& k : keys) {
            const int col = k.Field->FFieldNo;
            // Text branch: a null key text rejects non-null cells, while a null cell gives empty
            // text from TextOf, which then matches.
            if (!k.Text.isNull() || textual || k.Field->DataType() == ftString) {
                if (k.Text.isNull() && !s.IsNull(FOrder[i], col)) { all = false; break; }
                const QString cell = k.Field->TextOf(s.Value(FOrder[i], col));
                const bool ok = options & loPartialKey ? cell.startsWith(k.Text, cs)
                                                       : cell.compare(k.Text, cs) == 0;
                if (!ok) { all = false; break; }
            } else {
                // Typed branch: a null key matches only nulls; otherwise the values must be equal
                // as QVariants or as doubles, so an integer key 5 matches a float cell 5.0.
                const QVariant cell = s.Value(FOrder[i], col);
                if (cell.isValid() != k.Value.isValid() ||
                    (cell.isValid() && cell != k.Value && cell.toDouble() != k.Value.toDouble())) {
                    all = false;
                    break;
                }
            }
        }
        if (all) {
            FBof = FEof = false;
            MoveTo(i);
            return true;
        }
    }
    return false;
}

// ---- editing

QVariant TDataSet::CurrentValue(const TField& f) const
{
    // In edit or insert state a value set in the buffer wins; in insert state unset fields read
    // null, in edit state they read the stored row. An empty view reads null.
    if (!Active() || f.FFieldNo < 0)
        throw EDatabaseError(ClosedMessage());
    if (FState == dsEdit || FState == dsInsert) {
        const auto& b = FBuffer[f.FFieldNo];
        if (b)
            return *b;
        if (FState == dsInsert)
            return {};
    }
    if (FOrder.empty())
        return {};
    return FRows->Store().Value(FOrder[FCur], f.FFieldNo);
}

// Values are normalized when set, so the buffer already holds the types the store would hold.
void TDataSet::SetCurrentValue(const TField& f, const QVariant& v)
{
    if (!Active() || f.FFieldNo < 0)
        throw EDatabaseError(ClosedMessage());
    if (FState != dsEdit && FState != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    FBuffer[f.FFieldNo] = f.Normalize(v);
}

// Posts any pending edit first; the buffer has one unset slot per store column.
void TDataSet::Append()
{
    CheckActive();
    CheckBrowseMode();
    FBuffer.assign(FRows->Store().FieldCount(), std::nullopt);
    FInsertAppend = true;
    FState = dsInsert;
    emit StateChanged();
}

void TDataSet::Insert()
{
    Append();
    FInsertAppend = false;
}

// On an empty view Edit turns into Insert; FEditRow holds the physical row that Post writes to.
void TDataSet::Edit()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert)
        return;
    if (FOrder.empty()) {
        Insert();
        return;
    }
    FBuffer.assign(FRows->Store().FieldCount(), std::nullopt);
    FEditRow = FOrder[FCur];
    FState = dsEdit;
    emit StateChanged();
}

// Only buffer slots that were set are written; the others keep whatever the new or edited store
// row holds.
void TDataSet::Post()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    TRecordStore& s = FRows->Store();
    const bool inserting = FState == dsInsert;
    int phys = FEditRow;
    // Inserting inside the store shifts every later physical row, so FOrder indexes at or after
    // phys are raised to keep naming the same rows: FOrder {0,1,2}, FCur 1 becomes {0,2,3}, and
    // the new row 1 is added below.
    if (inserting) {
        if (FInsertAppend || FOrder.empty()) {
            phys = s.AppendRow();
        } else {
            phys = FOrder[FCur];
            s.InsertRow(phys);
            for (int& r : FOrder)
                if (r >= phys)
                    ++r;
        }
    }
    for (int c = 0; c < static_cast<int>(FBuffer.size()); ++c)
        if (FBuffer[c])
            s.SetValue(phys, c, *FBuffer[c]);
    FBuffer.clear();
    FEditRow = -1;
    FState = dsBrowse;
    emit StateChanged();

    // With a sort or filter the order is rebuilt and the cursor follows the posted row; when the
    // filter hides it, the cursor is clamped into range.
    const std::vector<TSortKey> keys = SortKeys();
    if (!keys.empty() || (FFiltered && FFilterExpr)) {
        RebuildOrder(keys);
        const auto it = std::find(FOrder.begin(), FOrder.end(), phys);
        if (it != FOrder.end())
            FCur = static_cast<int>(it - FOrder.begin());
        else
            FCur = std::clamp(FCur, 0, std::max(0, static_cast<int>(FOrder.size()) - 1));
        FBof = FEof = FOrder.empty();
        NotifyLayout();
        return;
    }
    if (!inserting) {
        Notify(&TDataSet::DataChanged, FCur);
        return;
    }
    // Without a sort or filter, FOrder is patched in place: an appended row goes last and the
    // cursor follows it, while an inserted row takes the cursor's position, where the cursor
    // already is.
    if (FInsertAppend || FOrder.empty()) {
        FOrder.push_back(phys);
        FCur = static_cast<int>(FOrder.size()) - 1;
    } else {
        FOrder.insert(FOrder.begin() + FCur, phys);
    }
    FBof = FEof = false;
    Notify(&TDataSet::RowInserted, FCur);
    Notify(&TDataSet::CurrentChanged, FCur);
}

// Nothing reaches the store before Post, so dropping the buffer undoes an edit or insert
// completely.
void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    FBuffer.clear();
    FEditRow = -1;
    FState = dsBrowse;
    emit StateChanged();
    if (!FOrder.empty())
        Notify(&TDataSet::DataChanged, FCur);
}

// Navigation methods call this first, so leaving an edited row commits it.
void TDataSet::CheckBrowseMode()
{
    if (FState == dsEdit || FState == dsInsert)
        Post();
}

// Deleting during insert cancels the new row. Otherwise a pending edit is cancelled, not posted,
// and physical indexes above the removed one shift down: FOrder {3,1,2} with FCur 1 removes 1 and
// gives {2,1}. The cursor keeps its index, now on the next row, or steps back one with Eof set
// when it was last.
void TDataSet::Delete()
{
    CheckActive();
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    Cancel();
    if (FOrder.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const int phys = FOrder[FCur];
    const int removedAt = FCur;
    FRows->Store().DeleteRow(phys);
    FOrder.erase(FOrder.begin() + FCur);
    for (int& r : FOrder)
        if (r > phys)
            --r;
    const bool wasLast = FCur >= static_cast<int>(FOrder.size());
    if (wasLast)
        FCur = std::max(0, static_cast<int>(FOrder.size()) - 1);
    FEof = wasLast || FOrder.empty();
    FBof = FOrder.empty();
    Notify(&TDataSet::RowRemoved, removedAt);
    Notify(&TDataSet::CurrentChanged, CurrentRow());
}

// ---- filter

void TDataSet::SetFilter(const QString& text)
{
    // Parsing comes before any state change, so a bad filter raises and leaves the old filter in
    // place; the view resets only while filtering is on. A closed dataset just stores the text,
    // which Open parses.
    if (Active()) {
        CheckBrowseMode();
        std::shared_ptr<const TFilterExpr> expr;
        if (!text.trimmed().isEmpty())
            expr = TFilterExpr::Parse(text, FRows->Store(), [this](const QString& n) {
                const TField* f = FindField(n);
                return f ? f->FFieldNo : FRows->Store().FindField(n);
            });
        FFilterText = text;
        FFilterExpr = expr;
        if (FFiltered)
            RowsReset();
        return;
    }
    FFilterText = text;
}

// A pending edit is posted first; RowsReset returns early when the dataset is closed.
void TDataSet::SetFiltered(bool value)
{
    if (FFiltered == value)
        return;
    if (Active())
        CheckBrowseMode();
    FFiltered = value;
    RowsReset();
}

// ---- views

QVariant TDataSet::CellValue(int row, int field) const
{
    // Out-of-range requests read null; only dsEdit shows buffered values, because a row being
    // inserted is not yet in FOrder.
    if (!Active() || row < 0 || row >= static_cast<int>(FOrder.size()) || field < 0 || field >= FieldCount())
        return {};
    const TField& f = *FFields[field];
    if (FState == dsEdit && row == FCur && FBuffer[f.FFieldNo])
        return *FBuffer[f.FFieldNo];
    return FRows->Store().Value(FOrder[row], f.FFieldNo);
}

QString TDataSet::CellText(int row, int field) const
{
    // Out-of-range fields give empty text; CellValue checks the row.
    if (field < 0 || field >= FieldCount())
        return {};
    return FFields[field]->DisplayTextOf(CellValue(row, field));
}

// Moves, edits, sets and posts as one step; if setting or posting raises, the edit is cancelled so
// the dataset stays in browse mode.
void TDataSet::SetCellValue(int row, int field, const QVariant& value)
{
    CheckActive();
    CheckBrowseMode();
    if (row < 0 || row >= static_cast<int>(FOrder.size()))
        return;
    FBof = FEof = false;
    MoveTo(row);
    Edit();
    try {
        Fields(field)->SetValue(value);
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}
