/*
 * Turns the visible columns and rows of a grid into a banded page report and into CSV and xlsx
 * tables. SetGrid copies the column settings and wraps the grid's dataset in a row source this
 * object owns; SetRows takes a source it does not own. BuildReport lays FReport out anew on each
 * call: a title band, one or two header lines, a data band that references each field as
 * Grid."name", an optional summary band and a page footer. Prepare, Preview, Print and the PDF,
 * text and image exports all start from it. ResultTable feeds the CSV with text formatted like the
 * cells. ExportXlsx writes numbers as numbers with formats made from the masks, one sheet per
 * printed page when XlsxSheetPerPage is set.
 */
#include "platform/report/GridReport.h"

#include "platform/report/ReportDataSet.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportXlsx.h"
#include "platform/widgets/DBGridEh.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>


#include <algorithm>
#include <map>
#include <memory>

namespace {

// At 96 pixels per inch a pixel is about 0.2646 mm, so a 100-pixel column is 26.46 mm wide.
constexpr double MmPerPixel = 25.4 / 96;
constexpr double PageMargin = 3.8; // millimetres
constexpr double NoWidth = 10;     // the row-number column
constexpr double TitleRow = 6;     // one level of column titles
constexpr double DataRow = 5.5;
// Narrower than this the 9-point text of the cells gets too small to read.
constexpr double MinScale = 0.8;
// The title line: the header heights the screens give (condition lines x 18 + 28 pixels) leave
// it 28 pixels and each condition line 18.
constexpr double TitleHeight = 28 * MmPerPixel;
// The name the rows are registered under in the report; FieldRef builds every field reference on
// it.
const QString GridSource = QStringLiteral("Grid");

// Text before the first '|', or empty when there is none: "Q1|Jan" gives "Q1".
QString TopTitle(const QString& title)
{
    const int bar = int(title.indexOf(QLatin1Char('|')));
    return bar < 0 ? QString() : title.left(bar);
}

// Text after the first '|', or the whole title: "Q1|Jan" gives "Jan", and "A|B|C" gives "B|C".
QString BottomTitle(const QString& title)
{
    const int bar = int(title.indexOf(QLatin1Char('|')));
    return bar < 0 ? title : title.mid(bar + 1);
}

// "Price" gives Grid."Price".
QString FieldRef(const QString& field)
{
    return QStringLiteral("%1.\"%2\"").arg(GridSource, field);
}

QString CsvField(const QString& text)
{
    // Quotes the text only when it holds the ';' separator, a quote or a line break, and doubles
    // any inner quotes: a"b becomes "a""b".
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

TGridReport::TGridReport() = default;

void TGridReport::SetRows(const TReportDataSource* rows)
{
    // The caller keeps ownership of rows; any source this object owned is dropped.
    FOwnedRows.reset();
    FRows = rows;
}

void TGridReport::SetDataSet(const TDataSet* dataSet)
{
    // A null dataset leaves FRows null, so the report and the tables have no rows.
    FOwnedRows = dataSet ? std::make_unique<TReportDataSetSource>(*dataSet) : nullptr;
    FRows = FOwnedRows.get();
}

void TGridReport::SetGrid(const TDBGridEh& grid)
{
    // Replaces every column. A count footer becomes a text footer carrying the grid's footer text,
    // so the report shows that text rather than counting.
    Columns.clear();
    const TDBGridColumnsEh& columns = grid.Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const TColumnEh& c = *columns[i];
        TGridReportColumn col;
        col.FieldName = c.FieldName();
        col.Title = c.TitleCaption();
        col.Width = c.Width();
        col.Visible = c.Visible();
        col.Alignment = int(c.Alignment());
        switch (c.FooterValueType()) {
        case fvtSum:
            col.Footer = TGridFooterKind::Sum;
            break;
        case fvtStaticText:
        case fvtCount:
            col.Footer = TGridFooterKind::Text;
            col.FooterText = c.FooterText();
            break;
        case fvtNon:
            break;
        }
        Columns.push_back(col);
    }
    SetDataSet(grid.DataSet());
}

// The pointers point into Columns and go stale once Columns changes.
std::vector<const TGridReportColumn*> TGridReport::VisibleColumns() const
{
    std::vector<const TGridReportColumn*> result;
    for (const TGridReportColumn& c : Columns)
        if (c.Visible)
            result.push_back(&c);
    return result;
}

TReport& TGridReport::BuildReport()
{
    // The same FReport is cleared and rebuilt on each call, and a reference to it is returned.
    TReport& r = FReport;
    r.Clear();
    // The PDF of a print without a printer carries the host's moment the footer shows.
    r.PdfName = [this] {
        return ReportPdfName(FReport.Variable(QStringLiteral("Title")).toString(), QString(),
                             FReport.Variable(QStringLiteral("Date")).toString() + FReport.Variable(QStringLiteral("Time")).toString());
    };
    r.PageWidth = 210;
    r.PageHeight = 297;
    r.Margins = QMarginsF(PageMargin, PageMargin, PageMargin, PageMargin);
    r.Title = FReport.Variable(QStringLiteral("Title")).toString();
    r.SetDataSet(GridSource, FRows);

    // Columns at their screen widths: portrait when they fit, else landscape, narrowed together
    // down to a size still readable; wider than that they go on pages side by side, the "No"
    // column on each.
    const auto columns = VisibleColumns();
    // The total width in millimetres: the "No" column plus each column's screen width, with
    // negative widths counted as 0.
    double total = NoWidth;
    for (const auto* c : columns)
        total += std::max(0, c->Width) * MmPerPixel;
    // Landscape once the total exceeds 210 - 7.6 = 202.4 mm.
    r.Landscape = total > r.PageWidth - 2 * PageMargin;
    const double printable = (r.Landscape ? r.PageHeight : r.PageWidth) - 2 * PageMargin;
    // Example in landscape, with 289.4 mm printable: a 350 mm total scales by 0.827 and fits on
    // one page. A 400 mm total would need 0.72, below MinScale, so the scale goes back to 1 and
    // the columns split across pages.
    double scale = total > printable ? printable / total : 1.0;
    if (scale < MinScale)
        scale = 1.0;
    const double noWidth = NoWidth * scale;
    const double room = printable - noWidth;
    std::vector<double> lefts, widths;
    std::vector<int> pages;
    double x = noWidth;
    int page = 0;
    for (const auto* c : columns) {
        // Capped at room, so a column wider than a page still gets a page of its own.
        const double w = std::min(room, std::max(0, c->Width) * MmPerPixel * scale);
        // A new page starts only when the current one already holds a column, with 1e-6 of slack
        // for rounding. Example with 289.4 mm printable and the "No" column at 10 mm: two 150 mm
        // columns sit at 10 on page 0 and at 10 on page 1, because 160 + 150 > 289.4.
        if (x > noWidth && x + w > printable + 1e-6) {
            ++page;
            x = noWidth;
        }
        lefts.push_back(x);
        widths.push_back(w);
        pages.push_back(page);
        x += w;
    }
    r.PagesAcross = page + 1;

    TReportFont body;
    // The cell text shrinks by the same scale as the widths.
    TReportFont cells{body.Family, body.Size * scale};
    TReportBand& title = r.AddBand(TReportBandKind::ReportTitle, QStringLiteral("PageHeader"),
                                   std::max(TitleHeight, PageHeaderHeight * MmPerPixel));
    TReportMemo& t = title.AddMemo(QStringLiteral("Title"), QRectF(0, 0, printable, TitleHeight), QStringLiteral("[Title]"));
    t.Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    t.Font = TReportFont{QStringLiteral("黑体"), 22};
    t.AcrossPage = 0;
    // A condition memo is added only when the band leaves room below the title line.
    if (title.Height > TitleHeight) {
        TReportMemo& c = title.AddMemo(QStringLiteral("Condi"), QRectF(0, TitleHeight, printable, title.Height - TitleHeight),
                                       QStringLiteral("[Condi]"));
        c.Alignment = Qt::AlignLeft | Qt::AlignTop;
        c.WordWrap = true;
        c.Font = body;
        c.AcrossPage = 0;
    }

    // A '|' in any title doubles the header's height, and a column without an upper title then
    // fills both lines.
    bool twoLevels = false;
    for (const auto* c : columns)
        twoLevels = twoLevels || c->Title.contains(QLatin1Char('|'));
    TReportBand& head = r.AddBand(TReportBandKind::ColumnHeader, QStringLiteral("ColumnHeader"),
                                  twoLevels ? 2 * TitleRow : TitleRow);
    auto headCell = [&](const QRectF& rect, const QString& text, int across) {
        TReportMemo& m = head.AddMemo(QString(), rect, text);
        m.Alignment = Qt::AlignCenter;
        m.Frame = frAll;
        m.WordWrap = true;
        m.Font = cells;
        m.AcrossPage = across;
    };
    headCell(QRectF(0, 0, noWidth, head.Height), QStringLiteral("No"), -1);
    for (size_t i = 0; i < columns.size(); ++i) {
        const QString top = TopTitle(columns[i]->Title);
        if (top.isEmpty()) {
            headCell(QRectF(lefts[i], 0, widths[i], head.Height), columns[i]->Title, pages[i]);
            continue;
        }
        // The upper title spans every neighbour on the same page that carries the same one.
        const auto sameTop = [&](size_t j) { return TopTitle(columns[j]->Title) == top && pages[j] == pages[i]; };
        // The upper title is placed once, at the first column of its run. Example: "Q1|Jan",
        // "Q1|Feb" and "Q2|Mar", 20 mm each and on one page, give "Q1" 40 mm wide and "Q2" 20 mm.
        if (i == 0 || !sameTop(i - 1)) {
            double w = 0;
            for (size_t j = i; j < columns.size() && sameTop(j); ++j)
                w += widths[j];
            headCell(QRectF(lefts[i], 0, w, TitleRow), top, pages[i]);
        }
        headCell(QRectF(lefts[i], TitleRow, widths[i], TitleRow), BottomTitle(columns[i]->Title), pages[i]);
    }

    TReportBand& data = r.AddBand(TReportBandKind::MasterData, QStringLiteral("MasterData"), DataRow);
    // With ShowMasterData set, the data band is not tied to the rows, and ResultTable and
    // ExportXlsx leave the rows out as well.
    if (!ShowMasterData)
        data.DataSet = GridSource;
    auto dataCell = [&](TReportBand& band, const QRectF& rect, const QString& text, int alignment, const QString& format,
                        int across) {
        TReportMemo& m = band.AddMemo(QString(), rect, text);
        m.Alignment = alignment;
        m.Frame = frAll;
        m.Font = cells;
        m.DisplayFormat = format;
        m.AcrossPage = across;
    };
    // The row number runs with AcrossPage -1, so it appears with every page of columns.
    dataCell(data, QRectF(0, 0, noWidth, DataRow), QStringLiteral("[Line#]"), Qt::AlignCenter, {}, -1);
    for (size_t i = 0; i < columns.size(); ++i)
        dataCell(data, QRectF(lefts[i], 0, widths[i], DataRow), QLatin1Char('[') + FieldRef(columns[i]->FieldName) + QLatin1Char(']'),
                 columns[i]->Alignment, columns[i]->DisplayFormat, pages[i]);

    bool anyFooter = false;
    for (const auto* c : columns)
        anyFooter = anyFooter || c->Footer != TGridFooterKind::None;
    if (anyFooter) {
        TReportBand& sums = r.AddBand(TReportBandKind::ReportSummary, QStringLiteral("Footer"), DataRow);
        dataCell(sums, QRectF(0, 0, noWidth, DataRow), QString(), Qt::AlignCenter, {}, -1);
        for (size_t i = 0; i < columns.size(); ++i) {
            const TGridReportColumn& c = *columns[i];
            QString text;
            // Sum footers become a SUM expression over the field's reference, and text footers are
            // printed as they stand.
            if (c.Footer == TGridFooterKind::Sum)
                text = QStringLiteral("[SUM(%1)]").arg(FieldRef(c.FieldName));
            else if (c.Footer == TGridFooterKind::Text)
                text = c.FooterText;
            dataCell(sums, QRectF(lefts[i], 0, widths[i], DataRow), text, c.Alignment, c.DisplayFormat, pages[i]);
        }
    }

    TReportBand& foot = r.AddBand(TReportBandKind::PageFooter, QStringLiteral("PageFooter"), 15);
    const QString lines[] = {QStringLiteral("打印日期:[Date]  打印时间:[Time]"), QStringLiteral("操 作 员:[Oper]"),
                             QStringLiteral("页    数:第[Page#]页/共[TotalPages#]页")};
    for (int i = 0; i < 3; ++i) {
        // Three lines of 4.5 mm starting at 1.5 mm (1.5, 6 and 10.5) end exactly at the band's 15
        // mm.
        TReportMemo& m = foot.AddMemo(QString(), QRectF(0, 1.5 + i * 4.5, printable, 4.5), lines[i]);
        m.Font = body;
    }
    return r;
}

TPreparedReport TGridReport::Prepare()
{
    return BuildReport().Prepare();
}

void TGridReport::Preview(QWidget* parent)
{
    TReportPreview preview(BuildReport(), parent);
    preview.AddExportFormat(QStringLiteral("CSV 文件 (*.csv)"), [this](const QString& f) {
        ExportCsv(f);
        return QString();
    });
    // Hands on the preview's prepared pages, so the sheets split where the previewed pages do, and
    // passes back what ExportXlsx returns.
    preview.AddExportFormat(QStringLiteral("Excel 文件 (*.xlsx)"), [this, &preview](const QString& f) {
        const QString dropped = ExportXlsx(f, &preview.Prepared());
        if (OpenXlsxAfterExport) {
            // Where no program shows the workbook, the user still learns where it is.
            const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(f));
            ShowFileNotice(&preview, QStringLiteral("已存为Excel文件：\n%1%2")
                                         .arg(QDir::toNativeSeparators(f), opened ? QString() : QStringLiteral("\n没有能打开它的程序。")));
        }
        return dropped;
    });
    preview.exec();
}

