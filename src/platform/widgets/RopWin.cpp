#include "platform/widgets/RopWin.h"

#include <QLabel>
#include <QVBoxLayout>

TRopWin::TRopWin(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    fText = new QLabel(this);
    fText->setTextFormat(Qt::PlainText);
    layout->addWidget(fText);
    SetColor(fColor);
}

void TRopWin::SetLines(const QStringList& lines)
{
    fLines = lines;
    fText->setText(lines.join(QLatin1Char('\n')));
    adjustSize();
}

void TRopWin::SetColor(TColor c)
{
    fColor = c;
    SetPaletteColor(this, QPalette::Window, c);
    setAutoFillBackground(true);
}

void TRopWin::SetNoteFont(const QFont& font)
{
    fText->setFont(font);
    adjustSize();
}

void TRopWin::ShowUnder(QWidget* anchor)
{
    if (!anchor) {
        ShowAt(QPoint(0, 0));
        return;
    }
    ShowAt(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void TRopWin::ShowAt(const QPoint& globalPos)
{
    adjustSize();
    move(globalPos);
    show();
    raise();
}
