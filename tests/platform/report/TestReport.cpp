// The report engine: stored template form, template loading, expressions and page layout,
// read through the text renderer.

#include "platform/data/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportHex.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportXlsx.h"
#include "support/DialogAnswerer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QToolButton>
#include <QLabel>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>



#include "support/QtPrinters.h"
#include "support/SpecialFiles.h"
#include "support/ZipPart.h"

namespace {

// A page of 100 x 100 mm without margins keeps the arithmetic of the layout cases plain.
QByteArray Template(const QString& bands)
{
    // The page is 100 × 100 mm with zero margins and a fixed title. The given bands fill the body.
    return (QStringLiteral("<Report title=\"测试\"><Page width=\"100\" height=\"100\" left=\"0\" top=\"0\" right=\"0\" bottom=\"0\"/>")
            + bands + QStringLiteral("</Report>"))
        .toUtf8();
}

TReportTable Lines(int count)
{
    // Row i prints its code zero padded to six digits, its quantity i × 1.5 as "0.000" and its
    // amount i × 10.0 as "0.00". Row 3, for example, prints "000003", "4.500" and "30.00".
    TReportTable t;
    t.AddField(QStringLiteral("f_spbm"));
    t.AddField(QStringLiteral("f_dhsl"), true, QStringLiteral("0.000"));
    t.AddField(QStringLiteral("f_dhje"), true, QStringLiteral("0.00"));
    for (int i = 1; i <= count; ++i)
        t.AppendRow({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), i * 1.5, i * 10.0});
    return t;
}

// The dataset is named "Cdsprint" and "cdsprint" and a field "F_DHJE", and all of them must
// resolve to the one bound table. The tests show the footer's SUM totals only its page's rows
// while the summary's SUM totals all rows.
const QString PagedBands = QStringLiteral(
    "<Band type=\"PageHeader\" height=\"5\"><Memo left=\"0\" top=\"0\" width=\"100\" height=\"5\">单号:[djh]</Memo></Band>"
    "<Band name=\"MasterData\" type=\"MasterData\" dataset=\"Cdsprint\" height=\"3\">"
    "<Memo left=\"0\" top=\"0\" width=\"20\" height=\"3\">[Line#]</Memo>"
    "<Memo left=\"20\" top=\"0\" width=\"40\" height=\"3\">[Cdsprint.\"f_spbm\"]</Memo></Band>"
    "<Band type=\"PageFooter\" height=\"5\"><Memo left=\"0\" top=\"0\" width=\"50\" height=\"5\">第[Page#]页/共[TotalPages]页</Memo>"
    "<Memo left=\"50\" top=\"0\" width=\"50\" height=\"5\">小计[SUM(Cdsprint.\"f_dhje\")]</Memo></Band>"
    "<Band type=\"ReportSummary\" height=\"5\"><Memo left=\"0\" top=\"0\" width=\"100\" height=\"5\">合计[SUM(cdsprint.\"F_DHJE\")]</Memo></Band>");

// A framed table of three columns under a title: the order print in small.
const QString TableBands = QStringLiteral(
    "<Band type=\"ReportTitle\" height=\"8\"><Memo left=\"0\" top=\"0\" width=\"100\" height=\"8\" align=\"center\" size=\"16\" bold=\"1\">直配订单 [djh]</Memo></Band>"
    "<Band type=\"ColumnHeader\" height=\"5\">"
    "<Memo left=\"0\" top=\"0\" width=\"40\" height=\"5\" frame=\"all\">商品编码</Memo>"
    "<Memo left=\"40\" top=\"0\" width=\"30\" height=\"5\" frame=\"all\">数量</Memo>"
    "<Memo left=\"70\" top=\"0\" width=\"30\" height=\"5\" frame=\"lb\" wrap=\"1\" italic=\"1\">金额</Memo></Band>"
    "<Band name=\"MasterData\" type=\"MasterData\" dataset=\"Cdsprint\" height=\"5\">"
    "<Memo left=\"0\" top=\"0\" width=\"40\" height=\"5\" frame=\"all\">[Cdsprint.\"f_spbm\"]</Memo>"
    "<Memo left=\"40\" top=\"0\" width=\"30\" height=\"5\" frame=\"all\" align=\"right\">[Cdsprint.\"f_dhsl\"]</Memo>"
    "<Memo left=\"70\" top=\"0\" width=\"30\" height=\"5\" frame=\"all\" align=\"right\" valign=\"bottom\">[Cdsprint.\"f_dhje\"]</Memo></Band>");

// A template (the paged one unless told) over the given number of detail rows, bound as "Cdsprint".
struct TPagedReport {
    TReportTable Rows;
    TReport Report;
    // Rows is declared before Report, so it already exists when SetDataSet takes its address.
    // Keeping both in one object ties the table's lifetime to the report that reads it.
    explicit TPagedReport(int count, const QString& bands = PagedBands) : Rows(Lines(count))
    {
        Report.LoadFromXml(Template(bands));
        Report.SetDataSet(QStringLiteral("Cdsprint"), &Rows);
    }
};

} // namespace

