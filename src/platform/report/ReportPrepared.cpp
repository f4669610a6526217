/*
 * Holds a laid-out report as pages of positioned items in millimetres, with each font kept in a
 * shared list that items point into by index, and turns it into output. Printing, PDF and images
 * all paint through RenderPage, which scales millimetres by the output's dots per inch, so items
 * land in the same place on each. Text export joins each page's items into lines by their top
 * edge. SaveToFile and LoadFromFile write and read the report's own XML file; the loader checks
 * every attribute's range and raises EReportError naming the file.
 */
#include "platform/report/ReportPrepared.h"

#include "platform/report/ReportError.h"
#include "platform/win/TextCodec.h"
#include "platform/win/UserFile.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QSaveFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <sstream>

namespace {

constexpr double MmPerInch = 25.4;
constexpr double TextPadding = 0.5; // millimetres between a frame and its text

// Qt takes a page size in portrait terms plus an orientation, so a page wider than it is high is
// given with its sides swapped and marked landscape. Margins are zero, so item coordinates count
// from the paper's edge.
QPageLayout PageLayoutOf(const TPreparedReport& r)
{
    const bool landscape = r.PageWidth > r.PageHeight;
    const QSizeF portrait = landscape ? QSizeF(r.PageHeight, r.PageWidth) : QSizeF(r.PageWidth, r.PageHeight);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

// No size is set here; each caller sets a pixel size for its own resolution.
QFont TReportFont::ToQFont() const
{
    QFont font(Family);
    // The Windows face names reach the installed CJK faces through these fall-backs.
    QStringList families{Family};
    if (Family == QStringLiteral("黑体"))
        families << QStringLiteral("WenQuanYi Zen Hei");
    families << QStringLiteral("AR PL UMing CN") << QStringLiteral("WenQuanYi Zen Hei");
    font.setFamilies(families);
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    return font;
}

// Answers the height in millimetres that a word-wrapped text needs in a cell of the given width,
// measured in pixels at 600 dpi. For example, a 10 pt font becomes 83 pixels (10 × 600 / 72), and
// a 50 mm cell gives (50 − 1) × 23.62 × 0.9 ≈ 1042 pixels to wrap in. The measured height divided
// by 23.62, plus one padding, is the answer. An empty text needs no height, not even the padding.
double WrappedTextHeight(const QString& text, const TReportFont& font, double widthMm)
{
    if (text.isEmpty())
        return 0;
    // Measured as a PDF is painted; a narrower line than the cell's leaves room for the glyph
    // widths of coarser resolutions (screen, images), which break lines a little earlier.
    constexpr double Dpi = 600;
    constexpr double Slack = 0.9;
    const double k = Dpi / MmPerInch;
    QFont f = font.ToQFont();
    f.setPixelSize(std::max(1, int(std::lround(font.Size * Dpi / 72.0))));
    const QFontMetricsF metrics(f);
    // Kept at least one pixel wide, so a cell no wider than its padding still gives a positive
    // width to measure in.
    const double width = std::max(1.0, (widthMm - 2 * TextPadding) * k * Slack);
    const QRectF need = metrics.boundingRect(QRectF(0, 0, width, 0), Qt::TextWordWrap, text);
    return need.height() / k + TextPadding;
}

// A font equal to one already listed reuses its index; only a new font is appended, at the end, so
// earlier indices stay valid.
int TPreparedReport::FontIndex(const TReportFont& font)
{
    const auto it = std::find(Fonts.begin(), Fonts.end(), font);
    if (it != Fonts.end())
        return int(it - Fonts.begin());
    Fonts.push_back(font);
    return int(Fonts.size()) - 1;
}

// Groups a page's items into text lines by their top edge rounded to 0.1 mm: tops of 12.31 and
// 12.34 both give key 123 and share a line. The map orders lines from top to bottom.
QStringList TPreparedReport::PageLines(int page) const
{
    // A framed cell is a field even when empty, so that each value stays under its column.
    std::map<long, std::vector<const TPreparedItem*>> rows;
    for (const TPreparedItem& item : Pages.at(page).Items)
        if (item.Frame != frNone || !item.Text.trimmed().isEmpty())
            rows[std::lround(item.Rect.top() * 10)].push_back(&item);
    QStringList lines;
    for (auto& [top, items] : rows) {
        // A line made only of empty framed cells is dropped; empty cells only hold their place
        // among filled ones.
        if (std::all_of(items.begin(), items.end(), [](const TPreparedItem* i) { return i->Text.trimmed().isEmpty(); }))
            continue;
        // The sort is stable, so items with the same left edge keep their order on the page.
        std::stable_sort(items.begin(), items.end(),
                         [](const TPreparedItem* a, const TPreparedItem* b) { return a->Rect.left() < b->Rect.left(); });
        QStringList texts;
        for (const TPreparedItem* item : items)
            texts << item->Text.trimmed().replace(QLatin1Char('\n'), QLatin1String(" / "));
        lines << texts.join(QLatin1String(" | "));
    }
    return lines;
}

// Each page is headed by its number counted from 1, followed by its lines from PageLines.
QString TPreparedReport::ToText() const
{
    QString text;
    for (int p = 0; p < PageCount(); ++p) {
        text += QStringLiteral("=== 第%1页 ===\n").arg(p + 1);
        for (const QString& line : PageLines(p))
            text += line + QLatin1Char('\n');
    }
    return text;
}

// Paints one page with the painter's origin at the paper's top-left corner, scaling millimetres by
// dpi / 25.4; at 600 dpi, 1 mm is about 23.6 pixels. Fonts are built once per call at pixel sizes
// for this resolution. The pen and font are set only when an item needs a different one from the
// item before.
void TPreparedReport::RenderPage(QPainter& painter, int page, double dpi) const
{
    const double k = dpi / MmPerInch;
    std::vector<QFont> fonts;
    fonts.reserve(Fonts.size());
    for (const TReportFont& f : Fonts) {
        QFont font = f.ToQFont();
        font.setPixelSize(std::max(1, int(std::lround(f.Size * dpi / 72.0))));
        fonts.push_back(font);
    }
    // The painter's state is saved and restored around the page, so a caller painting several
    // pages with one painter starts each page from its own settings.
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen pen(Qt::black);
    double penWidth = -1;
    int currentFont = -1;
    for (const TPreparedItem& item : Pages.at(page).Items) {
        const QRectF r(item.Rect.left() * k, item.Rect.top() * k, item.Rect.width() * k, item.Rect.height() * k);
        if (item.Frame != frNone) {
            // A frame is at least one device pixel wide, so a 0.2 mm frame at 96 dpi (about 0.76
            // pixel) still shows.
            const double w = std::max(1.0, item.FrameWidth * k);
            if (w != penWidth) {
                pen.setWidthF(w);
                painter.setPen(pen);
                penWidth = w;
            }
            // A full frame is drawn as one rectangle; otherwise each side flag draws its own line.
            if (item.Frame == frAll) {
                painter.drawRect(r);
            } else {
                if (item.Frame & frLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
                if (item.Frame & frTop) painter.drawLine(r.topLeft(), r.topRight());
                if (item.Frame & frRight) painter.drawLine(r.topRight(), r.bottomRight());
                if (item.Frame & frBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
        }
        // Frames are drawn even for empty items; only text needs a font.
        if (item.Text.isEmpty())
            continue;
        if (item.Font != currentFont) {
            painter.setFont(fonts.at(item.Font));
            currentFont = item.Font;
        }
        // The padding is taken only on the left and right, so vertical alignment uses the cell's
        // full height.
        const QRectF textRect = r.adjusted(TextPadding * k, 0, -TextPadding * k, 0);
        int flags = item.Alignment;
        if (item.WordWrap)
            flags |= Qt::TextWordWrap;
        // No glyph is wider than its em, so a short text cannot overflow: it is drawn without
        // a clip, which keeps large reports small and fast. Longer texts are clipped to the cell.
        else if (item.Text.size() * double(fonts[item.Font].pixelSize()) <= textRect.width() && !item.Text.contains(QLatin1Char('\n')))
            flags |= Qt::TextDontClip;
        painter.drawText(textRect, flags, item.Text);
    }
    painter.restore();
}

// Paints one page into a white image at the given dpi. An A4 page at 300 dpi is 2481 × 3508
// pixels, about 33 MB at 4 bytes per pixel, far below the 1 GB limit.
QImage TPreparedReport::PageImage(int page, double dpi) const
{
    const double k = dpi / MmPerInch;
    // A page too large for an image is refused before the memory is asked for: the machine
    // might grant it and then run out.
    constexpr double MaxImageBytes = 1024.0 * 1024 * 1024;
    const double width = std::ceil(PageWidth * k), height = std::ceil(PageHeight * k);
    if (width * height * 4 > MaxImageBytes)
        throw EReportError(QStringLiteral("第%1页有%2×%3毫米，在%4 dpi下做成图片要%5MB内存，页面太大，不能生成图片")
                               .arg(page + 1)
                               .arg(PageWidth, 0, 'f', 0)
                               .arg(PageHeight, 0, 'f', 0)
                               .arg(dpi, 0, 'f', 0)
                               .arg(width * height * 4 / (1024 * 1024), 0, 'f', 0));
    QImage image(QSize(int(width), int(height)), QImage::Format_RGB32);
    if (image.isNull())
        throw EReportError(QStringLiteral("第%1页做成图片所需的内存不够，不能生成图片").arg(page + 1));
    // The resolution is stored in the image so that viewers can show it at paper size; 300 dpi is
    // about 11811 dots per metre.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // The image starts uninitialised, so it is filled before any item is painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    RenderPage(painter, page, dpi);
    return image;
}

// setFullPage puts the painter's origin at the paper's corner rather than at the printable area,
// matching the zero-margin layout. RenderPage scales to the printer's own resolution.
void TPreparedReport::Print(QPrinter& printer) const
{
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutOf(*this));
    if (!Title.isEmpty())
        printer.setDocName(Title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw EReportError(QStringLiteral("无法开始打印"));
    const double dpi = printer.resolution();
    for (int p = 0; p < PageCount(); ++p) {
        // A new page is started only between pages, so no blank sheet follows the last one.
        if (p > 0)
            printer.newPage();
        RenderPage(painter, p, dpi);
    }
    painter.end();
}

// Writes at a fixed 600 dpi, the same resolution WrappedTextHeight measures at, so line breaks in
// the PDF match the heights given to the layout. A painter that cannot begin, such as on a file
// that cannot be opened, raises EReportError.
void TPreparedReport::ExportPdf(const QString& fileName) const
{
    constexpr int PdfDpi = 600;
    QPdfWriter writer(fileName);
    writer.setResolution(PdfDpi);
    writer.setPageLayout(PageLayoutOf(*this));
    writer.setTitle(Title);
    writer.setCreator(QStringLiteral("Quarn"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw EReportError(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(fileName)));
    for (int p = 0; p < PageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        RenderPage(painter, p, PdfDpi);
    }
    painter.end();
}

// Writes one image per page, choosing the format by the file's suffix without regard to case; any
// suffix other than png, bmp, jpg or jpeg is refused before anything is written. A page that fails
// to save stops the export, leaving the pages before it on disk.
QStringList TPreparedReport::ExportImages(const QString& fileName, double dpi) const
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    const char* format = suffix == QLatin1String("png") ? "PNG"
        : suffix == QLatin1String("bmp")                ? "BMP"
        : suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPEG"
                                                                              : nullptr;
    if (!format)
        throw EReportError(QStringLiteral("不支持的图片格式: %1").arg(suffix));
    const QStringList files = ImageFileNames(fileName);
    for (int p = 0; p < PageCount(); ++p)
        if (!PageImage(p, dpi).save(files[p], format))
            throw EReportError(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(files[p])));
    return files;
}

// Puts the page number before the suffix: "report.png" with three pages gives "report_1.png",
// "report_2.png" and "report_3.png". Only the last suffix counts, so "a.b.png" gives "a.b_1.png".
QStringList TPreparedReport::ImageFileNames(const QString& fileName) const
{
    const QString suffix = QFileInfo(fileName).suffix();
    const QString base = fileName.left(fileName.size() - suffix.size() - (suffix.isEmpty() ? 0 : 1));
    QStringList files;
    for (int p = 0; p < PageCount(); ++p)
        files << QStringLiteral("%1_%2.%3").arg(base, QString::number(p + 1), suffix);
    return files;
}

// Writes the text form as UTF-8, replacing any earlier content of the file.
void TPreparedReport::ExportText(const QString& fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EReportError(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(fileName)));
    file.write(ToText().toUtf8());
}

// ---- the report's own file ----

namespace {

// The root element's name, also used by LoadFromFile to tell a damaged file of this kind from a
// foreign one.
const char* const FileRoot = "QuarnPreparedReport";
// Version 2 marks the texts that are numbers; a file of version 1 does not, and its plain
// numbers are taken for numbers as they were when it was written.
constexpr int FileVersion = 2;
// Far more than the pages of any order or result grid take.
constexpr qint64 MaxFileBytes = 256LL * 1024 * 1024;

// QString::toStdString gives UTF-8, the encoding the document is saved in.
std::string Utf8Std(const QString& s)
{
    return s.toStdString();
}

// Ten significant digits: 12.3456789012 is written as "12.3456789", and whole numbers carry no
// decimal point.
std::string NumText(double v)
{
    return QString::number(v, 'g', 10).toStdString();
}

// Reading one file: every fault names the file and what is wrong.
class TPreparedReader {
public:
    explicit TPreparedReader(QString fileName) : FFile(std::move(fileName)) {}

    [[noreturn]] void Damaged(const QString& what) const
    {
        throw EReportError(QStringLiteral("报表文件 %1 已损坏：%2").arg(QDir::toNativeSeparators(FFile), what));
    }

    // A missing attribute, a non-numeric or non-finite value, or one outside [low, high] marks the
    // file as damaged; the message shows the offending text.
    double Number(const pugi::xml_node& node, const char* name, double low, double high) const
    {
        const pugi::xml_attribute a = node.attribute(name);
        if (!a)
            Damaged(QStringLiteral("<%1> 缺少属性 %2").arg(QString::fromUtf8(node.name()), QString::fromUtf8(name)));
        bool ok = false;
        const double v = QString::fromUtf8(a.value()).toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < low || v > high)
            Damaged(QStringLiteral("<%1> 的属性 %2 无效: \"%3\"")
                        .arg(QString::fromUtf8(node.name()), QString::fromUtf8(name), EchoText(QString::fromUtf8(a.value()))));
        return v;
    }

    // The range is checked first through Number, then the value must be whole, so "3.5" is refused
    // even when it lies in range.
    int Integer(const pugi::xml_node& node, const char* name, int low, int high) const
    {
        const double v = Number(node, name, low, high);
        if (v != std::floor(v))
            Damaged(QStringLiteral("<%1> 的属性 %2 不是整数").arg(QString::fromUtf8(node.name()), QString::fromUtf8(name)));
        return int(v);
    }

    // Only "0" and "1" are accepted; "2" or "true" marks the file as damaged.
    bool Flag(const pugi::xml_node& node, const char* name) const
    {
        return Integer(node, name, 0, 1) == 1;
    }

private:
    QString FFile;
};

} // namespace

// Checks every text for NUL before building anything, so a refused report leaves no file behind.
// Pages, their items and the font list are written in order, and item font attributes are indices
// into that list, so LoadFromFile can rebuild the same indices.
void TPreparedReport::SaveToFile(const QString& fileName) const
{
    // The file's texts end at a NUL: a text holding one would be saved cut short without a word.
    const auto refuseNul = [&fileName](const QString& text) {
        if (text.contains(QChar(0)))
            throw EReportError(QStringLiteral("报表中的文字“%1”含有空字符(U+0000)，不能保存为报表文件 %2")
                                   .arg(EchoText(text), QDir::toNativeSeparators(fileName)));
    };
    refuseNul(Title);
    for (const TReportFont& f : Fonts)
        refuseNul(f.Family);
    for (const TPreparedPage& page : Pages)
        for (const TPreparedItem& item : page.Items)
            refuseNul(item.Text);
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child(FileRoot);
    // LoadFromFile accepts this version and version 1.
    root.append_attribute("version") = FileVersion;
    root.append_attribute("title") = Utf8Std(Title).c_str();
    root.append_attribute("width") = NumText(PageWidth).c_str();
    root.append_attribute("height") = NumText(PageHeight).c_str();
    // Booleans are written as 0 or 1, the only values Flag reads back.
    root.append_attribute("landscape") = Landscape ? 1 : 0;
    for (const TReportFont& f : Fonts) {
        pugi::xml_node n = root.append_child("Font");
        n.append_attribute("family") = Utf8Std(f.Family).c_str();
        n.append_attribute("size") = NumText(f.Size).c_str();
        n.append_attribute("bold") = f.Bold ? 1 : 0;
        n.append_attribute("italic") = f.Italic ? 1 : 0;
        n.append_attribute("underline") = f.Underline ? 1 : 0;
    }
    for (const TPreparedPage& page : Pages) {
        pugi::xml_node p = root.append_child("Page");
        p.append_attribute("firstRow") = page.FirstRow;
        p.append_attribute("rowCount") = page.RowCount;
        for (const TPreparedItem& item : page.Items) {
            pugi::xml_node i = p.append_child("Item");
            i.append_attribute("left") = NumText(item.Rect.left()).c_str();
            i.append_attribute("top") = NumText(item.Rect.top()).c_str();
            i.append_attribute("width") = NumText(item.Rect.width()).c_str();
            i.append_attribute("height") = NumText(item.Rect.height()).c_str();
            i.append_attribute("font") = item.Font;
            i.append_attribute("align") = item.Alignment;
            i.append_attribute("frame") = item.Frame;
            i.append_attribute("frameWidth") = NumText(item.FrameWidth).c_str();
            i.append_attribute("wrap") = item.WordWrap ? 1 : 0;
            // The attribute is written only when set; a version-2 file without it loads with
            // Number false.
            if (item.Number)
                i.append_attribute("number") = 1;
            // An empty text gets no text node and loads back as an empty string.
            if (!item.Text.isEmpty())
                i.text() = Utf8Std(item.Text).c_str();
        }
    }
    std::ostringstream out;
    // Raw: no indentation, so that the texts keep their blanks exactly.
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string bytes = out.str();
    // A failed write leaves the report saved before as it was.
    QSaveFile file(fileName);
    // The write counts as done only when every byte was written and the commit replaced the
    // target.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())
        || !file.commit())
        throw EReportError(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(fileName)));
}

