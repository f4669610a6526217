#include "shell/UnitColorOption.h"

#include "platform/widgets/Colors.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ListView.h"
#include "shell/global.h"

#include <QLabel>
#include <QWidget>

#include <cstdint>
#include <stdexcept>

namespace {

const QString IniName = QStringLiteral("Vornaskpos.ini");
const QString Section = QStringLiteral("ColorOption");

int ReadColorKey(const QString& Ident, const QString& Default)
{
    return ColorTextToInt(ReadIni(IniName, Section, Ident, Default, QString()));
}

} // namespace

int ColorTextToInt(const QString& Text)
{
    // Leading blanks and a sign are allowed; "$" introduces hexadecimal digits.
    QString S = Text;
    int Pos = 0;
    while (Pos < S.size() && S[Pos] == QLatin1Char(' '))
        ++Pos;
    S = S.mid(Pos);
    bool Negative = false;
    if (S.startsWith(QLatin1Char('-')) || S.startsWith(QLatin1Char('+'))) {
        Negative = S.startsWith(QLatin1Char('-'));
        S = S.mid(1);
    }
    bool Ok = false;
    qint64 Value = 0;
    if (S.startsWith(QLatin1Char('$')))
        Value = S.size() > 1 && !S.mid(1).contains(QLatin1Char('-')) && !S.mid(1).contains(QLatin1Char('+'))
                    ? S.mid(1).toLongLong(&Ok, 16) : 0;
    else if (!S.isEmpty() && S[0].isDigit())
        Value = S.toLongLong(&Ok, 10);
    if (Ok && Negative)
        Value = -Value;
    if (!Ok || Value < INT32_MIN || Value > static_cast<qint64>(UINT32_MAX))
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(Text).toStdString());
    return static_cast<int>(static_cast<quint32>(Value));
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
        const QString ClassName = QString::fromLatin1(Child->metaObject()->className()).toUpper();
        if (ClassName == QStringLiteral("TSHAPE")) {
            try {
                static_cast<TShape*>(Child)->SetPenColor(Line);
            } catch (...) {
            }
        } else if (ClassName == QStringLiteral("TLISTVIEW")) {
            static_cast<TListView*>(Child)->SetColor(Back);
        } else if (ClassName == QStringLiteral("TLABEL")) {
            auto* Label = static_cast<TLabel*>(Child);
            if (Label->Color() != clBtnFace && Label->Color() != 14084846)
                Label->SetColor(Back);
            if (Label->FontColor() == clGreen)
                Label->SetFontColor(Title);
        } else if (ClassName == QStringLiteral("TFLATBUTTON")) {
            auto* Button = static_cast<TFlatButton*>(Child);
            Button->SetColor(Back);
            if (Button->ColorBorder() == clGreen) {
                Button->SetColorBorder(Line);
                Button->SetColorFocused(clWhite);
                Button->SetColorHighLight(Line);
            }
        }
    }
}
