/*
 * Drives the order entry screen through the TEntryScreenTest fixture. The tests cover the opening
 * state, picking the receiving department and supplier by code or name, and entering lines by
 * goods code, barcode, article number and name. They also cover saving to the SQLite host with
 * checks on the stored head and lines, the help note text, and the F8 import. Each test calls
 * OpenScreen first and then works through the focus widget with Type, Enter, Key and EnterCell.
 * Boxes are answered by a TDialogAnswerer set up before the key that raises them.
 */
#include "EntryTestFixture.h"

#include <QFile>
#include <QMouseEvent>
#include <QProgressBar>

#include "entry/UnitImportFile.h"
#include "platform/data/DataPacket.h"
#include "platform/widgets/RopWin.h"

using namespace ordercol;


TEST_F(TEntryScreenTest, StartsWithTheFrameAndANewBill)
{
    OpenScreen();
    ASSERT_TRUE(Screen);
    EXPECT_FALSE(Screen->StartFailed);
    // 202601000001 is the first bill number; the save test below expects the next one,
    // 202601000002.
    EXPECT_EQ(Screen->edtdjh->Text(), "202601000001");
    EXPECT_EQ(Screen->edtddrq->Text(), "2026-01-15");
    // The valid-until date is seven days after the order date of 15 January.
    EXPECT_EQ(Screen->pickddyxrq->Date(), QDate(2026, 1, 22));
    EXPECT_EQ(Screen->edtzdr->Text(), "管理员");
    const TAdvColumnGridEx& g = *Screen->sgdInput;
    EXPECT_EQ(g.ColCount(), 26);
    EXPECT_EQ(g.RowCount(), 32);
    // The grid height is a whole number of 19-pixel rows, and the grid ends exactly where PanelB
    // starts.
    EXPECT_EQ(g.height() % 19, 0);
    EXPECT_EQ(g.y() + g.height(), Screen->PanelB->y());
    EXPECT_EQ(g.Columns()[Dhhsdj]->Width(), 116);
    EXPECT_TRUE(ColumnVisible(g.Columns()[Dhdj]));
    EXPECT_FALSE(ColumnVisible(g.Columns()[8]));
    EXPECT_EQ(QApplication::focusWidget(), Screen->edtrhbmbm);
}

TEST_F(TEntryScreenTest, ADepartmentPickedByNameChecksTheGridOnTheWayToTheSupplier)
{
    OpenScreen();
    Screen->edtrhbmmc->setFocus();
    // Enter on the name 一号 picks department 0201 and moves on to the supplier. The supplier is
    // still empty, so a box says so and the focus stays on the supplier code.
    Screen->edtrhbmmc->SetText("一号");
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnOK"));
    Enter();
    EXPECT_EQ(Screen->Department.Bmbm, "0201");
    EXPECT_EQ(Answerer.Text(), "供应商编码不能为空!");
    EXPECT_EQ(Panel->focusWidget(), Screen->edtchbmbm);
    // With a line entered the head is fixed: Enter opens no list.
    PickHead(Screen->edtchbmbm, "01");
    EnterCell(Spbm, "100100001");
    Screen->edtrhbmbm->setFocus();
    Screen->edtrhbmbm->SetText("0202");
    Enter();
    // The bill already has a line, so 0202 is not taken and no list opens.
    EXPECT_EQ(Screen->Department.Bmbm, "0201");
    EXPECT_FALSE(List() && List()->isVisible());
}

TEST_F(TEntryScreenTest, AClickBelowTheLinesGoesToTheFirstFreeRow)
{
    OpenScreen();
    PickDepartmentAndSupplier();
    EnterCell(Spbm, "100100001");
    EnterCell(Loose, "5");
    TAdvColumnGridEx& g = *Screen->sgdInput;
    const QPoint at = g.visualRect(g.model()->index(8, Spmc)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, g.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, g.viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &release);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), Spbm);
    EXPECT_EQ(Screen->Lines.Items(0)->Dhsl, 5);
}