// Reads at most MaxFileBytes, parses the XML, then rebuilds the title, page size, fonts and pages.
// Every value is checked against a range before use, so a loaded report can be rendered without
// further checks.
TPreparedReport TPreparedReport::LoadFromFile(const QString& fileName)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    QByteArray bytes;
    switch (ReadUserFile(fileName, MaxFileBytes, bytes)) {
    case TUserFileRead::Ok:
        break;
    case TUserFileRead::CannotOpen:
        throw EReportError(QStringLiteral("无法打开文件 %1").arg(shownName));
    case TUserFileRead::NotRegular:
        throw EReportError(QStringLiteral("%1 不是普通文件，不能打开").arg(shownName));
    case TUserFileRead::TooLarge:
        throw EReportError(QStringLiteral("报表文件 %1 大于%2MB，不能打开").arg(shownName).arg(MaxFileBytes / (1024 * 1024)));
    }
    const TPreparedReader reader(fileName);
    pugi::xml_document doc;
    // parse_ws_pcdata keeps text nodes that hold only blanks, so a text of spaces survives.
    // Clearing parse_eol keeps "\r\n" inside texts as written instead of turning it into "\n".
    const pugi::xml_parse_result parsed = doc.load_buffer(
        bytes.constData(), size_t(bytes.size()), (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol,
        pugi::encoding_utf8);
    const pugi::xml_node root = doc.child(FileRoot);
    // A file of ours cut short still names its root near the start; any other file, and a whole
    // one that only mentions the word, is not ours.
    if (!parsed && bytes.left(200).contains(FileRoot))
        reader.Damaged(QStringLiteral("%1（第%2字节）").arg(QString::fromUtf8(parsed.description())).arg(parsed.offset));
    if (!parsed || !root)
        throw EReportError(QStringLiteral("%1 不是报表文件").arg(shownName));
    // A missing or non-numeric version reads as 0 and is refused as unsupported.
    const int version = root.attribute("version").as_int(0);
    if (version != FileVersion && version != 1)
        throw EReportError(QStringLiteral("报表文件 %1 的版本 \"%2\" 不受支持")
                               .arg(shownName, EchoText(QString::fromUtf8(root.attribute("version").value()))));

    // Page sizes and item positions are limited to 10 metres.
    constexpr double MaxMm = 10000;
    TPreparedReport r;
    r.Title = QString::fromUtf8(root.attribute("title").value());
    r.PageWidth = reader.Number(root, "width", 10, MaxMm);
    r.PageHeight = reader.Number(root, "height", 10, MaxMm);
    r.Landscape = reader.Flag(root, "landscape");
    for (const pugi::xml_node f : root.children("Font")) {
        TReportFont font;
        font.Family = QString::fromUtf8(f.attribute("family").value());
        font.Size = reader.Number(f, "size", 0.5, 1000);
        font.Bold = reader.Flag(f, "bold");
        font.Italic = reader.Flag(f, "italic");
        font.Underline = reader.Flag(f, "underline");
        r.Fonts.push_back(font);
    }
    constexpr int AlignMask = int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
    for (const pugi::xml_node p : root.children("Page")) {
        TPreparedPage page;
        // Both page attributes are required whole numbers from 0 up to INT_MAX.
        page.FirstRow = reader.Integer(p, "firstRow", 0, INT_MAX);
        page.RowCount = reader.Integer(p, "rowCount", 0, INT_MAX);
        for (const pugi::xml_node i : p.children("Item")) {
            TPreparedItem item;
            item.Rect = QRectF(reader.Number(i, "left", -MaxMm, MaxMm), reader.Number(i, "top", -MaxMm, MaxMm),
                               reader.Number(i, "width", 0, MaxMm), reader.Number(i, "height", 0, MaxMm));
            // Checked inside the item loop, so a file without fonts is damaged only when it has at
            // least one item.
            if (r.Fonts.empty())
                reader.Damaged(QStringLiteral("没有字体"));
            // The font index must point into the font list just read, so RenderPage can index its
            // font list directly.
            item.Font = reader.Integer(i, "font", 0, int(r.Fonts.size()) - 1);
            // The range check alone lets through values such as 3 that set bits outside the
            // alignment flags; the mask test refuses them.
            item.Alignment = reader.Integer(i, "align", 0, AlignMask);
            if ((item.Alignment & ~AlignMask) != 0)
                reader.Damaged(QStringLiteral("对齐方式 %1 无效").arg(item.Alignment));
            item.Frame = reader.Integer(i, "frame", frNone, frAll);
            // A negative frame kind or one above frAll is refused by the line before.
            item.FrameWidth = float(reader.Number(i, "frameWidth", 0, 100));
            item.WordWrap = reader.Flag(i, "wrap");
            // In a version-1 file every item is marked as a number; in version 2 only the items
            // with number="1" are.
            item.Number = version == 1 || (i.attribute("number") && reader.Flag(i, "number"));
            item.Text = QString::fromUtf8(i.text().get());
            page.Items.push_back(std::move(item));
        }
        r.Pages.push_back(std::move(page));
    }
    // A file needs at least one page, so PageCount of a loaded report is at least one.
    if (r.Pages.empty())
        reader.Damaged(QStringLiteral("没有页面"));
    return r;
}
