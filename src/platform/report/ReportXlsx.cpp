/*
 * Turns a laid-out report's pages into an XLSX workbook through libxlsxwriter, and turns a
 * screen's display mask into a workbook number format. TPageWriter gathers the left edge of every
 * shown item on every page into one shared set of columns, so all pages use the same grid. It then
 * groups each page's items into rows by their top edge and places each item in the column of its
 * left edge, merged rightwards towards its right edge. Every library call goes through
 * TXlsxBook::Check, which turns a library error into EReportError. ExportPreparedXlsx checks the
 * report's size before adding any sheet, then writes either one sheet with page breaks or one
 * sheet per page.
 */
#include "platform/report/ReportXlsx.h"

#include "platform/report/ReportError.h"
#include "platform/report/ReportPrepared.h"
#include "platform/win/TextCodec.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>


#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace {

// Converts millimetres to column-width units: a column 18.5 mm wide gets width 10.
constexpr double MmPerChar = 1.85;          // one character of a sheet's column width
// About 2.835 points per millimetre, used for row heights.
constexpr double PointsPerMm = 72 / 25.4;
// Left edges less than 1 mm apart share a column; ColumnOf and the rightward spread of a cell
// allow half of this as tolerance.
constexpr double SameEdge = 1.0;             // millimetres within which two edges are one

// A plain decimal number as a number's text shows it.
bool PlainNumber(const QString& Text, double& Value, int& Decimals)
{
    // Takes an optional minus, an integer part of at most 14 digits without leading zeros, and 0
    // to 6 decimals, so "007", "1,000" and "1e5" fail and stay text. "-12.50" gives Value -12.5
    // and Decimals 2; "12" gives Decimals 0.
    static const QRegularExpression Pattern(QStringLiteral("^-?(0|[1-9][0-9]{0,13})(\\.([0-9]{1,6}))?$"));
    const QRegularExpressionMatch m = Pattern.match(Text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    Value = Text.toDouble(&ok);
    Decimals = int(m.captured(3).size());
    return ok;
}

// The sections of a mask split at ";" outside quotes.
QStringList MaskSections(const QString& Mask)
{
    // Starts with one empty section, so a mask without ";" yields one section and "0;;" yields
    // three.
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : Mask) {
        // Inside a quote only the same mark closes it, so a quoted ";" stays in its section; the
        // quote marks are kept here for SectionFormat.
        if (!quote.isNull())
            quote = c == quote ? QChar() : quote;
        else if (c == u'"' || c == u'\'')
            quote = c;
        else if (c == u';') {
            // The ";" itself is not appended to either section.
            sections << QString();
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

// One section: the literal texts around the number picture quoted, the picture as the screens
// read it (a point without decimal places after it shows none).
QString SectionFormat(const QString& Section, bool& HasPicture)
{
    // Each character, and whether it stands outside quotes.
    std::vector<std::pair<QChar, bool>> chars;
    // Quote marks are dropped here, and quoted characters are flagged false so they never count as
    // placeholders, points or commas.
    QChar quote;
    for (const QChar c : Section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                chars.emplace_back(c, false);
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else {
            chars.emplace_back(c, true);
        }
    }
    const auto placeholder = [&](size_t i) { return chars[i].second && (chars[i].first == u'0' || chars[i].first == u'#'); };
    const auto point = [&](size_t i) { return chars[i].second && chars[i].first == u'.'; };
    // first and last are the outermost unquoted 0 or #; whatever lies before or after them becomes
    // literal text.
    int first = -1, last = -1;
    for (size_t i = 0; i < chars.size(); ++i)
        if (placeholder(i)) {
            if (first < 0)
                first = int(i);
            last = int(i);
        }
    const auto literal = [&](int from, int to) {
        QString text;
        for (int i = from; i < to; ++i)
            text += chars[size_t(i)].first;
        // Wraps the text in double quotes and escapes inner quotes; empty text gives empty, so no
        // "" pieces appear.
        return text.isEmpty() ? text : QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\\\"")) + QLatin1Char('"');
    };
    HasPicture = first >= 0;
    if (first < 0)
        return literal(0, int(chars.size()));
    bool hasPoint = false;
    for (int i = first; i <= last; ++i)
        hasPoint = hasPoint || point(size_t(i));
    // A point just outside the picture is pulled into it. With "0." the point becomes part of the
    // picture but no fraction follows it, so the result is "0". With ".00" the result is "#.00".
    if (!hasPoint && first > 0 && point(size_t(first - 1)))
        --first;
    else if (!hasPoint && last + 1 < int(chars.size()) && point(size_t(last + 1)))
        ++last;
    QString whole, fraction;
    bool inFraction = false;
    // Inside the picture only unquoted placeholders, the point and commas before it are kept; a
    // space between placeholders is dropped ("0 0" gives "00").
    for (int i = first; i <= last; ++i) {
        const auto [c, plain] = chars[size_t(i)];
        if (!plain)
            continue;
        if (c == u'.')
            inFraction = true;
        else if (c == u'0' || c == u'#')
            (inFraction ? fraction : whole) += c;
        else if (c == u',' && !inFraction)
            whole += c;
    }
    // A picture with placeholders only after the point still needs an integer part.
    if (!whole.contains(u'0') && !whole.contains(u'#'))
        whole = QStringLiteral("#");
    // "0.##%" gives 0.##"%", where the percent sign is a literal and does not scale the value.
    return literal(0, first) + whole + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction)
        + literal(last + 1, int(chars.size()));
}

