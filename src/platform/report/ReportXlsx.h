#pragma once
// Workbooks of the reports (XLSX): the laid-out pages of any report, and the one workbook object
// every writer here goes through, so that a file that cannot be written always says why.

#include <QString>

#include <memory>

struct lxw_workbook;
class TPreparedReport;

class TXlsxBook {
public:
    // Raises EReportError when the file cannot be made.
    explicit TXlsxBook(const QString& FileName);
    ~TXlsxBook();
    TXlsxBook(const TXlsxBook&) = delete;
    TXlsxBook& operator=(const TXlsxBook&) = delete;

    lxw_workbook* Book() const { return FBook.get(); }
    // Writes the file; raises EReportError with the reason when that fails.
    void Close();

    // A sheet name as the format allows it: at most 31 characters, none of []:*?/\ .
    static QString SheetName(const QString& Text, const QString& Fallback);

private:
    struct TCloser {
        void operator()(lxw_workbook* Book) const;
    };
    std::unique_ptr<lxw_workbook, TCloser> FBook;
    QString FFileName;
};

// A display mask of the screens ("0.00", "#,##0.00", "0.", "0.##%", sections, quoted literals) as
// a workbook's number format that shows the value as the screen does: every character that is
// not a digit placeholder, a point or a thousands comma is a literal there ("%" does not scale).
// A mask without placeholders gives "" (the cell shows the mask's text, not a number).
QString XlsxNumberFormat(const QString& Mask);

// The pages as cells: each line of texts on a page is a row, each text stands in the column of
// its left edge and spans the free columns up to its right edge, with its frame, alignment and
// font; values laid out as numbers are numbers, every other text (codes of digits too) is text. The pages follow one another on one sheet with a page break
// between them, or each page has a sheet of its own ("第1页", "第2页", ...).
void ExportPreparedXlsx(const TPreparedReport& Prepared, const QString& FileName, bool SheetPerPage = false);
