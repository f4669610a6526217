// The pop-up pick list on the SQLite host stand-in, in both dialects: the lookup sequence, the
// pick and drill-down, the keys, leaving the list, placement, the wait and the failure paths.
#include "LookupTestFixture.h"

#include "platform/win/MessageBox.h"
#include "support/DialogAnswerer.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableWidget>
#include <functional>
#include <utility>
#include <QTimer>

using namespace quarnhost;

namespace {

// Seeds every table the tests read, with rows chosen for the cases they check. Department 03 has
// f_mj 0 but no children, so drilling into it gives an empty level. Department 04 and goods 02
// carry an apostrophe. Goods 0101 has barcode rows of ratio 1 and 12, and 0102's barcode row has
// sub-code Z1. Stock is f_qcsl minus f_xssl, so 0101 gives 7−2=5 and 0102 gives 12−0=12.
void FillFixture(TSqliteDb& db)
{
    CreateStockTable(db, QStringLiteral("202403"));
    db.Exec(QStringLiteral(R"SQL(
insert into tbSysMsg(f_csmc,f_csz) values ('dqny','202403'),('lxckkc','1');
insert into tbbmda(f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj,f_pszq) values ('01','总部','00',1,0,0),
  ('0101','一店','01',2,1,3),('0102','二店','01',2,1,0),('02','仓库','12',1,1,7),('03','空','00',1,0,0),
  ('04','O''Neil店','03',1,1,0);
insert into tbcsda(f_csbm,f_csmc,f_zjf,f_jb,f_mj,f_cslx,f_lxr,f_dh,f_dz) values
  ('01','甲供应','JGY',1,1,'0','张','123','北京'),('02','乙供应','YGY',1,1,'0','李','456','上海'),
  ('09','客户','KH',1,1,'1','','','');
insert into tbspda(f_spbm,f_spmc,f_sphh,f_xsdj,f_jb,f_mj,f_jldw,f_zmqy) values
  ('01','饮料','',0,1,0,'',0),('0101','矿泉水','A10',2,2,1,'瓶',0),('0102','可乐水','A1',3,2,1,'罐',1),
  ('0103','果汁类','',0,2,0,'',0),('02','O''Brien水','A1',5,1,1,'杯',0);
insert into tbsptm(f_spbm,f_xh,f_sptm,f_jldw,f_dwbl,f_zmbm) values
  ('0101',1,'6901','瓶',1,''),('0101',2,'6902','箱',12,''),('0102',1,'6903','罐',1,'Z1'),
  ('02',1,'6904','杯',1,'');
insert into tbzmda(f_spbm,f_zmbm,f_zmmc,f_ggxh) values ('0102','Z1','红色','大'),('0102','Z2','蓝色','小');
insert into tb202403_ckslyhj(f_ckbm,f_spbm,f_qcsl,f_xssl) values ('01','0101',7,2),('01','0102',12,0),('01','02',5,0);
insert into tbYyda(f_yybm,f_zjf,f_yymc) values ('01','TH','退货'),('02','SH','损坏'),('9001','X','内部');
)SQL"));
}

class PickListTest : public TLookupListTest {
protected:
    // Opens the host on a database file in the test directory and shows a 400×300 window. It then
    // polls events for up to 2000 ms until that window is the active one. Focus ends on Source, so
    // the later checks on Source and Next focus can tell a fill from a return.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        OpenHost(QStringLiteral("fixture.db"), FillFixture);
        ShowWindow(400, 300);
        // Leaving the list closes it only while its window is the active one.
        Window->activateWindow();
        QApplication::setActiveWindow(Window.get());
        QElapsedTimer t;
        t.start();
        while (QApplication::activeWindow() != Window.get() && t.elapsed() < 2000)
            QCoreApplication::processEvents();
        Source->setFocus();
        QCoreApplication::processEvents();
    }

    // Selects through the list's own selection, so the next Return acts on that row.
    void Select(int Row) { List()->SetSelected(List()->Item(Row)); }
    // Asks for the department list at (10,30) with zero sizes. It fills DeptInfo and passes Source
    // as the origin and Next as the control that gets focus after a fill.
    void Dept(quint8 Mode, const QString& Text)
    {
        Q->LookupDepartment(Mode, Window.get(), 10, 30, 0, 0, clWhite, DeptInfo, Text, Source, Next,
                            QString(), QString(), QStringLiteral("0"), QString());
    }
    // BaseOnly is passed straight through. The barcode test shows its effect.
    void Goods(quint8 Mode, const QString& Text, bool BaseOnly = false)
    {
        Q->LookupGoods(Mode, Window.get(), 10, 30, 0, 0, clWhite, GoodsInfo, Text, Source, Next,
                       QString(), BaseOnly, 0);
    }

    // These records persist for the whole test, so a later call can be checked for clearing a
    // stale value.
    TDepartmentInfo DeptInfo;
    TGoodsInfo GoodsInfo;
};

// Code "9" matches no department. The record is still reset from "old" to empty, so a lookup
// clears it before it searches.
TEST_P(PickListTest, CodeThatMatchesNothingEndsSilently)
{
    DeptInfo.Bmbm = QStringLiteral("old");
    Dept(0, QStringLiteral("9"));
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(DeptInfo.Bmbm, "");
    EXPECT_EQ(Q->Level(), 0);
}

// "02" matches exactly one row with f_mj 1. That row fills the record at once with no list, and
// focus moves on to Next.
TEST_P(PickListTest, SingleFinalRowFillsAtOnce)
{
    Dept(0, QStringLiteral("02"));
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(DeptInfo.Bmbm, "02");
    EXPECT_EQ(DeptInfo.Bmmc, "仓库");
    EXPECT_EQ(DeptInfo.Bmlx, "12");
    EXPECT_EQ(DeptInfo.Pszq, 7);
    EXPECT_EQ(Q->Level(), 0);
    EXPECT_TRUE(Next->hasFocus());
    EXPECT_EQ(Q->DeptCodeLen(), 2);
}

// "0" lists the four top-level codes at level 1, with the first row selected and focus in the
// list. Return on 01, which has f_mj 0, replaces the rows with its children and raises the level
// to 2. A pick at that level fills the record, closes the list and resets the level.
TEST_P(PickListTest, MinimumLevelOpensListAndEnterDrillsDown)
{
    Dept(0, QStringLiteral("0"));
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(Captions(), (QStringList{"01", "02", "03", "04"}));
    EXPECT_EQ(List()->Selected(), List()->Item(0));
    EXPECT_EQ(Q->Level(), 1);
    EXPECT_TRUE(List()->hasFocus());
    Key(Qt::Key_Return); // "01" has children
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(Captions(), (QStringList{"0101", "0102"}));
    EXPECT_EQ(Q->Level(), 2);
    Select(1);
    Key(Qt::Key_Return);
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(DeptInfo.Bmbm, "0102");
    EXPECT_EQ(DeptInfo.Bmmc, "二店");
    EXPECT_EQ(DeptInfo.Bmlx, "01");
    EXPECT_EQ(Q->Level(), 0);
    EXPECT_TRUE(Next->hasFocus());
}

// An empty child level keeps the list open rather than closing it. Escape is then the only way
// out, and it returns focus to Source without filling anything.
TEST_P(PickListTest, EmptyLevelStaysOpenAndEscCloses)
{
    Dept(0, QStringLiteral("0"));
    Select(2); // "03" has no children
    Key(Qt::Key_Return);
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(List()->Count(), 0);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(Q->Level(), 0);
    EXPECT_TRUE(Source->hasFocus());
    EXPECT_EQ(DeptInfo.Bmbm, "");
}

// Return with nothing selected closes the list and goes back to Source, and the record stays
// empty.
TEST_P(PickListTest, NoSelectedItemReturnsToSource)
{
    Dept(0, QStringLiteral("0"));
    List()->clearSelection();
    Key(Qt::Key_Return);
    EXPECT_FALSE(ListShown());
    EXPECT_TRUE(Source->hasFocus());
    EXPECT_EQ(DeptInfo.Bmbm, "");
    EXPECT_EQ(Q->Level(), 0);
}

// Mode 1 with empty text lists every department.
TEST_P(PickListTest, LeavingTheListClosesItButAMessageBoxDoesNot)
{
    Dept(1, QString()); // name mode, every department
    ASSERT_TRUE(ListShown());
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    // The modal box takes activation while it runs. The answerer presses its OK button, and the
    // list must survive that.
    MessageBox(Window.get(), QStringLiteral("提示"), QStringLiteral("提示"), MB_OK);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ListShown());
    // Activation is restored before focus moves to Next, so leaving the list now closes it and
    // resets the level.
    QApplication::setActiveWindow(Window.get());
    QCoreApplication::processEvents();
    Next->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(Q->Level(), 0);
    EXPECT_EQ(DeptInfo.Bmbm, "");
    // The next lookup is a fresh call again.
    Dept(0, QStringLiteral("02"));
    EXPECT_EQ(DeptInfo.Bmbm, "02");
}

