/*
 * Keeps an order's lines as unique_ptr in a vector, so a line's address survives inserts and
 * deletes of other lines. Add and Insert return the new line's pointer.
 */
#include "model/UnitSet.h"

#include <stdexcept>

namespace {

void CheckIndex(int Index, int Count)
{
    if (Index < 0 || Index >= Count)
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

} // namespace

TIndentRecord* TIndentRecords::Add()
{
    FItems.push_back(std::make_unique<TIndentRecord>());
    return FItems.back().get();
}

TIndentRecord* TIndentRecords::Insert(int Index)
{
    // Index may equal Count here, which appends; Items and Delete reject that value.
    if (Index < 0 || Index > Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    auto It = FItems.insert(FItems.begin() + Index, std::make_unique<TIndentRecord>());
    return It->get();
}

TIndentRecord* TIndentRecords::Items(int Index) const
{
    CheckIndex(Index, Count());
    return FItems[static_cast<std::size_t>(Index)].get();
}

void TIndentRecords::Delete(int Index)
{
    CheckIndex(Index, Count());
    FItems.erase(FItems.begin() + Index);
}