TEST_F(TEntryScreenTest, PicksDepartmentAndSupplierByCodeAndByName)
{
    OpenScreen();
    // Letters are refused in the code edits.
    Screen->edtrhbmbm->setFocus();
    Type("a0201");
    EXPECT_EQ(Screen->edtrhbmbm->Text(), "0201");
    Enter();
    EXPECT_EQ(Screen->Department.Bmbm, "0201");
    EXPECT_EQ(Screen->edtrhbmmc->Text(), "一号店");
    EXPECT_EQ(QApplication::focusWidget(), Screen->edtchbmbm);

    // Typed but not picked: the picked code comes back when the edit is left.
    Screen->edtrhbmbm->setFocus();
    Screen->edtrhbmbm->SetText("0202");
    Screen->edtchbmmc->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Screen->edtrhbmbm->Text(), "0201");

    Screen->edtchbmmc->SetText("东方");
    Enter();
    EXPECT_EQ(Screen->Supplier.Csbm, "02");
    EXPECT_EQ(Screen->edtchbmbm->Text(), "02");
    EXPECT_EQ(Screen->edtchbmmc->Text(), "东方饮料公司");
    // On to the grid's first editable cell.
    EXPECT_EQ(Screen->sgdInput->Col(), Spbm);
}

TEST_F(TEntryScreenTest, EntersGoodsByCodeBarcodeArticleAndNameAndSaves)
{
    OpenScreen();
    PickDepartmentAndSupplier();

    // By code: the largest pack (24) becomes the line's unit; 30 loose units show as 1 + 6.
    EnterCell(Spbm, "100100001");
    ASSERT_EQ(Screen->Lines.Count(), 1);
    EXPECT_EQ(Cell(Spmc, 1), "矿泉水");
    EXPECT_EQ(Cell(PackUnit, 1), "箱");
    EXPECT_EQ(Cell(BaseUnit, 1), "个");
    EXPECT_EQ(Cell(Dhdj, 1), "1.2000");
    // The tax-inclusive price is 1.2 plus 13% tax (f_sl 13.0 below): 1.356, rounded to 1.36.
    EXPECT_EQ(Cell(Dhhsdj, 1), "1.36");
    EXPECT_EQ(Screen->sgdInput->Col(), Loose);
    Type("30");
    Enter();
    EXPECT_EQ(Cell(Packs, 1), "1.00");
    EXPECT_EQ(Cell(Loose, 1), "6.00");
    // Amount is 30 × 1.20 = 36.00; with tax, 36 × 1.13 = 40.68.
    EXPECT_EQ(Cell(Dhje, 1), "36.00");
    EXPECT_EQ(Cell(Dhhsje, 1), "40.68");
    // Price changed by hand: the amounts follow.
    Screen->sgdInput->MoveCurrent(Dhdj, 1);
    EnterCell(Dhdj, "1.5");
    // 30 × 1.5 = 45.00; the tax-inclusive price is 1.5 × 1.13 = 1.695, shown as 1.70.
    EXPECT_EQ(Cell(Dhje, 1), "45.00");
    EXPECT_EQ(Cell(Dhhsdj, 1), "1.70");

    // Down on the last line validates it and moves to a new row.
    Key(Qt::Key_Down);
    EXPECT_EQ(Screen->sgdInput->Row(), 2);

    // By a pack barcode (ratio 6): the pack unit and the whole-pack column.
    EnterCell(Sptm, "6900000000006");
    ASSERT_EQ(Screen->Lines.Count(), 2);
    EXPECT_EQ(Screen->Lines.Items(1)->Dwbl, 6);
    EXPECT_EQ(Cell(PackUnit, 2), "包");
    EXPECT_EQ(Screen->sgdInput->Col(), Packs);
    // 2 packs of 6 plus 3 loose units make 15 base units, stored below as f_dhsl 15.0 with amount
    // 15 × 2.4 = 36.0.
    Type("2");
    Enter();
    EXPECT_EQ(Screen->sgdInput->Col(), Loose);
    Type("3");
    Enter();
    Key(Qt::Key_Down);

    // By article number, then an amount typed in: the price follows from it.
    EnterCell(Sphh, "HH003");
    ASSERT_EQ(Screen->Lines.Count(), 3);
    EXPECT_EQ(Cell(Spbm, 3), "100100003");
    Screen->sgdInput->MoveCurrent(Loose, 3);
    EnterCell(Loose, "10");
    Screen->sgdInput->MoveCurrent(Dhje, 3);
    // 25 over 10 units gives the price 2.5000.
    EnterCell(Dhje, "25");
    EXPECT_EQ(Cell(Dhdj, 3), "2.5000");
    Key(Qt::Key_Down);

    // By name, as a gift.
    Screen->sgdInput->MoveCurrent(Spmc, 4);
    // The gift button is pressed before the goods is entered, so the new line gets the gift mark,
    // a zero price and the gift colour.
    Screen->btnpresent->click();
    EnterCell(Spmc, "可乐");
    ASSERT_EQ(Screen->Lines.Count(), 4);
    EXPECT_TRUE(Screen->Lines.Items(3)->Zpbz);
    EXPECT_EQ(Screen->sgdInput->Colors(0, 4), GiftColor);
    EXPECT_EQ(Cell(Dhdj, 4), "0.0000");
    EnterCell(Loose, "2");

    // The note is stored trimmed: f_zbdhbz holds 早送 without the spaces.
    Screen->edtdhbz->SetText(" 早送 ");
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Screen->edtdjh->Text(), "202601000002");
    EXPECT_EQ(Screen->Lines.Count(), 0);
    EXPECT_TRUE(Screen->edtrhbmbm->Text().isEmpty());
    EXPECT_EQ(Panel->focusWidget(), Screen->edtrhbmbm);

    quarnhost::TSqliteDb& db = SqlHost->Db();
    const QString bill = QStringLiteral("202601000001");
    EXPECT_EQ(db.Scalar("select f_chbm||'|'||f_rhbm||'|'||f_dhrq||'|'||f_yxrq||'|'||f_zdrbm||'|'||"
                        "f_zdrmc||'|'||f_zbdhbz||'|'||f_ddzt from tbspddzb where f_djh=?", {bill})
                  .toString(),
              "01|0201|20260115|20260122|0001|管理员|早送|0");
    const auto line = [&](int n) {
        return db.Scalar("select f_spbm||'|'||f_sptm||'|'||f_jldwlx||'|'||f_dhsl||'|'||f_dhdj||'|'||"
                         "f_dhje||'|'||f_dhsj||'|'||f_dhhsje||'|'||f_sl||'|'||f_zpbz from tbspddcb "
                         "where f_djh=? and f_dnxh=?",
                         {bill, n})
            .toString()
            .toStdString();
    };
    // Tax is 45 × 0.13 = 5.85, so the tax-inclusive amount is 50.85.
    EXPECT_EQ(line(0), "100100001|6900000000004|3|30.0|1.5|45.0|5.85|50.85|13.0|0");
    EXPECT_EQ(line(1), "100100002|6900000000006|1|15.0|2.4|36.0|4.68|40.68|13.0|0");
    EXPECT_EQ(line(2), "100100003|6900000000009|1|10.0|2.5|25.0|3.25|28.25|13.0|0");
    // The gift line is stored with zero price and amounts and f_zpbz 1.
    EXPECT_EQ(line(3), "100100002|6900000000007|2|2.0|0.0|0.0|0.0|0.0|13.0|1");
}