// The list is asked for at (390,290) with height 100 and width 120 inside a 400×300 window. It is
// pulled back to x=400−120=280 and y=300−100=200.
TEST_P(PickListTest, PlacementIsPulledBackInsideTheParent)
{
    Q->LookupDepartment(1, Window.get(), 390, 290, 100, 120, clWhite, DeptInfo, QString(), Source, Next,
                        QString(), QString(), QString(), QString());
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(List()->geometry(), QRect(280, 200, 120, 100));
    // u is the advance of 'a' in the list's font, and the first column is set to 12 such units.
    const int u = QFontMetrics(List()->font()).horizontalAdvance(QLatin1Char('a'));
    EXPECT_EQ(List()->ColumnWidth(0), 12 * u);
    EXPECT_EQ(List()->ColumnCaption(1), "部门名称");
}

TEST_P(PickListTest, ListNeverCoversTheCellBeingTyped)
{
    // A grid cell typed in, the list asked for under it; where the room below is short the list
    // goes above the cell, and where neither side holds it, it is shortened on the roomier side.
    auto* grid = new QTableWidget(40, 4, Window.get());
    grid->setGeometry(0, 0, 400, 300);
    grid->verticalHeader()->setDefaultSectionSize(19);
    grid->show();
    // Rows are 19 px high in a 300 px window. A 200 px list fits under row 1, and a 150 px list
    // does not fit under row 10, so it goes above. A 280 px list fits on neither side of rows 5
    // and 9, so it is shortened: below row 5, where more room is left, and above row 9.
    const struct {
        int Row;
        int Height;
        bool Above;
        bool Shortened;
    } cases[] = {{1, 200, false, false}, {10, 150, true, false}, {5, 280, false, true}, {9, 280, true, true}};
    for (const auto& c : cases) {
        grid->setCurrentCell(c.Row, 1);
        QCoreApplication::processEvents();
        // The cell rectangle is mapped from viewport to window coordinates so it can be compared
        // with the list geometry.
        const QRect cell(grid->viewport()->mapTo(Window.get(), grid->visualRect(grid->currentIndex()).topLeft()),
                         grid->visualRect(grid->currentIndex()).size());
        // The list is requested one pixel under the cell, so it covers the cell only if it is
        // moved up too little.
        Q->LookupDepartment(1, Window.get(), 40, cell.bottom() + 1, c.Height, 120, clWhite, DeptInfo, QString(), grid, Next,
                            QString(), QString(), QString(), QString());
        ASSERT_TRUE(ListShown()) << c.Row;
        const QRect list = List()->geometry();
        EXPECT_FALSE(list.intersects(cell)) << c.Row;
        EXPECT_TRUE(Window->rect().contains(list)) << c.Row;
        EXPECT_EQ(list.bottom() < cell.top(), c.Above) << c.Row;
        EXPECT_EQ(list.height() < c.Height, c.Shortened) << c.Row;
        // Escape closes each showing so the next case starts a fresh lookup.
        Key(Qt::Key_Escape);
    }
    // A shortened showing leaves the list its own height for the next lookup.
    Window->resize(400, 600);
    grid->setCurrentCell(1, 1);
    Q->LookupDepartment(1, Window.get(), 40, 80, 0, 120, clWhite, DeptInfo, QString(), grid, Next, QString(), QString(),
                        QString(), QString());
    EXPECT_EQ(List()->height(), 280);
}

