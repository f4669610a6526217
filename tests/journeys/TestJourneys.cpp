// Journeys of orders through the screens of the built plug-in, in both database kinds: J1
// follows one order from entry to the order-line query, J2 stops orders and confirms in a batch,
// J4 deletes a pending order. After each step the database holds what the step did to the
// order, and nothing else changed.
#include "JourneyFixture.h"

#include "frame/UnitOrderFrame.h"
#include "model/HostProtocol.h"
#include "support/fixture/HostFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

using namespace ordercol;

namespace {

const char* const HeadColumns = "f_ddlx,f_chbm,f_rhbm,f_dhbm,f_dhrq,f_yxrq,f_zdrbm,f_zdrmc,f_zbdhbz,f_ddzt";
const char* const LineColumns = "f_dnxh,f_spbm,f_sptm,f_jldwlx,f_dhdwbl,f_dhsl,f_dhdj,f_dhje,f_dhsj,f_dhhsje,"
                                "f_sl,f_zpbz,f_thyybm";

} // namespace

// J1: the entry screen fills one order by load-in and one from an import file; then an order of
// three lines entered by code, barcode and name (a gift), saved and printed to PDF; the change
// screen edits, deletes and adds lines; the viewer shows it among the pending orders, the confirm
// screen confirms it, the order-line query finds it with its sums in each of its six views and
// opens it in the modal display.
TEST_P(TJourneyTest, J1_AnOrderEnteredPrintedChangedViewedConfirmedAndFound)
{
    ASSERT_NE(OpenScreen(0), nullptr);
    auto* djh = Find<QLineEdit>("edtdjh");
    auto* grid = Find<QTableView>("sgdInput");
    ASSERT_TRUE(djh && grid);

    // Load-in: the supplier's goods for the store, at the quantities the host proposes (none:
    // the store is stocked up) and last prices; two get a quantity, the rest stay out of the save.
    TDbSnapshot before = Snapshot();
    FillEdit("edtrhbmbm", QStringLiteral("0201"));
    FillEdit("edtchbmbm", QStringLiteral("01"));
    User->Click(Find<QAbstractButton>("btnspload"));
    EXPECT_EQ(GridLines(grid), (QStringList{"100100001|0.00|0.00|1.2000|0.00", "100100002|0.00|0.00|2.4000|0.00",
                                            "100100003|0.00|0.00|90.0000|0.00", "100100004|0.00|0.00|30.0000|0.00"}));
    User->EnterCell(grid, Packs, 1, QStringLiteral("2"));
    User->EnterCell(grid, Loose, 3, QStringLiteral("6"));
    SaveWithoutPrinting();
    EXPECT_EQ(Lines(FixtureBill(6), LineColumns),
              (QStringList{"0|100100001|6900000000004|3|24.0|48.0|1.2|57.6|7.49|65.09|13.0|0|",
                           "1|100100003|6900000000009|1|12.0|6.0|90.0|540.0|70.2|610.2|13.0|0|"}));
    ExpectOnlyAdded(ChangesSince(before), FixtureBill(6), 1, 2);

    // Import: a UTF-8 file of goods codes and quantities; the log tells each line's fate (an
    // unknown supplier relation, a repeated code; an empty line and a third piece are ignored).
    before = Snapshot();
    EXPECT_EQ(djh->text(), FixtureBill(7));
    FillEdit("edtrhbmbm", QStringLiteral("0201"));
    FillEdit("edtchbmbm", QStringLiteral("01"));
    ImportFile(WriteTextFile(QStringLiteral("订单.txt"),
                             QStringLiteral("100100003,12\n100100006,5\n\n100100002, 30 ,可乐一箱\n100100003,1\n")));
    EXPECT_EQ(Find<QPlainTextEdit>("listInfo")->toPlainText().split(QLatin1Char('\n')),
              (QStringList{"正在加载数据.........", "商品100100003加载成功!", "商品100100006没有供应商对照，不允许操作!",
                           "商品100100002加载成功!", "商品100100003已经存在，不允许录入", "", "加载完毕......"}));
    User->Click(Find<QAbstractButton>("FlatButton1"));
    EXPECT_FALSE(Find<QWidget>("pnlInfo")->isVisible());
    EXPECT_EQ(GridLines(grid), (QStringList{"100100003|0.00|12.00|90.0000|1080.00", "100100002|0.00|30.00|2.4000|72.00"}));
    SaveWithoutPrinting();
    EXPECT_EQ(Lines(FixtureBill(7), LineColumns),
              (QStringList{"0|100100003|6900000000008|0|1.0|12.0|90.0|1080.0|140.4|1220.4|13.0|0|",
                           "1|100100002|6900000000005|0|1.0|30.0|2.4|72.0|9.36|81.36|13.0|0|"}));
    ExpectOnlyAdded(ChangesSince(before), FixtureBill(7), 1, 2);

    const TDbSnapshot start = Snapshot();
    const QString bill = FixtureBill(8);
    EXPECT_EQ(djh->text(), bill);

    FillEdit("edtrhbmbm", QStringLiteral("0201"));
    EXPECT_EQ(Find<QLineEdit>("edtrhbmmc")->text(), QStringLiteral("一号店"));
    FillEdit("edtchbmbm", QStringLiteral("01"));
    EXPECT_EQ(Find<QLineEdit>("edtchbmmc")->text(), QStringLiteral("华北食品有限公司"));

    // By code: the largest pack is the line's unit; 30 loose units show as one box and 6.
    User->EnterCell(grid, Spbm, 1, QStringLiteral("100100001"));
    EXPECT_EQ(Cell(grid, Spmc, 1), QStringLiteral("矿泉水"));
    EXPECT_EQ(Cell(grid, PackUnit, 1), QStringLiteral("箱"));
    User->EnterCell(grid, Loose, 1, QStringLiteral("30"));
    EXPECT_EQ(Cell(grid, Packs, 1), QStringLiteral("1.00"));
    EXPECT_EQ(Cell(grid, Loose, 1), QStringLiteral("6.00"));

    // By the barcode of a pack of 6: 2 packs and 3 loose.
    User->EnterCell(grid, Sptm, 2, QStringLiteral("6900000000006"));
    EXPECT_EQ(Cell(grid, Spmc, 2), QStringLiteral("可乐"));
    EXPECT_EQ(Cell(grid, PackUnit, 2), QStringLiteral("包"));
    User->EnterCell(grid, Packs, 2, QStringLiteral("2"));
    User->EnterCell(grid, Loose, 2, QStringLiteral("3"));

    // By name, as a gift.
    User->ClickCell(grid, Spmc, 3);
    User->Click(Find<QAbstractButton>("btnpresent"));
    User->EnterCell(grid, Spmc, 3, QStringLiteral("可乐"));
    EXPECT_EQ(Cell(grid, Spbm, 3), QStringLiteral("100100002"));
    EXPECT_EQ(Cell(grid, Dhdj, 3), QStringLiteral("0.0000"));
    User->EnterCell(grid, Loose, 3, QStringLiteral("2"));

    FillEdit("edtdhbz", QStringLiteral("早送"));
    // Nothing is written before the order is saved.
    EXPECT_TRUE(ChangesSince(start).empty());

    // Saved with Ctrl+S, printed when asked: no printer here, so a PDF.
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnYes"));
    User->Click(grid->viewport(), grid->visualRect(grid->model()->index(0, Spmc)).center());
    User->Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(answerer.Text(), QStringLiteral("是否打印该单据？"));
    EXPECT_EQ(djh->text(), FixtureBill(9));

    EXPECT_EQ(Head(bill, HeadColumns), QStringLiteral("2|01|0201|01|20260115|20260122|0001|管理员|早送|0"));
    EXPECT_EQ(Lines(bill, LineColumns),
              (QStringList{"0|100100001|6900000000004|3|24.0|30.0|1.2|36.0|4.68|40.68|13.0|0|",
                           "1|100100002|6900000000006|1|6.0|15.0|2.4|36.0|4.68|40.68|13.0|0|",
                           "2|100100002|6900000000007|2|24.0|2.0|0.0|0.0|0.0|0.0|13.0|1|"}));
    ExpectOnlyAdded(ChangesSince(start), bill, 1, 3);

    const QStringList pdfs = QDir(PdfDir.path()).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    QFile pdf(PdfDir.filePath(pdfs.first()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 1000);

    // The change screen starts on the last pending order, ours: the water's loose units set to 48
    // beside its one box (72 in all), the cola line deleted, a line of milk powder added, saved.
    before = Snapshot();
    ASSERT_NE(OpenScreen(1), nullptr);
    EXPECT_EQ(Find<QLineEdit>("edtdjh")->text(), bill);
    grid = Find<QTableView>("sgdInput");
    ASSERT_NE(grid, nullptr);
    User->EnterCell(grid, Loose, 1, QStringLiteral("48"));
    User->ClickCell(grid, Spmc, 2);
    User->Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Cell(grid, Sptm, 2), QStringLiteral("6900000000007"));
    User->EnterCell(grid, Spbm, 3, QStringLiteral("100100003"));
    User->EnterCell(grid, Loose, 3, QStringLiteral("12"));
    {
        TDialogAnswerer save;
        save.PressButton(QStringLiteral("btnNo"));
        User->Click(grid->viewport(), grid->visualRect(grid->model()->index(0, Spmc)).center());
        User->Key(Qt::Key_S, Qt::ControlModifier);
    }
    EXPECT_EQ(Head(bill, HeadColumns), QStringLiteral("2|01|0201|01|20260115|20260122|0001|管理员|早送|0"));
    EXPECT_EQ(Lines(bill, LineColumns),
              (QStringList{"0|100100001|6900000000004|3|24.0|72.0|1.2|86.4|11.23|97.63|13.0|0|",
                           "1|100100002|6900000000007|2|24.0|2.0|0.0|0.0|0.0|0.0|13.0|1|",
                           "2|100100003|6900000000009|1|12.0|12.0|90.0|1080.0|140.4|1220.4|13.0|0|"}));
    ExpectOnlyBillsChanged(ChangesSince(before), {bill});

    // The viewer, switched to the pending orders in its state list, shows the last one: ours;
    // F9, F12, F10 and F11 move through the pending orders. It writes nothing.
    const TDbSnapshot saved = Snapshot();
    ASSERT_NE(OpenScreen(5), nullptr);
    auto* states = Find<QComboBox>("cmbzt");
    ASSERT_NE(states, nullptr);
    User->Wheel(states, 1);
    auto* shown = Find<QLineEdit>("edtdjh");
    grid = Find<QTableView>("sgdInput");
    ASSERT_TRUE(shown && grid);
    EXPECT_EQ(states->currentText(), QStringLiteral("待确认"));
    EXPECT_EQ(shown->text(), bill);
    EXPECT_EQ(Cell(grid, Spmc, 1), QStringLiteral("矿泉水"));
    EXPECT_EQ(Cell(grid, Sptm, 2), QStringLiteral("6900000000007"));
    EXPECT_EQ(Cell(grid, Dhje, 3), QStringLiteral("1080.00"));
    EXPECT_EQ(Find<QLineEdit>("edtdhbz")->text(), QStringLiteral("早送"));
    User->Key(Qt::Key_F9);
    EXPECT_EQ(shown->text(), FixtureBill(1));
    User->Key(Qt::Key_F12);
    EXPECT_EQ(shown->text(), bill);
    User->Key(Qt::Key_F10);
    EXPECT_EQ(shown->text(), FixtureBill(7));
    EXPECT_EQ(Cell(grid, Spmc, 1), QStringLiteral("婴儿奶粉"));
    User->Key(Qt::Key_F11);
    EXPECT_EQ(shown->text(), bill);
    {
        TDialogAnswerer last;
        last.PressButton(QStringLiteral("btnOK"));
        User->Key(Qt::Key_F11);
        EXPECT_EQ(last.Text(), QStringLiteral("已是末张直配订单!"));
    }
    EXPECT_EQ(shown->text(), bill);
    EXPECT_TRUE(ChangesSince(saved).empty());

    // The confirm screen starts on the last pending order, ours, and confirms it.
    ASSERT_NE(OpenScreen(2), nullptr);
    EXPECT_EQ(Find<QLineEdit>("edtdjh")->text(), bill);
    ConfirmShownOrder();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Head(bill, "f_ddzt,f_qrrbm,f_qrrmc"), QStringLiteral("1|0001|管理员"));
    ExpectOnlyBillsChanged(ChangesSince(saved), {bill});

    // The order-line query finds its lines among the confirmed ones, and its sums in the bill
    // summary; a double-click on its row shows the order in the modal display.
    const TDbSnapshot confirmed = Snapshot();
    ASSERT_NE(OpenScreen(6), nullptr);
    auto* view = Find<QTableView>("dgdView");
    Search(view);
    const QStringList lineTitles{"商品编码", "商品条码", "合计", "无税金额", "含税金额", "订单状态", "赠品"};
    EXPECT_EQ(BillRows(view, bill, lineTitles),
              (QStringList{"100100001|6900000000004|72.00|86.40|97.63|确定|否",
                           "100100002|6900000000007|2.00|0.00|0.00|确定|是",
                           "100100003|6900000000009|12.00|1080.00|1220.40|确定|否"}));
    auto* views = Find<QWidget>("CBselect");
    views->setFocus();
    User->Key(Qt::Key_Down);
    Search(view);
    EXPECT_EQ(BillRows(view, bill, {"订货部门编码", "入货部门编码", "供应商编码", "合计", "无税金额", "含税金额"}),
              QStringList{"01|0201|01|86.00|1166.40|1318.03"});
    {
        QString displayed;
        TDialogAnswerer display;
        display.Do([&](QWidget* Dialog) {
            if (auto* e = Dialog->findChild<QLineEdit*>(QStringLiteral("edtdjh")))
                displayed = e->text();
            Dialog->close();
        });
        DoubleClickBillCell(view, bill, QStringLiteral("单据号"));
        EXPECT_EQ(display.Answered(), 1);
        EXPECT_EQ(display.Caption(), QStringLiteral("直配订单显示"));
        EXPECT_EQ(displayed, bill);
    }

    // The summaries hold today's confirmed lines, ours and those of the fixture's orders 2 and 5
    // (water 24 + 72 - 5, a gift of 6 cola), each figure the sum of its lines.
    const QStringList sums{"整件", "零头", "合计", "无税金额", "含税金额"};
    const auto nextView = [&] {
        views->setFocus();
        User->Key(Qt::Key_Down);
        Search(view);
    };
    nextView();
    EXPECT_EQ(AllRows(view, QStringList{"商品条码"} + sums),
              (QStringList{"6900000000001|0|-5.00|-5.00|-6.00|-6.78", "6900000000003|1|0.00|24.00|28.80|32.54",
                           "6900000000004|6|0.00|144.00|172.80|195.26", "6900000000005|0|6.00|6.00|0.00|0.00",
                           "6900000000007|0|2.00|2.00|0.00|0.00", "6900000000009|1|0.00|12.00|1080.00|1220.40"}));
    // One brand, one supplier, one day: the same sums by brand, supplier and order date.
    for (const auto& [title, key] : {std::pair{"商品品牌", "品牌甲"}, {"供应商编码", "01"}, {"订货日期", "20260115"}}) {
        nextView();
        EXPECT_EQ(AllRows(view, QStringList{QString::fromUtf8(title)} + sums),
                  QStringList{QString::fromUtf8(key) + "|8|3.00|183.00|1275.60|1441.42"});
    }
    EXPECT_TRUE(ChangesSince(confirmed).empty());
}

