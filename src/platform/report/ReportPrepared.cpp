#include "platform/report/ReportPrepared.h"

#include "platform/report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr double MmPerInch = 25.4;
constexpr double TextPadding = 0.5; // millimetres between a frame and its text

QPageLayout PageLayoutOf(const TPreparedReport& r)
{
    const bool landscape = r.PageWidth > r.PageHeight;
    const QSizeF portrait = landscape ? QSizeF(r.PageHeight, r.PageWidth) : QSizeF(r.PageWidth, r.PageHeight);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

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

int TPreparedReport::FontIndex(const TReportFont& font)
{
    const auto it = std::find(Fonts.begin(), Fonts.end(), font);
    if (it != Fonts.end())
        return int(it - Fonts.begin());
    Fonts.push_back(font);
    return int(Fonts.size()) - 1;
}

QStringList TPreparedReport::PageLines(int page) const
{
    std::map<long, std::vector<const TPreparedItem*>> rows;
    for (const TPreparedItem& item : Pages.at(page).Items)
        if (!item.Text.trimmed().isEmpty())
            rows[std::lround(item.Rect.top() * 10)].push_back(&item);
    QStringList lines;
    for (auto& [top, items] : rows) {
        std::stable_sort(items.begin(), items.end(),
                         [](const TPreparedItem* a, const TPreparedItem* b) { return a->Rect.left() < b->Rect.left(); });
        QStringList texts;
        for (const TPreparedItem* item : items)
            texts << item->Text.trimmed().replace(QLatin1Char('\n'), QLatin1String(" / "));
        lines << texts.join(QLatin1String(" | "));
    }
    return lines;
}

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
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen pen(Qt::black);
    double penWidth = -1;
    int currentFont = -1;
    for (const TPreparedItem& item : Pages.at(page).Items) {
        const QRectF r(item.Rect.left() * k, item.Rect.top() * k, item.Rect.width() * k, item.Rect.height() * k);
        if (item.Frame != frNone) {
            const double w = std::max(1.0, item.FrameWidth * k);
            if (w != penWidth) {
                pen.setWidthF(w);
                painter.setPen(pen);
                penWidth = w;
            }
            if (item.Frame == frAll) {
                painter.drawRect(r);
            } else {
                if (item.Frame & frLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
                if (item.Frame & frTop) painter.drawLine(r.topLeft(), r.topRight());
                if (item.Frame & frRight) painter.drawLine(r.topRight(), r.bottomRight());
                if (item.Frame & frBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
        }
        if (item.Text.isEmpty())
            continue;
        if (item.Font != currentFont) {
            painter.setFont(fonts.at(item.Font));
            currentFont = item.Font;
        }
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

QImage TPreparedReport::PageImage(int page, double dpi) const
{
    const double k = dpi / MmPerInch;
    QImage image(QSize(int(std::ceil(PageWidth * k)), int(std::ceil(PageHeight * k))), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    RenderPage(painter, page, dpi);
    return image;
}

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
        if (p > 0)
            printer.newPage();
        RenderPage(painter, p, dpi);
    }
    painter.end();
}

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

QStringList TPreparedReport::ExportPng(const QString& baseName, double dpi) const
{
    QString base = baseName;
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    QStringList files;
    for (int p = 0; p < PageCount(); ++p) {
        const QString name = QStringLiteral("%1_%2.png").arg(base).arg(p + 1);
        if (!PageImage(p, dpi).save(name, "PNG"))
            throw EReportError(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(name)));
        files << name;
    }
    return files;
}

void TPreparedReport::ExportText(const QString& fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EReportError(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(fileName)));
    file.write(ToText().toUtf8());
}
