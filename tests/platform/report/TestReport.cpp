// The report engine: stored template form, template loading, expressions and page layout,
// read through the text renderer.

#include "platform/data/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportHex.h"
#include "platform/report/ReportPreview.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

// A page of 100 x 100 mm without margins keeps the arithmetic of the layout cases plain.
QByteArray Template(const QString& bands)
{
    return (QStringLiteral("<Report title=\"测试\"><Page width=\"100\" height=\"100\" left=\"0\" top=\"0\" right=\"0\" bottom=\"0\"/>")
            + bands + QStringLiteral("</Report>"))
        .toUtf8();
}

TReportTable Lines(int count)
{
    TReportTable t;
    t.AddField(QStringLiteral("f_spbm"));
    t.AddField(QStringLiteral("f_dhsl"), true, QStringLiteral("0.000"));
    t.AddField(QStringLiteral("f_dhje"), true, QStringLiteral("0.00"));
    for (int i = 1; i <= count; ++i)
        t.AppendRow({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), i * 1.5, i * 10.0});
    return t;
}

const QString PagedBands = QStringLiteral(
    "<Band type=\"PageHeader\" height=\"5\"><Memo left=\"0\" top=\"0\" width=\"100\" height=\"5\">单号:[djh]</Memo></Band>"
    "<Band name=\"MasterData\" type=\"MasterData\" dataset=\"Cdsprint\" height=\"3\">"
    "<Memo left=\"0\" top=\"0\" width=\"20\" height=\"3\">[Line#]</Memo>"
    "<Memo left=\"20\" top=\"0\" width=\"40\" height=\"3\">[Cdsprint.\"f_spbm\"]</Memo></Band>"
    "<Band type=\"PageFooter\" height=\"5\"><Memo left=\"0\" top=\"0\" width=\"50\" height=\"5\">第[Page#]页/共[TotalPages]页</Memo>"
    "<Memo left=\"50\" top=\"0\" width=\"50\" height=\"5\">小计[SUM(Cdsprint.\"f_dhje\")]</Memo></Band>"
    "<Band type=\"ReportSummary\" height=\"5\"><Memo left=\"0\" top=\"0\" width=\"100\" height=\"5\">合计[SUM(cdsprint.\"F_DHJE\")]</Memo></Band>");

// The paged template over the given number of detail rows, bound as "Cdsprint".
struct TPagedReport {
    TReportTable Rows;
    TReport Report;
    explicit TPagedReport(int count) : Rows(Lines(count))
    {
        Report.LoadFromXml(Template(PagedBands));
        Report.SetDataSet(QStringLiteral("Cdsprint"), &Rows);
    }
};

} // namespace

TEST(ReportHex, RoundTripAndEnd)
{
    const QByteArray text = QStringLiteral("<Report title=\"直配订单\"/>\r\n\t").toUtf8();
    const QString hex = ReportTextToHex(text);
    EXPECT_TRUE(hex.endsWith(QLatin1Char('#')));
    EXPECT_EQ(hex.size(), text.size() * 2 + 1);
    EXPECT_EQ(hex.left(4), QStringLiteral("3C52"));
    EXPECT_EQ(ReportHexToText(hex), text);
    // Lower-case digits, line breaks between pairs, and anything after "#" are accepted.
    EXPECT_EQ(ReportHexToText(QStringLiteral("3c52\r\n6570#garbage")), QByteArray("<Rep"));
    EXPECT_EQ(ReportHexToText(QStringLiteral("#")), QByteArray());
}

TEST(ReportHex, MalformedRaises)
{
    for (const QString& bad : {QStringLiteral("3C52"), QStringLiteral("3C5#"), QStringLiteral("3G#"), QStringLiteral(""),
                               QStringLiteral("3 C#")}) {
        EXPECT_THROW(ReportHexToText(bad), EReportError) << bad.toStdString();
    }
}

