#pragma once
// A laid-out report: pages of positioned texts. Painted onto any device (printer, PDF, image,
// preview) and readable as plain text, so the layout can be checked without pixels.

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QImage;
class QPainter;
class QPrinter;

struct TReportFont {
    QString Family = QStringLiteral("宋体");
    double Size = 9; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const TReportFont&) const = default;
    QFont ToQFont() const;
};

// The height in millimetres a text takes wrapped within a cell of that width, as the pages are
// painted, with room to spare for painting at any resolution.
double WrappedTextHeight(const QString& text, const TReportFont& font, double widthMm);

// Frame sides of a text object.
enum TReportFrame { frNone = 0, frLeft = 1, frTop = 2, frRight = 4, frBottom = 8, frAll = 15 };

struct TPreparedItem {
    QRectF Rect; // millimetres from the page's top-left corner
    QString Text;
    int Font = 0; // index into TPreparedReport::Fonts
    int Alignment = 0; // Qt::Alignment
    int Frame = frNone;
    float FrameWidth = 0.2f; // millimetres
    bool WordWrap = false;
    // The text shows one numeric value (a number field, a numeric variable, a sum, a page or
    // line number); any other text, codes of digits included, is text.
    bool Number = false;
};

struct TPreparedPage {
    std::vector<TPreparedItem> Items;
    // The master rows laid out on this page; pages side by side share theirs.
    int FirstRow = 0;
    int RowCount = 0;
};

class TPreparedReport {
public:
    QString Title;
    double PageWidth = 210; // millimetres, as printed (orientation applied)
    double PageHeight = 297;
    bool Landscape = false;
    std::vector<TReportFont> Fonts;
    std::vector<TPreparedPage> Pages;

    int PageCount() const { return int(Pages.size()); }
    int FontIndex(const TReportFont& font);

    // One line per row of objects holding text (top to bottom), objects of a row left to right
    // joined by " | "; a framed cell is one field even when empty.
    QStringList PageLines(int page) const;
    // Every page, each headed "=== 第n页 ===".
    QString ToText() const;

    // Paints one page with the painter's device origin at the page's top-left corner.
    void RenderPage(QPainter& painter, int page, double dpi) const;
    QImage PageImage(int page, double dpi) const;
    void Print(QPrinter& printer) const;
    void ExportPdf(const QString& fileName) const;
    // Writes one image per page in the format the file name's suffix names (png, bmp, jpg or
    // jpeg), numbered: r.bmp gives r_1.bmp, r_2.bmp, ...; answers the file names.
    QStringList ExportImages(const QString& fileName, double dpi = 150) const;
    // The files ExportImages writes for that name.
    QStringList ImageFileNames(const QString& fileName) const;
    void ExportText(const QString& fileName) const;

    // The report's own file of laid-out pages, from which it shows and prints again as it was.
    // A text holding U+0000, which the file cannot keep, is refused (EReportError), the file
    // left as it was.
    void SaveToFile(const QString& fileName) const;
    // Raises EReportError, with the reason, on a file that is not such a file or is damaged.
    static TPreparedReport LoadFromFile(const QString& fileName);
};
