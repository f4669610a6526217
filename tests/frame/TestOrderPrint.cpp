// Printing an order: the print rows, the variables, the template choice and the page breaks,
// printed to PDF (no printer here) and read back through the report's text rendering.
#include "frame/UnitOrderPrint.h"

#include "core/UnitQuarnClass.h"
#include "host/CoorDispHost.h"
#include "platform/report/ReportHex.h"
#include "platform/report/ReportPreview.h"
#include "model/OrderColumns.h"
#include "model/UnitHostRequests.h"
#include "model/UnitSet.h"
#include "support/DialogAnswerer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quarnhost;

namespace {

// One memo per variable ("name=value") and one line per print row.
const char* const TestTemplate = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report title="Test Order">
  <Page width="210" height="297" left="10" top="10" right="10" bottom="10"/>
  <Band type="PageHeader" height="60">
    <Memo left="0" top="0" width="90" height="5">dhrq=[dhrq]</Memo>
    <Memo left="0" top="5" width="90" height="5">yxrq=[yxrq]</Memo>
    <Memo left="0" top="10" width="90" height="5">djh=[djh]</Memo>
    <Memo left="0" top="15" width="90" height="5">zbdhbz=[zbdhbz]</Memo>
    <Memo left="0" top="20" width="90" height="5">rh=[rhbm] [rhmc]</Memo>
    <Memo left="0" top="25" width="90" height="5">ch=[chbm] [chmc]</Memo>
    <Memo left="0" top="30" width="90" height="5">dh=[dhbm] [dhmc]</Memo>
    <Memo left="0" top="35" width="90" height="5">zdr=[zdrbm] [zdrmc]</Memo>
    <Memo left="0" top="40" width="90" height="5">PrintFlag=[PrintFlag] numformat=[numformat]</Memo>
    <Memo left="0" top="45" width="190" height="5">addr=[dz]/[lxdh]/[cz]</Memo>
    <Memo left="0" top="50" width="190" height="5">contact=[shdwlxr]/[shdwdh]/[shdwcz] qrrmc=[qrrmc]</Memo>
    <Memo left="0" top="55" width="190" height="5">page [Page#]/[TotalPages]</Memo>
  </Band>
  <Band name="MasterData" type="MasterData" dataset="Cdsprint" height="5">
    <Memo left="0" top="0" width="120" height="5">L|[Cdsprint."f_spbm"]|[Cdsprint."f_bzsptm"]|[Cdsprint."f_zmbm"]|[Cdsprint."f_jldw"]|[Cdsprint."f_dhrq"]|[Cdsprint."f_yxrq"]|[Cdsprint."f_djh"]</Memo>
    <Memo left="120" top="0" width="20" height="5">[Cdsprint."f_dhsl"]</Memo>
    <Memo left="140" top="0" width="20" height="5" format="0.0000">[Cdsprint."f_dhdj"]</Memo>
    <Memo left="160" top="0" width="20" height="5" format="#,##0.00">[Cdsprint."f_dhhsje"]</Memo>
    <Memo left="180" top="0" width="10" height="5">[Cdsprint."f_sl"]</Memo>
  </Band>
</Report>
)XML";

// Reads a template by file name from the source tree's host/templates folder and returns its
// bytes, or an empty array when the file cannot be opened, so callers get empty text rather than
// an error.
QByteArray TemplateFile(const char* Name)
{
    QFile f(QDir(QStringLiteral(QUARN_SOURCE_DIR "/host/templates")).filePath(QString::fromUtf8(Name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test runs once for every database kind passed to INSTANTIATE_TEST_SUITE_P below, and
// GetParam() carries that kind into the host options.
class OrderPrintTest : public ::testing::TestWithParam<const char*> {
protected:
    // Builds a host on a fresh database in the temporary folder and seeds it with goods, barcodes,
    // departments and a supplier. It then creates the print object, fills the template table and
    // sets the system info and bill head that every test prints.
    void SetUp() override
    {
        // Everything below writes into this folder, so the test stops here when it could not be
        // created.
        ASSERT_TRUE(Dir.isValid());
        THostOptions opt;
        opt.DatabasePath = Dir.filePath(QStringLiteral("print.db"));
        opt.DatabaseKind = QString::fromLatin1(GetParam());
        // The fixed clock is why the PDF name in the first test ends in 20240311_090807.
        opt.Clock = QDateTime(QDate(2024, 3, 11), QTime(9, 8, 7));
        Host = TCoorDispHost::Create(opt);
        // G1 has barcodes of ratio 1 and 24, while G2 has only ratio 6, so G2 prints no barcode.
        // Department 0101 supplies the address, phone and fax, and supplier S1 the contact, phone
        // and fax, seen in the addr= and contact= lines.
        Host->Db().Exec(QStringLiteral(R"SQL(
insert into tbspda(f_spbm,f_spmc) values ('G1','可乐'),('G2','雪碧');
insert into tbsptm(f_spbm,f_xh,f_sptm,f_jldw,f_dwbl) values ('G1',1,'690001','瓶',1),('G1',2,'690024','箱',24),
  ('G2',2,'790006','箱',6);
insert into tbbmda(f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj,f_dz,f_lxdh,f_cz) values
  ('01','总部','00',1,0,'','',''),('0101','一店','01',2,1,'人民路1号','010-1234','010-5678');
insert into tbcsda(f_csbm,f_csmc,f_jb,f_mj,f_lxr,f_dh,f_cz) values ('S1','华丰食品',1,1,'王五','139001','021-888');
)SQL"));
        // The print object takes the host pointer and the TQuarnClass, so both must exist first.
        // The owner widget parents its dialogs.
        Quarn = std::make_unique<TQuarnClass>(Host.get(), 0);
        Owner = std::make_unique<QWidget>();
        Print = std::make_unique<TOrderPrint>(Host.get(), *Quarn, Owner.get());
        // Direct prints land in this subfolder, which is the one PdfFiles() lists.
        Print->Rrt.PdfFolder = Dir.filePath(QStringLiteral("prints"));

        // AddTemplate writes by field index, so the name must stay field 0 and the report text
        // field 1.
        Templates.FieldDefs().Add(QStringLiteral("f_reportname"), ftString, 50);
        Templates.FieldDefs().Add(QStringLiteral("f_reportinfo"), ftString, 0);
        Templates.CreateDataSet();
        // Three templates: the real zpdd.xml, the inline test template, and a value that does not
        // load as a report, which TemplateChoice expects to end in Failed.
        AddTemplate(QStringLiteral("直配订单"), ReportTextToHex(TemplateFile("zpdd.xml")));
        AddTemplate(QStringLiteral("Test Order"), ReportTextToHex(TestTemplate));
        AddTemplate(QStringLiteral("Broken"), QStringLiteral("3C52#"));

        // Sljd is the quantity format, seen as numformat=0.000 and as 2.500 on the row. Dddyhs is
        // rows per page: seven lines minus the one without a quantity give six rows, which makes
        // two pages of three.
        Info.Sljd = QStringLiteral("0.000");
        Info.Dddyhs = 3;
        Info.Dqny = QStringLiteral("202403");

        Head.Djh = QStringLiteral("000000000123");
        Head.Dhrq = QStringLiteral("20240310");
        Head.Yxrq = QStringLiteral("20240317");
        Head.Rhbm = QStringLiteral("0101");
        Head.Rhbmmc = QStringLiteral("一店");
        Head.Chbm = QStringLiteral("S1");
        Head.Chbmmc = QStringLiteral("华丰食品");
        Head.Zdrbm = QStringLiteral("0001");
        Head.Zdrmc = QStringLiteral("张三");
        Head.Qrrmc = QStringLiteral("李四");
        // The padding is deliberate: the expected text zbdhbz=急单 only matches if the leading
        // spaces are gone.
        Head.Zbdhbz = QStringLiteral("  急单  ");
    }

    // Append opens a new record and Post commits it, so each call adds exactly one template row.
    void AddTemplate(const QString& Name, const QString& Info)
    {
        Templates.Append();
        Templates.Fields(0)->SetAsString(Name);
        Templates.Fields(1)->SetAsString(Info);
        Templates.Post();
    }

    // Line n: goods G1 or G2, quantity n (line 3 without quantity), sub-code "ABCDE" on the first.
    void AddLines(int Count)
    {
        for (int n = 1; n <= Count; ++n) {
            TIndentRecord* r = Lines.Add();
            r->Spbm = n % 2 ? QStringLiteral("G1") : QStringLiteral("G2");
            r->Jldw = QStringLiteral("瓶");
            r->Dwbl = 1;
            r->Dhsl = n == 3 ? 0.004 : n + 1.5;
            r->Dhdj = 1.23456;
            // With the #,##0.00 format this prints as 1,234.57, and the rate of 0.13 prints as 13.
            r->Dhhsje = 1234.565;
            r->Sl = 0.13;
            if (n == 1)
                r->Zmbm = QStringLiteral("ABCDE");
        }
    }

    // Direct true prints straight to a PDF here, since no printer is present; false opens the
    // preview, which a TDialogAnswerer must close.
    TBillPrintResult Run(bool Direct, const TBillPrintRules& Rules, const QString& Name)
    {
        return Print->PrintBill(Direct, Lines, Head, Rules, Info, Name, Templates);
    }
    // Prepares the report again on each call and returns its text rendering, page by page.
    QString Text() const { return Print->Rrt.Prepare().ToText(); }
    QStringList PdfFiles() const
    {
        return QDir(Print->Rrt.PdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }
    // Tests that expect a PDF skip when a default printer exists, since a direct print would go to
    // that printer instead.
    static bool HavePrinter() { return !QPrinterInfo::defaultPrinter().isNull(); }

    // Members are destroyed in reverse order, so Print goes before Quarn and Host, and Dir
    // outlives the database file inside it.
    QTemporaryDir Dir;
    TComPtr<TCoorDispHost> Host;
    std::unique_ptr<TQuarnClass> Quarn;
    std::unique_ptr<QWidget> Owner;
    std::unique_ptr<TOrderPrint> Print;
    TClientDataSet Templates;
    TIndentRecords Lines;
    TBillHead Head;
    TsysmsgInfo Info;
};

} // namespace

TEST_P(OrderPrintTest, EntryScreenPrintsToPdfWithEveryVariableAndField)
{
    // A direct print here must produce a PDF, which only happens without a printer.
    if (HavePrinter())
        GTEST_SKIP() << "a printer is installed";
    AddLines(7);
    const TBillPrintResult r = Run(true, TBillPrintRules::Entry(), QStringLiteral("Test Order"));
    ASSERT_EQ(r.Status, TBillPrintStatus::Printed);
    // Named after the bill and the host's clock; a second print keeps the first.
    EXPECT_EQ(r.PdfFile, QDir(Print->Rrt.PdfFolder).filePath(QStringLiteral("Test_Order_000000000123_20240311_090807.pdf")));
    // Same bill, same clock: the second file gets a _2 suffix, so the first is not overwritten.
    EXPECT_EQ(Run(true, TBillPrintRules::Entry(), QStringLiteral("Test Order")).PdfFile,
              QDir(Print->Rrt.PdfFolder).filePath(QStringLiteral("Test_Order_000000000123_20240311_090807_2.pdf")));
    QFile pdf(r.PdfFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The file must at least start with the PDF header.
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));

    const QString text = Text();
    // Dates come from yyyymmdd in the head and print as yyyy-mm-dd; each page header carries its
    // own page number of two.
    for (const char* want : {"dhrq=2024-03-10", "yxrq=2024-03-17", "djh=000000000123", "zbdhbz=急单",
                             "rh=0101 一店", "ch=S1 华丰食品", "zdr=0001 张三",
                             "PrintFlag=待确认 numformat=0.000", "addr=人民路1号/010-1234/010-5678",
                             "contact=王五/139001/021-888 qrrmc=", "page 1/2", "page 2/2",
                             // The whole sub-code; the base-unit barcode; G2 has none of ratio 1.
                             "L|G1|690001|ABCDE|瓶|2024-03-10|2024-03-17|000000000123 | 2.500 | 1.2346 | 1,234.57 | 13",
                             "L|G2|||瓶|"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    }
    // The line without a quantity is left out: six rows, three a page.
    EXPECT_EQ(Print->cdsPrint.RecordCount(), 6);
    EXPECT_EQ(text.count(QStringLiteral("L|")), 6);
    const TPreparedReport pages = Print->Rrt.Prepare();
    ASSERT_EQ(pages.PageCount(), 2);
    EXPECT_EQ(pages.PageLines(0).filter(QStringLiteral("L|")).size(), 3);
    // Entry rules never set the confirmer variable, though the template names it.
    EXPECT_FALSE(Print->Rrt.Variable(QStringLiteral("qrrmc")).isValid());
}

TEST_P(OrderPrintTest, TheEntryScreensPrintShowsTheOrderingDepartmentTheHostStored)
{
    // The entry screen saves without an ordering department; the host fills in the head office.
    AddLines(2);
    // Adds the dqny period row to tbSysMsg before the save; Info.Dqny holds the same period.
    Host->Db().Exec(QStringLiteral("insert into tbSysMsg(f_csmc,f_csz) values ('dqny','202403')"));
    QVariant data = OrderSavePacket(TSavePacket::NewOrder, Lines, Head);
    QVariant params = SaveNewBillParams().Value();
    // On failure, dumps the returned packet and its type to show what the host sent back.
    ASSERT_TRUE(Host->RunUpdateFunction(ufSaveNewBill, data, params)) << data.toStringList().join(QLatin1Char(' ')).toStdString() << data.typeName();
    // After the call, data holds the new bill number; the head takes it so the print reads the
    // stored bill.
    Head.Djh = data.toString();
    // The head still has no ordering department, so the expected 01 总部 can only come from what the
    // host stored.
    ASSERT_TRUE(Head.Dhbm.isEmpty());
    TDialogAnswerer answerer;
    // Closing the preview as soon as it appears lets Run return with Previewed.
    answerer.Do([](QWidget* Preview) { Preview->close(); });
    EXPECT_EQ(Run(false, TBillPrintRules::Entry(), QStringLiteral("Test Order")).Status, TBillPrintStatus::Previewed);
    EXPECT_TRUE(Text().contains(QStringLiteral("dh=01 总部\n"))) << Text().toStdString();
}

TEST_P(OrderPrintTest, WhatDiffersBetweenTheScreens)
{
    AddLines(4);
    // 0x10000 + 20 keeps 20 in the low 16 bits, so four rows fit on one page. A page count of 1
    // shows the high bits are ignored.
    Info.Dddyhs = 0x10000 + 20; // the low 16 bits count
    struct TCase {
        const char* Name;
        TBillPrintRules Rules;
        int Rows;
        const char* Flag;
        bool Contact;
        bool Confirmer;
    };
    // Per screen: the rows printed, the PrintFlag text, whether the supplier contact is set, and
    // whether the confirmer's name is.
    const TCase cases[] = {
        {"change", TBillPrintRules::Change(), 4, "待确认", true, false},
        {"confirm", TBillPrintRules::Confirm(), 4, "", false, false},
        {"over", TBillPrintRules::Over(), 4, "", true, false},
        {"viewer", TBillPrintRules::Viewer(QStringLiteral("终止")), 4, "终止", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDialogAnswerer answerer;
        answerer.Do([](QWidget* Preview) { Preview->close(); });
        const TBillPrintResult r = Run(false, c.Rules, QStringLiteral("Test Order"));
        EXPECT_EQ(r.Status, TBillPrintStatus::Previewed);
        EXPECT_EQ(answerer.Seen().at(0).ClassName, QStringLiteral("TReportPreview"));
        EXPECT_EQ(Print->cdsPrint.RecordCount(), c.Rows);
        EXPECT_EQ(Print->Rrt.Variable(QStringLiteral("PrintFlag")).toString(), QString::fromUtf8(c.Flag));
        EXPECT_EQ(Print->Rrt.Variable(QStringLiteral("shdwlxr")).isValid(), c.Contact);
        EXPECT_EQ(Print->Rrt.Variable(QStringLiteral("qrrmc")).toString(),
                  c.Confirmer ? QStringLiteral("李四") : QString());
        EXPECT_EQ(Print->Rrt.Prepare().PageCount(), 1);
    }
    // Previews alone must leave the PDF folder empty.
    EXPECT_TRUE(PdfFiles().isEmpty());
}

TEST_P(OrderPrintTest, WithoutThePriceRightPricesAmountsAndTaxPrintBlankTotalsIncluded)
{
    AddLines(2);
    // Net amount and tax are set on the first line only, so their figures appear once in the
    // expected list.
    Lines.Items(0)->Dhje = 3.09;
    Lines.Items(0)->Dhsj = 0.4;
    // Each price and amount, and each total of them.
    const QStringList Figures = {QStringLiteral("1.2346"), QStringLiteral("1234.57"), QStringLiteral("2469.14"),
                                 QStringLiteral("3.09"), QStringLiteral("0.40")};
    for (const bool Shown : {true, false}) {
        SCOPED_TRACE(Shown);
        TBillPrintRules Rules = TBillPrintRules::Viewer(QStringLiteral("确认"));
        // The same Viewer rules run twice, differing only in this flag, so any change in output
        // comes from it.
        Rules.PurchasePrices = Shown;
        TDialogAnswerer answerer;
        answerer.Do([](QWidget* Preview) { Preview->close(); });
        ASSERT_EQ(Run(false, Rules, QStringLiteral("直配订单")).Status, TBillPrintStatus::Previewed);
        // Without the right, every price and amount column is null in every row, not just zero.
        for (const char* Field : {"f_dhdj", "f_dhhsdj", "f_dhje", "f_dhhsje", "f_dhsj"})
            for (int r = 0; r < Print->cdsPrint.RecordCount(); ++r)
                EXPECT_EQ(Print->cdsPrint.CellValue(r, Print->cdsPrint.FieldByName(QLatin1String(Field))->Index()).isNull(),
                          !Shown) << Field;
        const QString text = Text();
        for (const QString& Figure : Figures)
            EXPECT_EQ(text.contains(Figure), Shown) << Figure.toStdString() << "\n" << text.toStdString();
        // The rest of the line prints as ever.
        EXPECT_TRUE(text.contains(QStringLiteral("1 | G1 |  |  |  |  | 2.500"))) << text.toStdString();
    }
}

TEST_P(OrderPrintTest, TemplateChoice)
{
    AddLines(2);
    struct TCase {
        const char* Name;
        TBillPrintStatus Status;
        const char* Message; // "" when no box is expected
    };
    // A blank name, an unknown name, a template that fails to load, a name differing only in case
    // (matched to Test Order), and the real template.
    const TCase cases[] = {
        {"  ", TBillPrintStatus::NoTemplate, "未选择报表模板！"},
        {"Nope", TBillPrintStatus::TemplateMissing, "Nope报表模板不存在！"},
        {"Broken", TBillPrintStatus::Failed, "Broken报表模板装入失败，没有打印："},
        {"TEST order", TBillPrintStatus::Printed, ""},
        {"直配订单", TBillPrintStatus::Printed, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cases that print directly would reach the installed printer, so they are skipped then.
        if (c.Status == TBillPrintStatus::Printed && HavePrinter())
            continue;
        const int before = int(PdfFiles().size());
        TDialogAnswerer answerer;
        // An empty Message means no box is expected; otherwise the answerer presses OK on the
        // error box.
        if (*c.Message)
            answerer.PressButton(QStringLiteral("btnOK"));
        const TBillPrintResult r = Run(true, TBillPrintRules::Entry(), QString::fromUtf8(c.Name));
        EXPECT_EQ(r.Status, c.Status);
        if (*c.Message) {
            EXPECT_EQ(answerer.Caption(), QStringLiteral("错误"));
            EXPECT_TRUE(answerer.Text().startsWith(QString::fromUtf8(c.Message))) << answerer.Text().toStdString();
            // No failing case may write a PDF.
            EXPECT_EQ(PdfFiles().size(), before); // nothing printed
        } else {
            EXPECT_EQ(PdfFiles().size(), before + 1);
        }
    }
}

TEST_P(OrderPrintTest, NoLinesAndUnknownPartners)
{
    TDialogAnswerer answerer;
    // With no lines, the result is NoLines and no dialog appears; this runs before the printer
    // skip since nothing is printed.
    EXPECT_EQ(Run(true, TBillPrintRules::Entry(), QStringLiteral("Test Order")).Status, TBillPrintStatus::NoLines);
    EXPECT_EQ(answerer.Answered(), 0);
    if (HavePrinter())
        GTEST_SKIP() << "a printer is installed";

    // Only a line without a quantity: a report without rows, the first-row variables empty.
    TIndentRecord* r = Lines.Add();
    r->Spbm = QStringLiteral("G1");
    EXPECT_EQ(Run(true, TBillPrintRules::Entry(), QStringLiteral("Test Order")).Status, TBillPrintStatus::Printed);
    EXPECT_EQ(Print->cdsPrint.RecordCount(), 0);
    // Variables such as djh are taken from the first print row, so with no rows they come out
    // empty.
    EXPECT_EQ(Print->Rrt.Variable(QStringLiteral("djh")).toString(), QString());
    EXPECT_TRUE(Text().contains(QStringLiteral("djh=\n")));

    // A supplier the host does not know leaves the contact empty; a department code with a quote
    // is data in the address query, which finds nothing.
    Head.Chbm = QStringLiteral("S9");
    // The quote must not break the address query; the code is still printed as given.
    Head.Rhbm = QStringLiteral("01'01");
    EXPECT_EQ(Run(true, TBillPrintRules::Change(), QStringLiteral("Test Order")).Status, TBillPrintStatus::Printed);
    EXPECT_EQ(Print->cdsPrint.RecordCount(), 1);
    EXPECT_EQ(Print->Rrt.Variable(QStringLiteral("rhbm")).toString(), QStringLiteral("01'01"));
    EXPECT_EQ(Print->Rrt.Variable(QStringLiteral("shdwlxr")).toString(), QString());
    // The address variable is set even when the query finds no department, just to an empty value.
    EXPECT_TRUE(Print->Rrt.Variable(QStringLiteral("dz")).isValid());
    EXPECT_EQ(Print->Rrt.Variable(QStringLiteral("dz")).toString(), QString());
}

TEST_P(OrderPrintTest, APrintThatCannotBeWrittenSaysSo)
{
    if (HavePrinter())
        GTEST_SKIP() << "a printer is installed";
    AddLines(2);
    // A plain file named file makes file/prints impossible to create as a folder, so writing the
    // PDF fails.
    QFile blocker(Dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Print->Rrt.PdfFolder = Dir.filePath(QStringLiteral("file/prints"));
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    EXPECT_EQ(Run(true, TBillPrintRules::Entry(), QStringLiteral("Test Order")).Status, TBillPrintStatus::Failed);
    EXPECT_EQ(answerer.Caption(), QStringLiteral("错误"));
    EXPECT_TRUE(answerer.Text().startsWith(QStringLiteral("Test Order报表打印失败："))) << answerer.Text().toStdString();
}

// Runs every OrderPrintTest once against each of the two database dialects.
INSTANTIATE_TEST_SUITE_P(Dialects, OrderPrintTest, ::testing::Values("SQLSERVER", "DB2"));

// The templates name the fields they print one by one: a column added to the print row prints
// nothing until each template places it, which this says.
TEST(OrderTemplates, EachTemplatePrintsEveryFieldOfThePrintRow)
{
    const QDir Dir(QStringLiteral(QUARN_SOURCE_DIR "/host/templates"));
    const QStringList Files = Dir.entryList({QStringLiteral("*.xml")}, QDir::Files);
    // An empty folder would let the loop below pass without checking anything.
    ASSERT_FALSE(Files.isEmpty());
    for (const QString& File : Files) {
        const QString Text = QString::fromUtf8(TemplateFile(File.toUtf8().constData()));
        // Each column of the print row must appear as Cdsprint."name" in every template, matched
        // without regard to case.
        for (const TOrderCol Id : ordertable::PrintRow) {
            const QString Field = QStringLiteral("Cdsprint.\"%1\"").arg(QLatin1String(OrderColumn(Id).Print.Name));
            EXPECT_TRUE(Text.contains(Field, Qt::CaseInsensitive)) << File.toStdString() << " does not print " << Field.toStdString();
        }
    }
}