TEST(ReportHex, RoundTripAndEnd)
{
    const QByteArray text = QStringLiteral("<Report title=\"直配订单\"/>\r\n\t").toUtf8();
    const QString hex = ReportTextToHex(text);
    // The hex form ends with '#' and has two digits per byte plus that terminator.
    EXPECT_TRUE(hex.endsWith(QLatin1Char('#')));
    EXPECT_EQ(hex.size(), text.size() * 2 + 1);
    // Output uses upper-case digits: "<R" becomes 3C 52.
    EXPECT_EQ(hex.left(4), QStringLiteral("3C52"));
    EXPECT_EQ(ReportHexToText(hex), text);
    // Lower-case digits, line breaks between pairs, and anything after "#" are accepted.
    EXPECT_EQ(ReportHexToText(QStringLiteral("3c52\r\n6570#garbage")), QByteArray("<Rep"));
    EXPECT_EQ(ReportHexToText(QStringLiteral("#")), QByteArray());
}

TEST(ReportHex, MalformedRaises)
{
    // Each of these throws: no terminating '#', an odd digit before it, a non-hex digit, empty
    // input, and a blank inside a pair.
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
    // The cases show halves rounding away from zero on the decimal value (2.675 gives 2.68, -2.675
    // gives -2.68), a rounded zero losing its sign (-0.004 gives 0.00), "#" dropping a leading
    // zero (0.5 gives .5), separate positive, negative and zero sections, and literal text kept
    // after the digits.
    for (const auto& c : cases)
        EXPECT_EQ(ReportFormatFloat(c.Value, QString::fromUtf8(c.Format)).toStdString(), c.Expected)
            << c.Value << " " << c.Format;
}

TEST(Report, VariablesAndFieldsWithoutRegardToCase)
{
    TReport r;
    // Every name here differs in case from the one set in code: DJH against djh, PrintFlag against
    // printflag, cdsPRINT against CDSPRINT.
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
    // The variable qrrmc is never set and prints empty. je takes the memo format, giving 1234.50.
    // f_dhsl keeps its field format, giving 1.500. The memo format "#,##0.0" overrides f_dhje's
    // own format, giving 10.0. Cells on one line are joined by " | ".
    EXPECT_EQ(p.PageLines(0), (QStringList{QStringLiteral("单号:000000000123 标志:待确认 未设:"), QStringLiteral("1234.50"),
                                           QStringLiteral("000001 | 1.500 | 10.0"), QStringLiteral("000002 | 3.000 | 20.0")}));
}

TEST(Report, LinesPerPageBreaksAndCountsPages)
{
    TPagedReport paged(45);
    TReport& r = paged.Report;
    r.SetVariable(QStringLiteral("djh"), QStringLiteral("000000000007"));
    // The band is declared as "MasterData" and found under a lower-case name.
    auto* band = dynamic_cast<TReportBand*>(r.FindObject(QStringLiteral("masterdata")));
    ASSERT_NE(band, nullptr);
    band->LinesPerPage = 20;
    const TPreparedReport p = r.Prepare();
    ASSERT_EQ(p.PageCount(), 3);
    const QStringList first = p.PageLines(0), last = p.PageLines(2);
    EXPECT_EQ(first.front(), QStringLiteral("单号:000000000007"));
    // The first page holds the page header, 20 rows and the footer.
    EXPECT_EQ(first.size(), 1 + 20 + 1);
    EXPECT_EQ(first.at(1), QStringLiteral("1 | 000001"));
    // The footer subtotal covers rows 1 to 20: 10 × (1 + … + 20) = 2100.00.
    EXPECT_EQ(first.back(), QStringLiteral("第1页/共3页 | 小计2100.00")); // rows 1..20
    EXPECT_EQ(p.PageLines(1).at(1), QStringLiteral("21 | 000021"));
    // Last page: header, 5 rows, the summary, the footer with this page's rows only.
    EXPECT_EQ(last.size(), 1 + 5 + 1 + 1);
    EXPECT_EQ(last.at(5), QStringLiteral("45 | 000045"));
    // The summary totals all rows, 10 × 1035 = 10350.00. The last footer covers rows 41 to 45
    // only, 10 × 215 = 2150.00.
    EXPECT_EQ(last.at(6), QStringLiteral("合计10350.00"));
    EXPECT_EQ(last.back(), QStringLiteral("第3页/共3页 | 小计2150.00"));
}