TEST_F(TEntryScreenTest, TheHelpNoteListsTheTemplatesItemsTheKeysAndTheImportFormat)
{
    OpenScreen();
    Screen->btnhand->Click();
    const QStringList lines = Screen->RopHelp->Lines();
    // 66 lines: the output items first, then from index 46 the page total, the key list and the
    // import format.
    ASSERT_EQ(lines.size(), 66);
    EXPECT_EQ(lines[0], "可输出项(报表名称为直配订单)：");
    EXPECT_EQ(lines[11], "[dhrbm] 订货人编码");
    EXPECT_EQ(lines.mid(26, 4), QStringList({"[Cdsprint.\"f_Spcd\"] 商品产地", "[Cdsprint.\"f_spph\"] 商品批号",
                                             "[Cdsprint.\"f_scrq\"] 生产日期", "[Cdsprint.\"f_zmbm\"] 子码编码"}));
    EXPECT_EQ(lines.mid(46), QStringList({"[TotalPages] 总计页码", "", "插  行: Ctrl+I", "删  行: Ctrl+D",
                                          "保  存: Ctrl+S", "选  项: F3", "赠  品: F4", "进销存: F5",
                                          "设  置: F6", "商品调入: F7", "导  入: F8", "助  手: F1",
                                          "打印模板: Ctrl+T", "多 包 装: Ctrl+M", "日期日历: Alt+↓ 或 F4",
                                          "备注日期时间: Alt+↓", "退  出: ESC", "",
                                          "导入文本格式(逗号为半角状态)：", "商品编码,直配数量"}));
}

