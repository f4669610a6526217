// The grid report: first-page header, footer on every page, two-level titles, footer sums,
// the totals-only mode, and the exports of the result.

#include "platform/data/ClientDataSet.h"
#include "platform/report/GridReport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportXlsx.h"
#include "platform/widgets/DBGridEh.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "support/DialogAnswerer.h"
#include "support/QtPrinters.h"
#include "support/ZipPart.h"

namespace {

// Five data fields, two flagged for sums, and five report columns. A "|" in a title splits it into
// two header levels, so "订货" stands over "数量" and "金额". The column named F_SPMC still shows f_spmc
// values in the expected lines, and the last column is hidden.
struct GridFixture : ::testing::Test {
    TReportTable Rows;
    TGridReport Report;

    void SetUp() override
    {
        Rows.AddField(QStringLiteral("f_djh"));
        Rows.AddField(QStringLiteral("f_spmc"));
        Rows.AddField(QStringLiteral("f_dhsl"), true);
        // The f_dhje column sets no format of its own, so this field format gives the "1.25" and
        // "6312.50" the tests expect.
        Rows.AddField(QStringLiteral("f_dhje"), true, QStringLiteral("0.00"));
        Rows.AddField(QStringLiteral("f_hide"));
        // Sum columns are made right-aligned; Text footers print the column's FooterText in the
        // footer row.
        auto column = [](const char* field, const char* title, int width, TGridFooterKind footer = TGridFooterKind::None,
                         const char* format = "") {
            TGridReportColumn c;
            c.FieldName = QString::fromUtf8(field);
            c.Title = QString::fromUtf8(title);
            c.Width = width;
            c.Footer = footer;
            c.DisplayFormat = QString::fromUtf8(format);
            if (footer == TGridFooterKind::Sum)
                c.Alignment = Qt::AlignRight | Qt::AlignVCenter;
            return c;
        };
        // Column f_dhsl's own "0.000" format wins, giving "0.500".
        Report.Columns = {column("f_djh", "单据号", 90, TGridFooterKind::Text), column("F_SPMC", "商品名称", 150),
                          column("f_dhsl", "订货|数量", 70, TGridFooterKind::Sum, "0.000"),
                          column("f_dhje", "订货|金额", 80, TGridFooterKind::Sum), column("f_hide", "隐藏", 80)};
        Report.Columns[0].FooterText = QStringLiteral("共3张");
        Report.Columns[4].Visible = false;
        Report.SetRows(&Rows);
        Report.SetVariable(QStringLiteral("Title"), QStringLiteral("直配订单明细查询"));
        Report.SetVariable(QStringLiteral("Condi"), QStringLiteral("订货日期:2024-01-01至2024-01-31"));
        Report.SetVariable(QStringLiteral("Oper"), QStringLiteral("张三"));
        Report.SetVariable(QStringLiteral("Date"), QStringLiteral("20240105"));
        Report.SetVariable(QStringLiteral("Time"), QStringLiteral("10:20:30"));
        // One condition line: 18 + 28 = 46 pixels, the rule the ConditionLines test checks for 1,
        // 2 and 4 lines.
        Report.PageHeaderHeight = 1 * 18 + 28;
    }

