#pragma once
// The preview window of a report: one page at a time, opened at a whole page, with zoom, page
// navigation, direct print, page setup, export and close.

#include "platform/report/ReportPrepared.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QToolButton;
class TReport;

class TReportPreview : public QDialog {
    Q_OBJECT
public:
    // The report must outlive the window; page setup lays it out again.
    explicit TReportPreview(TReport& report, QWidget* parent = nullptr);

    // Further export formats offered besides PDF, PNG and text (e.g. "CSV 文件 (*.csv)").
    void AddExportFormat(const QString& filter, std::function<void(const QString&)> exporter);

    int PageIndex() const { return FPage; }
    int PageCount() const { return FPrepared.PageCount(); }
    double Zoom() const { return FZoom; }
    const TPreparedReport& Prepared() const { return FPrepared; }

    void GotoPage(int index);
    void SetZoom(double zoom);
    void ZoomWholePage();
    void ZoomPageWidth();
    void PrintReport();
    void PageSetup();
    void ExportTo(const QString& fileName);
    void ExportReport();

protected:
    // The page is fitted when the page area itself changes size, which happens after the
    // dialog's own layout has run.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TExportFormat {
        QString Filter;
        QString Suffix;
        std::function<void(const QString&)> Exporter;
    };

    TReport& FReport;
    TPreparedReport FPrepared;
    std::vector<TExportFormat> FFormats;
    int FPage = 0;
    double FZoom = 1.0; // 1.0 = actual size at 96 dpi
    bool FFitPage = true;
    QScrollArea* FScroll = nullptr;
    QLabel* FPageView = nullptr;
    QLabel* FPageLabel = nullptr;

    void Repaint();
    void AddFormat(const QString& filter, std::function<void(const QString&)> exporter);
};

// Prints on the default printer without a dialog; with no printer installed it writes a PDF into
// `pdfFolder`, tells the user where (a notice that does not block) and answers the file name.
QString PrintPreparedDirect(const TPreparedReport& prepared, const QString& pdfFolder, QWidget* parent);
