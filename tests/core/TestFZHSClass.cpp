/*
 * Tests GotoNextEditableCell's cursor moves on a TAdvColumnGridEx, and TFZHSClass's column setup,
 * date check, record check and flag copy. GridFixture provides a shown 12-column grid.
 * TDialogAnswerer stands in for the user: it presses the error box's button and records the box's
 * text and caption, so the tests can check what CheckRecord reports and where it leaves the
 * cursor.
 */
#include "core/UnitFZHSClass.h"
#include "core/UnitLineCalcGrid.h"

#include "grids/AdvColumnGridEx.h"
#include "model/UnitSet.h"
#include "support/DialogAnswerer.h"

#include <gtest/gtest.h>

namespace {

// An order grid of 12 columns: 0 fixed, 1 read-only, the rest writable; two data rows and a
// floating footer.
struct GridFixture : ::testing::Test {
    TAdvColumnGridEx Grid;
    GridFixture()
    {
        Grid.SetColCount(12);
        Grid.SetEditing(true);
        Grid.Columns()[0]->SetFixed(true);
        Grid.Columns()[1]->SetReadOnly(true);
        Grid.SetFloatingFooterVisible(true);
        // Four rows: data rows 1 and 2 sit above the footer in row 3.
        Grid.SetRowCount(4);
        Grid.resize(800, 300);
        Grid.show();
    }
};

TEST_F(GridFixture, NextEditableCellStaysInTheRowWhileAColumnIsLeft)
{
    Grid.SetRow(1);
    // Starting from the given column, the cursor lands on the first writable column at or after it
    // in the same row. Column 5 stays at 5; with 6 read-only, a start at 6 lands on 7.
    GotoNextEditableCell(Grid, 5);
    EXPECT_EQ(Grid.Col(), 5);
    EXPECT_EQ(Grid.Row(), 1);
    Grid.Columns()[6]->SetReadOnly(true);
    GotoNextEditableCell(Grid, 6);
    EXPECT_EQ(Grid.Col(), 7);
}

TEST_F(GridFixture, PastTheLastColumnOfTheLastDataRowAppendsARow)
{
    Grid.SetRow(2); // RowCount - 2: the last data row above the footer
    Grid.Columns()[11]->SetReadOnly(true);
    // Column 11 is read-only, so row 2 has no writable column left. A row is added (RowCount 4 to
    // 5), and the cursor goes to row 3, column 2, skipping fixed column 0 and read-only column 1.
    GotoNextEditableCell(Grid, 11);
    EXPECT_EQ(Grid.RowCount(), 5);
    EXPECT_EQ(Grid.Row(), 3);
    EXPECT_EQ(Grid.Col(), 2); // first non-fixed column, past the read-only one
}

TEST_F(GridFixture, AllReadOnlyKeepsTheColumn)
{
    for (int c = 0; c < Grid.ColCount(); ++c)
        Grid.Columns()[c]->SetReadOnly(true);
    Grid.SetCol(3);
    // With no writable column anywhere, neither the cursor nor the row count changes.
    GotoNextEditableCell(Grid, 5);
    EXPECT_EQ(Grid.Col(), 3);
    EXPECT_EQ(Grid.RowCount(), 4);
}

TEST_F(GridFixture, ColumnsFollowTheOptions)
{
    // Columns 4 and 5 follow the batch option Ph and columns 6 and 7 follow the sub-code option
    // Zm, only when the option is exactly "1". A visible column has Tag 0 and a hidden one has Tag
    // 1; columns 8 and 9 stay hidden in every case.
    struct {
        const char* Zm;
        const char* Ph;
        bool Visible[6]; // columns 4..9
        int Tag[6];
    } cases[] = {
        {"1", "0", {false, false, true, true, false, false}, {1, 1, 0, 0, 1, 1}},
        {"0", "0", {false, false, false, false, false, false}, {1, 1, 1, 1, 1, 1}},
        {"1 ", "Y", {false, false, false, false, false, false}, {1, 1, 1, 1, 1, 1}},
        {"1", "1", {true, true, true, true, false, false}, {0, 0, 0, 0, 1, 1}},
    };
    // Each case builds its own grid, so column states from the previous case do not carry over.
    for (const auto& c : cases) {
        TAdvColumnGridEx grid;
        grid.SetColCount(12);
        TFZHSClass fz(QStringLiteral("20240310"), QString::fromLatin1(c.Zm),
                      QString::fromLatin1(c.Ph), nullptr, &grid, 0);
        fz.SetGridColumns();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(grid.Column(4 + i)->Visible(), c.Visible[i]) << c.Zm << c.Ph << " col " << 4 + i;
            EXPECT_EQ(grid.Column(4 + i)->Tag(), c.Tag[i]) << c.Zm << c.Ph << " col " << 4 + i;
        }
    }
}

