#pragma once
// The report: a page, its bands and their text objects, the variables and the bound row sources.
// Loaded from the host's stored template text; laid out by Prepare; printed, previewed or
// exported through the prepared pages.
//
// Text objects hold literal text and bracketed expressions:
//   [name]                 a report variable (names without regard to case; unset shows empty)
//   [Cdsprint."f_spbm"]    a field of a bound source, shown with its display format
//   [Page#] [TotalPages]   page number and page count ([TotalPages#] is the same)
//   [Line#]                the running number of the master row
//   [SUM(Cdsprint."f_dhje")]  sum over the master rows: in a page footer over that page's
//                          rows, elsewhere over all rows

#include "platform/report/ReportData.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPrepared.h"

#include <QByteArray>
#include <QHash>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TDataSet;

enum class TReportBandKind { ReportTitle, PageHeader, ColumnHeader, MasterData, PageFooter, ReportSummary };

class TReportComponent {
public:
    explicit TReportComponent(QString name) : FName(std::move(name)) {}
    virtual ~TReportComponent() = default;
    const QString& Name() const { return FName; }

private:
    QString FName;
};

class TReportMemo : public TReportComponent {
public:
    using TReportComponent::TReportComponent;
    QRectF Rect; // millimetres, relative to the band's top-left corner
    QString Text;
    int Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    TReportFont Font;
    int Frame = frNone;
    double FrameWidth = 0.2;
    bool WordWrap = false;
    // Applied when the whole text is one expression with a numeric value; "[name]" takes the
    // format from the variable of that name.
    QString DisplayFormat;
    // With pages across: the page of a row of pages it stands on (0 the leftmost), -1 all of them.
    int AcrossPage = -1;
};

class TReportBand : public TReportComponent {
public:
    TReportBand(QString name, TReportBandKind kind, double height)
        : TReportComponent(std::move(name)), Kind(kind), Height(height) {}
    TReportBandKind Kind;
    double Height; // millimetres
    QString DataSet; // the bound source of a MasterData band
    int LinesPerPage = 0; // 0: as many rows as the page holds
    // Grows, row by row, as far as its wrapped texts need (the memos that reach its bottom grow
    // with it), so that a long text is printed whole.
    bool Stretch = false;
    std::vector<std::unique_ptr<TReportMemo>> Memos;

    TReportMemo& AddMemo(const QString& name, const QRectF& rect, const QString& text);
};

class TReport {
public:
    TReport();
    ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    // Paper size in portrait terms; Landscape turns it.
    double PageWidth = 210;
    double PageHeight = 297;
    bool Landscape = false;
    // Content too wide for one page goes on this many pages side by side, each showing the memos
    // of its AcrossPage; pages are counted across, then down.
    int PagesAcross = 1;
    QMarginsF Margins{10, 10, 10, 10}; // millimetres
    QString Title;
    // Where direct printing puts its PDF when no printer is installed, and the name it gets
    // (PrintPreparedDirect); Clear keeps both.
    QString PdfFolder;
    std::function<QString()> PdfName;

    // Both raise EReportError on a malformed template and leave the report empty then.
    void LoadFromHex(const QString& stored);
    void LoadFromXml(const QByteArray& xml);
    QByteArray SaveToXml() const;
    QString SaveToHex() const;
    void Clear();

    void SetVariable(const QString& name, const QVariant& value);
    QVariant Variable(const QString& name) const;
    void ClearVariables();
    // The source stays owned by the caller and must outlive the report's use of it.
    void SetDataSet(const QString& name, const TReportDataSource* source);
    // Binds a dataset by name (rows read as they are when the report is laid out).
    void SetDataSet(const QString& name, const TDataSet* dataSet);

    TReportComponent* FindObject(const QString& name) const;
    TReportBand* FindBand(TReportBandKind kind) const;
    TReportBand& AddBand(TReportBandKind kind, const QString& name, double height);
    const std::vector<std::unique_ptr<TReportBand>>& Bands() const { return FBands; }

    // Lays the report out: two passes' worth, page numbers and the page count filled in.
    TPreparedReport Prepare() const;

    // The preview window, modal, opened at one whole page.
    void ShowPreview(QWidget* parent = nullptr);
    // Prints on the default printer without any dialog. With no printer installed it writes a
    // PDF into PdfFolder instead and answers its file name (empty when it printed on paper).
    QString PrintDirect(QWidget* parent = nullptr);
    void ExportPdf(const QString& fileName) const;

private:
    friend class TReportBuilder;
    std::vector<std::unique_ptr<TReportBand>> FBands;
    QHash<QString, QVariant> FVariables; // lower-case names
    QHash<QString, const TReportDataSource*> FDataSets; // lower-case names
    std::vector<std::unique_ptr<TReportDataSource>> FOwnedSources;
};

// The folder for PDFs of direct printing without a printer: key PdfFolder of section [Report]
// in "Vornaskpos.ini" beside the program, else "Prints" in the user's documents folder.
QString DefaultReportPdfFolder();
