/*
 * Drives the direct-order entry screen through the test fixture's helpers: open the screen, pick
 * the head's department and supplier, type into grid cells, press keys, and check the lines, the
 * grid, the dialogs shown, the database rows and the settings file. Each dialog a step raises is
 * answered by a TDialogAnswerer armed before that step, which records the caption and text and
 * presses the queued button. A TScriptedHost stands between the screen and the SQL host where a
 * test needs to record calls or make a save, query or print step fail once. TEntryPrintTest adds a
 * PDF folder and a report template directory so that printing after a save can be read back as
 * text.
 */
#include "EntryTestFixture.h"

#include "support/ColumnChooserAnswer.h"
#include "support/PdfText.h"

#include "core/UnitFZHSClass.h"
#include "model/UnitLineCalc.h"
#include "model/UnitQuarnSql.h"
#include "platform/data/DataPacket.h"
#include "model/HostProtocol.h"

#include <QDir>
#include <QPrinterInfo>

using namespace ordercol;

namespace {

// Closes the screen as its host does, which writes its settings.
void CloseScreen(TFrmOrdanixInput& Screen)
{
    // With delete-on-close set, close() destroys the screen the way its host does, so the code
    // that writes the settings runs.
    Screen.setAttribute(Qt::WA_DeleteOnClose);
    Screen.close();
    // Flushes the pending deferred delete at once, so the settings are written before the test
    // reads them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One refusal case: the goods code typed on the second row, optional SQL that sets up the refusal,
// and the exact warning text expected.
struct TRefusalCase {
    const char* Goods;
    const char* Sql; // run on the database after the head is picked ("" none)
    const char* Message;
};

} // namespace

TEST_F(TEntryScreenTest, EachGoodsRefusalShowsItsTextAndLeavesTheRowEmpty)
{
    // The first and fourth cases need no SQL: the first re-enters the goods already on row 1, and
    // the fourth relies on the data the fixture loads for 100100005.
    const TRefusalCase Cases[] = {
        {"100100001", "", "该商品已经记录，不允许录入!"},
        {"100100002", "insert into tbhost_scope values('0001','02','2001')", "该商品不在分管范围内，不允许录入!"},
        {"100100006", "", "该商品没有供应商对照，不允许操作!"},
        {"100100005", "", "该商品为以销计进或生鲜商品，不允许录入!"},
        {"100100002", "insert into tbkbsp values('100100002','100100001')", "该商品为捆绑商品，不允许操作!"},
        {"100100002", "update tbcsda set f_qcbz='1' where f_csbm='01'", "该商品没有供应商对照或供应商已清场，不允许操作!"},
        {"100100002", "update tbspda set f_xsdj=0 where f_spbm='100100002'", "金额控制类商品，不允许录入!"},
    };
    for (const TRefusalCase& c : Cases) {
        SCOPED_TRACE(c.Message);
        // Rerunning the fixture's teardown and setup gives each case a fresh database and screen,
        // so one case's SQL cannot leak into the next.
        TearDown();
        SetUp();
        OpenScreen();
        PickDepartmentAndSupplier();
        EnterCell(Spbm, "100100001");
        EnterCell(Loose, "5");
        Key(Qt::Key_Down);
        // Row 1 holds a committed line, so each refused code is tried on a fresh entry row.
        ASSERT_EQ(Screen->sgdInput->Row(), 2);
        // The SQL runs only after the head is picked, so the head pick itself is not refused by
        // it.
        if (*c.Sql)
            SqlHost->Db().Run(QString::fromUtf8(c.Sql));
        // Armed before the goods are entered, so the modal warning is answered instead of blocking
        // the test.
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        EnterCell(Spbm, QString::fromLatin1(c.Goods));
        EXPECT_EQ(Answerer.Caption(), "警告");
        EXPECT_EQ(Answerer.Text(), QString::fromUtf8(c.Message));
        // A refused goods adds no line; the count stays at the single line from row 1.
        EXPECT_EQ(Screen->Lines.Count(), 1);
        EXPECT_EQ(Cell(Spbm, 2), "");
        EXPECT_EQ(Screen->sgdInput->Row(), 2);
        // The cursor stays on row 2 in the goods column, ready for another code.
        EXPECT_EQ(Screen->sgdInput->Col(), Spbm);
    }
}

TEST_F(TEntryScreenTest, LeavingARowAppliesTheLineRulesInOrder)
{
    // First, when set, commits a line of that quantity before the tested line; LinesAfter is the
    // line count once the row is left.
    struct TCase {
        const char* Sql;
        const char* First;  // quantity of the first line ("" none)
        const char* Goods;
        const char* Quantity;
        const char* Message;
        int LinesAfter;
    };
    // The third case mixes a positive first line with a negative second, so both lines remain. The
    // fourth, with no expected text, is refused by the host and its line removed.
    const TCase Cases[] = {
        {"update tbspda set f_xskz=1 where f_spbm='100100002'", "", "100100002", "2.5", "合计数量不能为小数，请重新输入", 1},
        {"", "", "100100002", "", "合计数量不能为零，请重新输入", 1},
        {"", "5", "100100002", "-3", "单据上数量方向要一致，请重新输入", 2},
        {"", "", "100100007", "4", "", 0},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Message);
        TearDown();
        SetUp();
        if (*c.Sql)
            SqlHost->Db().Run(QString::fromUtf8(c.Sql));
        OpenScreen();
        PickDepartmentAndSupplier();
        if (*c.First) {
            EnterCell(Spbm, "100100001");
            EnterCell(Loose, QString::fromLatin1(c.First));
            Key(Qt::Key_Down);
        }
        EnterCell(Spbm, QString::fromLatin1(c.Goods));
        if (*c.Quantity) {
            // The quantity is typed without Enter, so only leaving the row with Down applies the
            // rules to it.
            Screen->sgdInput->MoveCurrent(Loose, Screen->sgdInput->Row());
            Type(QString::fromLatin1(c.Quantity));
        }
        // Recorded before leaving so the check can show that a refusal keeps the cursor on this
        // row.
        const int row = Screen->sgdInput->Row();
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        Key(Qt::Key_Down);
        // Exactly one dialog: the first rule that fails is the only one shown.
        ASSERT_EQ(Answerer.Answered(), 1);
        EXPECT_EQ(Answerer.Caption(), "警告");
        if (*c.Message)
            EXPECT_EQ(Answerer.Text(), QString::fromUtf8(c.Message));
        else // the business state refuses it: the host's text, and the line is gone
            EXPECT_FALSE(Answerer.Text().isEmpty());
        EXPECT_EQ(Screen->Lines.Count(), c.LinesAfter);
        EXPECT_EQ(Screen->sgdInput->Row(), row);
    }
}

