/*
 * Reads the colour scheme from section ColorOption of the INI file and turns each value into an
 * integer. ReadColorOption copies the five keys into a TColorOption, and ApplyColorOption repaints
 * a form and the controls it holds. Both go through ReadColorKey, which parses with
 * ColorTextToInt. ColorTextToInt wraps ColorTextValue and turns a failed parse into
 * std::invalid_argument, so a bad value in the file makes either reader throw.
 */
#include "shell/UnitColorOption.h"

#include "platform/widgets/Colors.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ListView.h"
#include "shell/global.h"

#include <QRegularExpression>
#include <QWidget>

#include <cstdint>
#include <stdexcept>

namespace {

const QString Section = QStringLiteral("ColorOption");

int ReadColorKey(const QString& Ident, const QString& Default)
{
    // An empty Dir makes IniPath use the module folder. The text is parsed with ColorTextToInt, so
    // a key holding no integer throws here instead of falling back to Default.
    return ColorTextToInt(ReadIni(QuarnIniName, Section, Ident, Default, QString()));
}

} // namespace

std::optional<int> ColorTextValue(const QString& Text)
{
    // As the class library reads integers: leading blanks, a sign, then decimal digits or "$" and
    // hexadecimal digits.
    static const QRegularExpression Pattern(QStringLiteral("^ *([+-]?)(\\$[0-9A-Fa-f]+|[0-9]+)\\z"));
    // For example, " -12" matches with sign "-" and digits "12", and "$FF" matches with no sign.
    // Text with trailing blanks, or a sign after the blanks followed by a space, does not match.
    const QRegularExpressionMatch Match = Pattern.match(Text);
    // Ok stays false when nothing matches, so the range test below returns nothing.
    bool Ok = false;
    qint64 Value = 0;
    bool Hex = false;
    if (Match.hasMatch()) {
        const QString Digits = Match.captured(2);
        Hex = Digits.startsWith(QLatin1Char('$'));
        // toLongLong clears Ok when the digits overflow 64 bits, so such text is also rejected
        // below.
        Value = Hex ? Digits.mid(1).toLongLong(&Ok, 16) : Digits.toLongLong(&Ok, 10);
        // The sign is applied after parsing. "-$1" gives -1, and "-$80000000" gives -2147483648,
        // which equals INT32_MIN and is kept.
        if (Match.captured(1) == QStringLiteral("-"))
            Value = -Value;
    }
    // Hex digits may fill all 32 bits; a decimal value must fit a signed 32-bit integer.
    const qint64 Highest = Hex ? static_cast<qint64>(UINT32_MAX) : INT32_MAX;
    // Decimal "2147483648" is above INT32_MAX and gives nothing, while "$80000000" is within
    // UINT32_MAX and passes.
    if (!Ok || Value < INT32_MIN || Value > Highest)
        return std::nullopt;
    // Going through quint32 wraps hex values above INT32_MAX into negative ints. "$FFFFFFFF"
    // (4294967295) becomes -1.
    return static_cast<int>(static_cast<quint32>(Value));
}

int ColorTextToInt(const QString& Text)
{
    const std::optional<int> Value = ColorTextValue(Text);
    if (!Value)
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(Text).toStdString());
    return *Value;
}

void ReadColorOption(TColorOption& Colors)
{
    Colors[ColorStyle] = ReadColorKey(QStringLiteral("colorstyle"), QStringLiteral("1"));
    Colors[BackColor] = ReadColorKey(QStringLiteral("backcolor"), QStringLiteral("15528176"));
    Colors[LineColor] = ReadColorKey(QStringLiteral("linecolor"), QStringLiteral("12349763"));
    Colors[TitleColor] = ReadColorKey(QStringLiteral("titlecolor"), QStringLiteral("12349763"));
    Colors[MenuColor] = ReadColorKey(QStringLiteral("menucolor"), QStringLiteral("12349763"));
}

void ApplyColorOption(QWidget* Form)
{
    // The style defaults to "0" here but to "1" in ReadColorOption, so a file without the key
    // leaves forms unpainted. All four keys are read before the style test, so a bad value in any
    // of them throws even when the style is 0.
    const int Style = ReadColorKey(QStringLiteral("colorstyle"), QStringLiteral("0"));
    const int Back = ReadColorKey(QStringLiteral("backcolor"), QStringLiteral("15528176"));
    const int Line = ReadColorKey(QStringLiteral("linecolor"), QStringLiteral("12349763"));
    const int Title = ReadColorKey(QStringLiteral("titlecolor"), QStringLiteral("12349763"));
    if (Style == 0)
        return;

    QPalette Palette = Form->palette();
    Palette.setColor(QPalette::Window, ColorToQColor(Back));
    Form->setPalette(Palette);
    Form->setAutoFillBackground(true);

    // Matched by the exact class, as the class library names it: descendants keep their colours.
    for (QWidget* Child : Form->findChildren<QWidget*>()) {
        // Comparing the upper-cased exact class name is what allows the static_casts below. A
        // subclass reports its own class name, so it matches no branch.
        const QString ClassName = QString::fromLatin1(Child->metaObject()->className()).toUpper();
        if (ClassName == QStringLiteral("TSHAPE")) {
            try {
                // An exception from SetPenColor is swallowed, so one shape does not stop the loop
                // over the remaining children.
                static_cast<TShape*>(Child)->SetPenColor(Line);
            } catch (...) {
            }
        } else if (ClassName == QStringLiteral("TLISTVIEW")) {
            static_cast<TListView*>(Child)->SetColor(Back);
        } else if (ClassName == QStringLiteral("TLABEL")) {
            auto* Label = static_cast<TLabel*>(Child);
            // Labels whose background is clBtnFace or 14084846 keep it. Every other label takes
            // the form's back colour, and a green font becomes the title colour.
            if (Label->Color() != clBtnFace && Label->Color() != 14084846)
                Label->SetColor(Back);
            if (Label->FontColor() == clGreen)
                Label->SetFontColor(Title);
        } else if (ClassName == QStringLiteral("TFLATBUTTON")) {
            auto* Button = static_cast<TFlatButton*>(Child);
            Button->SetColor(Back);
            // Only buttons with a green border get the line colour as border and highlight, and
            // white when focused. All flat buttons take the back colour.
            if (Button->ColorBorder() == clGreen) {
                Button->SetColorBorder(Line);
                Button->SetColorFocused(clWhite);
                Button->SetColorHighLight(Line);
            }
        }
    }
}
