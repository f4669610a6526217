/*
 * A preview dialog for a report, plus free functions that name and print laid-out pages. The
 * dialog takes its pages from TReport::Prepare, or from a saved file through LoadFrom, and keeps
 * them in FPrepared. Repaint renders the current page to an image at the chosen zoom and marks any
 * search match on that image only. Saving goes through a table of formats: built-in ones, which a
 * caller's formats of the same suffix replace while the pages are the report's own. Whenever
 * FPrepared is replaced, PagesChanged must run before the next search or repaint, since match
 * indices and the reading-order cache point into the old pages.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/Report.h"
#include "platform/report/ReportXlsx.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/win/MessageBox.h"
#include "platform/win/EventGuard.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double ScreenDpi = 96;

// Trims the title, then turns each path-unsafe character (backslash, slash, colon, star, question
// mark, quote, angle brackets, pipe) and each inner whitespace character into an underscore, so "a
// b/c" gives "a_b_c"; a blank title falls back to the default stem.
QString SafeFileStem(const QString& title)
{
    QString stem = title.trimmed();
    stem.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]")), QStringLiteral("_"));
    return stem.isEmpty() ? QStringLiteral("报表") : stem;
}

} // namespace

QString MachineClockText()
{
    // Digits of the day run straight into the time with its colons, the layout ReportPdfName
    // splits at the eighth character.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhh:mm:ss"));
}

// Builds a stem from title, optional key and time stamp joined by underscores. A stamp in the form
// yyyyMMddhh:mm:ss keeps its first eight characters and drops the colons from the rest, so title
// "Sales", key "A1" give "Sales_A1_yyyyMMdd_hhmmss". An empty stamp adds no part, and the result
// passes through SafeFileStem.
QString ReportPdfName(const QString& title, const QString& key, const QString& hostDateTime)
{
    QString moment = hostDateTime.left(8);
    const QString time = QString(hostDateTime.mid(8)).remove(QLatin1Char(':'));
    if (!time.isEmpty())
        moment += QLatin1Char('_') + time;
    QStringList parts{title.trimmed()};
    if (!key.trimmed().isEmpty())
        parts << key.trimmed();
    if (!moment.isEmpty())
        parts << moment;
    return SafeFileStem(parts.join(QLatin1Char('_')));
}

// With a default printer it prints at high resolution and answers an empty string; otherwise it
// writes a PDF into pdfFolder and answers that file's path. The caller's pdfName, when set,
// supplies the stem, sanitized; else the title and the local clock do.
QString PrintPreparedDirect(const TPreparedReport& prepared, const QString& pdfFolder, QWidget* parent,
                            const std::function<QString()>& pdfName)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        QPrinter printer(info, QPrinter::HighResolution);
        prepared.Print(printer);
        return {};
    }
    // mkpath also succeeds when the folder already exists; only a failure to create it raises,
    // before anything is written.
    if (!QDir().mkpath(pdfFolder))
        throw EReportError(QStringLiteral("没有安装打印机，且无法创建文件夹 %1").arg(QDir::toNativeSeparators(pdfFolder)));
    const QString stem = pdfName ? SafeFileStem(pdfName())
                                 : ReportPdfName(prepared.Title, QString(), MachineClockText());
    // Two prints within a second, or of another workstation, keep their own files.
    QString fileName = QDir(pdfFolder).filePath(stem + QStringLiteral(".pdf"));
    // Tries stem.pdf, then stem_2.pdf, stem_3.pdf and so on until a name not yet taken is found.
    for (int n = 2; QFileInfo::exists(fileName); ++n)
        fileName = QDir(pdfFolder).filePath(QStringLiteral("%1_%2.pdf").arg(stem).arg(n));
    // An exception from ExportPdf propagates before the notice, so the user is only told of a file
    // that was written.
    prepared.ExportPdf(fileName);
    ShowFileNotice(parent, QStringLiteral("没有安装打印机，报表已保存为PDF文件：\n%1").arg(QDir::toNativeSeparators(fileName)));
    return fileName;
}

// Modeless and deleted on close, so the caller returns at once; parenting to the top-level window
// keeps the box above it.
void ShowFileNotice(QWidget* parent, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok,
                                parent ? parent->window() : nullptr);
    box->setObjectName(QStringLiteral("FileNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

// Lays out the report once on construction; the toolbar, shortcuts, scroll view and export table
// are all built here before the first fit-to-page repaint.
TReportPreview::TReportPreview(TReport& report, QWidget* parent)
    : QDialog(parent), FReport(report), FPrepared(report.Prepare())
{
    setWindowTitle(FReport.Title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - %1").arg(FReport.Title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(960, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(1);
    layout->addLayout(bar);
    // Each button's click runs the given lambda; the button is returned so a caller can add a
    // tooltip or keep it, as the page-setup button is kept.
    auto addButton = [this, bar](const char* name, const QString& text, auto slot) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        ConnectGuarded(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    auto addSeparator = [this, bar] {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        bar->addWidget(line);
    };
    addButton("btnWholePage", QStringLiteral("整页"), [this] { ZoomWholePage(); });
    addButton("btnPageWidth", QStringLiteral("页宽"), [this] { ZoomPageWidth(); });
    addButton("btnZoomIn", QStringLiteral("放大"), [this] { SetZoom(FZoom * 1.25); });
    addButton("btnZoomOut", QStringLiteral("缩小"), [this] { SetZoom(FZoom / 1.25); });
    addSeparator();
    addButton("btnFirst", QStringLiteral("首页"), [this] { GotoPage(0); });
    addButton("btnPrior", QStringLiteral("上页"), [this] { GotoPage(FPage - 1); });
    FPageLabel = new QLabel(this);
    FPageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(FPageLabel);
    addButton("btnNext", QStringLiteral("下页"), [this] { GotoPage(FPage + 1); });
    addButton("btnLast", QStringLiteral("末页"), [this] { GotoPage(PageCount() - 1); });
    addSeparator();
    addButton("btnOpen", QStringLiteral("打开"), [this] { OpenReport(); })->setToolTip(QStringLiteral("打开保存的报表"));
    addButton("btnSave", QStringLiteral("保存"), [this] { SaveReport(); })->setToolTip(QStringLiteral("保存报表或导出为其他格式"));
    addButton("btnSaveXls", QStringLiteral("存为Excel"), [this] { SaveXlsx(); });
    addButton("btnPrint", QStringLiteral("打印"), [this] { PrintReport(); });
    addButton("btnFind", QStringLiteral("查找"), [this] { FindText(); })->setToolTip(QStringLiteral("查找 Ctrl+F, 查找下一个 F3"));
    FPageSetupButton = addButton("btnPageSetup", QStringLiteral("页面设置"), [this] { PageSetup(); });
    addButton("btnClose", QStringLiteral("退出"), [this] { reject(); });
    bar->addStretch();

    auto* find = new QShortcut(QKeySequence::Find, this);
    ConnectGuarded(find, &QShortcut::activated, this, [this] { FindText(); });
    auto* findNext = new QShortcut(QKeySequence(Qt::Key_F3), this);
    // F3 with no earlier search opens the find dialog; otherwise it searches on from the current
    // match.
    ConnectGuarded(findNext, &QShortcut::activated, this, [this] {
        if (FFindText.isEmpty())
            FindText();
        else if (!FindNext(FFindText))
            NotFound();
    });

    FScroll = new QScrollArea(this);
    FScroll->setAlignment(Qt::AlignCenter);
    FScroll->setBackgroundRole(QPalette::Dark);
    FPageView = new QLabel;
    FPageView->setObjectName(QStringLiteral("PageView"));
    FScroll->setWidget(FPageView);
    layout->addWidget(FScroll, 1);
    // The viewport's resizes are watched so fit-to-page mode can refit as the window changes size.
    FScroll->viewport()->installEventFilter(this);

    // Registration order is the order offered in the save dialog; the three image formats are
    // flagged as writing one file per page.
    AddFormat(FFormats, ReportFileFilter(), [this](const QString& f) {
        FPrepared.SaveToFile(f);
        return QString();
    });
    AddFormat(FFormats, QStringLiteral("PDF 文件 (*.pdf)"), [this](const QString& f) {
        FPrepared.ExportPdf(f);
        return QString();
    });
    AddFormat(FFormats, QStringLiteral("Excel 文件 (*.xlsx)"), [this](const QString& f) { return ExportPreparedXlsx(FPrepared, f); });
    for (const QString& filter : {QStringLiteral("PNG 图片, 每页一个文件 (*.png)"), QStringLiteral("BMP 图片, 每页一个文件 (*.bmp)"),
                                  QStringLiteral("JPEG 图片, 每页一个文件 (*.jpg *.jpeg)")})
        AddFormat(
            FFormats, filter,
            [this](const QString& f) {
                FPrepared.ExportImages(f);
                return QString();
            },
            true);
    AddFormat(FFormats, QStringLiteral("文本文件 (*.txt)"), [this](const QString& f) {
        FPrepared.ExportText(f);
        return QString();
    });
    // Starts in fit-to-page mode, which also paints the first page.
    ZoomWholePage();
}

QString TReportPreview::ReportFileFilter()
{
    return QStringLiteral("报表文件 (*.qrp)");
}

// Pulls every "*.ext" suffix out of the filter, lower-cased, so "(*.jpg *.jpeg)" gives jpg and
// jpeg. An entry whose first suffix equals the new one's is overwritten in place, keeping its
// position; a filter with no suffix pattern is always appended.
void TReportPreview::AddFormat(std::vector<TExportFormat>& To, const QString& filter, TExporter exporter, bool filePerPage)
{
    static const QRegularExpression suffixPattern(QStringLiteral("\\*\\.(\\w+)"));
    QStringList suffixes;
    for (auto it = suffixPattern.globalMatch(filter); it.hasNext();)
        suffixes << it.next().captured(1).toLower();
    for (TExportFormat& f : To)
        if (!suffixes.isEmpty() && f.Suffixes.value(0) == suffixes.value(0)) {
            f = {filter, suffixes, std::move(exporter), filePerPage};
            return;
        }
    To.push_back({filter, suffixes, std::move(exporter), filePerPage});
}

void TReportPreview::AddExportFormat(const QString& filter, TExporter exporter)
{
    // Caller formats are kept apart from the built-in ones so Formats can drop them when a file is
    // opened.
    AddFormat(FCallerFormats, filter, std::move(exporter));
}

// Answers the built-in formats in order, each swapped for a caller format with the same first
// suffix, followed by caller formats with no built-in counterpart. After LoadFrom only the
// built-in ones are answered. The pointers stay valid only while neither vector changes.
std::vector<const TReportPreview::TExportFormat*> TReportPreview::Formats() const
{
    // The caller's formats export its own data, which is not what a report opened from a file shows.
    auto callers = [this](const QString& suffix) -> const TExportFormat* {
        if (!FLoaded)
            for (const TExportFormat& f : FCallerFormats)
                if (f.Suffixes.value(0) == suffix)
                    return &f;
        return nullptr;
    };
    std::vector<const TExportFormat*> all;
    for (const TExportFormat& f : FFormats) {
        const TExportFormat* caller = callers(f.Suffixes.value(0));
        all.push_back(caller ? caller : &f);
    }
    if (!FLoaded)
        for (const TExportFormat& f : FCallerFormats)
            if (std::none_of(FFormats.begin(), FFormats.end(),
                             [&](const TExportFormat& own) { return own.Suffixes.value(0) == f.Suffixes.value(0); }))
                all.push_back(&f);
    return all;
}

void TReportPreview::PagesChanged()
{
    // Match and reading order index into the pages being replaced, so both are reset; ReadingOrder
    // rebuilds lazily on the next search.
    FMatchPage = FMatchItem = -1;
    FReadingOrder.clear();
}

void TReportPreview::GotoPage(int index)
{
    // With no pages the upper bound is 0, so the index becomes 0.
    FPage = std::clamp(index, 0, std::max(0, PageCount() - 1));
    Repaint();
}

void TReportPreview::SetZoom(double zoom)
{
    // Any explicit zoom leaves fit-to-page mode, so later resizes keep this zoom.
    FFitPage = false;
    FZoom = std::clamp(zoom, 0.1, 8.0);
    Repaint();
}

void TReportPreview::ZoomWholePage()
{
    // Converts the page from millimetres to screen pixels at 96 dpi and takes the tighter ratio,
    // leaving 8 px. An A4 page in an 800x600 viewport gives 792/793.7≈0.998 and 592/1122.5≈0.527,
    // so zoom 0.527.
    const QSize area = FScroll->viewport()->size() - QSize(8, 8);
    const double kx = area.width() / (FPrepared.PageWidth / 25.4 * ScreenDpi);
    const double ky = area.height() / (FPrepared.PageHeight / 25.4 * ScreenDpi);
    FZoom = std::clamp(std::min(kx, ky), 0.1, 8.0);
    FFitPage = true;
    Repaint();
}

void TReportPreview::ZoomPageWidth()
{
    // The vertical scroll bar's width is subtracted because a page fitted to the width is normally
    // taller than the view and will show the bar.
    const int width = FScroll->viewport()->width() - FScroll->verticalScrollBar()->sizeHint().width() - 8;
    SetZoom(width / (FPrepared.PageWidth / 25.4 * ScreenDpi));
}

bool TReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Only refits; the event is still passed on to the normal handling.
    if (watched == FScroll->viewport() && event->type() == QEvent::Resize && FFitPage)
        ZoomWholePage();
    return QDialog::eventFilter(watched, event);
}

void TReportPreview::Repaint()
{
    // An empty report shows page 0 of 0 and a blank view.
    FPageLabel->setText(QStringLiteral("第%1页/共%2页").arg(PageCount() == 0 ? 0 : FPage + 1).arg(PageCount()));
    if (PageCount() == 0) {
        FPageView->clear();
        return;
    }
    const double dpr = devicePixelRatioF();
    // Rendering at the device pixel ratio and then tagging the image with it keeps the page sharp
    // on high-DPI screens while it shows at its logical size.
    const double dpi = ScreenDpi * FZoom * dpr;
    QImage image = FPrepared.PageImage(FPage, dpi);
    const TPreparedItem* match = FMatchPage == FPage ? MatchItem() : nullptr;
    QRectF marked;
    if (match) {
        // The match is marked on the page, not in it: printing and saving leave it out.
        const double k = dpi / 25.4;
        // Millimetres become image pixels by dpi/25.4, the same scale PageImage painted with.
        marked = QRectF(match->Rect.left() * k, match->Rect.top() * k, match->Rect.width() * k, match->Rect.height() * k);
        QPainter painter(&image);
        // Multiply tints the white background yellow while dark text stays dark, so the match
        // remains readable.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(marked, QColor(255, 235, 59));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(QPen(Qt::red, std::max(1.0, dpr)));
        painter.drawRect(marked);
    }
    image.setDevicePixelRatio(dpr);
    FPageView->setPixmap(QPixmap::fromImage(image));
    FPageView->resize(FPageView->sizeHint());
    if (match) {
        // ensureVisible works in logical pixels, hence the division by dpr; the margins are half
        // the mark's size plus 20 px, so the whole mark stays in view.
        const QPointF centre = marked.center() / dpr;
        FScroll->ensureVisible(int(centre.x()), int(centre.y()), int(marked.width() / dpr / 2) + 20,
                               int(marked.height() / dpr / 2) + 20);
    }
}

void TReportPreview::PrintReport()
{
    // The saved file's path is not needed here; PrintPreparedDirect has already told the user
    // where it is.
    PrintPreparedDirect(FPrepared, FReport.PdfFolder, this, FReport.PdfName);
}

void TReportPreview::PageSetup()
{
    // A report opened from a file keeps the pages it was saved with.
    if (FLoaded)
        return;
    // The dialog is seeded with the report's current paper size, orientation and margins, and
    // accepted values are written back to the report.
    QPrinter printer;
    const bool landscape = FReport.Landscape;
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(FReport.PageWidth, FReport.PageHeight), QPageSize::Millimeter),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait, FReport.Margins,
                                      QPageLayout::Millimeter));
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QPageLayout layout = printer.pageLayout();
    const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
    FReport.PageWidth = size.width();
    FReport.PageHeight = size.height();
    FReport.Landscape = layout.orientation() == QPageLayout::Landscape;
    FReport.Margins = layout.margins(QPageLayout::Millimeter);
    // Laying out again can change the page count, so the search state is reset and GotoPage clamps
    // the current page into the new range.
    FPrepared = FReport.Prepare();
    PagesChanged();
    GotoPage(FPage);
    // Paper size may have changed, so fit-to-page mode recomputes its zoom.
    if (FFitPage)
        ZoomWholePage();
}

const TReportPreview::TExportFormat* TReportPreview::FormatOf(const QString& fileName) const
{
    // Matches any suffix of a format, not only the first, so both .jpg and .jpeg select JPEG;
    // formats are searched in Formats order, where caller replacements stand in for built-ins. A
    // name without a suffix yields nullptr.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const TExportFormat* f : Formats())
        if (f->Suffixes.contains(suffix))
            return f;
    return nullptr;
}

void TReportPreview::ExportTo(const QString& fileName)
{
    const TExportFormat* format = FormatOf(fileName);
    if (!format)
        throw EReportError(QStringLiteral("不支持的导出格式: %1").arg(QFileInfo(fileName).suffix().toLower()));
    // An exporter answers a note of what it could not keep, or an empty string; a note turns into
    // a warning that names the saved file.
    const QString dropped = format->Exporter(fileName);
    if (!dropped.isEmpty())
        MessageBox(this, QStringLiteral("文件已保存：%1\n但%2。").arg(QDir::toNativeSeparators(fileName), dropped),
                   QStringLiteral("警告"), MB_OK | MB_ICONWARNING);
}

void TReportPreview::LoadFrom(const QString& fileName)
{
    // Loading into a local first means a damaged file raises before FPrepared is touched, leaving
    // the current pages shown.
    TPreparedReport loaded = TPreparedReport::LoadFromFile(fileName);
    FPrepared = std::move(loaded);
    // From here on, page setup is disabled and caller formats are no longer offered.
    FLoaded = true;
    FPageSetupButton->setEnabled(false);
    PagesChanged();
    setWindowTitle(QStringLiteral("打印预览 - %1").arg(QFileInfo(fileName).fileName()));
    FPage = 0;
    ZoomWholePage();
}

// The default name comes from the title and the first filter is preselected. A typed name with a
// known suffix is kept as it is.
QString TReportPreview::AskSaveName(const QStringList& Filters)
{
    QString selected = Filters.value(0);
    QString fileName = AskSaveFileName(this, QStringLiteral("保存"), SafeFileStem(FPrepared.Title),
                                       Filters.join(QLatin1String(";;")), &selected);
    if (fileName.isEmpty() || FormatOf(fileName))
        return fileName;
    // A format of the caller's data is not offered for a report opened from a file.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // Reached only when the suffix is unknown to Formats; after LoadFrom a caller-format suffix
    // lands here and is refused.
    for (const TExportFormat& f : FCallerFormats)
        if (f.Suffixes.contains(suffix)) {
            MessageBox(this, QStringLiteral("打开的报表不能保存为%1，请选择其他格式。").arg(f.Filter), QStringLiteral("提示"),
                       MB_OK | MB_ICONINFORMATION);
            return {};
        }
    // A name without a recognised suffix gets the selected filter's first suffix, so "report"
    // under the PDF filter becomes "report.pdf".
    for (const TExportFormat* f : Formats())
        if (f->Filter == selected)
            fileName += QLatin1Char('.') + f->Suffixes.value(0);
    return fileName;
}

bool TReportPreview::MayReplacePageFiles(const QString& fileName)
{
    const TExportFormat* format = FormatOf(fileName);
    // Only formats that write a file per page are checked here, since their page-numbered names
    // differ from the name the user chose.
    if (!format || !format->FilePerPage)
        return true;
    QStringList there;
    for (const QString& page : FPrepared.ImageFileNames(fileName))
        if (QFileInfo::exists(page))
            there << QDir::toNativeSeparators(page);
    if (there.isEmpty())
        return true;
    // At most five existing names are listed; with seven, five show and a last line gives the
    // total of 7. No is the default button.
    constexpr int Listed = 5;
    QString list = there.mid(0, Listed).join(QLatin1Char('\n'));
    if (there.size() > Listed)
        list += QStringLiteral("\n…等%1个文件").arg(there.size());
    return MessageBox(this, QStringLiteral("以下文件已经存在：\n%1\n要替换它们吗？").arg(list), QStringLiteral("提问"),
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        == IDYES;
}

void TReportPreview::OpenReport()
{
    const QString fileName = AskOpenFileName(this, QStringLiteral("打开"), ReportFileFilter());
    if (!fileName.isEmpty())
        LoadFrom(fileName);
}

void TReportPreview::SaveReport()
{
    QStringList filters;
    for (const TExportFormat* f : Formats())
        filters << f->Filter;
    const QString fileName = AskSaveName(filters);
    // Nothing is written when the dialog is cancelled or the user declines replacing the page
    // files.
    if (!fileName.isEmpty() && MayReplacePageFiles(fileName))
        ExportTo(fileName);
}

void TReportPreview::SaveXlsx()
{
    // The xlsx format is looked up by a sample name, so a caller's xlsx exporter, when present, is
    // the one used.
    const TExportFormat* xlsx = FormatOf(QStringLiteral("a.xlsx"));
    const QString fileName = AskSaveName({xlsx->Filter});
    if (!fileName.isEmpty())
        ExportTo(fileName);
}

const TPreparedItem* TReportPreview::MatchItem() const
{
    // Bounds are checked on each call because the match indices can outlive a change of pages.
    if (FMatchPage < 0 || FMatchPage >= PageCount())
        return nullptr;
    const auto& items = FPrepared.Pages[size_t(FMatchPage)].Items;
    return FMatchItem >= 0 && FMatchItem < int(items.size()) ? &items[size_t(FMatchItem)] : nullptr;
}

// Searches case-insensitively in reading order and wraps around. Repeating the same text resumes
// after the current match; new text starts at the first object of the page shown. With ten objects
// and the match at the last, the search continues from the first.
bool TReportPreview::FindNext(const QString& Text)
{
    if (Text.isEmpty())
        return false;
    const std::vector<std::pair<int, int>>& order = ReadingOrder();
    const size_t n = order.size();
    size_t start = 0;
    const auto current = std::find(order.begin(), order.end(), std::make_pair(FMatchPage, FMatchItem));
    if (Text.compare(FFindText, Qt::CaseInsensitive) == 0 && current != order.end())
        start = size_t(current - order.begin()) + 1;
    else
        while (start < n && order[start].first < FPage)
            ++start;
    FFindText = Text;
    for (size_t k = 0; k < n; ++k) {
        const auto [page, item] = order[(start + k) % n];
        if (FPrepared.Pages[size_t(page)].Items[size_t(item)].Text.contains(Text, Qt::CaseInsensitive)) {
            FMatchPage = page;
            FMatchItem = item;
            GotoPage(page);
            return true;
        }
    }
    // No match anywhere, or no objects at all, clears the mark and repaints without it.
    FMatchPage = FMatchItem = -1;
    Repaint();
    return false;
}

// Built once per set of pages and cached until PagesChanged clears it.
const std::vector<std::pair<int, int>>& TReportPreview::ReadingOrder()
{
    // Every text object in reading order: page by page, lines top to bottom, left to right.
    if (!FReadingOrder.empty())
        return FReadingOrder;
    for (int p = 0; p < PageCount(); ++p) {
        const auto& items = FPrepared.Pages[size_t(p)].Items;
        std::vector<int> idx(items.size());
        for (size_t i = 0; i < idx.size(); ++i)
            idx[i] = int(i);
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
            // Tops are compared in tenths of a millimetre, so 20.04 and 19.96 both round to 200
            // and count as one line ordered by left edge; stable_sort keeps the stored order for
            // full ties.
            const long ta = std::lround(items[size_t(a)].Rect.top() * 10), tb = std::lround(items[size_t(b)].Rect.top() * 10);
            return ta != tb ? ta < tb : items[size_t(a)].Rect.left() < items[size_t(b)].Rect.left();
        });
        for (int i : idx)
            FReadingOrder.emplace_back(p, i);
    }
    return FReadingOrder;
}

void TReportPreview::NotFound()
{
    // Names the text that FindNext last stored.
    MessageBox(this, QStringLiteral("没有找到“%1”。").arg(FFindText), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TReportPreview::FindText()
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FindDialog"));
    dialog.setWindowTitle(QStringLiteral("查找"));
    dialog.setLabelText(QStringLiteral("查找内容:"));
    // Pre-filled with the last search text, so pressing Enter repeats it.
    dialog.setTextValue(FFindText);
    dialog.setOkButtonText(QStringLiteral("查找下一个"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    const bool asked = dialog.exec() == QDialog::Accepted;
    activateWindow(); // F3 finds on from here
    // Cancel or an empty entry leaves the current match as it was.
    if (!asked || dialog.textValue().isEmpty())
        return;
    if (!FindNext(dialog.textValue()))
        NotFound();
}