TEST(ReportFormat, DisplayFormats)
{
    const struct {
        double Value;
        const char* Format;
        const char* Expected;
    } cases[] = {
        {2.675, "0.00", "2.68"},          {-2.675, "0.00", "-2.68"},       {1.005, "0.00", "1.01"},
        {999.995, "0.00", "1000.00"},     {1234567.5, "#,##0.00", "1,234,567.50"}, {3, "0.", "3"},
        {3.6, "0.", "4"},                 {1.5, "0.000", "1.500"},         {12.34567, "0.0000", "12.3457"},
        {-0.004, "0.00", "0.00"},         {0.5, "#.##", ".5"},             {0, "0.00;-0.00;零", "零"},
        {-5, "0.0;(0.0)", "(5.0)"},       {7, "0件", "7件"},               {0.0001, "0.00", "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportFormatFloat(c.Value, QString::fromUtf8(c.Format)).toStdString(), c.Expected)
            << c.Value << " " << c.Format;
}

TEST(Report, VariablesAndFieldsWithoutRegardToCase)
{
    TReport r;
    r.LoadFromHex(ReportTextToHex(Template(QStringLiteral(
        "<Band type=\"ReportTitle\" height=\"10\"><Memo left=\"0\" top=\"0\" width=\"100\" height=\"5\">单号:[DJH] 标志:[PrintFlag] 未设:[qrrmc]</Memo>"
        "<Memo left=\"0\" top=\"5\" width=\"50\" height=\"5\" format=\"0.00\">[je]</Memo></Band>"
        "<Band type=\"MasterData\" dataset=\"cdsPRINT\" height=\"5\">"
        "<Memo left=\"0\" top=\"0\" width=\"30\" height=\"5\">[Cdsprint.\"F_SPBM\"]</Memo>"
        "<Memo left=\"30\" top=\"0\" width=\"30\" height=\"5\">[Cdsprint.\"f_dhsl\"]</Memo>"
        "<Memo left=\"60\" top=\"0\" width=\"30\" height=\"5\" format=\"#,##0.0\">[cdsprint.\"f_dhje\"]</Memo></Band>"))));
    TReportTable rows = Lines(2);
    r.SetDataSet(QStringLiteral("CDSPRINT"), &rows);
    r.SetVariable(QStringLiteral("djh"), QStringLiteral("000000000123"));
    r.SetVariable(QStringLiteral("printflag"), QStringLiteral("待确认"));
    r.SetVariable(QStringLiteral("je"), 1234.5);
    const TPreparedReport p = r.Prepare();
    ASSERT_EQ(p.PageCount(), 1);
    EXPECT_EQ(p.PageLines(0), (QStringList{QStringLiteral("单号:000000000123 标志:待确认 未设:"), QStringLiteral("1234.50"),
                                           QStringLiteral("000001 | 1.500 | 10.0"), QStringLiteral("000002 | 3.000 | 20.0")}));
}

TEST(Report, LinesPerPageBreaksAndCountsPages)
{
    TPagedReport paged(45);
    TReport& r = paged.Report;
    r.SetVariable(QStringLiteral("djh"), QStringLiteral("000000000007"));
    auto* band = dynamic_cast<TReportBand*>(r.FindObject(QStringLiteral("masterdata")));
    ASSERT_NE(band, nullptr);
    band->LinesPerPage = 20;
    const TPreparedReport p = r.Prepare();
    ASSERT_EQ(p.PageCount(), 3);
    const QStringList first = p.PageLines(0), last = p.PageLines(2);
    EXPECT_EQ(first.front(), QStringLiteral("单号:000000000007"));
    EXPECT_EQ(first.size(), 1 + 20 + 1);
    EXPECT_EQ(first.at(1), QStringLiteral("1 | 000001"));
    EXPECT_EQ(first.back(), QStringLiteral("第1页/共3页 | 小计2100.00")); // rows 1..20
    EXPECT_EQ(p.PageLines(1).at(1), QStringLiteral("21 | 000021"));
    // Last page: header, 5 rows, the summary, the footer with this page's rows only.
    EXPECT_EQ(last.size(), 1 + 5 + 1 + 1);
    EXPECT_EQ(last.at(5), QStringLiteral("45 | 000045"));
    EXPECT_EQ(last.at(6), QStringLiteral("合计10350.00"));
    EXPECT_EQ(last.back(), QStringLiteral("第3页/共3页 | 小计2150.00"));
}

TEST(Report, PageFullBreaksWithoutLineLimitAndSummaryMovesOn)
{
    // 100 mm page, 5 mm header, 5 mm footer: 30 rows of 3 mm fit.
    const TPagedReport paged(30);
    const TPreparedReport p = paged.Report.Prepare();
    ASSERT_EQ(p.PageCount(), 2);
    EXPECT_EQ(p.PageLines(0).size(), 1 + 30 + 1);
    // The summary did not fit under row 30: page 2 holds the header, the summary and the footer.
    EXPECT_EQ(p.PageLines(1), (QStringList{QStringLiteral("单号:"), QStringLiteral("合计4650.00"), QStringLiteral("第2页/共2页 | 小计0.00")}));
}

TEST(Report, NoDetailRowsStillPrintsOnePage)
{
    const TPagedReport paged(0);
    const TPreparedReport p = paged.Report.Prepare();
    ASSERT_EQ(p.PageCount(), 1);
    EXPECT_EQ(p.PageLines(0), (QStringList{QStringLiteral("单号:"), QStringLiteral("合计0.00"), QStringLiteral("第1页/共1页 | 小计0.00")}));
}

TEST(Report, TemplateWithoutMasterData)
{
    TReport r;
    r.LoadFromXml(Template(QStringLiteral(
        "<Band type=\"ReportTitle\" height=\"10\"><Memo left=\"0\" top=\"0\" width=\"100\" height=\"10\">[Cdsprint.\"f_spbm\"]/[x]</Memo></Band>"
        "<Band type=\"PageFooter\" height=\"5\"><Memo left=\"0\" top=\"0\" width=\"100\" height=\"5\">[Page#]/[TotalPages]</Memo></Band>")));
    TReportTable rows = Lines(3);
    r.SetDataSet(QStringLiteral("Cdsprint"), &rows);
    r.SetVariable(QStringLiteral("x"), 5);
    EXPECT_EQ(r.FindObject(QStringLiteral("MasterData")), nullptr);
    const TPreparedReport p = r.Prepare();
    ASSERT_EQ(p.PageCount(), 1);
    EXPECT_EQ(p.PageLines(0), (QStringList{QStringLiteral("000001/5"), QStringLiteral("1/1")}));
}

TEST(Report, MalformedTemplateRaisesAndLeavesReportEmpty)
{
    const QString cases[] = {
        QStringLiteral("not xml at all"),
        QStringLiteral("<Other/>"),
        QStringLiteral("<Report><Band type=\"Nonsense\" height=\"5\"/></Report>"),
        QStringLiteral("<Report><Band type=\"MasterData\"/></Report>"),
        QStringLiteral("<Report><Band type=\"PageHeader\" height=\"abc\"/></Report>"),
        QStringLiteral("<Report><Band type=\"PageHeader\" height=\"5\"><Memo left=\"0\" top=\"0\" width=\"-3\" height=\"5\"/></Band></Report>"),
        QStringLiteral("<Report><Band type=\"PageHeader\" height=\"5\"><Memo width=\"3\" height=\"5\" frame=\"xyz\"/></Band></Report>"),
        QStringLiteral("<Report><Band type=\"MasterData\" height=\"5\"/><Band type=\"MasterData\" height=\"5\"/></Report>"),
        QStringLiteral("<Report><Page width=\"0\" height=\"0\"/></Report>"),
        QStringLiteral("<Report><Band type=\"PageHeader\" height=\"5\"><Memo width=\"nan\" height=\"5\"/></Band></Report>"),
        QStringLiteral("<Report><Band type=\"PageHeader\" height=\"-nan\"/></Report>"),
        QStringLiteral("<Report><Page width=\"inf\"/></Report>"),
        QStringLiteral("<Report><Band type=\"PageHeader\" height=\"5\">"),
    };
    for (const QString& xml : cases) {
        TReport r;
        r.LoadFromXml(Template(PagedBands));
        EXPECT_THROW(r.LoadFromHex(ReportTextToHex(xml.toUtf8())), EReportError) << xml.toStdString();
        EXPECT_TRUE(r.Bands().empty());
        EXPECT_EQ(r.Prepare().PageCount(), 1);
    }
    TReport r;
    try {
        r.LoadFromHex(QStringLiteral("3C3F"));
        FAIL() << "no error";
    } catch (const EReportError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("#")));
    }
}