    // Row i gets a 12-digit zero-padded number and a name holding ";" (which CSV must quote). Its
    // quantity is i*0.5 and its amount i*1.25, so for 100 rows the sums are 0.5*5050 = 2525 and
    // 1.25*5050 = 6312.5.
    void Fill(int count)
    {
        for (int i = 1; i <= count; ++i)
            Rows.AppendRow({QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')), QStringLiteral("商品;%1").arg(i), i * 0.5, i * 1.25,
                            QStringLiteral("x")});
    }
};

QString ReadUtf8(const QString& fileName)
{
    // If the open fails, the test is marked failed and an empty string is returned.
    QFile f(fileName);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST_F(GridFixture, HeaderOnFirstPageFooterOnEveryPage)
{
    // 100 rows fill three pages at the fixture's header height.
    Fill(100);
    const TPreparedReport p = Report.Prepare();
    ASSERT_EQ(p.PageCount(), 3);
    const QStringList first = p.PageLines(0);
    EXPECT_EQ(first.at(0), QStringLiteral("直配订单明细查询"));
    EXPECT_EQ(first.at(1), QStringLiteral("订货日期:2024-01-01至2024-01-31"));
    // No is the row-number column the report adds; the two-level titles take two lines.
    EXPECT_EQ(first.at(2), QStringLiteral("No | 单据号 | 商品名称 | 订货"));
    EXPECT_EQ(first.at(3), QStringLiteral("数量 | 金额"));
    EXPECT_EQ(first.at(4), QStringLiteral("1 | 000000000001 | 商品;1 | 0.500 | 1.25"));
    // Every page ends with the same three footer lines, with its own page number out of 3.
    for (int page = 0; page < p.PageCount(); ++page) {
        const QStringList lines = p.PageLines(page);
        EXPECT_EQ(lines.mid(lines.size() - 3),
                  (QStringList{QStringLiteral("打印日期:20240105  打印时间:10:20:30"), QStringLiteral("操 作 员:张三"),
                               QStringLiteral("页    数:第%1页/共3页").arg(page + 1)}));
        // The title and condition are on page 1 only; later pages start with the column titles.
        if (page > 0) {
            EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("直配订单明细查询")));
            EXPECT_EQ(lines.at(0), QStringLiteral("No | 单据号 | 商品名称 | 订货"));
        }
    }
    const QStringList last = p.PageLines(2);
    // The sums row sits just above the three footer lines, on the last page only.
    EXPECT_EQ(last.at(last.size() - 4), QStringLiteral(" | 共3张 |  | 2525.000 | 6312.50"));
    EXPECT_FALSE(p.ToText().contains(QStringLiteral("隐藏")));
}

// ShowMasterData drops the detail rows and keeps the totals, and an empty Condi leaves no
// condition line, so everything fits one page.
TEST_F(GridFixture, TotalsOnlyAndEmptyCondition)
{
    Fill(100);
    Report.ShowMasterData = true;
    Report.SetVariable(QStringLiteral("Condi"), QString());
    Report.PageHeaderHeight = 40;
    const TPreparedReport p = Report.Prepare();
    ASSERT_EQ(p.PageCount(), 1);
    EXPECT_EQ(p.PageLines(0), (QStringList{QStringLiteral("直配订单明细查询"), QStringLiteral("No | 单据号 | 商品名称 | 订货"),
                                           QStringLiteral("数量 | 金额"), QStringLiteral(" | 共3张 |  | 2525.000 | 6312.50"),
                                           QStringLiteral("打印日期:20240105  打印时间:10:20:30"), QStringLiteral("操 作 员:张三"),
                                           QStringLiteral("页    数:第1页/共1页")}));
}

TEST_F(GridFixture, ConditionLinesFitTheHeaderHeightTheScreenGives)
{
    // The screens give the header condition lines x 18 + 28 pixels; every line must show whole.
    Fill(1);
    for (int lines : {1, 2, 4}) {
        QStringList condi;
        for (int i = 0; i < lines; ++i)
            condi << QStringLiteral("条件%1").arg(i + 1);
        Report.SetVariable(QStringLiteral("Condi"), condi.join(QLatin1Char('\n')));
        Report.PageHeaderHeight = lines * 18 + 28;
        const TPreparedReport p = Report.Prepare();
        // The condition is one item holding all its lines joined by newlines.
        const auto item = std::find_if(p.Pages[0].Items.begin(), p.Pages[0].Items.end(),
                                       [&](const TPreparedItem& i) { return i.Text == condi.join(QLatin1Char('\n')); });
        ASSERT_NE(item, p.Pages[0].Items.end()) << lines;
        QFont font = p.Fonts.at(item->Font).ToQFont();
        // 9 points at 96 dpi is 9 * 96 / 72 = 12 pixels.
        font.setPixelSize(12); // 9 points at 96 dpi
        // Pixels to millimetres at 96 dpi: 25.4 mm per 96 px.
        const double lineMm = QFontMetricsF(font).lineSpacing() * 25.4 / 96;
        // The 1e-6 absorbs rounding in the millimetre conversion.
        EXPECT_GE(item->Rect.height() + 1e-6, lines * lineMm) << lines;
    }
}

TEST_F(GridFixture, WideGridIsNarrowedToThePage)
{
    Fill(1);
    Report.Columns[1].Width = 2000;
    const TPreparedReport p = Report.Prepare();
    // Rightmost edge of any item on the first page, however wide the 2000-pixel column asked to
    // be.
    double right = 0;
    for (const TPreparedItem& item : p.Pages[0].Items)
        right = std::max(right, item.Rect.right());
    EXPECT_LE(right, p.PageWidth - 3.8 + 1e-6);
}