TEST(Report, PageFullBreaksWithoutLineLimitAndSummaryMovesOn)
{
    // 100 mm page, 5 mm header, 5 mm footer: 30 rows of 3 mm fit.
    const TPagedReport paged(30);
    // 100 − 5 − 5 leaves 90 mm for the body, which holds 30 rows of 3 mm. The summary then has no
    // room, so it moves to page 2 with total 10 × 465 = 4650.00 and a footer subtotal of 0.00,
    // since that page has no rows.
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
    // With no rows the detail band prints nothing, while the header, summary and footer still
    // print, totalling zero.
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
    // With no detail band, a field used in the title prints the first row's value, "000001".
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
    // Every failed load starts from a report that already holds PagedBands. The empty Bands()
    // therefore proves the failure also cleared the earlier layout, and Prepare still gives one
    // page.
    for (const QString& xml : cases) {
        TReport r;
        r.LoadFromXml(Template(PagedBands));
        EXPECT_THROW(r.LoadFromHex(ReportTextToHex(xml.toUtf8())), EReportError) << xml.toStdString();
        EXPECT_TRUE(r.Bands().empty());
        EXPECT_EQ(r.Prepare().PageCount(), 1);
    }
    TReport r;
    try {
        // "3C3F" has no terminating '#', and the error message must say so.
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
    // The hex round trip must carry Landscape, the frame and the across settings, so a and b print
    // the same text.
    b.LoadFromHex(a.SaveToHex());
    TReportTable rows = Lines(25);
    a.SetDataSet(QStringLiteral("Cdsprint"), &rows);
    b.SetDataSet(QStringLiteral("Cdsprint"), &rows);
    EXPECT_TRUE(b.Landscape);
    EXPECT_EQ(b.FindBand(TReportBandKind::PageHeader)->Memos.front()->Frame, frTop | frBottom);
    EXPECT_EQ(a.Prepare().ToText(), b.Prepare().ToText());
    const TPreparedReport p = b.Prepare();
    ASSERT_EQ(p.PageCount() % 2, 0);
    // AcrossPage 1 places the header memo on the second page of each pair only, page index 1.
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
    // The cast selects the TDataSet overload, and the bound name differs in case from the
    // template's.
    r.SetDataSet(QStringLiteral("cdsPrint"), static_cast<const TDataSet*>(&cds));
    // 2.255 with format "0.00" prints 2.26. The summary sum 3.255 is printed with the field's
    // format too, giving 3.26.
    EXPECT_EQ(r.Prepare().PageLines(0), (QStringList{QStringLiteral("可乐 1.00"), QStringLiteral("可乐 2.26"), QStringLiteral("3.26")}));
}

TEST(Report, AStretchingBandGrowsForItsWrappedTextAndBreaksThePageByIt)
{
    // Twenty rows of 5 mm fill a page of 100 mm; one long text makes its row higher and moves
    // the last rows to a second page.
    TReportTable rows;
    rows.AddField(QStringLiteral("f_spbm"));
    for (int i = 1; i <= 20; ++i)
        rows.AppendRow({i == 6 ? QString(120, QChar(0x5907)) : QStringLiteral("短")});
    TReport report;
    report.LoadFromXml(Template(QStringLiteral(
        "<Band name=\"MasterData\" type=\"MasterData\" dataset=\"Cdsprint\" height=\"5\" stretch=\"1\">"
        "<Memo left=\"0\" top=\"0\" width=\"10\" height=\"5\" frame=\"all\">[Line#]</Memo>"
        "<Memo left=\"10\" top=\"0\" width=\"40\" height=\"5\" frame=\"all\" wrap=\"1\">[Cdsprint.\"f_spbm\"]</Memo></Band>")));
    report.SetDataSet(QStringLiteral("Cdsprint"), &rows);
    // The flag survives the template's own form.
    TReport again;
    // The stretch flag must survive a round trip through SaveToXml and LoadFromXml.
    again.LoadFromXml(report.SaveToXml());
    EXPECT_TRUE(again.FindBand(TReportBandKind::MasterData)->Stretch);

    const TPreparedReport p = report.Prepare();
    ASSERT_EQ(p.PageCount(), 2);
    const auto& items = p.Pages[0].Items;
    // Each row adds two items in order, its number then its text. Row 6 is therefore items 10 and
    // 11, and row 7 starts at item 12.
    const TPreparedItem& number = items[10];
    const TPreparedItem& text = items[11];
    ASSERT_EQ(number.Text, QStringLiteral("6"));
    EXPECT_GT(text.Rect.height(), 10.0);
    EXPECT_EQ(number.Rect.height(), text.Rect.height());
    // The grown row must be at least as tall as its text wrapped to the memo's 40 mm width.
    EXPECT_GE(text.Rect.height() + 1e-6, WrappedTextHeight(text.Text, p.Fonts.at(size_t(text.Font)), 40));
    EXPECT_NEAR(items[12].Rect.top(), text.Rect.bottom(), 1e-6);
    for (const TPreparedItem& item : items)
        EXPECT_LE(item.Rect.bottom(), 100 + 1e-6);
    // No row is lost at the break: the two pages hold all 20 between them.
    EXPECT_EQ(p.Pages[0].RowCount + p.Pages[1].RowCount, 20);
    // Rows without long text keep the band's 5 mm height.
    EXPECT_EQ(items[0].Rect.height(), 5);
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
    // Writing into a folder that does not exist throws EReportError.
    EXPECT_THROW(r.ExportPdf(dir.filePath(QStringLiteral("missing/dir/a.pdf"))), EReportError);

    // The PDF fallback of PrintDirect is checked only where there is no default printer.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed";
    r.PdfFolder = dir.filePath(QStringLiteral("prints"));
    const QString written = r.PrintDirect();
    // The returned path lies under PdfFolder and points to a file that exists.
    EXPECT_TRUE(written.startsWith(r.PdfFolder));
    EXPECT_TRUE(QFile::exists(written));

    // The notice names the file and goes away with its own window when closed.
    QMessageBox* notice = nullptr;
    // The notice is found among the visible top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            notice = box;
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().contains(QDir::toNativeSeparators(written)));
    const QPointer<QMessageBox> guard(notice);
    notice->close();
    // Sending the posted deferred-delete events runs any deletion that close() queued. A null
    // guard then shows the box is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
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
    // GotoPage clamps out-of-range indexes: 5 goes to the last index, 2, and -1 goes to 0.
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
    // A .txt export writes the same text as ToText of the shown pages.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), preview.Prepared().ToText());
    // A suffix with no matching format throws.
    EXPECT_THROW(preview.ExportTo(dir.filePath(QStringLiteral("r.doc"))), EReportError);
}