TEST_F(TEntryScreenTest, ReturnLineTakesItsReasonAndIsStored)
{
    OpenScreen();
    PickDepartmentAndSupplier();
    EnterCell(Spbm, "100100002");
    EnterCell(Loose, "-4");
    // Enter in column 23 on a return line opens the reasons; the code picks one at once.
    Screen->sgdInput->MoveCurrent(Thyybm, 1);
    EnterCell(Thyybm, "0001");
    EXPECT_EQ(Cell(Yymc, 1), "质量问题");
    Key(Qt::Key_S, Qt::ControlModifier);
    // -9.6 over -4 is 2.4 a unit; the stored reason code 0001 shows the pick reached the saved
    // row.
    EXPECT_EQ(SqlHost->Db()
                  .Scalar("select f_dhsl||'|'||f_thyybm||'|'||f_dhje from tbspddcb where f_djh='202601000001'")
                  .toString(),
              "-4.0|0001|-9.6");
}

TEST_F(TEntryScreenTest, InsertAndDeleteKeepOneEntryRowWithoutOldCells)
{
    OpenScreen();
    PickDepartmentAndSupplier();
    EnterCell(Spbm, "100100001");
    EnterCell(Loose, "5");
    // Insert above the line; the next goods fills the inserted line.
    Key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(Screen->PendingInsert);
    EXPECT_EQ(Screen->Lines.Count(), 2);
    EnterCell(Spbm, "100100002");
    EXPECT_FALSE(Screen->PendingInsert);
    EXPECT_EQ(Screen->Lines.Items(0)->Spbm, "100100002");
    // The original line moved down to grid row 2 while its line became the second item.
    EXPECT_EQ(Cell(Spbm, 2), "100100001");
    EnterCell(Loose, "2");
    // Ctrl+D on the inserted line removes it, and the original moves back to row 1.
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Screen->Lines.Count(), 1);
    EXPECT_EQ(Cell(Spbm, 1), "100100001");

    // The only line row, down to three grid rows: emptied, note and reason cells too.
    while (Screen->sgdInput->RowCount() > 3)
        Screen->sgdInput->RemoveRows(Screen->sgdInput->RowCount() - 2);
    // An old note left in the row, to check that deleting the last line clears every cell, not
    // only the goods cells.
    Screen->sgdInput->SetCells(Dhbz, 1, QStringLiteral("旧备注"));
    Screen->sgdInput->MoveCurrent(Spbm, 1);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Screen->Lines.Count(), 0);
    // Deleting the only line keeps the three grid rows, so the entry row remains.
    EXPECT_EQ(Screen->sgdInput->RowCount(), 3);
    for (int c = 0; c < Screen->sgdInput->ColCount(); ++c)
        EXPECT_EQ(Cell(c, 1), "") << c;
    EnterCell(Spbm, "100100002");
    EnterCell(Loose, "1");
    Key(Qt::Key_Down);
    // The new line must not pick up the note the row held before it was emptied.
    EXPECT_EQ(Screen->Lines.Items(0)->Dhbz, "");
}

