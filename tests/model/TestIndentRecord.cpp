/*
 * Checks the TIndentRecords collection. Add and Insert return pointers to new blank lines, and
 * those pointers stay valid while other lines shift. Delete and Clear shrink the collection, and
 * any index outside the lines throws std::out_of_range.
 */
#include "model/UnitSet.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(IndentRecords, AddGivesAnEmptyLine)
{
    TIndentRecords Lines;
    EXPECT_EQ(Lines.Count(), 0);
    TIndentRecord* Line = Lines.Add();
    EXPECT_EQ(Lines.Count(), 1);
    EXPECT_EQ(Lines.Items(0), Line);
    // A new line has empty texts, a false Zpbz and zero numbers, so callers fill only what they
    // need.
    EXPECT_TRUE(Line->Spbm.isEmpty());
    EXPECT_TRUE(Line->Zmmc.isEmpty());
    EXPECT_FALSE(Line->Zpbz);
    EXPECT_EQ(Line->Dhsl, 0.0);
    EXPECT_EQ(Line->Phhs, 0);
}

TEST(IndentRecords, InsertDeleteAndClearKeepOrder)
{
    TIndentRecords Lines;
    TIndentRecord* A = Lines.Add();
    A->Spbm = "A";
    TIndentRecord* B = Lines.Add();
    B->Spbm = "B";
    TIndentRecord* First = Lines.Insert(0);
    First->Spbm = "N";
    ASSERT_EQ(Lines.Count(), 3);
    EXPECT_EQ(Lines.Items(0), First);
    EXPECT_EQ(Lines.Items(1), A); // lines keep their address when others move
    EXPECT_EQ(Lines.Items(2), B);
    // Insert accepts an index equal to Count and appends there: 3 lines take Insert(3) as the
    // fourth.
    Lines.Insert(3)->Spbm = "End";
    EXPECT_EQ(Lines.Items(3)->Spbm, "End");
    Lines.Delete(1);
    EXPECT_EQ(Lines.Items(1)->Spbm, "B");
    EXPECT_EQ(Lines.Count(), 3);
    Lines.Clear();
    EXPECT_EQ(Lines.Count(), 0);
}

TEST(IndentRecords, IndexOutsideTheLinesThrows)
{
    TIndentRecords Lines;
    Lines.Add();
    EXPECT_THROW(Lines.Items(1), std::out_of_range);
    EXPECT_THROW(Lines.Items(-1), std::out_of_range);
    EXPECT_THROW(Lines.Delete(1), std::out_of_range);
    // Insert allows indexes 0 to Count only, so 2 is past the end of a single line.
    EXPECT_THROW(Lines.Insert(2), std::out_of_range);
    // None of the failed calls changed the collection.
    EXPECT_EQ(Lines.Count(), 1);
}

} // namespace