TEST(ReportPreview, ShownItFitsTheWholePageIntoItsArea)
{
    TPagedReport paged(5);
    TReportPreview preview(paged.Report);
    preview.resize(900, 700);
    preview.show();
    // processEvents lets the shown preview lay itself out and fit the page before any sizes are
    // read.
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

namespace {

// A file's bytes.
QByteArray ReadBytes(const QString& fileName)
{
    QFile f(fileName);
    // A file that is missing or unreadable gives the same empty bytes as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    // Truncate makes shorter bytes fully replace a longer file. A failed open stops the calling
    // test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The table report laid out with that bill number and so many lines a page.
TPreparedReport TablePages(int Rows, const QString& Bill, int LinesPerPage)
{
    // The prepared pages are returned and used after the local report and rows here are destroyed.
    TPagedReport table(Rows, TableBands);
    table.Report.SetVariable(QStringLiteral("djh"), Bill);
    table.Report.FindBand(TReportBandKind::MasterData)->LinesPerPage = LinesPerPage;
    return table.Report.Prepare();
}

} // namespace

TEST(PreparedReportFile, SavedPagesLoadAsTheyWere)
{
    // Blanks at both ends, markup characters and a line break survive.
    const TPreparedReport before = TablePages(30, QStringLiteral("  <000123> & \"x\"\r\n二行  "), 12);
    // 30 rows at 12 a page give pages of 12, 12 and 6 rows.
    ASSERT_EQ(before.PageCount(), 3);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.qrp"));
    before.SaveToFile(file);
    const TPreparedReport after = TPreparedReport::LoadFromFile(file);

    EXPECT_EQ(after.Title, before.Title);
    EXPECT_EQ(after.PageWidth, before.PageWidth);
    EXPECT_EQ(after.PageHeight, before.PageHeight);
    EXPECT_EQ(after.Fonts, before.Fonts);
    ASSERT_EQ(after.PageCount(), before.PageCount());
    for (int p = 0; p < before.PageCount(); ++p) {
        const auto& a = after.Pages[size_t(p)];
        const auto& b = before.Pages[size_t(p)];
        EXPECT_EQ(a.FirstRow, b.FirstRow);
        EXPECT_EQ(a.RowCount, b.RowCount);
        ASSERT_EQ(a.Items.size(), b.Items.size());
        for (size_t i = 0; i < b.Items.size(); ++i) {
            EXPECT_EQ(a.Items[i].Text, b.Items[i].Text);
            EXPECT_EQ(a.Items[i].Rect, b.Items[i].Rect);
            EXPECT_EQ(a.Items[i].Font, b.Items[i].Font);
            EXPECT_EQ(a.Items[i].Alignment, b.Items[i].Alignment);
            EXPECT_EQ(a.Items[i].Frame, b.Items[i].Frame);
            EXPECT_EQ(a.Items[i].WordWrap, b.Items[i].WordWrap);
            EXPECT_EQ(a.Items[i].Number, b.Items[i].Number);
        }
    }
    // The rendered images of page index 1 are compared as well as every field above.
    EXPECT_EQ(after.PageImage(1, 40), before.PageImage(1, 40));
}

TEST(PreparedReportFile, ControlCharactersAreKeptAndANulRefusedWithTheReason)
{
    // The bill number carries the control characters 0x01 and 0x1f and a tab.
    TPreparedReport pages = TablePages(1, QStringLiteral("a\x01b\x1f\tc"), 5);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.qrp"));
    pages.SaveToFile(file);
    // The control characters come back unchanged after a save and load.
    EXPECT_EQ(TPreparedReport::LoadFromFile(file).ToText(), pages.ToText());
    const QByteArray saved = ReadBytes(file);

    // A NUL in the title, a font name or a text: refused, the file saved before kept.
    const QString nul = QStringLiteral("前") + QChar(0) + QStringLiteral("后");
    for (int where = 0; where < 3; ++where) {
        SCOPED_TRACE(where);
        TPreparedReport bad = pages;
        (where == 0 ? bad.Title : where == 1 ? bad.Fonts[0].Family : bad.Pages[0].Items[0].Text) = nul;
        try {
            bad.SaveToFile(file);
            ADD_FAILURE() << "saved";
        } catch (const EReportError& e) {
            // The message shows the offending text with its NUL as a blank.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("报表中的文字“前 后”含有空字符(U+0000)"))) << e.Message().toStdString();
        }
        // The file is byte-identical to the earlier save, so a refused save leaves it untouched.
        EXPECT_EQ(ReadBytes(file), saved);
    }
}

TEST(PreparedReportImages, APageTooLargeForAnImageSaysSo)
{
    TPreparedReport pages = TablePages(1, QStringLiteral("1"), 5);
    // 10000 mm / 25.4 × 150 dpi gives about 59055 pixels a side.
    pages.PageWidth = pages.PageHeight = 10000; // a metre square: 59055 pixels a side at 150 dpi
    QTemporaryDir dir;
    try {
        pages.ExportImages(dir.filePath(QStringLiteral("r.png")));
        ADD_FAILURE() << "exported";
    } catch (const EReportError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("第1页有10000×10000毫米，在150 dpi下做成图片要"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("页面太大，不能生成图片")));
    }
    // The refusal leaves no image file behind, not even the first page's.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("r_1.png"))));
}

TEST(PreparedReportFile, RefusesForeignAndDamagedFilesWithTheReason)
{
    TPagedReport paged(5);
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.qrp"));
    paged.Report.Prepare().SaveToFile(good);
    const QByteArray bytes = ReadBytes(good);
    // The lambda copies the good bytes and replaces the first occurrence of from with to.
    // EXPECT_GE fails the case if from is absent, so no case quietly tests unchanged bytes.
    auto changed = [&](const char* from, const char* to) {
        QByteArray b = bytes;
        const qsizetype at = b.indexOf(from);
        EXPECT_GE(at, 0) << from;
        return b.replace(at, qsizetype(qstrlen(from)), to);
    };
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Reason;
    } cases[] = {
        {"PDF", QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj"), "不是报表文件"},
        {"empty", QByteArray(), "不是报表文件"},
        {"a template, not laid-out pages", Template(PagedBands), "不是报表文件"},
        {"cut short", bytes.left(bytes.size() / 2), "已损坏"},
        {"page width no number", changed("width=\"100\"", "width=\"abc\""), "已损坏"},
        {"font out of range", changed("font=\"0\"", "font=\"7\""), "已损坏"},
        {"alignment unknown", changed("align=\"", "align=\"65536"), "已损坏"},
        {"no pages", changed("<Page ", "<Pag "), "已损坏"},
        {"later version", changed("QuarnPreparedReport version=\"2\"", "QuarnPreparedReport version=\"9\""), "不受支持"},
        {"another file naming the root word", QByteArray("<notes>QuarnPreparedReport</notes>"), "不是报表文件"},
        {"an attribute of a megabyte", changed("width=\"100\"", ("width=\"" + QByteArray(1 << 20, '9') + "x\"").constData()),
         "已损坏"},
    };
    // The preview is built before the loop. After each failed LoadFrom it must still show its own
    // report, not the bad file.
    TReportPreview preview(paged.Report);
    const QString shown = preview.Prepared().ToText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.filePath(QStringLiteral("bad.qrp"));
        WriteBytes(file, c.Bytes);
        try {
            TPreparedReport::LoadFromFile(file);
            ADD_FAILURE() << "loaded";
        } catch (const EReportError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Reason))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("bad.qrp"))) << e.Message().toStdString();
            // A value echoed from the file is cut; the library's "No error" is never the reason.
            EXPECT_LT(e.Message().size(), 200) << e.Message().left(300).toStdString();
            EXPECT_FALSE(e.Message().contains(QStringLiteral("No error")));
        }
        // The preview keeps what it shows.
        EXPECT_THROW(preview.LoadFrom(file), EReportError);
        EXPECT_EQ(preview.Prepared().ToText(), shown);
        EXPECT_FALSE(preview.ShowsLoadedFile());
    }
    // A file that does not exist is refused as well.
    EXPECT_THROW(TPreparedReport::LoadFromFile(dir.filePath(QStringLiteral("none.qrp"))), EReportError);
}