TEST_F(TEntryScreenTest, SavePacketCarriesTheFieldsInOrderAndStaysRepeatable)
{
    auto host = MakeCom<TScriptedHost>(SqlHost.get());
    OpenScreen(host.get());
    PickDepartmentAndSupplier();
    EnterCell(Spbm, "100100001");
    EnterCell(Loose, "3");
    Key(Qt::Key_Down);
    // Back on row 2, the present button marks it as a gift before its goods are entered.
    Screen->sgdInput->MoveCurrent(Spbm, 2);
    Screen->btnpresent->click();
    EnterCell(Spbm, "100100001");
    EnterCell(Loose, "2");

    // The host refuses the first save; the second sends the same lines.
    host->OnUpdate(ufSaveNewBill, THostAnswer::Fail({QStringLiteral("数据库忙")}).Once());
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnOK"));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Answerer.Text(), "数据库忙");
    // The failed save keeps both lines on the screen.
    EXPECT_EQ(Screen->Lines.Count(), 2);
    Key(Qt::Key_S, Qt::ControlModifier);
    const QList<THostCall> saves = host->CallsOf(QStringLiteral("RunUpdateFunction"));
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(saves[1].ParamsIn.toString(), "2\t0");
    // Both attempts sent identical data, so a retry does not alter the packet.
    EXPECT_EQ(saves[0].DataIn, saves[1].DataIn);

    // The packet is decoded to check the field order and the values of the second, successful
    // save.
    const TPacketData sent = DecodeDataPacket(saves[1].DataIn.toByteArray());
    QStringList names;
    for (const TFieldDef& f : sent.Fields)
        names << f.Name;
    EXPECT_EQ(names.join(','),
              "f_ddlx,f_djh,f_dhbm,f_dhbmmc,f_chbm,f_chbmmc,f_rhbm,f_rhbmmc,f_dhrq,f_yxrq,f_zdrbm,"
              "f_zdrmc,f_qrrbm,f_qrrmc,f_ddzt,f_zzrbm,f_zzrmc,f_zzbz,f_ddrbm,f_dnxh,f_spbm,f_spmc,"
              "f_sphh,f_sptm,f_ggxh,f_spcd,f_bzjldw,f_jldw,f_dwbl,f_kzbz,f_xskz,f_dhsl,f_dhdj,"
              "f_dhhsdj,f_dhje,f_dhhsje,f_dhsj,f_sl,f_lsdj,f_lsje,f_dhbz,f_thyybm,f_yyzjf,f_yymc,"
              "f_lxsl,f_zhlxrq,f_zhysdh,f_ysbz,f_dhzzbz,f_kcsl,f_mlv,f_jcl,f_zzl,f_jldwlx,f_zpbz,"
              "f_zhjj,f_zbdhbz,f_spph,f_scrq,f_ysbm,f_zmbm");
    ASSERT_EQ(sent.Rows.size(), 2);
    const auto value = [&](int Row, const char* Name) {
        return sent.Rows[Row].at(names.indexOf(QLatin1String(Name))).toString();
    };
    EXPECT_EQ(value(0, "f_djh"), "202601000001");
    // 3 at 1.2 gives 3.6; 0.47 is 13% of 3.6 rounded to the cent.
    EXPECT_EQ(value(0, "f_dhje"), "3.6");
    EXPECT_EQ(value(0, "f_dhsj"), "0.47");
    EXPECT_EQ(value(1, "f_zpbz"), "1");
    // The gift line sends a zero price, while its last purchase price 1.2 is still carried.
    EXPECT_EQ(value(1, "f_dhdj"), "0");
    EXPECT_EQ(value(1, "f_zhjj"), "1.2");
    EXPECT_EQ(value(1, "f_dnxh"), "1");
    // The goods name is sent as a null value, not as text.
    EXPECT_FALSE(sent.Rows[0].at(names.indexOf(QLatin1String("f_spmc"))).isValid());
    // A successful save moves the bill number on by one.
    EXPECT_EQ(Screen->edtdjh->Text(), "202601000002");

    // The last call for each query number wins, so each value is the parameter string of its
    // latest call.
    QHash<int, QString> params;
    for (const THostCall& call : host->CallsOf(QStringLiteral("RunQueryFunction")))
        params.insert(call.FuncNo, call.ParamsIn.toString());
    // The parameters are tab-separated; the first matches the bill number's prefix 202601.
    EXPECT_EQ(params.value(qfNewBillNo), "202601\t01\t2");
    EXPECT_EQ(params.value(qfCheckSupplierGoods), "202601\t100100001\t01\t0201");
    EXPECT_EQ(params.value(qfLastPurchasePrice), "202601\t100100001\t01\t0201");
    EXPECT_EQ(params.value(qfStockRates), "202601\t0201\t100100001\t2\t0\t0\t0\t0\t0\t0\t1\t\t\t\t");
}