TEST_F(GridFixture, OrientationAndPagesAcrossKeepTheColumnsReadable)
{
    Fill(40);
    // One screen pixel in millimetres at 96 dpi.
    const double mm = 25.4 / 96;
    // Returns the first item on that page whose text matches exactly, or null.
    const auto cellOf = [](const TPreparedReport& p, int page, const QString& text) -> const TPreparedItem* {
        for (const TPreparedItem& item : p.Pages[size_t(page)].Items)
            if (item.Text == text)
                return &item;
        return nullptr;
    };
    // Fits a portrait page: as it was.
    EXPECT_FALSE(Report.Prepare().Landscape);

    // Too wide for portrait, not for landscape: landscape at the screen widths.
    Report.Columns[1].Width = 600;
    TPreparedReport p = Report.Prepare();
    EXPECT_TRUE(p.Landscape);
    const TPreparedItem* name = cellOf(p, 0, QStringLiteral("商品名称"));
    ASSERT_NE(name, nullptr);
    // The width is kept as on screen: 600 px * 25.4 / 96 = 158.75 mm.
    EXPECT_NEAR(name->Rect.width(), 600 * mm, 1e-6);

    // Far too wide for one landscape page: every column whole at its screen width and 9 points,
    // on pages side by side, counted across then down, the row numbers on each, the title on
    // the first page only.
    Report.Columns[1].Width = 150;
    // Twelve more 150-pixel columns make the grid far wider than a landscape page.
    for (int i = 0; i < 12; ++i) {
        TGridReportColumn c = Report.Columns[1];
        c.Title = QStringLiteral("列%1").arg(i);
        Report.Columns.push_back(c);
    }
    p = Report.Prepare();
    EXPECT_TRUE(p.Landscape);
    ASSERT_GE(p.PageCount(), 6);
    // Pages come in bands of three across, one band per slice of rows.
    ASSERT_EQ(p.PageCount() % 3, 0);
    QStringList titles;
    for (int page = 0; page < p.PageCount(); ++page) {
        const QStringList lines = p.PageLines(page);
        const QString text = QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
        EXPECT_EQ(lines.last(), QStringLiteral("页    数:第%1页/共%2页").arg(page + 1).arg(p.PageCount())) << page;
        EXPECT_EQ(text.contains(QStringLiteral("直配订单明细查询")), page == 0) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("\nNo | "))) << page;
        // Row 1 appears on each of the three pages of the first band only, since pages are counted
        // across before down.
        EXPECT_EQ(text.contains(QStringLiteral("\n1 | ")), page < 3) << page;
        for (const TPreparedItem& item : p.Pages[size_t(page)].Items) {
            EXPECT_LE(item.Rect.right(), p.PageWidth - 3.8 + 1e-6) << page;
            // Titles are gathered from the first band only; twelve in all means each copied column
            // was printed once, not cut or repeated.
            if (item.Text.startsWith(QStringLiteral("列")) && page < 3) {
                titles << item.Text;
                EXPECT_NEAR(item.Rect.width(), 150 * mm, 1e-6);
                EXPECT_EQ(p.Fonts.at(item.Font).Size, 9);
            }
        }
    }
    EXPECT_EQ(titles.size(), 12);
    // Row 40 ends up on the last page, in the last band.
    EXPECT_TRUE(p.PageLines(p.PageCount() - 1).join(QLatin1Char('\n')).contains(QStringLiteral("\n40 | ")));
}

TEST_F(GridFixture, TextExportKeepsOneFieldPerColumn)
{
    // Empty cells keep their place: every value stands under its own title.
    Rows.AppendRow({QStringLiteral("000000000001"), QString(), QVariant(), 2.0, {}});
    // Null and empty cells in both rows test that separators still keep every value under its own
    // title.
    Rows.AppendRow({QString(), QStringLiteral("瓶"), 3.0, QVariant(), {}});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.txt"));
    Report.ExportText(file);
    const QStringList lines = ReadUtf8(file).split(QLatin1Char('\n'));
    // Finds the first title line; the lines above it are the title and condition.
    const int title = int(lines.indexOf(QStringLiteral("No | 单据号 | 商品名称 | 订货")));
    ASSERT_GE(title, 0) << ReadUtf8(file).toStdString();
    // Sums cover only the values present: 0 + 3.0 = 3.000 and 2.0 + 0 = 2.00.
    EXPECT_EQ(lines.mid(title + 1, 4), (QStringList{QStringLiteral("数量 | 金额"), QStringLiteral("1 | 000000000001 |  |  | 2.00"),
                                                    QStringLiteral("2 |  | 瓶 | 3.000 | "), QStringLiteral(" | 共3张 |  | 3.000 | 2.00")}));
}

