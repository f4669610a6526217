/*
 * Checks order lines against two auxiliary-accounting options, batch numbers and sub-codes, and
 * sets which grid columns are shown. The constructor turns the option texts into the const flags
 * FYpphqy and FZmqy, and SetGridColumns uses those flags to tag and hide columns.
 * SetRecordFzhsFlags copies the goods' own flags into a line. CheckRecord asks for data only when
 * a line's flag and the matching option are both on, and each failure goes through Refuse, which
 * shows a box and moves the grid cursor.
 */
#include "core/UnitFZHSClass.h"

#include "shell/global.h"

#include "core/UnitLineCalcGrid.h"
#include "grids/AdvColumnGridEx.h"
#include "platform/win/MessageBox.h"
#include "model/OrderColumns.h"
#include "model/UnitSet.h"

#include <QDate>

// Holds at most one checker; resetting or replacing the pointer deletes the checker it held.
std::unique_ptr<TFZHSClass> FZHSClass;

namespace {

// Every order grid has these columns at the same places.
constexpr int ColBatch = CommonGridCol(TOrderCol::Spph);
// These are the cells that Refuse sends the cursor to after a failed check.
constexpr int ColProductionDate = CommonGridCol(TOrderCol::Scrq);
constexpr int ColSubCode = CommonGridCol(TOrderCol::Zmbm);

// A column index at or past ColCount is ignored, so a grid with fewer columns is left as it is.
void HideColumn(TAdvColumnGridEx& Grid, int Col)
{
    if (Col < Grid.ColCount())
        Grid.Column(Col)->SetVisible(false);
}

void SetColumnTag(TAdvColumnGridEx& Grid, int Col, int Tag)
{
    if (Col < Grid.ColCount())
        Grid.Columns()[Col]->SetTag(Tag);
}

} // namespace

// An option counts as on only when its text is exactly "1", so "01" or " 1" leaves it off.
TFZHSClass::TFZHSClass(const QString& CurDate, const QString& ZmOption, const QString& PhOption,
                       ICoorDisp* Host, TAdvColumnGridEx* Grid, HWND OwnerHandle)
    : FZmqy(ZmOption == QLatin1String("1")),
      FYpphqy(PhOption == QLatin1String("1")),
      FCurDate(CurDate),
      FHost(Host),
      FOwnerHandle(OwnerHandle),
      FGrid(Grid)
{
}

TFZHSClass::~TFZHSClass() = default;

void TFZHSClass::SetGridColumns()
{
    // FGrid is a QPointer, so it reads null once the grid widget is destroyed.
    if (!FGrid)
        return;
    TAdvColumnGridEx& grid = *FGrid;
    // Batch and sub-code columns show with their accounting on (tag 0); colours never.
    for (int c = 0; c < int(std::size(CommonGridColumns)); ++c) {
        const TColumnGroup group = OrderColumn(CommonGridColumns[c]).Group;
        // Colour columns never count as shown; for example, with batch on and sub-code off, a
        // Batch column gets tag 0 and stays visible, while SubCode and Colour columns get tag 1
        // and are hidden.
        const bool shown = (group == TColumnGroup::Batch && FYpphqy) || (group == TColumnGroup::SubCode && FZmqy);
        if (group != TColumnGroup::Batch && group != TColumnGroup::SubCode && group != TColumnGroup::Colour)
            continue;
        SetColumnTag(grid, c, shown ? 0 : 1);
        if (!shown)
            HideColumn(grid, c);
    }
}

bool TFZHSClass::SetRecordFzhsFlags(int Index, TIndentRecords& Records, const TGoodsInfo& Goods)
{
    TIndentRecord* line = Records.Items(Index);
    line->Phhs = Goods.Phhs;
    line->Zmqy = Goods.Zmqy;
    // Always returns true.
    return true;
}

bool TFZHSClass::IsValidDate(const QString& Text)
{
    return IsDayText(Text);
}

bool TFZHSClass::Refuse(const QString& GoodsCode, const QString& Message, int Col) const
{
    MessageBox(FOwnerHandle ? FindWidget(FOwnerHandle) : nullptr,
               QStringLiteral("商品:") + GoodsCode + Message, QStringLiteral("错误"),
               MB_OK | MB_ICONERROR);
    if (FGrid)
        GotoNextEditableCell(*FGrid, Col);
    return false;
}

bool TFZHSClass::CheckRecord(int Index, TIndentRecords& Records, const void* /*Reserved*/,
                             bool CheckBatch)
{
    const TIndentRecord& line = *Records.Items(Index);
    // The batch rules need all three at once: the line's own Phhs equal to 1, the option on, and
    // CheckBatch from the caller.
    if (line.Phhs == 1 && FYpphqy && CheckBatch) {
        if (line.Spph.isEmpty() || line.Scrq.isEmpty())
            return Refuse(line.Spbm,
                          QStringLiteral("已经启用了\"药品批号核算\",却未输入批号或者生产日期!"),
                          line.Spph.isEmpty() ? ColBatch : ColProductionDate);
        if (!IsValidDate(line.Scrq))
            return Refuse(line.Spbm,
                          QStringLiteral("已经启用了\"药品批号核算\",生产日期输入错误(输入格式[YYYYMMDD],"
                                         "例如:20050312)!"),
                          ColProductionDate);
        // This is a plain string comparison, which matches date order only because both sides are
        // yyyymmdd; for example, "20050312" > "20050311".
        if (line.Scrq > FCurDate)
            return Refuse(line.Spbm,
                          QStringLiteral("已经启用了\"药品批号核算\",生产日期应小于等于当前日期!"),
                          ColProductionDate);
    }
    // The sub-code check runs whatever CheckBatch says, and only after every batch check has
    // passed.
    if (line.Zmqy == 1 && FZmqy && line.Zmbm.isEmpty())
        return Refuse(line.Spbm, QStringLiteral("已经启用了\"子码核算\",却未输入子码信息!"),
                      ColSubCode);
    return true;
}