QString TGridReport::Print(QWidget* parent)
{
    const TPreparedReport prepared = Prepare();
    return PrintPreparedDirect(prepared, FReport.PdfFolder, parent, FReport.PdfName);
}

void TGridReport::ExportPdf(const QString& fileName)
{
    Prepare().ExportPdf(fileName);
}

void TGridReport::ExportText(const QString& fileName)
{
    Prepare().ExportText(fileName);
}

QStringList TGridReport::ExportImages(const QString& fileName)
{
    return Prepare().ExportImages(fileName);
}

QString TGridReport::CellText(int row, const TGridReportColumn& column, int field) const
{
    // A field that is not found (index below 0) gives an empty cell.
    if (field < 0)
        return {};
    // A column mask applies only to values the source gives as numbers; any other value shows the
    // source's display text.
    if (!column.DisplayFormat.isEmpty())
        if (const auto v = FRows->Number(row, field))
            return ReportFormatFloat(*v, column.DisplayFormat);
    return FRows->DisplayText(row, field);
}

QString TGridReport::FooterText(const TGridReportColumn& column, int field) const
{
    if (column.Footer == TGridFooterKind::Text)
        return column.FooterText;
    // A sum over a missing field gives an empty text.
    if (column.Footer != TGridFooterKind::Sum || field < 0)
        return {};
    double sum = 0;
    for (int r = 0, n = FRows->RecordCount(); r < n; ++r)
        sum += FRows->Number(r, field).value_or(0);
    const QString format = column.DisplayFormat.isEmpty() ? FRows->DisplayFormat(field) : column.DisplayFormat;
    // With no mask on the column or the field, 15 significant digits are used, so 0.1 + 0.2 shows
    // as "0.3".
    return format.isEmpty() ? QString::number(sum, 'g', 15) : ReportFormatFloat(sum, format);
}

