/*
 * Moves the rows of a stepped SQLite statement into TRowBatch buffers and passes them to Store.
 * StepAside fills the first batch on the calling thread and, when rows remain, starts a thread
 * that runs Store on full batches while the caller keeps stepping. Stored batches come back
 * through the empty queue and are refilled, so at most kBatches exist. One mutex guards the
 * queues, the counters and the flags, and one condition variable wakes both sides. An exception
 * from Store ends stepping and is rethrown on the caller after the thread has been joined.
 */
#include "host/RowHandOff.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace quarnhost {

namespace {

// Batches under way at most: their memory is taken once and used again, so the hand-off
// touches no fresh memory after its first batches.
constexpr std::size_t kBatches = 6;

} // namespace

void TRowBatch::Clear(int Fields)
{
    // Fields sets how many cells Add reads for each row; the row count and both buffers restart at
    // empty.
    FFields = Fields;
    FRows = 0;
    FCells.clear();
    FText.clear();
}

void TRowBatch::Add(const TSqliteStmt& St)
{
    // Cells are stored row after row, so field f of row r is cell r * FFields + f. Text goes into
    // the shared FText as offset and length: "ab" then "cde" give offsets 0 and 2, lengths 2 and
    // 3.
    for (int i = 0; i < FFields; ++i) {
        TBatchCell c{};
        c.Type = St.RawType(i);
        switch (c.Type) {
        case SQLITE_INTEGER_CELL: c.Value.Int = St.RawInt64(i); break;
        case SQLITE_FLOAT_CELL: c.Value.Real = St.RawDouble(i); break;
        case SQLITE_NULL_CELL: break;
        default: {
            const std::string_view text = St.RawText(i);
            // Offsets are 32-bit, so a batch's text may not pass 4294967295 bytes; the row is
            // refused before any of it is copied.
            if (FText.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
                throw EHostSqlError(QStringLiteral("一行的数据过长"));
            c.Value.Text.Offset = std::uint32_t(FText.size());
            c.Value.Text.Length = std::uint32_t(text.size());
            FText.insert(FText.end(), text.begin(), text.end());
        }
        }
        FCells.push_back(c);
    }
    ++FRows;
}

void StepAside(TSqliteStmt& St, bool Row, const std::function<void(const TRowBatch&)>& Store)
{
    // Row tells whether St already stands on a row; the first batch is filled here before any
    // thread exists.
    const int fields = St.ColumnCount();
    auto first = std::make_unique<TRowBatch>();
    first->Clear(fields);
    for (; Row && first->Rows() < kRowBatchRows; Row = St.Step())
        first->Add(St);
    // Rows that fit in a single batch are stored directly on the calling thread.
    if (!Row) {
        Store(*first); // all of it in one batch: no thread for that
        return;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<TRowBatch>> full, empty;
    // The first batch is counted, so at most kBatches - 1 more are made.
    std::size_t made = 1;
    bool stepped = false;  // no further batch comes
    bool stopped = false;  // the store has failed: stepping ends
    std::exception_ptr storeError;
    full.push_back(std::move(first));
    std::thread storing([&] {
        for (;;) {
            std::unique_ptr<TRowBatch> batch;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Returning only when no full batch is left means every batch stepped is stored
                // unless Store fails.
                changed.wait(lock, [&] { return !full.empty() || stepped; });
                if (full.empty())
                    return;
                batch = std::move(full.front());
                full.pop_front();
            }
            try {
                Store(*batch);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                storeError = std::current_exception();
                stopped = true;
                changed.notify_all();
                return;
            }
            const std::lock_guard<std::mutex> lock(mutex);
            // The stored batch goes back for refilling, which wakes a stepper waiting for one.
            empty.push_back(std::move(batch));
            changed.notify_all();
        }
    });
    // The stepping ends whatever happens, and the storing thread with it.
    struct TEndStoring {
        std::mutex& Mutex;
        std::condition_variable& Changed;
        bool& Stepped;
        std::thread& Storing;
        // It runs on a normal end, on the break after a failure and on an exception from Step or
        // Add, so the thread is always joined before the locals it uses go away; a joinable
        // std::thread destroyed unjoined would call std::terminate.
        ~TEndStoring()
        {
            {
                const std::lock_guard<std::mutex> lock(Mutex);
                Stepped = true;
            }
            Changed.notify_all();
            Storing.join();
        }
    };
    {
        const TEndStoring end{mutex, changed, stepped, storing};
        while (Row) {
            std::unique_ptr<TRowBatch> batch;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Stepping waits while all kBatches are in use, so a slow Store holds the
                // statement back instead of filling memory.
                changed.wait(lock, [&] { return stopped || !empty.empty() || made < kBatches; });
                if (stopped)
                    break;
                if (!empty.empty()) {
                    batch = std::move(empty.front());
                    empty.pop_front();
                } else {
                    batch = std::make_unique<TRowBatch>();
                    ++made;
                }
            }
            // A reused batch is cleared to the statement's field count before it is refilled.
            batch->Clear(fields);
            for (; Row && batch->Rows() < kRowBatchRows; Row = St.Step())
                batch->Add(St);
            const std::lock_guard<std::mutex> lock(mutex);
            full.push_back(std::move(batch));
            changed.notify_all();
        }
    }
    // Read only after the join at the end of the block above, so the storing thread no longer
    // writes it.
    if (storeError)
        std::rethrow_exception(storeError);
}

} // namespace quarnhost