// With no list open the wait returns after one round of events. Otherwise it runs the event loop,
// which is what lets the 20 ms timers fire inside it.
TEST_P(PickListTest, WaitEndsWhenTheListHidesOrTheObjectGoes)
{
    TQuarnClass::WaitForPick(Q.get()); // nothing open: returns after one round
    Dept(0, QStringLiteral("0"));
    QTimer::singleShot(20, [this] { Key(Qt::Key_Escape); });
    TQuarnClass::WaitForPick(Q.get());
    EXPECT_FALSE(ListShown());

    Dept(0, QStringLiteral("0"));
    ASSERT_TRUE(ListShown());
    // The object is destroyed from within the wait's own event processing, and the wait must
    // notice this and return.
    QTimer::singleShot(20, [this] { Q.reset(); });
    TQuarnClass::WaitForPick(Q.get());
    EXPECT_EQ(Q, nullptr);
}

// Text with an apostrophe finds department 04 by name. With type override "03" and code "0", 04 is
// the only department of that type, so it fills at once.
TEST_P(PickListTest, TypeOverrideAndHostileTextAreData)
{
    Dept(1, QStringLiteral("O'Neil"));
    EXPECT_EQ(DeptInfo.Bmbm, "04");
    Q->LookupDepartment(0, Window.get(), 0, 0, 0, 0, clWhite, DeptInfo, QStringLiteral("0"), Source, Next,
                        QStringLiteral("03"), QString(), QString(), QString());
    EXPECT_EQ(DeptInfo.Bmbm, "04");
    TDialogAnswerer answerer;
    // The injection-style text matches nothing, and the answerer stays at 0, so no error box was
    // raised either.
    Dept(1, QStringLiteral("x' or '1'='1"));
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(DeptInfo.Bmbm, "");
    EXPECT_EQ(answerer.Answered(), 0);
    // An in-list from the calling code limits the rows.
    Q->LookupDepartment(1, Window.get(), 0, 0, 0, 0, clWhite, DeptInfo, QString(), Source, Next,
                        QString(), QString(), QString(), QStringLiteral("('02','0101')"));
    EXPECT_EQ(Captions().size(), 2);
}