TEST(PreparedReportFile, ReadsOnlyRegularFiles)
{
    // A device, a link to one or a pipe no one writes is refused at once, never read without end.
    QTemporaryDir dir;
    // SpecialFiles supplies paths in dir ending in ".qrp" that are not regular files.
    for (const QString& file : SpecialFiles(dir, QStringLiteral(".qrp"))) {
        SCOPED_TRACE(file.toStdString());
        try {
            TPreparedReport::LoadFromFile(file);
            ADD_FAILURE() << "loaded";
        } catch (const EReportError& e) {
            // The message is exact: the native path followed by the fixed text.
            EXPECT_EQ(e.Message(), QDir::toNativeSeparators(file) + QStringLiteral(" 不是普通文件，不能打开"));
        }
    }
}

TEST(PreparedReportXlsx, LinesBecomeRowsAndTextsCells)
{
    // 3 rows at 2 a page give 2 pages.
    const TPreparedReport prepared = TablePages(3, QStringLiteral("000000000123"), 2);
    ASSERT_EQ(prepared.PageCount(), 2);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    ExportPreparedXlsx(prepared, file);
    // The workbook parts are read with ZipPart. Where unzip is missing the export still ran, but
    // its contents go unchecked.
    if (UnzipMissing())
        GTEST_SKIP() << "unzip is not installed";
    const QString strings = ZipPart(file, QStringLiteral("xl/sharedStrings.xml"));
    const QString sheet = ZipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Codes stay texts with their zeros; plain numbers are numbers.
    for (const char* text : {"直配订单 000000000123", "商品编码", "金额", "000001", "000003"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    // Row 1's quantity prints as "1.500" but is stored as the number 1.5. Row 3's amount is stored
    // as 30.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1.5</v>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>30</v>")));
    // The title spans the three columns; the second page follows the first after a break.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"A1:C1\"/>"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<rowBreaks")));
    // Sheet rows are the title (A1), the column titles (A2) and rows 1 and 2 (A3 and A4). Page 2
    // starts at A5 with the column titles.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A5\"")));  // page 2: column titles, then row 3

    // With true as the third argument, each page goes to its own sheet.
    ExportPreparedXlsx(prepared, file, true);
    const QString book = ZipPart(file, QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(book.contains(QStringLiteral("name=\"第1页\"")));
    EXPECT_TRUE(book.contains(QStringLiteral("name=\"第2页\"")));
    EXPECT_THROW(ExportPreparedXlsx(prepared, dir.filePath(QStringLiteral("no/such/r.xlsx"))), EReportError);
}

TEST(PreparedReportXlsx, CodesOfDigitsStayTextsWithoutLeadingZeros)
{
    // A bill number, a goods code and a barcode of digits alone are texts; figures are numbers.
    TReportTable rows;
    rows.AddField(QStringLiteral("f_spbm"));
    rows.AddField(QStringLiteral("f_dhsl"), true);
    rows.AppendRow({QStringLiteral("6901234567890"), 24.0});
    TReport report;
    report.LoadFromXml(Template(QStringLiteral(
        "<Band name=\"MasterData\" type=\"MasterData\" dataset=\"Cdsprint\" height=\"5\">"
        "<Memo left=\"0\" top=\"0\" width=\"30\" height=\"5\">[djh]</Memo>"
        "<Memo left=\"30\" top=\"0\" width=\"30\" height=\"5\">[Cdsprint.\"f_spbm\"]</Memo>"
        "<Memo left=\"60\" top=\"0\" width=\"20\" height=\"5\">[Cdsprint.\"f_dhsl\"]</Memo>"
        "<Memo left=\"80\" top=\"0\" width=\"20\" height=\"5\">[Page#]</Memo></Band>")));
    report.SetDataSet(QStringLiteral("Cdsprint"), &rows);
    report.SetVariable(QStringLiteral("djh"), QStringLiteral("100000000123"));
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("r.qrp"));
    report.Prepare().SaveToFile(saved);
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    // Exported from a report opened again, as the preview does.
    ExportPreparedXlsx(TPreparedReport::LoadFromFile(saved), file);
    if (UnzipMissing())
        GTEST_SKIP() << "unzip is not installed";
    const QString strings = ZipPart(file, QStringLiteral("xl/sharedStrings.xml"));
    const QString sheet = ZipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(strings.contains(QStringLiteral("<t>100000000123</t>"))) << strings.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("<t>6901234567890</t>"))) << strings.toStdString();
    // A1 holds the bill number as a shared string (t="s"), not as a number, even though it is all
    // digits.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"A1\"[^>]* t=\"s\""))));
    // The quantity 24 in C1 and the page number 1 in D1 are plain numbers.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"C1\"[^>]*><v>24</v>")))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"D1\"[^>]*><v>1</v>"))));
}

