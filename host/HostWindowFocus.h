#pragma once
// Gives the keyboard to the host's windows as a window manager would. Under a bare X server (the
// VNC display of "make run") nobody else does: a box that closes leaves the keyboard with the root
// window, and a box shown without being modal never gets it.

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

class THostWindowFocus : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application; Main gets the keyboard when no other may.
    explicit THostWindowFocus(QWidget* Main);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // A window that can take the keys: not a pop-up, tip or splash, and with a control to type into
    // or press (a wait window has none).
    static bool TakesKeyboard(const QWidget* Window);
    void Activate(QWidget* Window);
    // The window that should have the keyboard now: an open modal box first, then the window a
    // box just closed came from, then the window shown last that is still visible, then the main
    // window.
    QWidget* NextWindow() const;
    void ActivateNext();

    QPointer<QWidget> FMain;
    // Shown windows that take the keyboard, in the order they were shown.
    std::vector<QPointer<QWidget>> FShown;
    // The window last given the keyboard. Qt learns of the change only later from the X server, so
    // its active window may still be the one before.
    QPointer<QWidget> FOwner;
    bool FPending = false;
    // A modal box and the window that had the keyboard when it showed, which gets it back when
    // the box closes (not a window shown later beside it, such as a tool window left open).
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> FReturns;
    QPointer<QWidget> FBack;
};
