/*
 * Converts Windows-style TColor values to Qt colours and back, and builds fonts. System colours
 * are looked up in the application palette at the moment of conversion, so a later palette change
 * alters later results, while plain colours are unpacked from their low three bytes, red lowest.
 */
#include "platform/widgets/Colors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace {

// Any index without a case, such as 0 or 1, falls back to the window colour.
QColor SystemColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 5: return pal.color(QPalette::Base);
    case 8: return pal.color(QPalette::Text);
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);
    case 16: return pal.color(QPalette::Dark);
    case 17: return pal.color(QPalette::PlaceholderText);
    case 18: return pal.color(QPalette::ButtonText);
    case 20: return pal.color(QPalette::Light);
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    case 2: return pal.color(QPalette::Highlight);
    case 6: return pal.color(QPalette::Shadow);
    default: return pal.color(QPalette::Window);
    }
}

} // namespace

QColor ColorToQColor(TColor color)
{
    // Both special values give an invalid QColor.
    if (color == clNone || color == clDefault)
        return QColor();
    // Only the low byte picks the palette entry: clBtnFace, 0x8000000F, gives index 15, the button
    // colour.
    if (color & clSystemColor)
        return SystemColor(color & 0xFF);
    // For clMaroon, 0x000080, this gives red 128, green 0 and blue 0.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor QColorToColor(const QColor& color)
{
    // Alpha is dropped, and the result never carries the system bit because blue shifted by 16
    // stays below 0x1000000.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QString ColorToCss(TColor color)
{
    return ColorToQColor(color).name(QColor::HexRgb);
}

void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, TColor color)
{
    QPalette pal = widget->palette();
    pal.setColor(role, ColorToQColor(color));
    widget->setPalette(pal);
}

void InstallFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    QFont::insertSubstitution(QStringLiteral("黑体"), QStringLiteral("WenQuanYi Zen Hei"));
}

QFont MakeFont(const QString& family, int pointSize, bool bold)
{
    QFont font(family);
    // A size of zero or less keeps the font's default point size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}