// A report saved by the version before texts were marked as numbers still opens, and its plain
// numbers go to the workbook as numbers, as they did then.
TEST(PreparedReportXlsx, AFileOfTheEarlierVersionKeepsItsNumbers)
{
    TPreparedReport pages = TablePages(1, QStringLiteral("商品"), 5);
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("r.qrp"));
    pages.SaveToFile(saved);
    QByteArray bytes = ReadBytes(saved);
    // The file is rewritten in the form of format 1, with every number="1" attribute removed.
    bytes.replace("QuarnPreparedReport version=\"2\"", "QuarnPreparedReport version=\"1\"");
    bytes.replace(" number=\"1\"", "");
    const QString earlier = dir.filePath(QStringLiteral("earlier.qrp"));
    WriteBytes(earlier, bytes);
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    ExportPreparedXlsx(TPreparedReport::LoadFromFile(earlier), file);
    const QString sheet = ZipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    // Without the marks, the plain number 1.5 still reaches the sheet as a number.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1.5</v>"))) << sheet.toStdString();
}

TEST(PreparedReportXlsx, WhatDoesNotFitIsToldOrTheExportRefused)
{
    QTemporaryDir dir;
    // A text longer than a cell holds is cut at the limit, and the preview says so.
    TPagedReport paged(2, TableBands);
    // A row of 40000 characters is added, more than one cell may hold.
    paged.Rows.AppendRow({QString(40000, QLatin1Char('x')), 1.0, 1.0});
    TReportPreview preview(paged.Report);
    const QString file = dir.filePath(QStringLiteral("long.xlsx"));
    {
        TDialogAnswerer answerer;
        // The answerer presses OK on the warning box that the export raises.
        answerer.PressButton(QStringLiteral("btnOK"));
        preview.ExportTo(file);
        EXPECT_EQ(answerer.Caption(), QStringLiteral("警告"));
        EXPECT_TRUE(answerer.Text().contains(QStringLiteral("1个单元格的文字超过32767个字符"))) << answerer.Text().toStdString();
    }
    if (!UnzipMissing()) {
        const QString strings = ZipPart(file, QStringLiteral("xl/sharedStrings.xml"));
        // The cut text is 32767 'x' followed by the tag's '<', which shows the cut falls exactly
        // at the limit.
        EXPECT_TRUE(strings.contains(QString(32767, QLatin1Char('x')) + QLatin1Char('<')));
    }

    // Wider than a sheet: refused, and no file is left behind.
    TPreparedReport wide;
    wide.Fonts.push_back(TReportFont());
    wide.Pages.resize(1);
    // 20000 items 2 mm apart, each starting its own column.
    for (int i = 0; i < 20000; ++i)
        wide.Pages[0].Items.push_back(TPreparedItem{QRectF(i * 2.0, 0, 2, 5), QStringLiteral("c")});
    const QString wideFile = dir.filePath(QStringLiteral("wide.xlsx"));
    try {
        ExportPreparedXlsx(wide, wideFile);
        ADD_FAILURE() << "exported";
    } catch (const EReportError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("20000列"))) << e.Message().toStdString();
    }
    // The refused export leaves no file behind.
    EXPECT_FALSE(QFile::exists(wideFile));
}