// CSV output is UTF-8 with a BOM, ";" separators and CRLF line ends. Two-level titles are joined
// with "-", and values holding ";" or quotes are quoted with inner quotes doubled.
TEST_F(GridFixture, CsvExport)
{
    Fill(2);
    Rows.AppendRow({QStringLiteral("000000000003"), QStringLiteral("带\"引号\""), QVariant(), 1.0, {}});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.csv"));
    Report.ExportCsv(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Footer sums: 0.5 + 1.0 = 1.500 and 1.25 + 2.5 + 1.0 = 4.75; the null quantity adds nothing.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
              QStringLiteral("No;单据号;商品名称;订货-数量;订货-金额\r\n"
                             "1;000000000001;\"商品;1\";0.500;1.25\r\n"
                             "2;000000000002;\"商品;2\";1.000;2.50\r\n"
                             "3;000000000003;\"带\"\"引号\"\"\";;1.00\r\n"
                             ";共3张;;1.500;4.75\r\n"));
    Report.ShowMasterData = true;
    Report.ExportCsv(file);
    // ReadUtf8 keeps the BOM as U+FEFF, so it is removed before comparing.
    EXPECT_EQ(ReadUtf8(file).remove(QChar(0xFEFF)), QStringLiteral("No;单据号;商品名称;订货-数量;订货-金额\r\n;共3张;;1.500;4.75\r\n"));
    // A folder that does not exist raises EReportError instead of failing silently.
    EXPECT_THROW(Report.ExportCsv(dir.filePath(QStringLiteral("no/such/r.csv"))), EReportError);
}

TEST_F(GridFixture, XlsxExport)
{
    Fill(2);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    Report.ExportXlsx(file);
    // The export runs before the check, so it is still exercised when unzip is missing.
    if (UnzipMissing())
        GTEST_SKIP() << "unzip is not installed";
    auto part = [&](const char* name) { return ZipPart(file, QString::fromLatin1(name)); };
    const QString strings = part("xl/sharedStrings.xml");
    for (const QString& s : {QStringLiteral("直配订单明细查询"), QStringLiteral("订货"), QStringLiteral("数量"), QStringLiteral("商品;2"),
                             QStringLiteral("000000000001"), QStringLiteral("共3张")})
        EXPECT_TRUE(strings.contains(s)) << s.toStdString();
    EXPECT_FALSE(strings.contains(QStringLiteral("隐藏")));
    const QString sheet = part("xl/worksheets/sheet1.xml");
    // 1.25 + 2.5 = 3.75 and 0.5 + 1.0 = 1.5 are stored as numbers, not as the formatted text.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>3.75</v>"))); // the amount sum, as a number
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1.5</v>")));
    // Row 1 is the title, row 2 the condition, row 3 the upper title level; D and E are the
    // quantity and amount after No, 单据号 and 商品名称.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"D3:E3\"/>"))); // "订货" over both columns
    EXPECT_THROW(Report.ExportXlsx(dir.filePath(QStringLiteral("no/such/r.xlsx"))), EReportError);
}

// Literal characters are wrapped in double quotes, and apostrophe-quoted text becomes
// double-quoted. "%" becomes a literal, so the value is not scaled by 100, and a trailing "." is
// dropped. An empty negative section becomes "-" before the positive one, an empty zero section
// repeats the positive one, and "''" gives an empty format.
TEST(GridReportXlsx, ScreenMasksBecomeNumberFormatsThatShowTheSame)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0.00", "0.00"},           {"#,##0.00", "#,##0.00"},      {"0.", "0"},        {"0.000", "0.000"},
        {"0.##%", "0.##\"%\""},     {"#.##%", "#.##\"%\""},        {"0件", "0\"件\""},  {"'共'0'件'", "\"共\"0\"件\""},
        {"0.0;(0.0)", "0.0;\"(\"0.0\")\""}, {"0.00;-0.00;'零'", "0.00;\"-\"0.00;\"零\""},
        {"0.00;;'零'", "0.00;\"-\"0.00;\"零\""}, {"0.0;(0.0);", "0.0;\"(\"0.0\")\";0.0"}, {"''", ""}, {"", ""},
    };
    for (const auto& [mask, excel] : cases)
        EXPECT_EQ(XlsxNumberFormat(QString::fromUtf8(mask)), QString::fromUtf8(excel)) << mask;
}