class TPageWriter {
public:
    TPageWriter(TXlsxBook& Book, const TPreparedReport& Prepared) : FBook(Book), FPrepared(Prepared)
    {
        // The columns: every left edge of every page, close edges taken as one.
        std::vector<double> lefts;
        // Columns come from every page, so all pages share one grid.
        for (const TPreparedPage& page : Prepared.Pages)
            for (const TPreparedItem& item : page.Items)
                if (Shown(item)) {
                    lefts.push_back(item.Rect.left());
                    // The rightmost edge of any item bounds the last column.
                    FRight = std::max(FRight, item.Rect.right());
                }
        std::sort(lefts.begin(), lefts.end());
        // A new column starts only when an edge is at least 1 mm past the last column's start.
        // Edges 10.0, 10.6 and 11.2 give columns 10.0 and 11.2.
        for (double x : lefts)
            if (FColumns.empty() || x - FColumns.back() >= SameEdge)
                FColumns.push_back(x);
    }

    // ColumnCount and RowCount feed TXlsxBook::CheckSize before anything is written.
    qint64 ColumnCount() const { return qint64(FColumns.size()); }
    // The rows a page takes: one per line of texts.
    qint64 RowCount(int Page) const { return qint64(Lines(Page).size()); }

    void SetColumns(lxw_worksheet* Sheet) const
    {
        for (size_t c = 0; c < FColumns.size(); ++c) {
            // A column reaches the next column's start; the last column reaches FRight, but is at
            // least 5 mm wide. Columns 10 and 30 with FRight 70 get widths of about 10.8 and 21.6.
            const double right = c + 1 < FColumns.size() ? FColumns[c + 1] : std::max(FRight, FColumns[c] + 5);
            FBook.Check(worksheet_set_column(Sheet, lxw_col_t(c), lxw_col_t(c), (right - FColumns[c]) / MmPerChar, nullptr));
        }
    }