// Mode 3 with code "01" fills directly, and the contact, phone and address fields come along.
TEST_P(PickListTest, PartnersByCodeNameAndMnemonic)
{
    TManufacturerInfo info;
    Q->LookupManufacturer(3, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("01"), Source, Next);
    EXPECT_EQ(info.Csbm, "01");
    EXPECT_EQ(info.Lxr, "张");
    EXPECT_EQ(info.Dz, "北京");
    // Mnemonic "GY" matches JGY and YGY. Sub-items run name, mnemonic, address, phone.
    Q->LookupManufacturer(5, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("GY"), Source, Next);
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(Captions(), (QStringList{"01", "02"}));
    EXPECT_EQ(List()->Item(1)->SubItems(), (QStringList{"乙供应", "YGY", "上海", "456"}));
    Select(1);
    Key(Qt::Key_Return);
    EXPECT_EQ(info.Csbm, "02");
    EXPECT_EQ(info.Csmc, "乙供应");
    EXPECT_EQ(info.Dh, "456");
    // Customers are not suppliers.
    Q->LookupManufacturer(4, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("客户"), Source, Next);
    EXPECT_EQ(info.Csbm, "");
}

// One OK press is queued for each of the three expected boxes. The messages are seen in call
// order: an unknown manufacturer mode, an unknown department mode, then the missing dqny period
// row.
TEST_P(PickListTest, ModeBeyondTheTableAndMissingPeriod)
{
    TManufacturerInfo info;
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK")).PressButton(QStringLiteral("btnOK")).PressButton(QStringLiteral("btnOK"));
    Q->LookupManufacturer(15, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("0"), Source, Next);
    Dept(22, QStringLiteral("0"));
    Host->Db().Exec(QStringLiteral("delete from tbSysMsg where f_csmc='dqny'"));
    GoodsInfo.Spbm = QStringLiteral("previous");
    // The goods lookup fails, yet its record is still reset from "previous" to empty.
    Goods(0, QStringLiteral("0101"));
    ASSERT_EQ(answerer.Answered(), 3);
    EXPECT_EQ(answerer.Seen()[0].Text, "没有可利用的厂商类型！");
    EXPECT_EQ(answerer.Seen()[1].Text, "没有可利用的部门类型！");
    EXPECT_EQ(answerer.Seen()[2].Text, "没有可利用的系统当前年月！");
    EXPECT_EQ(answerer.Seen()[2].Caption, "错误");
    EXPECT_EQ(GoodsInfo.Spbm, ""); // no old pick left for the screen
}

// Dropping tbbmda after the list is open makes the drill-down statement fail on Return. That gives
// one error box, a closed list, level 0 and an empty record.
TEST_P(PickListTest, FailedStatementLeavesNoStaleLevel)
{
    Dept(0, QStringLiteral("0"));
    ASSERT_EQ(Q->Level(), 1);
    Host->Db().Exec(QStringLiteral("drop table tbbmda"));
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    Key(Qt::Key_Return); // the pick statement fails
    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(answerer.Caption(), "错误");
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(Q->Level(), 0);
    EXPECT_EQ(DeptInfo.Bmbm, "");
    // The next lookup of another kind is a fresh call, not a drill-down.
    TReasonInfo reason;
    // Only reason 02's mnemonic SH contains "S". The result also shows the reason lookup ran as a
    // fresh call rather than a step inside the failed department tree.
    Q->LookupReason(1, Window.get(), 0, 0, 0, 0, clWhite, reason, QStringLiteral("S"), Source, Next);
    EXPECT_EQ(reason.Yybm, "02");
}

// 0101 has barcodes 6901 at ratio 1 and 6902 at ratio 12, and the fill takes 6901 with its own
// unit.
TEST_P(PickListTest, GoodsByCodeFillsWithSmallestRatioBarcode)
{
    Goods(0, QStringLiteral("0101"));
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(GoodsInfo.Spbm, "0101");
    EXPECT_EQ(GoodsInfo.Spmc, "矿泉水");
    EXPECT_EQ(GoodsInfo.Sptm, "6901");
    EXPECT_EQ(GoodsInfo.Xh, 1);
    EXPECT_DOUBLE_EQ(GoodsInfo.Dwbl, 1.0);
    EXPECT_EQ(GoodsInfo.Jldw_, "瓶"); // the unit of its barcode row, at ratio 1 too
    EXPECT_TRUE(Next->hasFocus());
    // Empty text in a code mode does nothing.
    Goods(0, QString());
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(GoodsInfo.Spbm, "");
}

// At level 1 only code 01 is listed, and its price column shows 0.00. Return drills into its three
// children.
TEST_P(PickListTest, GoodsCodeTreeDrillsDown)
{
    Goods(0, QStringLiteral("01"));
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(Captions(), (QStringList{"01"}));
    EXPECT_EQ(List()->Item(0)->SubItems().at(2), "0.00"); // a non-final row has no price
    Key(Qt::Key_Return);
    ASSERT_TRUE(ListShown());
    // By stock: 可乐水 12, 矿泉水 5, the non-final row last.
    EXPECT_EQ(Captions(), (QStringList{"0102", "0101", "0103"}));
    // 0102's stock is 12−0=12, shown in the last column.
    EXPECT_EQ(List()->Item(0)->SubItems().last(), "12.00");
    Select(1);
    Key(Qt::Key_Return);
    EXPECT_EQ(GoodsInfo.Spbm, "0101");
    EXPECT_EQ(GoodsInfo.Sptm, "6901");
}