TEST(FZHSClass, ValidDatesAreFixedYyyymmdd)
{
    EXPECT_TRUE(TFZHSClass::IsValidDate(QStringLiteral("20050312")));
    EXPECT_TRUE(TFZHSClass::IsValidDate(QStringLiteral("20240229")));
    // Rejected: an impossible day (Feb 30), 7 or 9 characters, separators, letters, month 13, and
    // empty text. "20240229" passes because 2024 is a leap year.
    for (const char* bad : {"20050230", "2005031", "200503121", "2005-3-1", "abcdefgh", "20051301", ""})
        EXPECT_FALSE(TFZHSClass::IsValidDate(QString::fromLatin1(bad))) << bad;
}

TEST_F(GridFixture, CheckRecordMessagesAndCursor)
{
    struct {
        int Phhs, Zmqy;
        const char *Spph, *Scrq, *Zmbm;
        bool Ok;
        const char* Message;
        int Col;
    } cases[] = {
        {1, 0, "", "20240101", "", false, "已经启用了\"药品批号核算\",却未输入批号或者生产日期!", 4},
        {1, 0, "B1", "", "", false, "已经启用了\"药品批号核算\",却未输入批号或者生产日期!", 5},
        {1, 0, "B1", "20240230", "", false,
         "已经启用了\"药品批号核算\",生产日期输入错误(输入格式[YYYYMMDD],例如:20050312)!", 5},
        {1, 0, "B1", "20240311", "", false, "已经启用了\"药品批号核算\",生产日期应小于等于当前日期!", 5},
        {1, 0, "B1", "20240310", "", true, "", 0},
        {0, 1, "", "", "", false, "已经启用了\"子码核算\",却未输入子码信息!", 6},
        {0, 1, "", "", "Z1", true, "", 0},
    };
    // "20240310" acts as the current date. In the cases below, a production date of 20240311 fails
    // and the equal date passes.
    TFZHSClass fz(QStringLiteral("20240310"), QStringLiteral("1"), QStringLiteral("1"), nullptr,
                  &Grid, 0);
    // A failing record moves the cursor to the offending column: a missing batch number to 4, a
    // missing or bad production date to 5, a missing sub-code to 6. Row and column are reset to 1
    // and 2 before each case.
    for (const auto& c : cases) {
        TIndentRecords records;
        TIndentRecord* line = records.Add();
        line->Spbm = QStringLiteral("G1");
        line->Phhs = c.Phhs;
        line->Zmqy = c.Zmqy;
        line->Spph = QString::fromLatin1(c.Spph);
        line->Scrq = QString::fromLatin1(c.Scrq);
        line->Zmbm = QString::fromLatin1(c.Zmbm);
        Grid.SetRow(1);
        Grid.SetCol(2);
        TDialogAnswerer answerer;
        // The button is pressed only when a box is expected; a passing record must open none, so
        // Answered stays 0.
        if (!c.Ok)
            answerer.PressButton(QStringLiteral("btnOK"));
        EXPECT_EQ(fz.CheckRecord(0, records, nullptr, true), c.Ok) << c.Message;
        if (!c.Ok) {
            // The box text starts with "商品:" and the record's goods code G1, followed by the
            // rule's message.
            EXPECT_EQ(answerer.Text(), QStringLiteral("商品:G1") + QString::fromUtf8(c.Message));
            EXPECT_EQ(answerer.Caption(), "错误");
            EXPECT_EQ(Grid.Col(), c.Col);
        } else {
            EXPECT_EQ(answerer.Answered(), 0);
        }
    }

    // Batch rule only with CheckBatch; sub-code rule only with its option.
    TIndentRecords records;
    TIndentRecord* line = records.Add();
    line->Phhs = 1;
    line->Zmqy = 1;
    line->Zmbm = QStringLiteral("Z");
    // CheckBatch false skips the batch rule, and Zmbm "Z" satisfies the sub-code rule.
    EXPECT_TRUE(fz.CheckRecord(0, records, nullptr, false));
    TFZHSClass off(QStringLiteral("20240310"), QStringLiteral("0"), QStringLiteral("0"), nullptr,
                   &Grid, 0);
    line->Zmbm.clear();
    // With both options "0", neither rule fires, even with CheckBatch true and the batch and
    // sub-code fields empty.
    EXPECT_TRUE(off.CheckRecord(0, records, nullptr, true));

    TGoodsInfo goods;
    goods.Phhs = 1;
    goods.Zmqy = 1;
    line->Phhs = 0;
    line->Zmqy = 0;
    // The goods' Phhs and Zmqy are copied onto record 0, overwriting the zeros.
    EXPECT_TRUE(TFZHSClass::SetRecordFzhsFlags(0, records, goods));
    EXPECT_EQ(line->Phhs, 1);
    EXPECT_EQ(line->Zmqy, 1);
}

} // namespace
