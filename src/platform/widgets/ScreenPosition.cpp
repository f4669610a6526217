/*
 * Centres a widget's outer frame on the primary screen's full geometry; with no primary screen the
 * widget stays where it is.
 */
#include "platform/widgets/ScreenPosition.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget* Form)
{
    if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
        QRect Frame = Form->frameGeometry();
        Frame.moveCenter(Screen->geometry().center());
        Form->move(Frame.topLeft());
    }
}