// Mode 2 with "A10" matches only 0101 and fills it. "A1" matches 0102 and 02 exactly and 0101 by
// prefix, so three rows are listed at level 0 with no tree.
TEST_P(PickListTest, GoodsArticleNumberExactThenPrefix)
{
    Goods(2, QStringLiteral("A10"));
    EXPECT_EQ(GoodsInfo.Spbm, "0101");
    Goods(2, QStringLiteral("A1"));
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(Captions().size(), 3);
    EXPECT_EQ(List()->ColumnCaption(1), "商品货号");
    EXPECT_EQ(Q->Level(), 0);
    Key(Qt::Key_Escape);
}

// A barcode fill takes that barcode's unit and ratio, and the price comes from the goods row
// (f_xsdj 2).
TEST_P(PickListTest, GoodsByBarcodeTakesThatRow)
{
    Goods(3, QStringLiteral("6902"));
    EXPECT_EQ(GoodsInfo.Spbm, "0101");
    EXPECT_EQ(GoodsInfo.Sptm, "6902");
    EXPECT_EQ(GoodsInfo.Jldw_, "箱");
    EXPECT_DOUBLE_EQ(GoodsInfo.Dwbl, 12);
    EXPECT_DOUBLE_EQ(GoodsInfo.Xsdj_, 2);
    // With BaseOnly true, prefix "690" never lists 6902, the only barcode with a ratio other than
    // 1.
    Goods(3, QStringLiteral("690"), true);
    ASSERT_TRUE(ListShown());
    EXPECT_FALSE(Captions().isEmpty());
    for (int i = 0; i < List()->Count(); ++i)
        EXPECT_NE(List()->Item(i)->SubItem(0), "6902");
    Key(Qt::Key_Escape);
}

// Name "水" matches three goods. Stock puts 0102 (12) first, and the tie at 5 lists 02 before 0101.
TEST_P(PickListTest, GoodsByNameOrdersByStockAndPickLeavesSubCode)
{
    Goods(1, QStringLiteral("水"));
    ASSERT_TRUE(ListShown());
    // Answer order by name: O'Brien水 (5), 可乐水 (12), 矿泉水 (5).
    EXPECT_EQ(Captions(), (QStringList{"0102", "02", "0101"}));
    // Sub-items run name, article number, price, an empty column, then stock 12.00.
    EXPECT_EQ(List()->Item(0)->SubItems(), (QStringList{"可乐水", "", "3.00", "", "12.00"}));
    EXPECT_EQ(List()->ColumnCaption(5), "库存数量");
    Select(0);
    Key(Qt::Key_Return);
    EXPECT_EQ(GoodsInfo.Spbm, "0102");
    EXPECT_EQ(GoodsInfo.Sptm, "6903");
    EXPECT_EQ(GoodsInfo.Zmbm, ""); // a pick carries no sub-code
    // "可乐" matches one goods, and the single-row fill copies its barcode's sub-code Z1 and its
    // name.
    Goods(1, QStringLiteral("可乐"));
    EXPECT_EQ(GoodsInfo.Zmbm, "Z1"); // a single-row fill does
    EXPECT_EQ(GoodsInfo.Zmmc, "红色");
}

TEST_P(PickListTest, HostileGoodsTextFindsTheLiteralOrNothing)
{
    TDialogAnswerer answerer;
    Goods(1, QStringLiteral("O'Brien"));
    EXPECT_EQ(GoodsInfo.Spbm, "02");
    Goods(1, QStringLiteral("'"));
    EXPECT_EQ(GoodsInfo.Spbm, "02"); // the only name with an apostrophe
    // Mode 1 with a lone apostrophe is skipped because it properly finds 02. Every other
    // combination must find nothing, open no list and raise no box, and tbspda must still exist
    // afterwards.
    for (const char* text : {"x' or '1'='1", "'", "%'; drop table tbspda; --"}) {
        for (quint8 mode : {0, 1, 2, 3}) {
            if (mode == 1 && QString::fromUtf8(text) == QLatin1String("'"))
                continue;
            Goods(mode, QString::fromUtf8(text));
            EXPECT_EQ(GoodsInfo.Spbm, "") << text << " mode " << int(mode);
            EXPECT_FALSE(ListShown());
        }
    }
    EXPECT_EQ(answerer.Answered(), 0);
    EXPECT_TRUE(Host->Db().TableExists("tbspda"));
}