    // Writes one page from Row on; answers the row after it.
    lxw_row_t WritePage(lxw_worksheet* Sheet, int Page, lxw_row_t Row)
    {
        // Lines are ordered by top edge. Within a line the stable sort orders items by left edge
        // and keeps page order among equal edges.
        for (auto& [top, items] : Lines(Page)) {
            std::stable_sort(items.begin(), items.end(),
                             [](const TPreparedItem* a, const TPreparedItem* b) { return a->Rect.left() < b->Rect.left(); });
            double height = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                const TPreparedItem& item = *items[i];
                height = std::max(height, item.Rect.height());
                const int first = ColumnOf(item.Rect.left());
                // Texts that start in the same column share its cell.
                QString text = item.Text;
                size_t j = i;
                // Later items starting in the same column join this cell's text, separated by
                // spaces; the cell keeps the first item's format.
                while (j + 1 < items.size() && ColumnOf(items[j + 1]->Rect.left()) == first) {
                    ++j;
                    if (!items[j]->Text.isEmpty())
                        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + items[j]->Text;
                }
                int last = first;
                // The cell may spread only up to the column before the next item's column. Item
                // 10–45 with columns 10, 30 and 50: 30 < 44.5 extends it, 50 does not.
                const int limit = j + 1 < items.size() ? ColumnOf(items[j + 1]->Rect.left()) - 1 : int(FColumns.size()) - 1;
                while (last < limit && FColumns[size_t(last) + 1] < item.Rect.right() - SameEdge / 2)
                    ++last;
                // A cell counts as a number only when it holds a single item laid out as a number;
                // joined texts stay text.
                WriteCell(Sheet, Row, first, last, item, text, item.Number && j == i);
                i = j;
            }
            // Millimetres become points, and a line whose items have no height still gets 1 mm.
            FBook.Check(worksheet_set_row(Sheet, Row, std::max(1.0, height) * PointsPerMm, nullptr));
            // Each line takes exactly one row, which is what RowCount promised CheckSize.
            ++Row;
        }
        return Row;
    }

private:
    TXlsxBook& FBook;
    const TPreparedReport& FPrepared;
    std::vector<double> FColumns;
    double FRight = 0;
    std::map<std::tuple<int, int, int, bool, int>, lxw_format*> FFormats;

    // An item with neither text nor frame takes no column and no row.
    static bool Shown(const TPreparedItem& item) { return !item.Text.isEmpty() || item.Frame != frNone; }

    std::map<long, std::vector<const TPreparedItem*>> Lines(int Page) const
    {
        std::map<long, std::vector<const TPreparedItem*>> lines;
        for (const TPreparedItem& item : FPrepared.Pages.at(size_t(Page)).Items)
            if (Shown(item))
                lines[std::lround(item.Rect.top() * 10)].push_back(&item);
        return lines;
    }

    int ColumnOf(double x) const
    {
        // Finds the last column starting at most 0.5 mm right of x; an x left of every column
        // falls into column 0.
        const auto it = std::upper_bound(FColumns.begin(), FColumns.end(), x + SameEdge / 2);
        return std::max(0, int(it - FColumns.begin()) - 1);
    }

    lxw_format* Format(const TPreparedItem& Item, int Decimals)
    {
        // Each combination is added to the workbook only once; Decimals -1 means no number format.
        const auto key = std::make_tuple(Item.Font, Item.Alignment, Item.Frame, Item.WordWrap, Decimals);
        const auto found = FFormats.find(key);
        if (found != FFormats.end())
            return found->second;
        lxw_format* f = workbook_add_format(FBook.Book());
        const TReportFont& font = FPrepared.Fonts.at(size_t(Item.Font));
        format_set_font_name(f, font.Family.toUtf8().constData());
        format_set_font_size(f, font.Size);
        if (font.Bold) format_set_bold(f);
        if (font.Italic) format_set_italic(f);
        if (font.Underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        const int a = Item.Alignment;
        // Centre wins over right; anything else is left-aligned.
        format_set_align(f, (a & Qt::AlignHCenter) ? LXW_ALIGN_CENTER : (a & Qt::AlignRight) ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
        format_set_align(f, (a & Qt::AlignTop)      ? LXW_ALIGN_VERTICAL_TOP
                            : (a & Qt::AlignBottom) ? LXW_ALIGN_VERTICAL_BOTTOM
                                                    : LXW_ALIGN_VERTICAL_CENTER);
        if (Item.WordWrap)
            format_set_text_wrap(f);
        if (Item.Frame & frLeft) format_set_left(f, LXW_BORDER_THIN);
        if (Item.Frame & frTop) format_set_top(f, LXW_BORDER_THIN);
        if (Item.Frame & frRight) format_set_right(f, LXW_BORDER_THIN);
        if (Item.Frame & frBottom) format_set_bottom(f, LXW_BORDER_THIN);
        // Keeps the text's decimals: 2 gives "0.00", so "12.50" shows as 12.50, not 12.5.
        if (Decimals >= 0)
            format_set_num_format(f, (Decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(Decimals, QLatin1Char('0')))
                                         .toUtf8()
                                         .constData());
        FFormats.emplace(key, f);
        return f;
    }

    // Only a value laid out as a number is written as one: a code of digits (a bill number, a
    // barcode) stays text with its zeros.
    void WriteCell(lxw_worksheet* Sheet, lxw_row_t Row, int First, int Last, const TPreparedItem& Item, const QString& Text,
                   bool Numeric)
    {
        double value = 0;
        int decimals = -1;
        // Trimmed so that padding spaces do not keep a number as text.
        const bool number = Numeric && PlainNumber(Text.trimmed(), value, decimals);
        lxw_format* f = Format(Item, number ? decimals : -1);
        // The value goes into the first cell of a merged range afterwards, whatever its type.
        if (Last > First)
            FBook.MergeRange(Sheet, Row, lxw_col_t(First), Row, lxw_col_t(Last), QString(), f);
        if (number)
            FBook.Check(worksheet_write_number(Sheet, Row, lxw_col_t(First), value, f));
        else if (Text.isEmpty())
            FBook.Check(worksheet_write_blank(Sheet, Row, lxw_col_t(First), f));
        else
            FBook.WriteString(Sheet, Row, lxw_col_t(First), Text, f);
    }
};

} // namespace