TEST(Report, SavedTemplateLoadsToTheSameLayout)
{
    TReport a;
    a.LoadFromXml(Template(PagedBands));
    a.Landscape = true;
    a.FindBand(TReportBandKind::PageHeader)->Memos.front()->Frame = frTop | frBottom;
    // Two pages across, the header on the right-hand one only.
    a.PagesAcross = 2;
    a.FindBand(TReportBandKind::PageHeader)->Memos.front()->AcrossPage = 1;
    TReport b;
    b.LoadFromHex(a.SaveToHex());
    TReportTable rows = Lines(25);
    a.SetDataSet(QStringLiteral("Cdsprint"), &rows);
    b.SetDataSet(QStringLiteral("Cdsprint"), &rows);
    EXPECT_TRUE(b.Landscape);
    EXPECT_EQ(b.FindBand(TReportBandKind::PageHeader)->Memos.front()->Frame, frTop | frBottom);
    EXPECT_EQ(a.Prepare().ToText(), b.Prepare().ToText());
    const TPreparedReport p = b.Prepare();
    ASSERT_EQ(p.PageCount() % 2, 0);
    EXPECT_FALSE(p.PageLines(0).join(QLatin1Char('\n')).contains(QStringLiteral("单号:")));
    EXPECT_TRUE(p.PageLines(1).join(QLatin1Char('\n')).contains(QStringLiteral("单号:")));
    EXPECT_TRUE(p.PageLines(1).join(QLatin1Char('\n')).contains(QStringLiteral("第2页/共%1页").arg(p.PageCount())));
}