TEST_F(TEntryScreenTest, StockAndRatesShowWhenTheOptionsAskForThem)
{
    // Both options are set in the settings file before the screen opens, since they are read as it
    // opens.
    WriteIni(EntryIni, "headquarterszp", "CalcKcl", "1", "");
    WriteIni(EntryIni, "headquarterszp", "Calcbv", "1", "");
    OpenScreen();
    PickDepartmentAndSupplier();
    EnterCell(Spbm, "100100001");
    const TIndentRecord& line = *Screen->Lines.Items(0);
    EXPECT_GT(line.Kcsl, 0);
    // The stock cell is formatted from the line's own value to two decimals, so the test holds for
    // any stock the data gives.
    EXPECT_EQ(Cell(Kcsl, 1), FormatFloat("0.00", line.Kcsl));
    EXPECT_EQ(Cell(Mlv, 1), "40%"); // (2.0 - 1.2) / 2.0
    EXPECT_EQ(Cell(Jcl, 1), FormatFloat("0.##", line.Jcl) + "%");
}

TEST_F(TEntryScreenTest, SaveRefusesAnOrderWithoutQuantitiesAndADateBeforeTheOrder)
{
    auto host = MakeCom<TScriptedHost>(SqlHost.get());
    OpenScreen(host.get());
    PickDepartmentAndSupplier();
    EnterCell(Spbm, "100100001");
    // A loaded line of quantity 0 passes the row rules while loading.
    Screen->LoadingIn = true;
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(Answerer.Text(), "单据上没有数量不为零的商品，不能保存!");
    }
    Screen->LoadingIn = false;
    EnterCell(Loose, "1");
    // A validity date earlier than the order's date, set after a quantity makes the lines valid.
    Screen->pickddyxrq->SetDate(QDate(2026, 1, 10));
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(Answerer.Text(), "订单有效日期不能早于订单日期!");
    }
    // The refused date does not stay; the picker holds 2026-01-15 again.
    EXPECT_EQ(Screen->pickddyxrq->Date(), QDate(2026, 1, 15));
    // Neither refusal reached the host's save.
    EXPECT_TRUE(host->CallsOf(QStringLiteral("RunUpdateFunction")).isEmpty());
}

TEST_F(TEntryScreenTest, AFailedLastPriceRestoresTheLinePickedAgain)
{
    auto host = MakeCom<TScriptedHost>(SqlHost.get());
    OpenScreen(host.get());
    PickDepartmentAndSupplier();
    EnterCell(Spbm, "100100001");
    EnterCell(Loose, "5");
    Screen->sgdInput->MoveCurrent(Spbm, 1);

    // The next last-price query fails once while row 1 is re-picked with other goods.
    host->OnQuery(qfLastPurchasePrice, THostAnswer::Fail({QStringLiteral("价格表锁定")}).Once());
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnOK"));
    Screen->sgdInput->SetCells(Spbm, 1, QStringLiteral("100100002"));
    // Entering with an empty editor makes the screen pick the code already placed in the cell.
    EnterCell(Spbm, QString());
    EXPECT_EQ(Answerer.Text(), "价格表锁定");
    ASSERT_EQ(Screen->Lines.Count(), 1);
    EXPECT_EQ(Screen->Lines.Items(0)->Spbm, "100100001");
    // The failed pick restores the old goods and quantity, not only the cell text.
    EXPECT_EQ(Screen->Lines.Items(0)->Dhsl, 5);
    EXPECT_EQ(Cell(Spbm, 1), "100100001");

    // A line the failed pick appended goes again; the row stays for entry.
    host->OnQuery(qfLastPurchasePrice, THostAnswer::Fail({QStringLiteral("价格表锁定")}).Once());
    // Leaving row 1 opens a new entry row for the second failed pick.
    Key(Qt::Key_Down);
    TDialogAnswerer Second;
    Second.PressButton(QStringLiteral("btnOK"));
    EnterCell(Spbm, "100100002");
    // The line the failed pick added is removed again, leaving only the first line.
    EXPECT_EQ(Screen->Lines.Count(), 1);
    EXPECT_EQ(Screen->sgdInput->RowCount(), 32);
    EXPECT_EQ(Cell(Spbm, 2), "");
}

TEST_F(TEntryScreenTest, ClosingWithAnOpenEditorWritesTheSettings)
{
    OpenScreen();
    PickDepartmentAndSupplier();
    EnterCell(Spbm, "100100001");
    Type("7");
    // The cell editor is still open when Escape closes the screen.
    ASSERT_TRUE(Screen->sgdInput->EditorMode());
    Screen->pickddyxrq->SetDate(QDate(2026, 1, 18));
    Screen->Cbpack->SetChecked(false);
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnYes"));
    // Escape asks to leave; Yes closes and deletes the screen.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Answerer.Text(), "你确认要退出直配订单录入吗？");
    // Runs the deferred delete so the settings are written and the screen pointer clears.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Screen.isNull());
    EXPECT_EQ(ReadIni(EntryIni, "HeadOrdanixInput", "YxZq", "", ""), "3");
    EXPECT_EQ(ReadIni(EntryIni, "HeadOrdanixInput", "MorePack", "", ""), "0");
    EXPECT_EQ(ReadIni(EntryIni, "HeadOrdanixInput", "PrintTemplate", "", ""), "-1");
}

