#include "platform/report/ReportPreview.h"

#include "platform/report/Report.h"
#include "platform/win/EventGuard.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double ScreenDpi = 96;

QString SafeFileStem(const QString& title)
{
    QString stem = title.trimmed();
    stem.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]")), QStringLiteral("_"));
    return stem.isEmpty() ? QStringLiteral("报表") : stem;
}

} // namespace

QString PrintPreparedDirect(const TPreparedReport& prepared, const QString& pdfFolder, QWidget* parent)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        QPrinter printer(info, QPrinter::HighResolution);
        prepared.Print(printer);
        return {};
    }
    if (!QDir().mkpath(pdfFolder))
        throw EReportError(QStringLiteral("没有安装打印机，且无法创建文件夹 %1").arg(QDir::toNativeSeparators(pdfFolder)));
    const QString fileName = QDir(pdfFolder).filePath(
        QStringLiteral("%1_%2.pdf").arg(SafeFileStem(prepared.Title), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"))));
    prepared.ExportPdf(fileName);
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("提示"),
                                QStringLiteral("没有安装打印机，报表已保存为PDF文件：\n%1").arg(QDir::toNativeSeparators(fileName)),
                                QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return fileName;
}

TReportPreview::TReportPreview(TReport& report, QWidget* parent)
    : QDialog(parent), FReport(report), FPrepared(report.Prepare())
{
    setWindowTitle(FReport.Title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - %1").arg(FReport.Title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(900, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    auto addButton = [this, bar](const char* name, const QString& text, auto slot) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        ConnectGuarded(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    addButton("btnWholePage", QStringLiteral("整页"), [this] { ZoomWholePage(); });
    addButton("btnPageWidth", QStringLiteral("页宽"), [this] { ZoomPageWidth(); });
    addButton("btnZoomIn", QStringLiteral("放大"), [this] { SetZoom(FZoom * 1.25); });
    addButton("btnZoomOut", QStringLiteral("缩小"), [this] { SetZoom(FZoom / 1.25); });
    addButton("btnFirst", QStringLiteral("首页"), [this] { GotoPage(0); });
    addButton("btnPrior", QStringLiteral("上页"), [this] { GotoPage(FPage - 1); });
    FPageLabel = new QLabel(this);
    FPageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(FPageLabel);
    addButton("btnNext", QStringLiteral("下页"), [this] { GotoPage(FPage + 1); });
    addButton("btnLast", QStringLiteral("末页"), [this] { GotoPage(PageCount() - 1); });
    addButton("btnPrint", QStringLiteral("打印"), [this] { PrintReport(); });
    addButton("btnPageSetup", QStringLiteral("页面设置"), [this] { PageSetup(); });
    addButton("btnExport", QStringLiteral("导出"), [this] { ExportReport(); });
    addButton("btnClose", QStringLiteral("关闭"), [this] { reject(); });
    bar->addStretch();

    FScroll = new QScrollArea(this);
    FScroll->setAlignment(Qt::AlignCenter);
    FScroll->setBackgroundRole(QPalette::Dark);
    FPageView = new QLabel;
    FPageView->setObjectName(QStringLiteral("PageView"));
    FScroll->setWidget(FPageView);
    layout->addWidget(FScroll, 1);
    FScroll->viewport()->installEventFilter(this);

    AddFormat(QStringLiteral("PDF 文件 (*.pdf)"), [this](const QString& f) { FPrepared.ExportPdf(f); });
    AddFormat(QStringLiteral("PNG 图片 (*.png)"), [this](const QString& f) { FPrepared.ExportPng(f); });
    AddFormat(QStringLiteral("文本文件 (*.txt)"), [this](const QString& f) { FPrepared.ExportText(f); });
    ZoomWholePage();
}

void TReportPreview::AddFormat(const QString& filter, std::function<void(const QString&)> exporter)
{
    static const QRegularExpression suffixPattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch m = suffixPattern.match(filter);
    FFormats.push_back({filter, m.hasMatch() ? m.captured(1).toLower() : QString(), std::move(exporter)});
}

void TReportPreview::AddExportFormat(const QString& filter, std::function<void(const QString&)> exporter)
{
    AddFormat(filter, std::move(exporter));
}

void TReportPreview::GotoPage(int index)
{
    FPage = std::clamp(index, 0, std::max(0, PageCount() - 1));
    Repaint();
}

void TReportPreview::SetZoom(double zoom)
{
    FFitPage = false;
    FZoom = std::clamp(zoom, 0.1, 8.0);
    Repaint();
}

void TReportPreview::ZoomWholePage()
{
    const QSize area = FScroll->viewport()->size() - QSize(8, 8);
    const double kx = area.width() / (FPrepared.PageWidth / 25.4 * ScreenDpi);
    const double ky = area.height() / (FPrepared.PageHeight / 25.4 * ScreenDpi);
    FZoom = std::clamp(std::min(kx, ky), 0.1, 8.0);
    FFitPage = true;
    Repaint();
}

void TReportPreview::ZoomPageWidth()
{
    const int width = FScroll->viewport()->width() - FScroll->verticalScrollBar()->sizeHint().width() - 8;
    SetZoom(width / (FPrepared.PageWidth / 25.4 * ScreenDpi));
}

bool TReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FScroll->viewport() && event->type() == QEvent::Resize && FFitPage)
        ZoomWholePage();
    return QDialog::eventFilter(watched, event);
}

void TReportPreview::Repaint()
{
    FPageLabel->setText(QStringLiteral("第%1页/共%2页").arg(PageCount() == 0 ? 0 : FPage + 1).arg(PageCount()));
    if (PageCount() == 0) {
        FPageView->clear();
        return;
    }
    const double dpr = devicePixelRatioF();
    QImage image = FPrepared.PageImage(FPage, ScreenDpi * FZoom * dpr);
    image.setDevicePixelRatio(dpr);
    FPageView->setPixmap(QPixmap::fromImage(image));
    FPageView->resize(FPageView->sizeHint());
}

void TReportPreview::PrintReport()
{
    PrintPreparedDirect(FPrepared, FReport.PdfFolder, this);
}

void TReportPreview::PageSetup()
{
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
    FPrepared = FReport.Prepare();
    GotoPage(FPage);
    if (FFitPage)
        ZoomWholePage();
}

void TReportPreview::ExportTo(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const TExportFormat& f : FFormats)
        if (f.Suffix == suffix) {
            f.Exporter(fileName);
            return;
        }
    throw EReportError(QStringLiteral("不支持的导出格式: %1").arg(suffix));
}

void TReportPreview::ExportReport()
{
    QStringList filters;
    for (const TExportFormat& f : FFormats)
        filters << f.Filter;
    QString selected = filters.value(0);
    QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("导出"), SafeFileStem(FReport.Title),
                                                    filters.join(QLatin1String(";;")), &selected);
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        for (const TExportFormat& f : FFormats)
            if (f.Filter == selected)
                fileName += QLatin1Char('.') + f.Suffix;
    ExportTo(fileName);
}