TEST(Report, BindsClientDataSetWithDisplayFormats)
{
    TClientDataSet cds;
    cds.FieldDefs().Add(QStringLiteral("f_spmc"), ftString, 50);
    cds.FieldDefs().Add(QStringLiteral("f_dhsl"), ftFloat);
    cds.CreateDataSet();
    cds.FieldByName(QStringLiteral("f_dhsl"))->SetDisplayFormat(QStringLiteral("0.00"));
    for (double q : {1.0, 2.255}) {
        cds.Append();
        cds.FieldByName(QStringLiteral("f_spmc"))->SetAsString(QStringLiteral("可乐"));
        cds.FieldByName(QStringLiteral("f_dhsl"))->SetAsFloat(q);
        cds.Post();
    }
    TReport r;
    r.LoadFromXml(Template(QStringLiteral(
        "<Band type=\"MasterData\" dataset=\"Cdsprint\" height=\"5\"><Memo left=\"0\" top=\"0\" width=\"50\" height=\"5\">"
        "[Cdsprint.\"F_Spmc\"] [Cdsprint.\"f_DHSL\"]</Memo></Band>"
        "<Band type=\"ReportSummary\" height=\"5\"><Memo left=\"0\" top=\"0\" width=\"50\" height=\"5\">[SUM(Cdsprint.\"f_dhsl\")]</Memo></Band>")));
    r.SetDataSet(QStringLiteral("cdsPrint"), static_cast<const TDataSet*>(&cds));
    EXPECT_EQ(r.Prepare().PageLines(0), (QStringList{QStringLiteral("可乐 1.00"), QStringLiteral("可乐 2.26"), QStringLiteral("3.26")}));
}

TEST(Report, PdfAndDirectPrintWithoutPrinter)
{
    QTemporaryDir dir;
    TPagedReport paged(45);
    TReport& r = paged.Report;
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    r.ExportPdf(pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    EXPECT_THROW(r.ExportPdf(dir.filePath(QStringLiteral("missing/dir/a.pdf"))), EReportError);

    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed";
    r.PdfFolder = dir.filePath(QStringLiteral("prints"));
    const QString written = r.PrintDirect();
    EXPECT_TRUE(written.startsWith(r.PdfFolder));
    EXPECT_TRUE(QFile::exists(written));
}

TEST(ReportPreview, OpensAtOnePageAndNavigates)
{
    TPagedReport paged(45);
    paged.Report.FindBand(TReportBandKind::MasterData)->LinesPerPage = 20;
    TReportPreview preview(paged.Report);
    auto* label = preview.findChild<QLabel*>(QStringLiteral("lblPage"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(preview.PageCount(), 3);
    EXPECT_EQ(label->text(), QStringLiteral("第1页/共3页"));
    preview.GotoPage(5);
    EXPECT_EQ(preview.PageIndex(), 2);
    preview.GotoPage(-1);
    EXPECT_EQ(preview.PageIndex(), 0);
    const double whole = preview.Zoom();
    preview.SetZoom(whole * 2);
    EXPECT_DOUBLE_EQ(preview.Zoom(), whole * 2);
    QTemporaryDir dir;
    preview.ExportTo(dir.filePath(QStringLiteral("r.txt")));
    QFile f(dir.filePath(QStringLiteral("r.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), preview.Prepared().ToText());
    EXPECT_THROW(preview.ExportTo(dir.filePath(QStringLiteral("r.doc"))), EReportError);
}

TEST(ReportPreview, ShownItFitsTheWholePageIntoItsArea)
{
    TPagedReport paged(5);
    TReportPreview preview(paged.Report);
    preview.resize(900, 700);
    preview.show();
    QCoreApplication::processEvents();
    auto* page = preview.findChild<QLabel*>(QStringLiteral("PageView"));
    auto* scroll = preview.findChild<QScrollArea*>();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(scroll, nullptr);
    const QSize area = scroll->viewport()->size();
    const QSize shown = page->size();
    // One side fills the area (within the margin), the other fits inside it.
    EXPECT_TRUE(shown.width() >= area.width() - 16 || shown.height() >= area.height() - 16)
        << shown.width() << "x" << shown.height() << " in " << area.width() << "x" << area.height();
    EXPECT_LE(shown.width(), area.width());
    EXPECT_LE(shown.height(), area.height());
}