TEST_F(TEntryScreenTest, WithoutThePriceRightThePriceColumnsAreHidden)
{
    // The jjkz option together with an empty right table takes the purchase-price right away.
    SqlHost->Db().Run("insert into tbSysMsg values('jjkz','1')");
    SqlHost->Db().Run("delete from tbhost_right");
    OpenScreen();
    EXPECT_FALSE(Screen->PriceRight);
    // Tag 1 marks a column the column chooser must leave alone.
    const auto CheckHidden = [this] {
        // The margin with them: beside the retail price it gives the price away.
        for (int c : {Dhdj, Dhje, Dhhsdj, Dhhsje, Mlv}) {
            EXPECT_FALSE(ColumnVisible(Screen->sgdInput->Columns()[c])) << c;
            EXPECT_EQ(Screen->sgdInput->Columns()[c]->Tag(), 1) << c;
        }
    };
    CheckHidden();
    {
        // 全选 in the chooser brings none of them back.
        QStringList Offered;
        TDialogAnswerer Answerer;
        // TickAllColumns presses select all in the chooser and collects the captions it offers.
        Answerer.Do(TickAllColumns(Offered));
        Key(Qt::Key_F3);
        ASSERT_EQ(Answerer.Answered(), 1);
        // An ordinary column is still offered, so the chooser worked, yet none of the price
        // columns is.
        EXPECT_TRUE(Offered.contains("周转率"));
        for (const char* Caption : {"无税进价", "无税金额", "含税进价", "含税金额", "毛利率"})
            EXPECT_FALSE(Offered.contains(QString::fromUtf8(Caption))) << Caption;
    }
    CheckHidden();
    PickDepartmentAndSupplier();
    EnterCell(Spbm, "100100001");
    // Without the right, the price boxes show masks instead of figures.
    EXPECT_EQ(Screen->edtwszhjj_->Text(), "*.****");
    EXPECT_EQ(Screen->edthszhjj_->Text(), "*.**");
    EnterCell(Loose, "3");
    Key(Qt::Key_Down);
    // The hidden columns still get their values: 3 at 1.2 is 3.6, and 4.07 is 3.6 plus 0.47 tax.
    EXPECT_DOUBLE_EQ(Screen->Lines.Items(0)->Dhje, 3.6);
    EXPECT_DOUBLE_EQ(Screen->Lines.Items(0)->Dhhsje, 4.07);
}

class TEntryPrintTest : public TEntryScreenTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp so the screen's setup finds the report templates.
        TemplateDir = QStringLiteral(QUARN_SOURCE_DIR "/host/templates");
        TEntryScreenTest::SetUp();
        // The trailing slash is included so file names can be appended to the folder path.
        WriteIni(EntryIni, "Report", "PdfFolder", PdfDir.path() + QLatin1Char('/'), "");
    }
    void EnterOneLine()
    {
        PickDepartmentAndSupplier();
        EnterCell(Spbm, "100100001");
        EnterCell(Loose, "5");
    }
    // The screen on a host that records each line's figures as they are printed, one line
    // entered and left.
    void OpenRecordingPrints()
    {
        PrintingHost = MakeCom<TScriptedHost>(SqlHost.get());
        // Fills Printed with one list of figures for each line as it prints.
        RecordPrintedFigures(*PrintingHost, Printed);
        OpenScreen(PrintingHost.get());
        EnterOneLine();
        Key(Qt::Key_Down);
    }
    // The text of the order printed last (the newest PDF); empty when none was written.
    QString PrintedText() const
    {
        // Time order lists the newest file first.
        const QFileInfoList Pdfs = QDir(PdfDir.path()).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time);
        return Pdfs.isEmpty() ? QString() : PdfText(Pdfs.first().filePath());
    }
    // Ctrl+S, answering Yes to the print offer.
    void SaveAndPrint()
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnYes"));
        Key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(Answerer.Text(), "是否打印该单据？");
    }
    QTemporaryDir PdfDir;
    TComPtr<TScriptedHost> PrintingHost;
    QList<QList<double>> Printed; // per printed line: gift, price, price with tax, amount, with tax, tax
};

TEST_F(TEntryPrintTest, SavedOrderIsPrintedAndTheNextBillStarts)
{
    // A setting that is not a number falls back to the first template.
    WriteIni(EntryIni, "HeadOrdanixInput", "PrintTemplate", "x", "");
    OpenScreen();
    ASSERT_GT(Screen->ChkTemplate->count(), 0);
    EXPECT_EQ(Screen->ChkTemplate->ItemIndex(), 0); // not a number: the first template
    EnterOneLine();
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnYes"));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Answerer.Caption(), "提问");
    EXPECT_EQ(Answerer.Text(), "是否打印该单据？");
    EXPECT_EQ(QDir(PdfDir.path()).entryList({"*.pdf"}).size(), 1);
    EXPECT_EQ(Screen->edtdjh->Text(), "202601000002");
}

