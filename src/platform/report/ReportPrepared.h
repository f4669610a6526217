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
};

struct TPreparedPage {
    std::vector<TPreparedItem> Items;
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

    // One line per row of objects (top to bottom), objects of a row left to right joined by " | ".
    QStringList PageLines(int page) const;
    // Every page, each headed "=== 第n页 ===".
    QString ToText() const;

    // Paints one page with the painter's device origin at the page's top-left corner.
    void RenderPage(QPainter& painter, int page, double dpi) const;
    QImage PageImage(int page, double dpi) const;
    void Print(QPrinter& printer) const;
    void ExportPdf(const QString& fileName) const;
    // Writes one PNG per page: base_1.png, base_2.png, ...; answers the file names.
    QStringList ExportPng(const QString& baseName, double dpi = 150) const;
    void ExportText(const QString& fileName) const;
};