std::vector<QStringList> TGridReport::ResultTable(bool withFooter) const
{
    const auto columns = VisibleColumns();
    std::vector<int> fields;
    QStringList header{QStringLiteral("No")};
    for (const auto* c : columns) {
        fields.push_back(FRows ? FRows->FieldIndex(c->FieldName) : -1);
        const QString top = TopTitle(c->Title);
        // Two-level titles are joined with '-': "Q1|Jan" becomes "Q1-Jan".
        header << (top.isEmpty() ? c->Title : top + QLatin1Char('-') + BottomTitle(c->Title));
    }
    std::vector<QStringList> table{header};
    // With no row source, only the header line is returned.
    if (!FRows)
        return table;
    if (!ShowMasterData) {
        const int n = FRows->RecordCount();
        table.reserve(size_t(n) + 2);
        for (int r = 0; r < n; ++r) {
            QStringList line{QString::number(r + 1)};
            for (size_t i = 0; i < columns.size(); ++i)
                line << CellText(r, *columns[i], fields[i]);
            table.push_back(std::move(line));
        }
    }
    bool anyFooter = false;
    for (const auto* c : columns)
        anyFooter = anyFooter || c->Footer != TGridFooterKind::None;
    if (withFooter && anyFooter) {
        // The footer line leaves the "No" cell empty.
        QStringList line{QString()};
        for (size_t i = 0; i < columns.size(); ++i)
            line << FooterText(*columns[i], fields[i]);
        table.push_back(std::move(line));
    }
    return table;
}