TEST_F(TEntryPrintTest, ABlankTemplateNameIsToldAndTheNextBillStillStarts)
{
    // A report row with a blank name gives the template list an entry that cannot be printed.
    SqlHost->Db().Run("insert into tbhost_report(f_bbmc,f_reportname,f_reportinfo) values('直配订单',' ','#')");
    OpenScreen();
    Screen->ChkTemplate->SetItemIndex(Screen->ChkTemplate->count() - 1);
    EnterOneLine();
    TDialogAnswerer Answerer;
    // Yes answers the print offer, then OK dismisses the message about the template.
    Answerer.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(Answerer.Answered(), 2);
    EXPECT_EQ(Answerer.Seen()[1].Text, "未选择报表模板！");
    EXPECT_EQ(Screen->edtdjh->Text(), "202601000002");
    // After the message the bill still moves on and the grid is emptied.
    EXPECT_EQ(Screen->Lines.Count(), 0);
}

TEST_F(TEntryPrintTest, APrintFailureIsToldAndTheOrderStaysSaved)
{
    auto host = MakeCom<TScriptedHost>(SqlHost.get());
    // The call made while printing throws, so printing fails after the save has committed.
    host->On(QStringLiteral("GetPartnerContact"), THostAnswer::Raise(QStringLiteral("打印机脱机")));
    OpenScreen(host.get());
    EnterOneLine();
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(Answerer.Answered(), 2);
    EXPECT_EQ(Answerer.Seen()[1].Caption, "错误");
    EXPECT_TRUE(Answerer.Seen()[1].Text.startsWith("订单已保存，但打印失败")) << Answerer.Seen()[1].Text.toStdString();
    // The order row is in the database although the print failed.
    EXPECT_EQ(SqlHost->Db().Scalar("select count(*) from tbspddcb where f_djh='202601000001'").toInt(), 1);
    EXPECT_EQ(Screen->edtdjh->Text(), "202601000002");
    EXPECT_EQ(Screen->Lines.Count(), 0);
}

TEST_F(TEntryPrintTest, AGiftLineIsPrintedWithoutPricesAsItWasSaved)
{
    OpenRecordingPrints();
    QList<QList<double>>& printed = Printed;
    // F4 switches the next line to a gift; its printed figures are all zero except the gift flag.
    Key(Qt::Key_F4);
    EnterCell(Spbm, "100100002");
    EnterCell(Loose, "2");
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnYes"));
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0][0], 0);
    // The first line keeps its price 1.2 on the print.
    EXPECT_DOUBLE_EQ(printed[0][1], 1.2);
    EXPECT_EQ(printed[1], QList<double>({1, 0, 0, 0, 0, 0}));
    // The saved gift row holds zero prices too, matching what was printed.
    EXPECT_EQ(SqlHost->Db().Scalar("select f_dhdj||'|'||f_dhhsdj||'|'||f_dhhsje from tbspddcb "
                                   "where f_djh='202601000001' and f_zpbz='1'").toString(),
              "0.0|0.0|0.0");
}

TEST_F(TEntryPrintTest, ThePrintShowsTheTaxTheSaveSent)
{
    OpenRecordingPrints();
    QList<QList<double>>& printed = Printed;
    // A tax the grid left a cent off (as a loaded or imported line can have it).
    Screen->Lines.Items(0)->Dhsj += 0.01;
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnYes"));
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_DOUBLE_EQ(printed[0][5],
                     SqlHost->Db().Scalar("select f_dhsj from tbspddcb where f_djh='202601000001'").toDouble());
}

TEST_F(TEntryPrintTest, TheSavedOrderPrintsItsPurchasePricesOnlyWithTheRight)
{
    SqlHost->Db().Run("insert into tbSysMsg values('jjkz','1')");
    // With the right first, then without it; the delete runs only on the second pass.
    for (const bool Right : {true, false}) {
        SCOPED_TRACE(Right);
        if (!Right)
            SqlHost->Db().Run("delete from tbhost_right");
        OpenScreen();
        EnterOneLine();
        SaveAndPrint();
        // With a default printer present, output goes to the printer and no PDF exists to read.
        if (!QPrinterInfo::defaultPrinter().isNull())
            GTEST_SKIP() << "printed on the machine's printer, not to a PDF";
        const QString Text = PrintedText();
        ASSERT_FALSE(Text.isEmpty());
        EXPECT_TRUE(Text.contains("100100001")) << Text.toStdString();
        // 5 at 1.20: 6.00 and 0.78 tax, 6.78 with tax, 1.36 a unit with tax; and the totals.
        for (const char* Figure : {"1.2000", "6.00", "0.78", "6.78", "1.36"})
            EXPECT_EQ(Text.contains(QString::fromUtf8(Figure)), Right) << Figure << "\n" << Text.toStdString();
        // Closes the screen so the next pass opens a new one.
        CloseScreen(*Screen);
    }
}