QString XlsxNumberFormat(const QString& Mask)
{
    if (Mask.isEmpty())
        return {};
    QStringList sections = MaskSections(Mask);
    bool anyPicture = false;
    for (QString& section : sections) {
        bool picture = false;
        section = SectionFormat(section, picture);
        anyPicture = anyPicture || picture;
    }
    // A mask without any placeholder yields no number format.
    if (!anyPicture)
        return {};
    // An empty section shows the value by the first, as on the screens: a negative one with its
    // sign, which Excel leaves out of a value shown by a section of its own.
    for (qsizetype i = 1; i < sections.size(); ++i)
        if (sections[i].isEmpty())
            sections[i] = (i == 1 ? QStringLiteral("\"-\"") : QString()) + sections.first();
    return sections.join(QLatin1Char(';'));
}

void TXlsxBook::TFree::operator()(lxw_workbook* Book) const
{
    // Runs only for a book never closed; Close releases the book first.
    lxw_workbook_free(Book);
}

TXlsxBook::TXlsxBook(const QString& FileName) : FBook(workbook_new(FileName.toUtf8().constData())), FFileName(FileName)
{
    // A null book means the file cannot be made.
    if (!FBook)
        throw EReportError(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(FileName)));
}

TXlsxBook::~TXlsxBook() = default;

lxw_worksheet* TXlsxBook::AddSheet(const QString& Name)
{
    // An empty name is passed as null, leaving the name to the library.
    lxw_worksheet* sheet = workbook_add_worksheet(Book(), Name.isEmpty() ? nullptr : Name.toUtf8().constData());
    if (!sheet)
        throw EReportError(QStringLiteral("无法写入文件 %1: 工作表 \"%2\" 无效")
                               .arg(QDir::toNativeSeparators(FFileName), EchoText(Name)));
    return sheet;
}

void TXlsxBook::CheckSize(qint64 Rows, qint64 Columns)
{
    if (Columns > MaxColumns)
        throw EReportError(QStringLiteral("报表有%1列，Excel工作表最多%2列，不能存为Excel文件").arg(Columns).arg(MaxColumns));
    if (Rows > MaxRows)
        throw EReportError(QStringLiteral("报表有%1行，Excel工作表最多%2行，不能存为Excel文件").arg(Rows).arg(MaxRows));
}

