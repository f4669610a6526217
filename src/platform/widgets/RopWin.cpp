/*
 * Builds a pop-up frame that shows plain-text lines in a label inside a scroll area. SetLines and
 * SetNoteFont resize the label. ShowAt fits the frame to the label, adds scroll-bar room for any
 * side larger than the available screen area, clamps size and position to that area, and then
 * focuses the scroll area so keys scroll it.
 */
#include "platform/widgets/RopWin.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

// The Qt::Popup flag makes a click outside close the note.
TRopWin::TRopWin(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    FScroll = new QScrollArea(this);
    FScroll->setFrameShape(QFrame::NoFrame);
    FScroll->setFocusPolicy(Qt::StrongFocus);
    FScroll->viewport()->setAutoFillBackground(false);
    FText = new QLabel;
    FText->setTextFormat(Qt::PlainText);
    FText->setContentsMargins(5, 3, 5, 3);
    FText->setAutoFillBackground(false);
    FScroll->setWidget(FText);
    layout->addWidget(FScroll);
    SetColor(FColor);
}

void TRopWin::SetLines(const QStringList& lines)
{
    FLines = lines;
    FText->setText(lines.join(QLatin1Char('\n')));
    FText->adjustSize();
}

void TRopWin::SetColor(TColor c)
{
    FColor = c;
    SetPaletteColor(this, QPalette::Window, c);
    setAutoFillBackground(true);
}

void TRopWin::SetNoteFont(const QFont& font)
{
    FText->setFont(font);
    FText->adjustSize();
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
    FText->adjustSize();
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(globalPos, QSize(4096, 4096));
    // Frame width on both sides plus the one-pixel layout margin on each side.
    const int frame = 2 * (frameWidth() + 1);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QSize size = FText->size() + QSize(frame, frame);
    // A side that does not fit scrolls, and its scroll bar takes room from the other side.
    const bool tall = size.height() > area.height();
    // For example, text 500 high on a 400-high area is tall, so the width test includes a bar, and
    // the height is later cut to 400.
    const bool wide = size.width() + (tall ? bar : 0) > area.width();
    size += QSize(tall ? bar : 0, wide ? bar : 0);
    size = size.boundedTo(area.size());
    // Moves the note left when its right edge would pass the area, but never past the area's left
    // edge; y works the same way.
    const int x = std::max(area.left(), std::min(globalPos.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(globalPos.y(), area.bottom() + 1 - size.height()));
    // Each showing starts at the top-left of the text.
    FScroll->verticalScrollBar()->setValue(0);
    FScroll->horizontalScrollBar()->setValue(0);
    setGeometry(x, y, size.width(), size.height());
    show();
    raise();
    FScroll->setFocus(Qt::PopupFocusReason);
}
