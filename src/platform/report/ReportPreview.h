#pragma once
// The preview window of a report: one page at a time, opened at a whole page, with zoom, page
// navigation, opening and saving a laid-out report (the report's own file, or an export: PDF,
// images, text, XLSX and what the caller adds), saving as XLSX at one click, direct print, finding
// a text in the pages, page setup and exit.

#include "platform/report/ReportPrepared.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <utility>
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

    // Writes a file; answers what did not fit whole ("" when everything did) or raises
    // EReportError when nothing could be written.
    using TExporter = std::function<QString(const QString& fileName)>;

    // A further format to save as (e.g. "CSV 文件 (*.csv)"); it replaces the one of the same suffix
    // while the window shows the caller's report, not a report opened from a file.
    void AddExportFormat(const QString& filter, TExporter exporter);

    // The file filter of the report's own file of laid-out pages.
    static QString ReportFileFilter();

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
    // Saves the shown pages in the format of the file name's suffix; says what did not fit.
    void ExportTo(const QString& fileName);
    // Shows the pages of a report file saved before (EReportError on a file that is none).
    void LoadFrom(const QString& fileName);
    bool ShowsLoadedFile() const { return FLoaded; }

    // The next text object holding Text (without regard to case), in reading order from the last
    // match (or the shown page), going round to the first page: its page is shown and it is
    // marked. False when no page holds it.
    bool FindNext(const QString& Text);
    int MatchPage() const { return FMatchPage; }
    const TPreparedItem* MatchItem() const;

    // The buttons' dialogs.
    void OpenReport();
    void SaveReport();
    void SaveXlsx();
    void FindText();

protected:
    // The page is fitted when the page area itself changes size, which happens after the
    // dialog's own layout has run.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TExportFormat {
        QString Filter;
        QStringList Suffixes;
        TExporter Exporter;
        bool FilePerPage = false; // one file for each page (the images)
    };

    TReport& FReport;
    TPreparedReport FPrepared;
    std::vector<TExportFormat> FFormats;       // the pages' own
    std::vector<TExportFormat> FCallerFormats; // the caller's, from its own data
    int FPage = 0;
    double FZoom = 1.0; // 1.0 = actual size at 96 dpi
    bool FFitPage = true;
    QScrollArea* FScroll = nullptr;
    QLabel* FPageView = nullptr;
    QLabel* FPageLabel = nullptr;
    QToolButton* FPageSetupButton = nullptr;
    bool FLoaded = false;
    QString FFindText;
    int FMatchPage = -1;
    int FMatchItem = -1;
    std::vector<std::pair<int, int>> FReadingOrder; // (page, item), built at the first find

    void Repaint();
    void NotFound();
    static void AddFormat(std::vector<TExportFormat>& To, const QString& filter, TExporter exporter, bool filePerPage = false);
    std::vector<const TExportFormat*> Formats() const;
    void PagesChanged();
    const std::vector<std::pair<int, int>>& ReadingOrder();
    QString AskSaveName(const QStringList& Filters);
    // For an image of each page: when a page's file is there already, whether to replace it.
    bool MayReplacePageFiles(const QString& fileName);
    const TExportFormat* FormatOf(const QString& fileName) const;
};

// Prints on the default printer without a dialog; with no printer installed it writes a PDF into
// `pdfFolder`, tells the user where (a notice that does not block) and answers the file name.
// `pdfName` names that file (without folder and suffix; asked only when a PDF is written, a
// number added when the name is taken); none gives the title and the machine's time.
QString PrintPreparedDirect(const TPreparedReport& prepared, const QString& pdfFolder, QWidget* parent,
                            const std::function<QString()>& pdfName = {});

// The name of a report's PDF: its title, a key that tells it from others of that title (a bill
// number; may be empty) and the moment the host's clock gives ("yyyyMMddhh:mm:ss"), as
// "title_key_yyyyMMdd_hhmmss" made fit for a file name.
QString ReportPdfName(const QString& title, const QString& key, const QString& hostDateTime);
// The machine's moment in the text the host's clock gives ("yyyyMMddhh:mm:ss"), for a print
// without the host's.
QString MachineClockText();

// A notice about a file written that does not block: owned by parent's window, so that a screen
// that closes meanwhile does not take it away unread.
void ShowFileNotice(QWidget* parent, const QString& text);