TEST(ReportPreview, FindShowsEachMatchInTurnAndGoesRound)
{
    TPagedReport paged(45);
    paged.Report.FindBand(TReportBandKind::MasterData)->LinesPerPage = 20;
    paged.Report.SetVariable(QStringLiteral("djh"), QStringLiteral("AbC"));
    TReportPreview preview(paged.Report);
    ASSERT_EQ(preview.PageCount(), 3);
    // The footer of every page, one after the other, then round to the first.
    for (int page : {0, 1, 2, 0}) {
        ASSERT_TRUE(preview.FindNext(QStringLiteral("共3页")));
        EXPECT_EQ(preview.MatchPage(), page);
        EXPECT_EQ(preview.PageIndex(), page);
        ASSERT_NE(preview.MatchItem(), nullptr);
        EXPECT_EQ(preview.MatchItem()->Text, QStringLiteral("第%1页/共3页").arg(page + 1));
    }
    // A new text is looked for from the page shown, in reading order, without regard to case.
    preview.GotoPage(1);
    // A new text is searched from the shown page, page 1, where "单号:abc" matches "单号:AbC"
    // regardless of case.
    ASSERT_TRUE(preview.FindNext(QStringLiteral("单号:abc")));
    EXPECT_EQ(preview.MatchPage(), 1);
    // "00004" also occurs in "000004" on page 0, but the search runs on from page 1. It finds
    // "000040" there first, then "000041" on page 2.
    ASSERT_TRUE(preview.FindNext(QStringLiteral("00004")));
    EXPECT_EQ(preview.MatchItem()->Text, QStringLiteral("000040"));
    ASSERT_TRUE(preview.FindNext(QStringLiteral("00004")));
    EXPECT_EQ(preview.MatchItem()->Text, QStringLiteral("000041"));
    EXPECT_EQ(preview.MatchPage(), 2);
    // When nothing matches, FindNext returns false and clears the match, and the shown page does
    // not change.
    EXPECT_FALSE(preview.FindNext(QStringLiteral("没有的")));
    EXPECT_EQ(preview.MatchItem(), nullptr);
    EXPECT_EQ(preview.PageIndex(), 2);

    // Through the button: the text asked for, and a box when no page holds it.
    TDialogAnswerer answerer;
    // Answers are used in order: the first find asks for "第2页", the second asks for a missing
    // text, and OK closes the box saying it was not found.
    answerer
        .Do([](QWidget* d) {
            auto* input = qobject_cast<QInputDialog*>(d);
            ASSERT_NE(input, nullptr);
            input->setTextValue(QStringLiteral("第2页"));
            input->accept();
        })
        .Do([](QWidget* d) {
            qobject_cast<QInputDialog*>(d)->setTextValue(QStringLiteral("无此文字"));
            qobject_cast<QInputDialog*>(d)->accept();
        })
        .PressButton(QStringLiteral("btnOK"));
    auto* find = preview.findChild<QToolButton*>(QStringLiteral("btnFind"));
    ASSERT_NE(find, nullptr);
    find->click();
    EXPECT_EQ(preview.MatchPage(), 1);
    find->click();
    // Three dialogs were answered: two input dialogs and the not-found box.
    ASSERT_EQ(answerer.Answered(), 3);
    EXPECT_EQ(answerer.Seen()[2].Text, QStringLiteral("没有找到“无此文字”。"));
}

TEST(ReportPreview, SavesOpensAndSavesAsExcelThroughItsButtons)
{
    TPagedReport paged(45);
    paged.Report.FindBand(TReportBandKind::MasterData)->LinesPerPage = 20;
    TReportPreview preview(paged.Report);
    QTemporaryDir dir;
    auto click = [](TReportPreview& p, const char* name) {
        auto* b = p.findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    };
    {
        // Without a suffix the report's own file is written.
        TDialogAnswerer answerer;
        // A name given without a suffix is written as the report's own .qrp file.
        answerer.ChooseFile(dir.filePath(QStringLiteral("saved")));
        click(preview, "btnSave");
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("saved.qrp"))));
    }
    {
        TDialogAnswerer answerer;
        answerer.ChooseFile(dir.filePath(QStringLiteral("sheet.xlsx")));
        click(preview, "btnSaveXls");
        // An .xlsx file is a zip, so it starts with "PK".
        EXPECT_TRUE(ReadBytes(dir.filePath(QStringLiteral("sheet.xlsx"))).startsWith("PK"));
    }
    // Another preview opens the saved pages in place of its own.
    TPagedReport other(3);
    TReportPreview second(other.Report);
    {
        TDialogAnswerer answerer;
        answerer.ChooseFile(dir.filePath(QStringLiteral("saved.qrp")));
        click(second, "btnOpen");
    }
    EXPECT_TRUE(second.ShowsLoadedFile());
    // The second preview had 3 rows on one page. It now shows the 3 pages loaded from the file.
    EXPECT_EQ(second.PageCount(), 3);
    EXPECT_EQ(second.Prepared().ToText(), preview.Prepared().ToText());
    // Page setup is disabled while a loaded file is shown.
    EXPECT_FALSE(second.findChild<QToolButton*>(QStringLiteral("btnPageSetup"))->isEnabled());
}

