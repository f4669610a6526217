#pragma once
// Workbooks of the reports (XLSX): the laid-out pages of any report, and the one workbook object
// every writer here goes through, so that a file that cannot be written always says why.

#include <QString>

#include <memory>

#include <xlsxwriter.h>

class TPreparedReport;

class TXlsxBook {
public:
    // What a sheet holds at most.
    static constexpr qint64 MaxRows = LXW_ROW_MAX;
    static constexpr qint64 MaxColumns = LXW_COL_MAX;
    static constexpr int MaxTextLength = 32767; // characters of one cell

    // Raises EReportError when the file cannot be made.
    explicit TXlsxBook(const QString& FileName);
    // A book not closed (an export that raised) is dropped and no file written.
    ~TXlsxBook();
    TXlsxBook(const TXlsxBook&) = delete;
    TXlsxBook& operator=(const TXlsxBook&) = delete;

    lxw_workbook* Book() const { return FBook.get(); }
    lxw_worksheet* AddSheet(const QString& Name);
    // Refuses (EReportError) a sheet of more rows or columns than a sheet holds.
    static void CheckSize(qint64 Rows, qint64 Columns);
    // Raises EReportError on a write the library refused.
    void Check(lxw_error Error) const;
    // A text longer than a cell holds is cut there and counted for Close's answer.
    void WriteString(lxw_worksheet* Sheet, lxw_row_t Row, lxw_col_t Col, const QString& Text, lxw_format* Format);
    // Merges the cells and writes Text into the first.
    void MergeRange(lxw_worksheet* Sheet, lxw_row_t FirstRow, lxw_col_t FirstCol, lxw_row_t LastRow, lxw_col_t LastCol,
                    const QString& Text, lxw_format* Format);

    // Writes the file and answers what did not fit whole ("" when everything did); raises
    // EReportError with the reason when the file cannot be written.
    QString Close();

    // A sheet name as the format allows it: at most 31 characters, none of []:*?/\ .
    static QString SheetName(const QString& Text, const QString& Fallback);

private:
    struct TFree {
        void operator()(lxw_workbook* Book) const;
    };
    std::unique_ptr<lxw_workbook, TFree> FBook;
    QString FFileName;
    int FCutTexts = 0;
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
// Answers what did not fit whole (TXlsxBook::Close); a report wider or longer than a sheet is
// refused with EReportError and no file is written.
QString ExportPreparedXlsx(const TPreparedReport& Prepared, const QString& FileName, bool SheetPerPage = false);