TEST_F(TEntryPrintTest, ASubCodeLinePickedByItsBarcodePrintsTheUnitItIsStoredIn)
{
    SqlHost->Db().Run("insert into tbSysMsg values('zmqy','1')");
    OpenScreen();
    PickDepartmentAndSupplier();
    // Entering a barcode in the barcode column picks both the goods and its sub-code.
    EnterCell(Sptm, "6900000000901");
    ASSERT_EQ(Screen->Lines.Count(), 1);
    EXPECT_EQ(Screen->Lines.Items(0)->Zmbm, "M");
    EXPECT_EQ(Screen->Lines.Items(0)->Jldw, "件");
    EnterCell(Loose, "2");
    Key(Qt::Key_Down);
    SaveAndPrint();
    // The line stores the unit of the sub-code's barcode, and the print must show that same unit.
    EXPECT_EQ(SqlHost->Db().Scalar("select f_jldw from tbspddcb where f_djh='202601000001'").toString(), "件");
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "printed on the machine's printer, not to a PDF";
    const QString Text = PrintedText();
    ASSERT_FALSE(Text.isEmpty());
    EXPECT_TRUE(Text.contains("件")) << Text.toStdString();
}

TEST_F(TEntryScreenTest, ALayoutShowsWhatTheOperatorAndTheOptionsDecide)
{
    // Absent keys read as none, telling a column the screen never wrote apart from one it wrote.
    const auto Stored = [](const char* Key) { return ReadIni(EntryIni, "HeadOrdanixInput", Key, "none", ""); };
    SqlHost->Db().Run("insert into tbSysMsg values('jjkz','1')");
    // 0001 hid the amount with tax; a layout saved under sub-codes and batches off hid theirs.
    for (const char* Key : {"含税金额", "子码编码", "批号", "生产日期"})
        WriteIni(EntryIni, "HeadOrdanixInput", Key, "0,0", "");

    // A session without the right, sub-codes and batches off: it stores none of those columns.
    SqlHost->Db().Run("delete from tbhost_right");
    OpenScreen();
    CloseScreen(*Screen);
    // The goods-code column is written as usual on close.
    EXPECT_EQ(Stored("商品编码"), "1,67");
    // Without the right, price columns are not written at all, so the preset layout stays.
    for (const char* Key : {"无税进价", "无税金额", "含税进价", "毛利率"})
        EXPECT_EQ(Stored(Key), "none") << Key;
    // The presets for the amount with tax and for columns hidden by options that are off are left
    // as they were.
    for (const char* Key : {"含税金额", "子码编码", "批号"})
        EXPECT_EQ(Stored(Key), "0,0") << Key;

    // With the right and both options on: the prices as 0001 left them, the columns a line needs
    // shown and not offered to be hidden.
    SqlHost->Db().Run("insert into tbhost_right values('0001','9001')");
    SqlHost->Db().Run("insert into tbSysMsg values('zmqy','1'),('ypphqy','1')");
    OpenScreen();
    const TAdvColumnGridEx& g = *Screen->sgdInput;
    EXPECT_TRUE(ColumnVisible(g.Columns()[Dhdj]));
    // With the right, the amount with tax keeps the 0,0 preset hidden, and its tag 0 leaves it to
    // the operator.
    EXPECT_FALSE(ColumnVisible(g.Columns()[Dhhsje]));
    EXPECT_EQ(g.Columns()[Dhhsje]->Tag(), 0);
    // These columns are forced visible, with a width and tag 1, despite their 0,0 presets.
    for (int c : {Zmbm, Spph, Scrq}) {
        EXPECT_TRUE(ColumnVisible(g.Columns()[c])) << c;
        EXPECT_GT(g.Columns()[c]->Width(), 0) << c;
        EXPECT_EQ(g.Columns()[c]->Tag(), 1) << c;
    }
    PickDepartmentAndSupplier();
    EnterCell(Spbm, "100100004");
    // Sub-code goods move the cursor to the sub-code column.
    EXPECT_EQ(g.Col(), Zmbm);
    CloseScreen(*Screen);
    // The forced column does not overwrite the stored preset.
    EXPECT_EQ(Stored("子码编码"), "0,0");
    EXPECT_EQ(Stored("含税金额"), "0,0");
}

TEST_F(TEntryScreenTest, TheSupplierPickedFirstAsksForTheDepartmentOnce)
{
    OpenScreen();
    TDialogAnswerer Answerer;
    // Three answers are queued, but only one dialog appears.
    for (int i = 0; i < 3; ++i)
        Answerer.PressButton(QStringLiteral("btnOK"));
    PickHead(Screen->edtchbmbm, "01");
    EXPECT_EQ(Screen->Supplier.Csbm, "01");
    EXPECT_EQ(Answerer.Answered(), 1);
    EXPECT_EQ(Answerer.Text(), "入货部门编码不能为空!");
    // Focus goes to the department box so it can be filled next.
    EXPECT_EQ(Panel->focusWidget(), Screen->edtrhbmbm);
}