TEST(ReportPreview, ImagesOfEachPageAskBeforeReplacingAnyPageFile)
{
    TPagedReport paged(45);
    paged.Report.FindBand(TReportBandKind::MasterData)->LinesPerPage = 20;
    TReportPreview preview(paged.Report);
    ASSERT_EQ(preview.PageCount(), 3);
    QTemporaryDir dir;
    // r_2.png already exists, so saving as r.png has to ask first.
    WriteBytes(dir.filePath(QStringLiteral("r_2.png")), "earlier");
    auto* save = preview.findChild<QToolButton*>(QStringLiteral("btnSave"));
    {
        // No keeps every file as it was.
        TDialogAnswerer answerer;
        // The answerer chooses r.png in the file dialog, then answers No to the question.
        answerer.ChooseFile(dir.filePath(QStringLiteral("r.png"))).PressButton(QStringLiteral("btnNo"));
        save->click();
        ASSERT_EQ(answerer.Answered(), 2);
        EXPECT_EQ(answerer.Seen()[1].Caption, QStringLiteral("提问"));
        EXPECT_TRUE(answerer.Seen()[1].Text.contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("r_2.png")))));
        // r_2.png keeps its bytes and r_1.png is not written, so the question comes before any
        // page image is saved.
        EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("r_2.png"))), QByteArray("earlier"));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("r_1.png"))));
    }
    {
        TDialogAnswerer answerer;
        answerer.ChooseFile(dir.filePath(QStringLiteral("r.png"))).PressButton(QStringLiteral("btnYes"));
        save->click();
        // After Yes, r_2.png is overwritten with an image that begins with the PNG signature.
        EXPECT_TRUE(ReadBytes(dir.filePath(QStringLiteral("r_2.png"))).startsWith("\x89PNG"));
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("r_3.png"))));
    }
    {
        // Where none is there, nothing is asked.
        TDialogAnswerer answerer;
        answerer.ChooseFile(dir.filePath(QStringLiteral("s.png")));
        save->click();
        // Only the file dialog needed an answer.
        EXPECT_EQ(answerer.Answered(), 1);
        // Three pages give s_1.png to s_3.png.
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("s_3.png"))));
    }
}

TEST(ReportPreview, AnOpenedReportSaysWhichFormatItDoesNotOffer)
{
    TPagedReport paged(5);
    TReportPreview preview(paged.Report);
    preview.AddExportFormat(QStringLiteral("CSV 文件 (*.csv)"), [](const QString&) { return QString(); });
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.qrp"));
    // The .qrp is written by the preview itself, not by the added format.
    preview.ExportTo(saved);
    preview.LoadFrom(saved);
    TDialogAnswerer answerer;
    answerer.ChooseFile(dir.filePath(QStringLiteral("r.csv"))).PressButton(QStringLiteral("btnOK"));
    preview.findChild<QToolButton*>(QStringLiteral("btnSave"))->click();
    ASSERT_EQ(answerer.Answered(), 2);
    // A report loaded from a file cannot use the caller's CSV format, and the message names that
    // format.
    EXPECT_EQ(answerer.Seen()[1].Text, QStringLiteral("打开的报表不能保存为CSV 文件 (*.csv)，请选择其他格式。"));
    // Only saved.qrp exists afterwards, so no r.csv was written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("saved.qrp")});
}

TEST(ReportPreview, TheCallersFormatsExportOnlyItsOwnReport)
{
    TPagedReport paged(45);
    TReportPreview preview(paged.Report);
    QStringList calledFor;
    preview.AddExportFormat(QStringLiteral("CSV 文件 (*.csv)"), [&](const QString& f) {
        calledFor << f;
        return QString();
    });
    preview.AddExportFormat(QStringLiteral("Excel 文件 (*.xlsx)"), [&](const QString& f) {
        calledFor << f;
        return QString();
    });
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.qrp"));
    preview.ExportTo(dir.filePath(QStringLiteral("a.csv")));
    preview.ExportTo(dir.filePath(QStringLiteral("a.xlsx")));
    preview.ExportTo(saved);
    // The callback ran for the .csv and .xlsx exports. The .qrp export went through the preview's
    // own save.
    EXPECT_EQ(calledFor.size(), 2);

    // A report opened from a file is not the caller's data: the pages themselves are exported.
    preview.LoadFrom(saved);
    calledFor.clear();
    preview.ExportTo(dir.filePath(QStringLiteral("b.xlsx")));
    // After LoadFrom, the .xlsx is written from the loaded pages without calling the callback.
    EXPECT_TRUE(calledFor.isEmpty());
    EXPECT_TRUE(ReadBytes(dir.filePath(QStringLiteral("b.xlsx"))).startsWith("PK"));
    // The CSV format is not offered for a loaded report, so exporting to .csv throws.
    EXPECT_THROW(preview.ExportTo(dir.filePath(QStringLiteral("b.csv"))), EReportError);
}
