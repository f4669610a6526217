#pragma once
// The grid report: prints the visible columns and the rows of a result grid on A4 with a
// row-number column "No", a page header on the first page (title and condition text), a footer
// on every page (date, time, operator, page x of y), two-level column titles ("a|b") and the
// grid's footer row. A grid too wide for a portrait page prints landscape, and one too wide for
// that at a readable size on pages side by side. Also exports the result as PDF, CSV (";"), text,
// XLSX and one image per page (PNG, BMP, JPEG).
//
// The grid is described neutrally (columns and a row source), so any grid can fill it.

#include "platform/report/Report.h"

#include <QString>
#include <QVariant>

#include <vector>

class QWidget;
class TDataSet;
class TDBGridEh;

enum class TGridFooterKind { None, Sum, Text };

struct TGridReportColumn {
    QString FieldName;
    QString Title; // "a|b": "a" over "b"; neighbours with the same "a" share it
    int Width = 64; // screen pixels
    bool Visible = true;
    QString DisplayFormat; // overrides the field's for numbers
    int Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    TGridFooterKind Footer = TGridFooterKind::None;
    QString FooterText; // for TGridFooterKind::Text
};

class TGridReport {
public:
    TGridReport();

    std::vector<TGridReportColumn> Columns;
    // True prints the totals only (the column titles and the footer row); false every row.
    bool ShowMasterData = false;
    // Height of the first page's header in screen pixels (title and condition text).
    int PageHeaderHeight = 40;
    // The workbook: the rows of each printed page on a sheet of their own, else all on one; and
    // whether the preview opens it once written.
    bool XlsxSheetPerPage = false;
    bool OpenXlsxAfterExport = false;

    // The rows: a source owned by the caller, or a dataset (the grid's).
    void SetRows(const TReportDataSource* rows);
    void SetDataSet(const TDataSet* dataSet);
    // Takes the grid's columns (titles, widths, visibility, alignment, footers) and its dataset.
    void SetGrid(const TDBGridEh& grid);

    // "Title", "Condi", "Oper", "Date", "Time" and any other the texts name.
    void SetVariable(const QString& name, const QVariant& value) { FReport.SetVariable(name, value); }
    QVariant Variable(const QString& name) const { return FReport.Variable(name); }
    QString& PdfFolder() { return FReport.PdfFolder; }

    // The report as it would print now (columns, mode and header height applied).
    TReport& BuildReport();
    TPreparedReport Prepare();

    void Preview(QWidget* parent = nullptr);
    // Straight to the default printer; without one a PDF in PdfFolder, whose name it answers.
    QString Print(QWidget* parent = nullptr);

    void ExportPdf(const QString& fileName);
    void ExportText(const QString& fileName);
    // One image per page, numbered, in the format of the file name's suffix (png, bmp, jpg).
    QStringList ExportImages(const QString& fileName);
    void ExportCsv(const QString& fileName);
    // With XlsxSheetPerPage the sheets follow Pages (the pages a preview shows, its page setup
    // included), or the report as it would print now when none are given. Answers what did not
    // fit whole ("" when everything did); a result larger than a sheet is refused (EReportError).
    QString ExportXlsx(const QString& fileName, const TPreparedReport* Pages = nullptr);

private:
    TReport FReport;
    const TReportDataSource* FRows = nullptr;
    std::unique_ptr<TReportDataSource> FOwnedRows;

    std::vector<const TGridReportColumn*> VisibleColumns() const;
    QString CellText(int row, const TGridReportColumn& column, int field) const;
    QString FooterText(const TGridReportColumn& column, int field) const;
    // The rows of the result as texts: header (both title levels joined), rows, footer.
    std::vector<QStringList> ResultTable(bool withFooter) const;
};
