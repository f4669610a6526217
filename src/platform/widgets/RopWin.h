// Pop-up note: a small window of fixed lines shown under a button, closed by a click elsewhere.
#pragma once

#include "platform/widgets/Colors.h"

#include <QFrame>
#include <QStringList>

class QLabel;
class QScrollArea;

class TRopWin : public QFrame {
    Q_OBJECT
public:
    explicit TRopWin(QWidget* parent = nullptr);

    QStringList Lines() const { return FLines; }
    void SetLines(const QStringList& lines);
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    void SetNoteFont(const QFont& font);
    // Shows the note just below the anchor widget, left edges aligned.
    void ShowUnder(QWidget* anchor);
    // Shows the note at a global position. It stays on the screen: moved left or up as far as
    // needed, and scrolled (arrow and page keys, the wheel) when it is larger than the screen.
    void ShowAt(const QPoint& globalPos);

private:
    QStringList FLines;
    TColor FColor = clInfoBk;
    QScrollArea* FScroll = nullptr;
    QLabel* FText = nullptr;
};