TEST_P(PickListTest, StockQuantity)
{
    // Only one stock row exists for 0101, in store 01, so store prefix "0" gives 7−2=5. Store "9",
    // an absent period and a quoted period all give 0.
    EXPECT_DOUBLE_EQ(Q->GetStockQty(QStringLiteral("202403"), QStringLiteral("0"), QStringLiteral("0101")), 5);
    EXPECT_DOUBLE_EQ(Q->GetStockQty(QStringLiteral("202403"), QStringLiteral("9"), QStringLiteral("0101")), 0);
    EXPECT_DOUBLE_EQ(Q->GetStockQty(QStringLiteral("202402"), QString(), QStringLiteral("0101")), 0);
    EXPECT_DOUBLE_EQ(Q->GetStockQty(QStringLiteral("2024'3"), QString(), QStringLiteral("0101")), 0);
}

TEST_P(PickListTest, PackUnitsReasonsAndSubCodes)
{
    TMorePackInfo pack;
    // Mode 1 on 0101 returns its ratio-12 row (Xh 2). 0102 has only its ratio-1 row, so Xh is −1.
    Q->LookupPackUnits(1, QStringLiteral("0101"), Window.get(), 0, 0, 0, 0, clWhite, pack, Source, Next);
    EXPECT_EQ(pack.Xh, 2);
    EXPECT_EQ(pack.Jldw_, "箱");
    EXPECT_DOUBLE_EQ(pack.Dwbl, 12);
    Q->LookupPackUnits(1, QStringLiteral("0102"), Window.get(), 0, 0, 0, 0, clWhite, pack, Source, Next);
    EXPECT_EQ(pack.Xh, -1);
    Q->LookupPackUnits(0, QStringLiteral("0101"), Window.get(), 0, 0, 0, 0, clWhite, pack, Source, Next);
    ASSERT_TRUE(ListShown());
    // Mode 0 lists a row "0" ahead of barcode row 2. Return on the pre-selected first row gives Xh
    // 0 with barcode 6901 at ratio 1.
    EXPECT_EQ(Captions(), (QStringList{"0", "2"}));
    EXPECT_EQ(List()->Item(1)->SubItems(), (QStringList{"箱", "12"}));
    Key(Qt::Key_Return); // the base-unit row
    EXPECT_EQ(pack.Xh, 0);
    EXPECT_EQ(pack.Sptm, "6901");
    EXPECT_DOUBLE_EQ(pack.Dwbl, 1);

    TReasonInfo reason;
    Q->LookupReason(0, Window.get(), 0, 0, 0, 0, clWhite, reason, QString(), Source, Next);
    ASSERT_TRUE(ListShown());
    // Reasons 01 and 02 are offered, and 9001 is left out.
    EXPECT_EQ(Captions(), (QStringList{"01", "02"})); // 9001 is never offered
    Select(1);
    Key(Qt::Key_Return);
    EXPECT_EQ(reason.Yybm, "02");
    EXPECT_EQ(reason.Yymc, "损坏");

    TZmInfo zm;
    // By name "蓝" only Z2 matches and it fills at once. By code "Z" both sub-codes are listed, and
    // Return takes the first, Z1.
    Q->LookupSubCode(1, Window.get(), 0, 0, 0, 0, clWhite, zm, QStringLiteral("蓝"), Source, Next, QStringLiteral("0102"));
    EXPECT_EQ(zm.Zmbm, "Z2");
    EXPECT_EQ(zm.Ggxh, "小");
    Q->LookupSubCode(0, Window.get(), 0, 0, 0, 0, clWhite, zm, QStringLiteral("Z"), Source, Next, QStringLiteral("0102"));
    ASSERT_TRUE(ListShown());
    Key(Qt::Key_Return);
    EXPECT_EQ(zm.Zmbm, "Z1");
    EXPECT_EQ(zm.Zmmc, "红色");
}

TEST_P(PickListTest, MultiGoodsSkipsADuplicateAndGoesOn)
{
    TMultiGoodsList goods;
    Q->LookupGoodsMulti(1, Window.get(), 0, 0, 0, 0, clWhite, GoodsInfo, QStringLiteral("水"), Source, Next, goods, QString());
    ASSERT_TRUE(ListShown());
    ASSERT_TRUE(List()->MultiSelect());
    // The parameter names the dialect, and the DB2 row order is checked separately before the test
    // returns.
    if (QString::fromLatin1(GetParam()) == QLatin1String("DB2")) {
        // The DB2 text joins every barcode row of a goods, so a goods with two rows shows twice.
        EXPECT_EQ(Captions(), (QStringList{"0102", "0101", "0101", "02"}));
        return;
    }
    ASSERT_EQ(Captions(), (QStringList{"0102", "0101", "02"})); // by stock, then by code
    // The goods of row 2 is already last in the collection.
    TQuarnClass::MultiGoodsAdd(goods).Spbm = QStringLiteral("0101");
    // All three rows are selected. 0101 is skipped as a duplicate, and 02 then 0102 are appended,
    // the reverse of list order. GoodsInfo stays empty.
    for (int i = 0; i < 3; ++i)
        List()->Item(i)->SetSelected(true);
    Key(Qt::Key_Return);
    EXPECT_FALSE(ListShown());
    ASSERT_EQ(TQuarnClass::MultiGoodsCount(goods), 3);
    EXPECT_EQ(TQuarnClass::MultiGoodsItem(goods, 1).Spbm, "02");
    EXPECT_EQ(TQuarnClass::MultiGoodsItem(goods, 2).Spbm, "0102");
    EXPECT_EQ(TQuarnClass::MultiGoodsItem(goods, 2).Sptm, "6903");
    EXPECT_EQ(GoodsInfo.Spbm, "");
}