TEST_F(GridFixture, XlsxShowsPercentsAsTheScreenAndBlankColumnsBlank)
{
    // A rate stored as 13 under the screen's "0.##%" and a summary's placeholder under "''".
    Rows.AddField(QStringLiteral("f_sl"), true, QStringLiteral("0.##%"));
    Rows.AddField(QStringLiteral("f_lsdj"), true, QStringLiteral("''"));
    for (const char* field : {"f_sl", "f_lsdj"}) {
        TGridReportColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Title = c.FieldName;
        c.Footer = TGridFooterKind::Sum;
        Report.Columns.push_back(c);
    }
    // Values follow field order, so 13.0 is f_sl and 0.0 is f_lsdj.
    Rows.AppendRow({QStringLiteral("000000000001"), QStringLiteral("a"), 1.0, 1.0, QString(), 13.0, 0.0});
    Rows.AppendRow({QStringLiteral("000000000002"), QStringLiteral("b"), 1.0, 1.0, QString(), 63.333333, 0.0});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    Report.ExportXlsx(file);
    if (UnzipMissing())
        GTEST_SKIP() << "unzip is not installed";
    const QString sheet = ZipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString styles = ZipPart(file, QStringLiteral("xl/styles.xml"));
    // The rate is the figure with a literal "%": a spreadsheet shows 13%, not 1300%.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"F5\" s=\"\\d+\"><v>13</v>")))) << sheet.toStdString();
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"0.##&quot;%&quot;\""))) << styles.toStdString();
    // A bare "%" in a format code would multiply the value by 100.
    EXPECT_FALSE(styles.contains(QStringLiteral("formatCode=\"0.##%\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>63.333333</v>")));
    // The column the screen leaves blank is blank on every row and in the footer.
    for (const char* cell : {"G5", "G6", "G7"})
        EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"%1\" s=\"\\d+\"/>").arg(QLatin1String(cell)))))
            << cell << "\n" << sheet.toStdString();
}

TEST_F(GridFixture, XlsxOfMoreColumnsThanASheetHoldsIsRefused)
{
    Fill(1);
    // The copies plus the hidden column make 16385 columns, and with No the visible count is also
    // 16385, one past the limit the message names.
    Report.Columns.resize(16385, Report.Columns[1]); // one hidden, and "No"
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    try {
        Report.ExportXlsx(file);
        ADD_FAILURE() << "exported";
    } catch (const EReportError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("报表有16385列，Excel工作表最多16384列"))) << e.Message().toStdString();
    }
    // A refused export leaves no partial workbook behind.
    EXPECT_FALSE(QFile::exists(file));
}

// Stands in for the desktop's opening of a file, so that no spreadsheet program starts.
class TOpenedUrls : public QObject {
    Q_OBJECT
public:
    // Every URL the desktop would have opened, in order.
    QList<QUrl> Urls;
    // Q_INVOKABLE lets QDesktopServices call this slot by the name "Open".
    Q_INVOKABLE void Open(const QUrl& Url) { Urls << Url; }
};

TEST_F(GridFixture, SavedAsExcelTheUserLearnsWhereTheFileIs)
{
    // The workbook is handed to the desktop to open, and the window says where it was saved.
    TOpenedUrls opened;
    // file: URLs now go to opened.Open instead of the system.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
    // The destructor restores the handler on any exit from the test, including an early return
    // from a failed ASSERT.
    struct TUnset {
        ~TUnset() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    } unset;
    Fill(2);
    Report.OpenXlsxAfterExport = true;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    QString notice;
    TDialogAnswerer answerer;
    // The answerer gets the preview window that Report.Preview() shows; closing it lets Preview
    // return so the checks below can run.
    answerer.Do([&](QWidget* preview) {
        static_cast<TReportPreview*>(preview)->ExportTo(file);
        // The save notice is found by its object name, FileNotice.
        if (auto* box = preview->findChild<QMessageBox*>(QStringLiteral("FileNotice")))
            notice = box->text();
        preview->close();
    });
    Report.Preview();
    EXPECT_TRUE(QFile::exists(file));
    // Exactly one URL was opened, and it is the saved file.
    EXPECT_EQ(opened.Urls, QList<QUrl>{QUrl::fromLocalFile(file)});
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(file))) << notice.toStdString();
}