TEST_F(TEntryScreenTest, TheOrderNoteTakesNoMoreThanItsFieldKeeps)
{
    OpenScreen();
    Screen->edtdhbz->setFocus();
    Type(QString(260, QLatin1Char('x')));
    // 260 characters are typed, but the note keeps only the first 255.
    EXPECT_EQ(Screen->edtdhbz->Text().size(), 255);
}

TEST_F(TEntryScreenTest, SubCodeLinesTakeTheirBarcodeAndRefuseTheSameSubCodeTwice)
{
    SqlHost->Db().Run("insert into tbSysMsg values('zmqy','1')");
    OpenScreen();
    // The option read from the database has reached the accounting-class object.
    ASSERT_TRUE(FZHSClass && FZHSClass->FZmqy);
    EXPECT_TRUE(ColumnVisible(Screen->sgdInput->Columns()[Zmbm]));
    PickDepartmentAndSupplier();

    // A sub-code goods goes on to the sub-code column; its pick brings the sub-code's barcode.
    EnterCell(Spbm, "100100004");
    EXPECT_EQ(Screen->sgdInput->Col(), Zmbm);
    EnterCell(Zmbm, "M");
    EXPECT_EQ(Screen->Lines.Items(0)->Zmbm, "M");
    EXPECT_EQ(Cell(Zmmc, 1), "尺码M");
    // The barcode comes from the sub-code's own row, not from the goods.
    EXPECT_EQ(Cell(Sptm, 1), "6900000000901");
    EnterCell(Loose, "2");
    Key(Qt::Key_Down);

    // The same goods without its sub-code is refused when the row is left.
    EnterCell(Spbm, "100100004");
    EnterCell(Loose, "1");
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        Key(Qt::Key_Down);
        // Checked by suffix because the message begins with text about the goods.
        EXPECT_TRUE(Answerer.Text().endsWith("已经启用了\"子码核算\",却未输入子码信息!"));
    }
    // ... and with the same sub-code it is a duplicate, whose line goes.
    EnterCell(Zmbm, "M");
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        Key(Qt::Key_Down);
        EXPECT_EQ(Answerer.Text(), "商品重复，请重新输入");
    }
    // The duplicate line is removed, leaving only the first.
    EXPECT_EQ(Screen->Lines.Count(), 1);
}

TEST_F(TEntryScreenTest, LoadedLinesAreSavedWithRoundedAmounts)
{
    SqlHost->Db().Run("update tbgysdz set f_jj=1.23456 where f_gysbm='01' and f_spbm='100100002'");
    // A stock cap of 480 leaves 240 to order, as the comment says.
    SqlHost->Db().Run("update tbspda set f_zgkc=480 where f_spbm='100100002'"); // 240 to order
    OpenScreen();
    PickDepartmentAndSupplier();
    Screen->btnspload->click();
    ASSERT_GE(Screen->Lines.Count(), 2);
    EXPECT_TRUE(Screen->LoadingIn);
    EXPECT_EQ(Cell(Spbm, 2), "100100002");
    // Loaded amounts stay unrounded on the screen: 1.23456 times 240.
    EXPECT_DOUBLE_EQ(Screen->Lines.Items(1)->Dhje, 1.23456 * 240);
    Screen->sgdInput->MoveCurrent(Spbm, 1);
    // Saving ends the loading state; the stored amount 296.29 is 296.2944 rounded, and 38.52 is
    // 13% of 296.29 rounded.
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Screen->LoadingIn);
    EXPECT_EQ(SqlHost->Db()
                  .Scalar("select f_dhsl||'|'||f_dhje||'|'||f_dhsj from tbspddcb where "
                          "f_djh='202601000001' and f_spbm='100100002'")
                  .toString(),
              "240.0|296.29|38.52");
}

TEST_F(TEntryScreenTest, SubCodeBarcodeStatementRunsInBothDialects)
{
    const QString sql = LineSubCodeBarcodeSql("100100004", "M'");
    // The apostrophe in the sub-code is doubled inside the quoted literal.
    EXPECT_EQ(sql, "Select * from tbsptm where f_spbm='100100004' and f_zmbm='M''' ");
    // The same statement must return the one barcode row for each database kind the host accepts.
    for (const char* kind : {"SQLSERVER", "DB2"}) {
        quarnhost::THostOptions opt;
        opt.DatabasePath = Dir.filePath(QStringLiteral("entry.db"));
        opt.DatabaseKind = QString::fromLatin1(kind);
        auto host = quarnhost::TCoorDispHost::Create(opt);
        QVariant data;
        ASSERT_TRUE(host->OpenQuery(LineSubCodeBarcodeSql("100100004", "M"), data)) << kind;
        const TPacketData rows = DecodeDataPacket(data.toByteArray());
        ASSERT_EQ(rows.Rows.size(), 1) << kind;
    }
}
