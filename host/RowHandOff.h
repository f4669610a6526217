#pragma once
// A long read whose rows are stepped on one thread and stored on another: the stepping thread
// copies each row's cells into a batch and goes on at once, while a thread of its own hands the
// batches to the store. The two work side by side, so a large result costs about what its
// statement costs alone.
//
//   StepAside(St, Row, [&](const TRowBatch& Batch) {
//       for (int r = 0; r < Batch.Rows(); ++r)
//           Store(Batch.Row(r)); // RawType, RawDouble, RawInt64, RawText as TSqliteStmt has them
//   });

#include "host/SqliteDb.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace quarnhost {

// A cell as SQLite gave it: its kind (SQLITE_..._CELL) and its integer, real or text (in the
// batch's text).
struct TBatchCell {
    union {
        std::int64_t Int;
        double Real;
        struct {
            std::uint32_t Offset;
            std::uint32_t Length;
        } Text;
    } Value;
    int Type;
};

// The rows of a full batch.
constexpr int kRowBatchRows = 1024;

// Rows copied out of a statement.
class TRowBatch {
public:
    // A row of the batch, read as a statement's current row is read.
    class TRow {
    public:
        TRow(const TBatchCell* Cells, const char* Text) : FCells(Cells), FText(Text) {}
        int RawType(int Col) const { return FCells[Col].Type; }
        double RawDouble(int Col) const
        {
            const TBatchCell& c = FCells[Col];
            return c.Type == SQLITE_INTEGER_CELL ? double(c.Value.Int) : c.Value.Real;
        }
        std::int64_t RawInt64(int Col) const { return FCells[Col].Value.Int; }
        std::string_view RawText(int Col) const
        {
            const TBatchCell& c = FCells[Col];
            return std::string_view(FText + c.Value.Text.Offset, c.Value.Text.Length);
        }

    private:
        const TBatchCell* FCells;
        const char* FText;
    };

    // Empties the batch for rows of Fields cells, keeping its memory.
    void Clear(int Fields);
    // Copies the statement's current row.
    void Add(const TSqliteStmt& St);
    int Rows() const { return FRows; }
    // The bytes of the batch's texts.
    std::size_t TextBytes() const { return FText.size(); }
    TRow Row(int R) const { return TRow(FCells.data() + std::size_t(R) * std::size_t(FFields), FText.data()); }

private:
    int FFields = 0;
    int FRows = 0;
    std::vector<TBatchCell> FCells;
    std::vector<char> FText;
};

// Steps St to its end (its first step taken: Row), each row copied into a batch; Store gets the
// batches in order on a thread of its own. A result of one batch or less is stored on the
// calling thread. An exception of the stepping or of Store ends both and is thrown here.
void StepAside(TSqliteStmt& St, bool Row, const std::function<void(const TRowBatch&)>& Store);

} // namespace quarnhost
