/*
 * Drives one window the way a user would: keys go through DeliverKey to the focus widget (or the
 * key target when none has it), while clicks and wheel turns are sent straight to a widget at a
 * point. Each action first calls Activate and ends by processing pending events, so its effects
 * are in place before the next one. FillEdit and EnterCell are built from Click, Key, Type and
 * Enter, and grid rows count from 1, so grid row 1 is model row 0.
 */
#include "SimulatedUser.h"

#include "KeyboardInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QWheelEvent>

namespace {

void SendMouse(QWidget* W, QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons)
{
    // The button that changed is always the left one; Buttons is the state after the event, so a
    // release passes NoButton.
    QMouseEvent e(Type, At, W->mapToGlobal(At), Qt::LeftButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

} // namespace

void TSimulatedUser::Activate()
{
    // The offscreen platform does not give the activation back after a box closes.
    if (FWindow && QApplication::activeWindow() != FWindow && !QApplication::activeModalWidget())
        QApplication::setActiveWindow(FWindow);
}

void TSimulatedUser::Key(int QtKey, Qt::KeyboardModifiers Mods, const QString& Text)
{
    Activate();
    QWidget* w = QApplication::focusWidget();
    DeliverKey(w ? w : FKeyTarget, QtKey, Mods, Text);
    QCoreApplication::processEvents();
}

void TSimulatedUser::Type(const QString& Text)
{
    for (QChar c : Text) {
        // Digits map to Key_0 plus their value ('7' gives Key_0 + 7), '.' and '-' to their own
        // keys, and any other character to the code of its upper case ('a' gives Key_A); the
        // character itself still goes as the event's text.
        const int k = c.isDigit() ? Qt::Key_0 + c.digitValue()
            : c == QLatin1Char('.') ? Qt::Key_Period
            : c == QLatin1Char('-') ? Qt::Key_Minus
                                    : int(c.toUpper().unicode());
        Key(k, Qt::NoModifier, QString(c));
    }
}

void TSimulatedUser::Enter() { Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }

void TSimulatedUser::Escape() { Key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); }

void TSimulatedUser::Click(QWidget* W, QPoint At)
{
    if (!W)
        return;
    // (-1, -1) means no point was given, so the click lands in the widget's centre.
    if (At == QPoint(-1, -1))
        At = W->rect().center();
    Activate();
    SendMouse(W, QEvent::MouseButtonPress, At, Qt::LeftButton);
    SendMouse(W, QEvent::MouseButtonRelease, At, Qt::NoButton);
    QCoreApplication::processEvents();
}

void TSimulatedUser::DoubleClick(QWidget* W, QPoint At)
{
    if (!W)
        return;
    Activate();
    SendMouse(W, QEvent::MouseButtonPress, At, Qt::LeftButton);
    SendMouse(W, QEvent::MouseButtonRelease, At, Qt::NoButton);
    // The double-click event comes between two press/release pairs.
    SendMouse(W, QEvent::MouseButtonDblClick, At, Qt::LeftButton);
    SendMouse(W, QEvent::MouseButtonRelease, At, Qt::NoButton);
    QCoreApplication::processEvents();
}

void TSimulatedUser::Wheel(QWidget* W, int Steps)
{
    if (!W)
        return;
    Activate();
    const QPointF at = QRectF(W->rect()).center();
    // One notch is 120 in the y angle delta, so Steps = -2 sends -240, two notches towards the
    // user.
    QWheelEvent e(at, W->mapToGlobal(at), QPoint(), QPoint(0, 120 * Steps), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &e);
    QCoreApplication::processEvents();
}

void TSimulatedUser::FillEdit(QLineEdit* Edit, const QString& Text)
{
    if (!Edit)
        return;
    Click(Edit);
    Edit->setFocus();
    // Select all, then delete, so the typed text replaces whatever the edit held.
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    Type(Text);
    Enter();
}

void TSimulatedUser::ClickCell(QTableView* Grid, int Col, int Row)
{
    if (!Grid)
        return;
    // Row 0 of the grid is its header, outside the model.
    const QModelIndex index = Grid->model()->index(Row - 1, Col);
    // Scrolled first so that visualRect gives the cell's place on the screen.
    Grid->scrollTo(index);
    Click(Grid->viewport(), Grid->visualRect(index).center());
}

void TSimulatedUser::EnterCell(QTableView* Grid, int Col, int Row, const QString& Text)
{
    if (!Grid)
        return;
    const QModelIndex index = Grid->model()->index(Row - 1, Col);
    Grid->scrollTo(index);
    // The cell's editor already open (the grid moved there by itself): the user just types.
    QLineEdit* editor = Grid->findChild<QLineEdit*>();
    if (!editor || !editor->isVisible() || !editor->geometry().contains(Grid->visualRect(index).center()))
        ClickCell(Grid, Col, Row);
    // An editor the click opened takes the keys; else typing opens it.
    editor = Grid->findChild<QLineEdit*>();
    if (editor && editor->isVisible())
        editor->setFocus();
    // Lets the focus change take effect before the first key is sent.
    QCoreApplication::processEvents();
    Type(Text);
    Enter();
}

QString TSimulatedUser::Cell(const QTableView* Grid, int Col, int Row)
{
    // Read from the model, not from the screen, with the same Row - 1 offset past the header.
    return Grid->model()->index(Row - 1, Col).data().toString();
}