// J2: three orders entered one after another on the one screen, the last a return with a reason
// (an order's quantities all go one way), each saved under the next bill number; the second is
// confirmed on the confirm screen; the batch screen confirms the rest, refused in the middle on
// an order a colleague confirmed meanwhile; the first is terminated and the second suspended
// with a note; the viewer shows each order's state and the note.
TEST_P(TJourneyTest, J2_ThreeOrdersEnteredTerminatedSuspendedAndConfirmedInABatch)
{
    ASSERT_NE(OpenScreen(0), nullptr);
    auto* grid = Find<QTableView>("sgdInput");
    ASSERT_NE(grid, nullptr);
    struct TOrder {
        const char* Department;
        const char* Supplier;
        const char* Goods;
        const char* Qty;
        const char* Reason;
        const char* Line;
    };
    const TOrder orders[] = {
        {"0201", "01", "100100001", "12", "", "0|100100001|6900000000004|3|24.0|12.0|1.2|14.4|1.87|16.27|13.0|0|"},
        {"0202", "02", "100100002", "6", "", "0|100100002|6900000000007|2|24.0|6.0|2.35|14.1|1.83|15.93|13.0|0|"},
        {"0301", "01", "100100003", "-4", "0001",
         "0|100100003|6900000000009|1|12.0|-4.0|90.0|-360.0|-46.8|-406.8|13.0|0|0001"}};
    int serial = 6;
    for (const TOrder& o : orders) {
        SCOPED_TRACE(o.Department);
        const QString bill = FixtureBill(serial++);
        const TDbSnapshot before = Snapshot();
        EXPECT_EQ(Find<QLineEdit>("edtdjh")->text(), bill);
        FillEdit("edtrhbmbm", QString::fromLatin1(o.Department));
        FillEdit("edtchbmbm", QString::fromLatin1(o.Supplier));
        User->EnterCell(grid, Spbm, 1, QString::fromLatin1(o.Goods));
        User->EnterCell(grid, Loose, 1, QString::fromLatin1(o.Qty));
        if (*o.Reason) {
            User->EnterCell(grid, Thyybm, 1, QString::fromLatin1(o.Reason));
            EXPECT_EQ(Cell(grid, Yymc, 1), QStringLiteral("质量问题"));
        }
        TDialogAnswerer answerer;
        answerer.PressButton(QStringLiteral("btnNo"));
        User->Click(Find<QAbstractButton>("btnSaveBill"));
        EXPECT_EQ(answerer.Answered(), 1);
        EXPECT_EQ(Head(bill, "f_chbm,f_rhbm,f_ddzt"),
                  QStringLiteral("%1|%2|0").arg(QLatin1String(o.Supplier), QLatin1String(o.Department)));
        EXPECT_EQ(Lines(bill, LineColumns), QStringList{QString::fromUtf8(o.Line)});
        ExpectOnlyAdded(ChangesSince(before), bill, 1, 1);
    }
    EXPECT_TRUE(QDir(PdfDir.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());

    const QStringList bills{FixtureBill(6), FixtureBill(7), FixtureBill(8)};
    const char* const stopColumns = "f_ddzt,f_qrrbm,f_qrrmc,f_zzrbm,f_zzrmc,f_zzbz";

    // The confirm screen starts on the last pending order; F10 goes to the second, which is
    // confirmed there, and F12 back to the last.
    ASSERT_NE(OpenScreen(2), nullptr);
    auto* shown = Find<QLineEdit>("edtdjh");
    EXPECT_EQ(shown->text(), bills[2]);
    TDbSnapshot before = Snapshot();
    User->Key(Qt::Key_F10);
    ASSERT_EQ(shown->text(), bills[1]);
    {
        TDialogAnswerer confirm;
        confirm.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
        User->Click(Find<QAbstractButton>("btnOk"));
        EXPECT_EQ(confirm.Seen().at(1).Text, QStringLiteral("直配订单确认成功！"));
    }
    EXPECT_EQ(Head(bills[1], stopColumns), QStringLiteral("1|0001|管理员|||"));
    ExpectOnlyBillsChanged(ChangesSince(before), {bills[1]});
    User->Key(Qt::Key_F12);
    EXPECT_EQ(shown->text(), bills[2]);

    // The batch screen lists the pending orders: the fixture's, our first and our third; all
    // three ticked. Meanwhile a colleague confirms our first at another workstation: the run
    // confirms the fixture's order, is refused on our first and stops there.
    ASSERT_NE(OpenScreen(4), nullptr);
    auto* list = Find<QTableView>("dgdView");
    Search(list);
    EXPECT_EQ(AllRows(list, {"单据号", "订单状态"}),
              (QStringList{FixtureBill(1) + "|待确定", bills[0] + "|待确定", bills[2] + "|待确定"}));
    for (const QString& b : {FixtureBill(1), bills[0], bills[2]})
        ClickBillCell(list, b, QStringLiteral("是否操作"));
    ASSERT_TRUE(OtherWorkstation(ufConfirmBill, {"01", "2", bills[0], "0002", "张三"}));
    before = Snapshot();
    {
        TDialogAnswerer confirm;
        confirm.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
        User->Click(Find<QAbstractButton>("btnoperate"));
        ASSERT_EQ(confirm.Answered(), 2);
        EXPECT_EQ(confirm.Seen()[0].Text, QStringLiteral("你确定要成批确  认吗？"));
        EXPECT_EQ(confirm.Seen()[1].Caption, QStringLiteral("错误"));
        EXPECT_EQ(confirm.Seen()[1].Text, QStringLiteral("直配订单 %1 的状态不允许此操作").arg(bills[0]));
    }
    EXPECT_EQ(Head(FixtureBill(1), stopColumns), QStringLiteral("1|0001|管理员|||"));
    EXPECT_EQ(Head(bills[0], stopColumns), QStringLiteral("1|0002|张三|||"));
    EXPECT_EQ(State(bills[2]), QStringLiteral("0"));
    ExpectOnlyBillsChanged(ChangesSince(before), {FixtureBill(1)});
    // The refused order and the one after it stay, ticked; the refused one unticked, a second
    // run confirms the last.
    EXPECT_EQ(AllRows(list, {"单据号", "是否操作"}), (QStringList{bills[0] + "|✓", bills[2] + "|✓"}));
    ClickBillCell(list, bills[0], QStringLiteral("是否操作"));
    before = Snapshot();
    {
        TDialogAnswerer confirm;
        confirm.PressButton(QStringLiteral("btnYes"));
        User->Click(Find<QAbstractButton>("btnoperate"));
        EXPECT_EQ(confirm.Answered(), 1);
    }
    EXPECT_EQ(Head(bills[2], stopColumns), QStringLiteral("1|0001|管理员|||"));
    ExpectOnlyBillsChanged(ChangesSince(before), {bills[2]});
    EXPECT_EQ(AllRows(list, {"单据号", "是否操作"}), QStringList{bills[0] + "|"});

    // The terminate/suspend screen: the first found by its number and terminated; the second
    // suspended with a note.
    ASSERT_NE(OpenScreen(3), nullptr);
    shown = Find<QLineEdit>("edtdjh");
    before = Snapshot();
    {
        TDialogAnswerer number;
        number.Do([&](QWidget* Box) {
            if (auto* e = Box->findChild<QLineEdit*>()) {
                e->selectAll();
                e->insert(bills[0]);
            }
            if (auto* ok = Box->findChild<QAbstractButton*>(QStringLiteral("btnOK")))
                ok->click();
        });
        User->Click(Find<QAbstractButton>("btnBillNo"));
    }
    ASSERT_EQ(shown->text(), bills[0]);
    {
        TDialogAnswerer terminate;
        terminate.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
        User->Click(Find<QAbstractButton>("btnend"));
        EXPECT_EQ(terminate.Seen().at(0).Text, QStringLiteral("你确认要终止吗？"));
        EXPECT_EQ(terminate.Seen().at(1).Text, QStringLiteral("直配订单终止成功！"));
    }
    EXPECT_EQ(Head(bills[0], stopColumns), QStringLiteral("2|0002|张三|0001|管理员|"));
    ExpectOnlyBillsChanged(ChangesSince(before), {bills[0]});

    before = Snapshot();
    User->Key(Qt::Key_F12);
    ASSERT_EQ(shown->text(), bills[2]);
    User->Key(Qt::Key_F10);
    ASSERT_EQ(shown->text(), bills[1]);
    User->Click(Find<QAbstractButton>("btnzzbz"));
    User->Type(QStringLiteral("缺货"));
    User->Enter();
    {
        TDialogAnswerer suspend;
        suspend.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
        User->Click(Find<QAbstractButton>("btnstop"));
        EXPECT_EQ(suspend.Seen().at(0).Text, QStringLiteral("你确认要中止吗？"));
        EXPECT_EQ(suspend.Seen().at(1).Text, QStringLiteral("直配订单中止成功！"));
    }
    EXPECT_EQ(Head(bills[1], stopColumns), QStringLiteral("3|0001|管理员|0001|管理员|缺货"));
    ExpectOnlyBillsChanged(ChangesSince(before), {bills[1]});

    // The viewer shows each of our orders in its state: the last of each state chosen in its
    // state list, with who confirmed and who stopped it, and the note of the suspended one.
    const TDbSnapshot stopped = Snapshot();
    ASSERT_NE(OpenScreen(5), nullptr);
    auto* states = Find<QComboBox>("cmbzt");
    shown = Find<QLineEdit>("edtdjh");
    ASSERT_TRUE(states && shown);
    const struct {
        int Wheel;
        const char* State;
        QString Bill;
        const char* Confirmer;
        const char* Stopper;
        const char* Note; // null: no note button
    } seen[] = {{0, "确认", bills[2], "管理员", "", nullptr},
                {-1, "终止", bills[0], "张三", "管理员", ""},
                {-1, "中止", bills[1], "管理员", "管理员", "缺货"}};
    for (const auto& o : seen) {
        SCOPED_TRACE(o.State);
        if (o.Wheel)
            User->Wheel(states, o.Wheel);
        EXPECT_EQ(states->currentText(), QString::fromUtf8(o.State));
        EXPECT_EQ(shown->text(), o.Bill);
        EXPECT_EQ(Find<QLineEdit>("edtqrr")->text(), QString::fromUtf8(o.Confirmer));
        EXPECT_EQ(Find<QLineEdit>("edtzzr")->text(), QString::fromUtf8(o.Stopper));
        auto* note = Find<QAbstractButton>("btnzzbz");
        ASSERT_EQ(note->isVisible(), o.Note != nullptr);
        if (o.Note) {
            User->Click(note);
            EXPECT_EQ(Find<QLineEdit>("edtzzbz")->text(), QString::fromUtf8(o.Note));
            User->Enter();
            EXPECT_FALSE(Find<QWidget>("pnlzzbzInput")->isVisible());
        }
    }
    EXPECT_TRUE(ChangesSince(stopped).empty());
}

// J4: the change screen deletes a whole pending order by its delete button: asked first, Enter
// keeps the order (No is the default answer); Yes deletes its header and lines, nothing else,
// and closes the screen.
TEST_P(TJourneyTest, J4_APendingOrderDeletedOnTheChangeScreen)
{
    const QString bill = FixtureBill(1);
    ASSERT_EQ(Lines(bill, "f_spbm"), (QStringList{"100100001", "100100002"}));
    ASSERT_NE(OpenScreen(1), nullptr);
    EXPECT_EQ(Find<QLineEdit>("edtdjh")->text(), bill);
    const TDbSnapshot before = Snapshot();
    {
        TDialogAnswerer keep;
        keep.PressKey(Qt::Key_Return);
        User->Click(Find<QAbstractButton>("btnDeleteBill"));
        EXPECT_EQ(keep.Caption(), QStringLiteral("询问"));
        EXPECT_EQ(keep.Text(), QStringLiteral("确认要删除 %1 直配订单吗?").arg(bill));
    }
    EXPECT_TRUE(ChangesSince(before).empty());

    const QPointer<QWidget> screen = Window->Screen();
    {
        TDialogAnswerer yes;
        yes.PressButton(QStringLiteral("btnYes"));
        User->Click(Find<QAbstractButton>("btnDeleteBill"));
        EXPECT_EQ(yes.Answered(), 1);
    }
    EXPECT_EQ(Head(bill, "f_djh"), QString());
    EXPECT_TRUE(Lines(bill, "f_spbm").isEmpty());
    const auto changes = ChangesSince(before);
    ExpectOnlyBillsChanged(changes, {bill});
    std::map<QString, std::pair<qsizetype, qsizetype>> counts;
    for (const auto& [t, c] : changes)
        counts[t.toLower()] = {c.Removed.size(), c.Added.size()};
    EXPECT_EQ(counts, (std::map<QString, std::pair<qsizetype, qsizetype>>{{"tbspddcb", {2, 0}}, {"tbspddzb", {1, 0}}}));
    EXPECT_TRUE(!screen || screen->isHidden());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, TJourneyTest, ::testing::Values("SQLSERVER", "DB2"));