void TGridReport::ExportCsv(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EReportError(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(fileName)));
    // The whole file is built in memory with ';' between fields and CRLF line ends, then written
    // in one call; a short write raises EReportError.
    QByteArray out("\xEF\xBB\xBF"); // spreadsheet programs read the Chinese texts right with the mark
    for (const QStringList& line : ResultTable(true)) {
        QStringList fields;
        for (const QString& f : line)
            fields << CsvField(f);
        out += fields.join(QLatin1Char(';')).toUtf8();
        out += "\r\n";
    }
    if (file.write(out) != out.size())
        throw EReportError(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(fileName)));
}

// Pages, when given, decides where the sheets split; otherwise the report is laid out again for
// the split.
QString TGridReport::ExportXlsx(const QString& fileName, const TPreparedReport* Pages)
{
    TXlsxBook workbook(fileName);
    lxw_workbook* book = workbook.Book();

    lxw_format* titleFormat = workbook_add_format(book);
    format_set_bold(titleFormat);
    format_set_font_size(titleFormat, 16);
    format_set_align(titleFormat, LXW_ALIGN_CENTER);
    lxw_format* headFormat = workbook_add_format(book);
    format_set_bold(headFormat);
    format_set_align(headFormat, LXW_ALIGN_CENTER);
    format_set_align(headFormat, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(headFormat, LXW_BORDER_THIN);
    lxw_format* textFormat = workbook_add_format(book);
    format_set_border(textFormat, LXW_BORDER_THIN);
    std::map<QString, lxw_format*> numberFormats;
    // One format per distinct mask string, created on first use. An empty mask gets a bordered
    // format with no number format.
    auto numberFormat = [&](const QString& format) {
        auto it = numberFormats.find(format);
        if (it == numberFormats.end()) {
            lxw_format* f = workbook_add_format(book);
            format_set_border(f, LXW_BORDER_THIN);
            if (!format.isEmpty())
                format_set_num_format(f, format.toUtf8().constData());
            it = numberFormats.emplace(format, f).first;
        }
        return it->second;
    };

    const auto columns = VisibleColumns();
    const lxw_col_t lastCol = lxw_col_t(columns.size());
    bool twoLevels = false;
    for (const auto* c : columns)
        twoLevels = twoLevels || c->Title.contains(QLatin1Char('|'));
    std::vector<int> fields;
    for (const auto* c : columns)
        fields.push_back(FRows ? FRows->FieldIndex(c->FieldName) : -1);
    auto maskOf = [&](size_t i) {
        // The column's own mask comes first, then the field's.
        return columns[i]->DisplayFormat.isEmpty() && fields[i] >= 0 ? FRows->DisplayFormat(fields[i])
                                                                      : columns[i]->DisplayFormat;
    };
    // A number as the screen shows it: by its mask made a number format, blank where the mask
    // shows nothing, the mask's text where it has no digits.
    auto writeNumber = [&](lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, size_t i, double value) {
        const QString mask = maskOf(i);
        const QString excel = XlsxNumberFormat(mask);
        // A mask that XlsxNumberFormat cannot convert is written as the text ReportFormatFloat
        // shows, or as a blank cell when that text is empty.
        if (!mask.isEmpty() && excel.isEmpty()) {
            const QString shown = ReportFormatFloat(value, mask);
            if (shown.isEmpty())
                workbook.Check(worksheet_write_blank(sheet, row, col, textFormat));
            else
                workbook.WriteString(sheet, row, col, shown, textFormat);
            return;
        }
        workbook.Check(worksheet_write_number(sheet, row, col, value, numberFormat(excel)));
    };

    // The title and the condition, on the first sheet.
    const QString condi = FReport.Variable(QStringLiteral("Condi")).toString();
    const int titleRows = condi.trimmed().isEmpty() ? 1 : 2;
    auto writeTitle = [&](lxw_worksheet* sheet, lxw_row_t& row) {
        const QString title = FReport.Variable(QStringLiteral("Title")).toString();
        // Merges across the "No" column and every data column, 0 to lastCol, since data columns
        // start at 1.
        if (lastCol > 0)
            workbook.MergeRange(sheet, row, 0, row, lastCol, title, titleFormat);
        else
            workbook.WriteString(sheet, row, 0, title, titleFormat);
        ++row;
        if (titleRows > 1)
            workbook.WriteString(sheet, row++, 0, condi, nullptr);
    };
    // The column titles, on every sheet.
    const int headRows = twoLevels ? 2 : 1;
    auto writeHead = [&](lxw_worksheet* sheet, lxw_row_t& row) {
        const lxw_row_t headRow = row;
        if (twoLevels)
            workbook.MergeRange(sheet, headRow, 0, headRow + 1, 0, QStringLiteral("No"), headFormat);
        else
            workbook.WriteString(sheet, headRow, 0, QStringLiteral("No"), headFormat);
        // The "No" column is 6 wide. Each other column is its pixel width divided by 7, at least
        // 4: 140 pixels give 20.
        workbook.Check(worksheet_set_column(sheet, 0, 0, 6, nullptr));
        for (size_t i = 0; i < columns.size(); ++i) {
            const TGridReportColumn& c = *columns[i];
            const lxw_col_t col = lxw_col_t(i + 1);
            workbook.Check(worksheet_set_column(sheet, col, col, std::max(4.0, c.Width / 7.0), nullptr));
            const QString top = TopTitle(c.Title);
            if (!twoLevels) {
                workbook.WriteString(sheet, headRow, col, c.Title, headFormat);
            } else if (top.isEmpty()) {
                workbook.MergeRange(sheet, headRow, col, headRow + 1, col, c.Title, headFormat);
            } else {
                // Unlike the printed header, a run of upper titles here ignores page splits and
                // covers every neighbouring column with the same top.
                if (i == 0 || TopTitle(columns[i - 1]->Title) != top) {
                    size_t j = i;
                    while (j + 1 < columns.size() && TopTitle(columns[j + 1]->Title) == top)
                        ++j;
                    if (j > i)
                        workbook.MergeRange(sheet, headRow, col, headRow, lxw_col_t(j + 1), top, headFormat);
                    else
                        workbook.WriteString(sheet, headRow, col, top, headFormat);
                }
                workbook.WriteString(sheet, headRow + 1, col, BottomTitle(c.Title), headFormat);
            }
        }
        // Moves row past the one or two header lines.
        row = headRow + lxw_row_t(headRows);
    };
    auto writeRows = [&](lxw_worksheet* sheet, lxw_row_t& row, int first, int count) {
        for (int r = first; r < first + count; ++r, ++row) {
            // Uses the source row index, so numbering carries on across sheets: a sheet that
            // starts at row 40 begins with 41.
            workbook.Check(worksheet_write_number(sheet, row, 0, r + 1, textFormat));
            for (size_t i = 0; i < columns.size(); ++i) {
                const lxw_col_t col = lxw_col_t(i + 1);
                if (fields[i] < 0)
                    workbook.Check(worksheet_write_blank(sheet, row, col, textFormat));
                else if (const auto v = FRows->Number(r, fields[i]))
                    writeNumber(sheet, row, col, i, *v);
                else
                    workbook.WriteString(sheet, row, col, FRows->DisplayText(r, fields[i]), textFormat);
            }
        }
    };
    // The footer row, on the last sheet.
    bool anyFooter = false;
    for (const auto* c : columns)
        anyFooter = anyFooter || c->Footer != TGridFooterKind::None;
    // Without a row source there is no footer row.
    anyFooter = anyFooter && FRows;
    auto writeFooter = [&](lxw_worksheet* sheet, lxw_row_t row) {
        workbook.Check(worksheet_write_blank(sheet, row, 0, textFormat));
        for (size_t i = 0; i < columns.size(); ++i) {
            const lxw_col_t col = lxw_col_t(i + 1);
            const TGridReportColumn& c = *columns[i];
            // A sum is written as a number under the column's mask. Text footers and sums over a
            // missing field go through FooterText.
            if (c.Footer == TGridFooterKind::Sum && fields[i] >= 0) {
                double sum = 0;
                for (int r = 0, n = FRows->RecordCount(); r < n; ++r)
                    sum += FRows->Number(r, fields[i]).value_or(0);
                writeNumber(sheet, row, col, i, sum);
            } else {
                workbook.WriteString(sheet, row, col, FooterText(c, fields[i]), textFormat);
            }
        }
    };

    // One sheet of all rows, or one per printed page with the rows of that page.
    const int rows = FRows && !ShowMasterData ? FRows->RecordCount() : 0;
    std::vector<std::pair<int, int>> parts;
    if (XlsxSheetPerPage && rows > 0) {
        // Laying the report out again would also reset a preview's page setup on FReport.
        const TPreparedReport laidOut = Pages ? TPreparedReport() : Prepare();
        // Pages without rows are skipped, and a page starting at the same first row as the
        // previous part is not added again.
        for (const TPreparedPage& page : (Pages ? *Pages : laidOut).Pages)
            if (page.RowCount > 0 && (parts.empty() || parts.back().first != page.FirstRow))
                parts.emplace_back(page.FirstRow, page.RowCount);
    }
    // Otherwise there is a single part holding every row, which may hold none.
    if (parts.empty())
        parts.emplace_back(0, rows);
    int longest = 0;
    for (const auto& part : parts)
        longest = std::max(longest, part.second);
    // Checks the largest sheet: title lines, header lines, the longest part and the footer row,
    // with one extra column for "No".
    TXlsxBook::CheckSize(qint64(titleRows) + headRows + longest + (anyFooter ? 1 : 0), qint64(columns.size()) + 1);
    for (size_t p = 0; p < parts.size(); ++p) {
        // In per-page mode the sheets are named by page number from 1; otherwise AddSheet gets an
        // empty name.
        lxw_worksheet* sheet = workbook.AddSheet(XlsxSheetPerPage ? QStringLiteral("第%1页").arg(p + 1) : QString());
        lxw_row_t row = 0;
        if (p == 0)
            writeTitle(sheet, row);
        writeHead(sheet, row);
        writeRows(sheet, row, parts[p].first, parts[p].second);
        if (p + 1 == parts.size() && anyFooter)
            writeFooter(sheet, row);
    }
    // Returns what Close returns, which Preview passes back from its export hook.
    return workbook.Close();
}