TEST_P(PickListTest, EveryFreshListOfAnotherKindHasSingleSelection)
{
    TMultiGoodsList goods;
    // Switched on even when an empty code ends the lookup early.
    Q->LookupGoodsMulti(0, Window.get(), 0, 0, 0, 0, clWhite, GoodsInfo, QString(), Source, Next, goods, QString());
    EXPECT_TRUE(List()->MultiSelect());
    // Department and goods lookups each switch it back off.
    Dept(0, QStringLiteral("0"));
    ASSERT_TRUE(ListShown());
    EXPECT_FALSE(List()->MultiSelect());
    Key(Qt::Key_Escape);
    Goods(1, QStringLiteral("水"));
    ASSERT_TRUE(ListShown());
    EXPECT_FALSE(List()->MultiSelect());
}

TEST_P(PickListTest, MultiGoodsSingleFinalRowIsAppended)
{
    TMultiGoodsList goods;
    const auto multi = [&](quint8 Mode, const QString& Text) {
        Q->LookupGoodsMulti(Mode, Window.get(), 0, 0, 0, 0, clWhite, GoodsInfo, Text, Source, Next, goods, QString());
    };
    // A single final row goes straight into the collection with its sub-code barcode fields and
    // price 3.
    multi(0, QStringLiteral("0102")); // its barcode row with a sub-code
    EXPECT_FALSE(ListShown());
    ASSERT_EQ(TQuarnClass::MultiGoodsCount(goods), 1);
    const TMultiGoodsItem& a = TQuarnClass::MultiGoodsItem(goods, 0);
    EXPECT_EQ(a.Spbm, "0102");
    EXPECT_EQ(a.Spmc, "可乐水");
    EXPECT_EQ(a.Sptm, "6903");
    EXPECT_EQ(a.Xh, 1);
    EXPECT_EQ(a.Zmbm, "Z1");
    EXPECT_EQ(a.Zmmc, "红色");
    EXPECT_EQ(a.Zmgg, "大");
    EXPECT_DOUBLE_EQ(a.Xsdj, 3);
    EXPECT_TRUE(Next->hasFocus());
    EXPECT_EQ(Q->Level(), 0);

    // Focus is put back on Source so the move to Next can be checked again.
    Source->setFocus();
    // 0101 has no barcode row with a sub-code, so its item gets an empty barcode, Xh 0 and ratio
    // 1.
    multi(0, QStringLiteral("0101")); // no barcode row with a sub-code
    ASSERT_EQ(TQuarnClass::MultiGoodsCount(goods), 2);
    const TMultiGoodsItem& b = TQuarnClass::MultiGoodsItem(goods, 1);
    EXPECT_EQ(b.Spbm, "0101");
    EXPECT_EQ(b.Sptm, "");
    EXPECT_EQ(b.Xh, 0);
    EXPECT_DOUBLE_EQ(b.Dwbl, 1.0);
    EXPECT_EQ(GoodsInfo.Spbm, ""); // the record stays reset
    EXPECT_TRUE(Next->hasFocus());
}

TEST_P(PickListTest, MultiGoodsDrillsIntoAFirstNonFinalRowAfterTheOthers)
{
    // The lxckkc setting is changed to '0' for this test, and the list then shows only 01 and 02
    // at level 1.
    Host->Db().Exec(QStringLiteral("update tbSysMsg set f_csz='0' where f_csmc='lxckkc'"));
    TMultiGoodsList goods;
    Q->LookupGoodsMulti(0, Window.get(), 0, 0, 0, 0, clWhite, GoodsInfo, QStringLiteral("0"), Source, Next, goods,
                        QString());
    ASSERT_TRUE(ListShown());
    ASSERT_EQ(Captions(), (QStringList{"01", "02"}));
    List()->Item(0)->SetSelected(true);
    List()->Item(1)->SetSelected(true);
    // The final row 02 is appended first, and the list then drills into non-final 01 at level 2.
    Key(Qt::Key_Return);
    ASSERT_EQ(TQuarnClass::MultiGoodsCount(goods), 1);
    EXPECT_EQ(TQuarnClass::MultiGoodsItem(goods, 0).Spbm, "02");
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(Captions(), (QStringList{"0101", "0102", "0103"}));
    EXPECT_EQ(Q->Level(), 2);
    // A non-final row among final ones is deselected and adds nothing.
    for (int i = 0; i < 3; ++i)
        List()->Item(i)->SetSelected(true);
    Key(Qt::Key_Return);
    EXPECT_FALSE(ListShown());
    ASSERT_EQ(TQuarnClass::MultiGoodsCount(goods), 3);
    EXPECT_EQ(TQuarnClass::MultiGoodsItem(goods, 1).Spbm, "0102");
    EXPECT_EQ(TQuarnClass::MultiGoodsItem(goods, 2).Spbm, "0101");
}