// F8 after a load-in: the lines are replaced only when the question is answered Yes (Enter
// answers No); a file too large for an order is refused in the log before any question, and
// the lines stay.
TEST_F(TEntryScreenTest, ImportAsksBeforeReplacingTheLines)
{
    OpenScreen();
    PickDepartmentAndSupplier();
    Key(Qt::Key_F7);
    const int loaded = Screen->Lines.Count();
    ASSERT_GT(loaded, 1);
    const auto write = [this](const QString& Name, const QByteArray& Bytes) {
        QFile f(Dir.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return f.fileName();
    };
    const QString good = write(QStringLiteral("good.txt"), "100100001,12\n");
    {
        TDialogAnswerer Answerer;
        // The file dialog gets the chosen file and the question gets Return, which answers No. Two
        // boxes are seen and the loaded lines stay.
        Answerer.ChooseFile(good).PressKey(Qt::Key_Return);
        Key(Qt::Key_F8);
        ASSERT_EQ(Answerer.Answered(), 2);
        EXPECT_EQ(Answerer.Seen()[1].Text, QStringLiteral("导入将替换单据上已录入的商品，确认要导入吗？"));
        EXPECT_EQ(Answerer.Seen()[1].Caption, QStringLiteral("提问"));
        EXPECT_EQ(Screen->Lines.Count(), loaded);
    }
    QByteArray many;
    // i runs from 0 to MaxImportLines inclusive, one line more than allowed: 100001 lines against
    // the 100000 limit named in the log.
    for (int i = 0; i <= MaxImportLines; ++i)
        many += "1,1\n";
    {
        TDialogAnswerer Answerer;
        Answerer.ChooseFile(write(QStringLiteral("many.txt"), many));
        Key(Qt::Key_F8);
        // Only the file dialog is seen, because the size is refused in the log before any
        // question.
        EXPECT_EQ(Answerer.Answered(), 1);
        EXPECT_EQ(Screen->Lines.Count(), loaded);
        EXPECT_EQ(Screen->findChild<TImportLogPanel*>()->Lines(),
                  QStringList({QStringLiteral("正在加载数据........."),
                               QStringLiteral("文件有100001行，一张单据最多100000行，不能导入"), QString(),
                               QStringLiteral("加载完毕......")}));
    }
    Enter(); // the log closes
    TDialogAnswerer Answerer;
    Answerer.ChooseFile(good).PressButton(QStringLiteral("btnYes"));
    Key(Qt::Key_F8);
    ASSERT_EQ(Screen->Lines.Count(), 1);
    EXPECT_EQ(Screen->Lines.Items(0)->Spbm, QStringLiteral("100100001"));
    // After the one-line import the progress bar stands at its maximum.
    EXPECT_EQ(Screen->findChild<QProgressBar*>(QStringLiteral("Pbarrecord"))->value(),
              Screen->findChild<QProgressBar*>(QStringLiteral("Pbarrecord"))->maximum());
}