void TXlsxBook::Check(lxw_error Error) const
{
    // A cell beyond the sheet's limits gets a message naming those limits.
    if (Error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
        throw EReportError(QStringLiteral("报表超出Excel工作表的范围（最多%1行、%2列），不能存为Excel文件").arg(MaxRows).arg(MaxColumns));
    if (Error != LXW_NO_ERROR)
        throw EReportError(QStringLiteral("无法写入文件 %1: %2")
                               .arg(QDir::toNativeSeparators(FFileName), QString::fromUtf8(lxw_strerror(Error))));
}

void TXlsxBook::WriteString(lxw_worksheet* Sheet, lxw_row_t Row, lxw_col_t Col, const QString& Text, lxw_format* Format)
{
    QString cell = Text;
    // The limit counts characters, a pair of surrogates as one.
    if (cell.size() > MaxTextLength) {
        qsizetype at = 0;
        for (int n = 0; at < cell.size() && n < MaxTextLength; ++n)
            at += cell.at(at).isHighSurrogate() && at + 1 < cell.size() ? 2 : 1;
        if (at < cell.size()) {
            cell.truncate(at);
            ++FCutTexts;
        }
    }
    Check(worksheet_write_string(Sheet, Row, Col, cell.toUtf8().constData(), Format));
}

void TXlsxBook::MergeRange(lxw_worksheet* Sheet, lxw_row_t FirstRow, lxw_col_t FirstCol, lxw_row_t LastRow, lxw_col_t LastCol,
                           const QString& Text, lxw_format* Format)
{
    // The range gets an empty string; the value is written into its first cell afterwards.
    Check(worksheet_merge_range(Sheet, FirstRow, FirstCol, LastRow, LastCol, "", Format));
    if (!Text.isEmpty())
        WriteString(Sheet, FirstRow, FirstCol, Text, Format);
}

QString TXlsxBook::Close()
{
    // After release FBook holds null, so the deleter does not free the book again.
    const lxw_error error = workbook_close(FBook.release());
    if (error != LXW_NO_ERROR)
        throw EReportError(QStringLiteral("无法写入文件 %1: %2")
                               .arg(QDir::toNativeSeparators(FFileName), QString::fromUtf8(lxw_strerror(error))));
    if (FCutTexts == 0)
        return {};
    // Two cut cells give "2个单元格的文字超过32767个字符，只写入了前32767个字符".
    return QStringLiteral("%1个单元格的文字超过%2个字符，只写入了前%2个字符").arg(FCutTexts).arg(MaxTextLength);
}

QString TXlsxBook::SheetName(const QString& Text, const QString& Fallback)
{
    // " 月报[一] " becomes "月报一"; a title that is empty after this falls back.
    QString name = Text.trimmed();
    name.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    name = name.left(31);
    return name.isEmpty() ? Fallback : name;
}

QString ExportPreparedXlsx(const TPreparedReport& Prepared, const QString& FileName, bool SheetPerPage)
{
    TXlsxBook book(FileName);
    TPageWriter writer(book, Prepared);
    qint64 rows = 0;
    // A sheet per page needs only the longest page's rows, while one sheet needs the sum: pages of
    // 40 and 35 rows give 40 or 75.
    for (int p = 0; p < Prepared.PageCount(); ++p)
        rows = SheetPerPage ? std::max(rows, writer.RowCount(p)) : rows + writer.RowCount(p);
    TXlsxBook::CheckSize(rows, writer.ColumnCount());
    if (SheetPerPage) {
        for (int p = 0; p < Prepared.PageCount(); ++p) {
            lxw_worksheet* sheet = book.AddSheet(QStringLiteral("第%1页").arg(p + 1));
            // Column widths belong to a sheet, so each page's sheet sets them again from the
            // shared grid.
            writer.SetColumns(sheet);
            writer.WritePage(sheet, p, 0);
        }
    } else {
        lxw_worksheet* sheet = book.AddSheet(TXlsxBook::SheetName(Prepared.Title, QStringLiteral("报表")));
        writer.SetColumns(sheet);
        std::vector<lxw_row_t> breaks;
        lxw_row_t row = 0;
        for (int p = 0; p < Prepared.PageCount(); ++p) {
            // A break goes before the first row of every page but the first: pages of 40 and 35
            // rows give breaks {40}.
            if (p > 0)
                breaks.push_back(row);
            row = writer.WritePage(sheet, p, row);
        }
        if (!breaks.empty()) {
            // Pages after the 1023rd break get no break.
            breaks.resize(std::min<size_t>(breaks.size(), 1023)); // as many as the format holds
            breaks.push_back(0); // the list ends with 0
            book.Check(worksheet_set_h_pagebreaks(sheet, breaks.data()));
        }
    }
    // Only Close writes the file; an exception thrown before it leaves the book to its destructor
    // and no file is written.
    return book.Close();
}