TEST_P(PickListTest, ALookupOfAnotherKindClosesTheOpenListAndStartsFresh)
{
    // A goods tree is left open at level 1.
    Goods(0, QStringLiteral("0")); // the goods tree at level 1, no type filter
    ASSERT_TRUE(ListShown());
    ASSERT_EQ(Q->Level(), 1);
    TManufacturerInfo maker;
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    // The manufacturer lookup must not build on the goods state. The queued OK catches any box,
    // and the statement must not contain an empty "()".
    Q->LookupManufacturer(3, Window.get(), 0, 0, 0, 0, clWhite, maker, QStringLiteral("01"), Source, Next);
    EXPECT_EQ(answerer.Answered(), 0) << answerer.Text().toStdString();
    EXPECT_FALSE(Q->LastSql().contains(QStringLiteral("()"))) << Q->LastSql().toStdString();
    EXPECT_EQ(maker.Csbm, "01");
    EXPECT_EQ(maker.Csmc, "甲供应");
    EXPECT_EQ(Q->Kind(), "manufacturer");
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(Q->Level(), 0);

    // A department tree left open, then the goods: the goods' own rows, not a drill-down.
    Dept(0, QStringLiteral("0"));
    ASSERT_EQ(Q->Level(), 1);
    // "010" comes back at level 2 with its goods rows even though a department tree was open, and
    // DeptInfo stays empty.
    Goods(0, QStringLiteral("010"));
    EXPECT_EQ(Q->Kind(), "goods");
    ASSERT_TRUE(ListShown());
    QStringList goods = Captions();
    goods.sort(); // listed by stock
    EXPECT_EQ(goods, (QStringList{"0101", "0102", "0103"}));
    EXPECT_EQ(Q->Level(), 2);
    EXPECT_EQ(DeptInfo.Bmbm, "");
}

TEST_P(PickListTest, ATypedNulIsRefusedBeforeAnyStatement)
{
    // The text holds a NUL between "01" and "x".
    const QString text = QStringLiteral("01") + QChar(u'\0') + QStringLiteral("x");
    TManufacturerInfo maker;
    TReasonInfo reason;
    TZmInfo zm;
    TCodeNameInfo customerClass;
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"goods", [&] { Goods(1, text); }},
        {"department", [&] { Dept(1, text); }},
        {"supplier", [&] { Q->LookupManufacturer(4, Window.get(), 0, 0, 0, 0, clWhite, maker, text, Source, Next); }},
        {"reason", [&] { Q->LookupReason(0, Window.get(), 0, 0, 0, 0, clWhite, reason, text, Source, Next); }},
        {"sub-code", [&] { Q->LookupSubCode(0, Window.get(), 0, 0, 0, 0, clWhite, zm, text, Source, Next, QStringLiteral("0102")); }},
        {"customer class", [&] { Q->LookupCustomerClass(1, Window.get(), 0, 0, 0, 0, clWhite, customerClass, text, Source, Next); }},
    };
    for (const auto& [name, call] : calls) {
        // A department list is opened first, so each refusal must also close a list of another
        // kind.
        Dept(1, QString()); // a list of another kind is open
        ASSERT_TRUE(ListShown()) << name;
        // Both records are set to "old" so the reset is visible for the kind that owns them.
        GoodsInfo.Spbm = DeptInfo.Bmbm = QStringLiteral("old");
        TDialogAnswerer answerer;
        answerer.PressButton(QStringLiteral("btnOK"));
        call();
        // Exactly one error box appears. The last statement holds no NUL, so the text is refused
        // before any statement runs.
        ASSERT_EQ(answerer.Answered(), 1) << name;
        EXPECT_EQ(answerer.Caption(), "错误") << name;
        EXPECT_EQ(answerer.Text(), "输入的内容中含有空字符(NUL)，请重新输入！") << name;
        EXPECT_FALSE(Q->LastSql().contains(QChar(u'\0'))) << name;
        EXPECT_FALSE(ListShown()) << name;
        EXPECT_EQ(Q->Level(), 0) << name;
        if (QLatin1String(name) == QLatin1String("goods")) {
            EXPECT_EQ(GoodsInfo.Spbm, "");
        }
        if (QLatin1String(name) == QLatin1String("department")) {
            EXPECT_EQ(DeptInfo.Bmbm, "");
        }
    }
}

// Every test runs once for each dialect name, and GetParam returns that name.
INSTANTIATE_TEST_SUITE_P(Dialects, PickListTest, ::testing::Values("SQLSERVER", "DB2"));

} // namespace
