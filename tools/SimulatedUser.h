#pragma once
// A user at the keyboard and mouse of one window: keys go to the focus widget, clicks to the
// widget under the pointer, as the window system would deliver them. Used by the journeys and by
// the screenshot program, which drive the plug-in's screens knowing only their components' names.

#include <QPoint>
#include <QString>

class QLineEdit;
class QTableView;
class QWidget;

class TSimulatedUser {
public:
    // Keys go to KeyTarget when no widget has the focus (the window itself when none is given).
    explicit TSimulatedUser(QWidget* Window, QWidget* KeyTarget = nullptr)
        : FWindow(Window), FKeyTarget(KeyTarget ? KeyTarget : Window) {}

    // A key pressed and released at the widget with the focus.
    void Key(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {});
    void Type(const QString& Text);
    void Enter();
    void Escape();
    // A left click in the middle of a widget (or at a point of it).
    void Click(QWidget* W, QPoint At = QPoint(-1, -1));
    void DoubleClick(QWidget* W, QPoint At);
    // The mouse wheel turned over a widget, Steps notches away from the user (negative: towards).
    void Wheel(QWidget* W, int Steps);
    // An edit: clicked, emptied, the text typed, Enter.
    void FillEdit(QLineEdit* Edit, const QString& Text);
    // A cell of a string grid (grid row 1 = first line under the header): clicked, or typed into
    // when its editor is already open there, the text typed, Enter.
    void ClickCell(QTableView* Grid, int Col, int Row);
    void EnterCell(QTableView* Grid, int Col, int Row, const QString& Text);
    static QString Cell(const QTableView* Grid, int Col, int Row);

private:
    void Activate();
    QWidget* FWindow;
    QWidget* FKeyTarget;
};
