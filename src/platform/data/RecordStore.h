#pragma once
// Column-wise rows of typed values: the storage behind client datasets and recordsets.
// Strings live as UTF-8 in one arena (offset and length per cell), all other types as doubles,
// so 100k rows of 20 fields cost a few plain vectors and no allocation per cell.

#include "platform/data/DataTypes.h"

#include <QList>
#include <QVariant>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class T>
struct TUnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = TUnsetAllocator<U>;
    };
    TUnsetAllocator() = default;
    template <class U>
    TUnsetAllocator(const TUnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

class TRecordStore {
public:
    TRecordStore() = default;
    explicit TRecordStore(const QList<TFieldDef>& defs) { SetFieldDefs(defs); }

    // Replaces the columns; all rows are dropped.
    void SetFieldDefs(const QList<TFieldDef>& defs);
    // The same, keeping the memory the columns hold: for a store that is filled again and again.
    void RefillFieldDefs(const QList<TFieldDef>& defs);
    // Bytes held for rows and text, used or not.
    std::size_t Capacity() const;
    const QList<TFieldDef>& FieldDefs() const { return FDefs; }
    int FieldCount() const { return static_cast<int>(FDefs.size()); }
    // Index of the first column of that name, without regard to case; -1 when none.
    int FindField(const QString& name) const;

    int RowCount() const { return FRowCount; }
    void Clear();
    void Reserve(int rows);
    void ReserveText(std::size_t bytes) { FArena.reserve(bytes); }
    // A new row with every value null; returns its index.
    int AppendRow();
    // n such rows at once, for loaders that know their row count.
    void AppendNullRows(int n);
    void InsertRow(int pos);
    void DeleteRow(int pos);
    void AppendValues(const QVariantList& values);
    // The rows of stores of the same fields and types one after the other, copied on as many
    // threads as there are cores, each store emptied as soon as it is copied.
    static TRecordStore Concatenate(std::vector<TRecordStore>& parts);

    // Appending a row cell by cell, without filling the columns first: one Push per column in
    // column order, then EndRow. Reserve beforehand when the row count is known.
    void PushNull(int col)
    {
        TColumn& c = FCols[col];
        c.Null.push_back(1);
        if (IsStringColumn(col)) {
            c.Off.push_back(0);
            c.Len.push_back(0);
        } else {
            c.Num.push_back(0);
        }
    }
    void PushNumber(int col, double value)
    {
        TColumn& c = FCols[col];
        c.Null.push_back(0);
        c.Num.push_back(value);
    }
    void PushUtf8(int col, std::string_view text)
    {
        TColumn& c = FCols[col];
        if (FArena.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
            TooMuchText();
        c.Null.push_back(0);
        c.Off.push_back(static_cast<std::uint32_t>(FArena.size()));
        c.Len.push_back(static_cast<std::uint32_t>(text.size()));
        AppendText(text);
    }
    int EndRow() { return FRowCount++; }
    // Gives a column another type, keeping its values: between number types as they stand,
    // numbers to text as the shortest text that reads back (at most 15 significant digits).
    void RetypeColumn(int col, TFieldType type);

    bool IsNull(int row, int col) const { return FCols[col].Null[row] != 0; }
    // String columns only.
    std::string_view Utf8(int row, int col) const
    {
        const TColumn& c = FCols[col];
        return std::string_view(FArena.data() + c.Off[row], c.Len[row]);
    }
    // Non-string columns only (integers, booleans 0/1, date-times as DateTimeToNumber).
    double Number(int row, int col) const { return FCols[col].Num[row]; }
    bool IsStringColumn(int col) const { return FDefs[col].DataType == ftString; }

    // A typed value: QString, qlonglong, double, bool, QDateTime; an invalid QVariant for null.
    QVariant Value(int row, int col) const;
    QString Text(int row, int col) const;

    void SetNull(int row, int col) { FCols[col].Null[row] = 1; }
    void SetUtf8(int row, int col, std::string_view text)
    {
        TColumn& c = FCols[col];
        if (FArena.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
            TooMuchText();
        c.Off[row] = static_cast<std::uint32_t>(FArena.size());
        c.Len[row] = static_cast<std::uint32_t>(text.size());
        AppendText(text);
        c.Null[row] = 0;
    }
    void SetNumber(int row, int col, double value)
    {
        TColumn& c = FCols[col];
        c.Num[row] = value;
        c.Null[row] = 0;
    }
    // Converts to the column's type; raises EDatabaseError when the value does not convert.
    void SetValue(int row, int col, const QVariant& value);

private:
    [[noreturn]] static void TooMuchText();

    template <class T>
    using TBuffer = std::vector<T, TUnsetAllocator<T>>;
    struct TColumn {
        TBuffer<std::uint8_t> Null;
        TBuffer<double> Num;
        TBuffer<std::uint32_t> Off;
        TBuffer<std::uint32_t> Len;
    };
    void AppendText(std::string_view text) { FArena.insert(FArena.end(), text.begin(), text.end()); }

    QList<TFieldDef> FDefs;
    std::vector<TColumn> FCols;
    TBuffer<char> FArena;
    int FRowCount = 0;
};