TEST_F(GridFixture, XlsxSheetPerPrintedPage)
{
    Fill(80);
    const TPreparedReport printed = Report.Prepare();
    ASSERT_EQ(printed.PageCount(), 2);
    // FirstRow is 0-based, so the printed row number on sheet 2 is FirstRow + 1.
    const int secondPageFirstRow = printed.Pages[1].FirstRow;
    ASSERT_GT(secondPageFirstRow, 0);
    EXPECT_EQ(printed.Pages[0].RowCount + printed.Pages[1].RowCount, 80);

    Report.XlsxSheetPerPage = true;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    Report.ExportXlsx(file);
    if (UnzipMissing())
        GTEST_SKIP() << "unzip is not installed";
    auto part = [&](const QString& name) { return ZipPart(file, name); };
    const QString book = part(QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(book.contains(QStringLiteral("name=\"第1页\"")));
    EXPECT_TRUE(book.contains(QStringLiteral("name=\"第2页\"")));
    EXPECT_FALSE(book.contains(QStringLiteral("第3页")));
    // Each sheet has the column titles; the second starts at the first row of the second page,
    // numbered as printed, and ends with the sums of all rows.
    const QString first = part(QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString second = part(QStringLiteral("xl/worksheets/sheet2.xml"));
    // Sheet 2 has no title or condition rows: rows 1-2 hold the two title levels and A3 is its
    // first data row.
    EXPECT_TRUE(second.contains(QRegularExpression(QStringLiteral("<c r=\"A3\"[^>]*><v>%1</v>").arg(secondPageFirstRow + 1))))
        << second.left(1500).toStdString();
    // 1 + ... + 80 = 3240, and 3240 * 1.25 = 4050; the sums appear on the last sheet only.
    EXPECT_TRUE(second.contains(QStringLiteral("<v>4050</v>"))); // 1.25 x (1 + ... + 80)
    EXPECT_FALSE(first.contains(QStringLiteral("<v>4050</v>")));
    EXPECT_TRUE(second.contains(QStringLiteral("<mergeCell ref=\"D1:E1\"/>"))); // "订货" over both columns
}

TEST_F(GridFixture, XlsxSheetsFollowThePagesAPreviewShows)
{
    Fill(80);
    Report.XlsxSheetPerPage = true;
    // A preview's page setup: a page three times as high holds all 80 rows.
    TReport& shown = Report.BuildReport();
    shown.PageHeight *= 3;
    const TPreparedReport pages = shown.Prepare();
    ASSERT_EQ(pages.PageCount(), 1);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    // Passing the already prepared pages makes the sheets follow the preview's one page instead of
    // re-preparing at the default height.
    Report.ExportXlsx(file, &pages);
    // The export must not reset the page height of the report it was given.
    EXPECT_EQ(shown.PageHeight, 297 * 3) << "the preview's page setup is kept";
    if (UnzipMissing())
        GTEST_SKIP() << "unzip is not installed";
    const QString book = ZipPart(file, QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(book.contains(QStringLiteral("name=\"第1页\"")));
    EXPECT_FALSE(book.contains(QStringLiteral("第2页")));
}

TEST_F(GridFixture, APrintWithoutPrinterIsNamedByTheTitleAndTheHostsMoment)
{
    // Only without a default printer does Print fall back to writing a PDF.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed";
    Fill(2);
    QTemporaryDir dir;
    Report.PdfFolder() = dir.path();
    // The name joins the Title variable, the Date variable and the Time variable with its colons
    // removed.
    EXPECT_EQ(Report.Print(), QDir(dir.path()).filePath(QStringLiteral("直配订单明细查询_20240105_102030.pdf")));
    // Print leaves a FileNotice window open; closing it keeps it from outliving the test.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("FileNotice"))
            w->close();
}

TEST_F(GridFixture, PdfImageAndTextExports)
{
    Fill(80);
    QTemporaryDir dir;
    Report.ExportPdf(dir.filePath(QStringLiteral("r.pdf")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("r.pdf"))));
    // One image per page, numbered, in the format the name asks for.
    const std::pair<const char*, QByteArray> images[] = {
        {"png", QByteArray("\x89PNG")}, {"bmp", QByteArray("BM")}, {"jpg", QByteArray("\xFF\xD8\xFF")}, {"JPEG", QByteArray("\xFF\xD8\xFF")}};
    for (const auto& [suffix, signature] : images) {
        SCOPED_TRACE(suffix);
        const QString ext = QString::fromLatin1(suffix);
        const QStringList files = Report.ExportImages(dir.filePath(QStringLiteral("r.") + ext));
        // 80 rows make two pages, so the files are numbered _1 and _2 before the suffix.
        ASSERT_EQ(files, (QStringList{dir.filePath(QStringLiteral("r_1.") + ext), dir.filePath(QStringLiteral("r_2.") + ext)}));
        for (const QString& f : files) {
            QFile image(f);
            ASSERT_TRUE(image.open(QIODevice::ReadOnly));
            EXPECT_TRUE(image.read(4).startsWith(signature));
        }
    }
    // A name that holds a "%2" keeps it.
    EXPECT_EQ(Report.ExportImages(dir.filePath(QStringLiteral("a%2b.png"))).value(0), dir.filePath(QStringLiteral("a%2b_1.png")));
    // An image format the export does not support raises EReportError.
    EXPECT_THROW(Report.ExportImages(dir.filePath(QStringLiteral("r.gif"))), EReportError);
    Report.ExportText(dir.filePath(QStringLiteral("r.txt")));
    // The text export is exactly the prepared report's ToText.
    EXPECT_EQ(ReadUtf8(dir.filePath(QStringLiteral("r.txt"))), Report.Prepare().ToText());
}

// SetGrid takes columns, titles, visibility and footer kinds from the grid, and rows from its
// dataset. The field's display format "#,##0.00" then gives 1,000.00 and the sum 1,234.50.
TEST(GridReport, TakesTheDataGridsColumnsAndRows)
{
    TClientDataSet cds;
    cds.FieldDefs().Add(QStringLiteral("f_djh"), ftString, 12);
    cds.FieldDefs().Add(QStringLiteral("f_dhje"), ftFloat);
    cds.FieldDefs().Add(QStringLiteral("f_bz"), ftString, 20);
    cds.CreateDataSet();
    cds.FieldByName(QStringLiteral("f_dhje"))->SetDisplayFormat(QStringLiteral("#,##0.00"));
    for (double je : {1000.0, 234.5}) {
        cds.Append();
        cds.FieldByName(QStringLiteral("f_djh"))->SetAsString(QStringLiteral("000000000001"));
        cds.FieldByName(QStringLiteral("f_dhje"))->SetAsFloat(je);
        cds.Post();
    }
    TDBGridEh grid;
    grid.SetDataSet(&cds);
    grid.SetFooterRowCount(1);
    const struct {
        const char* Field;
        const char* Title;
        bool Visible;
        TFooterValueType Footer;
    } columns[] = {{"f_djh", "单据号", true, fvtStaticText}, {"f_dhje", "订货|金额", true, fvtSum}, {"f_bz", "备注", false, fvtNon}};
    for (const auto& c : columns) {
        TColumnEh* col = grid.Columns().Add();
        col->SetFieldName(QString::fromUtf8(c.Field));
        col->SetTitleCaption(QString::fromUtf8(c.Title));
        col->SetVisible(c.Visible);
        col->SetFooterValueType(c.Footer);
    }
    grid.Columns()[0]->SetFooterValue(QStringLiteral("共2张"));

    TGridReport report;
    report.SetGrid(grid);
    // The hidden column is taken over too, marked not visible.
    ASSERT_EQ(report.Columns.size(), 3u);
    EXPECT_FALSE(report.Columns[2].Visible);
    // A sum footer makes the column right-aligned, as in the fixture.
    EXPECT_EQ(report.Columns[1].Alignment & Qt::AlignRight, Qt::AlignRight);
    const QStringList lines = report.Prepare().PageLines(0);
    EXPECT_TRUE(lines.contains(QStringLiteral("1 | 000000000001 | 1,000.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" | 共2张 | 1,234.50")));
}

#include "TestGridReport.moc"
