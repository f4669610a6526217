#pragma once
// The base form of the order screens and the host context that the entry points keep.

#include "model/HostProtocol.h"
#include "model/VornaskMIS_TLB.h"
#include "platform/win/SharedMemory.h"
#include "platform/win/WinMessages.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QCloseEvent;
class QKeyEvent;

// The host context: one set for the whole library, overwritten by every entry-point call.
extern HWND HostAppHandle;
extern QPointer<QWidget> HostControl;
extern ICoorDispPtr HostIntf;
extern QString OperatorCode;
// The host's shared block "KovrisMapName" while it is mapped, and its first three characters.
extern TSharedMemoryBlock MapView;
extern QString MapText;
// The library application's window handle: 0, or the host window once a base create ran.
extern HWND ApplicationHandle;

// Maps the host's shared block; false (silently) when it is missing or cannot be mapped.
bool OpenHostSharedBlock();

// Tells the host application window that a long query is about to start.
void SendQueryStart();

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// Every order screen descends from this form. A derived screen runs its create handler
// (its own FormCreate, or this one) at the end of its own constructor, as a base constructor
// cannot reach an override.
class TFrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBase(QWidget* Owner = nullptr);

    // Every screen lays its controls out on this panel.
    QWidget* PanelMain = nullptr;

    virtual void FormCreate(QObject* Sender);
    // A screen's own close handler saves its settings first, then calls this one.
    virtual void FormClose(QObject* Sender, TCloseAction& Action);
    void WMFormResize(TMessage& Message);

    // A screen in the host's panel takes the keyboard when it is shown and nothing visible has
    // it (its own show handler may have placed it first), and leaves none behind when hidden:
    // Qt keeps the focus on a hidden widget when the window has nothing else to give it to.
    void setVisible(bool Visible) override;

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void FollowParent();
    QPointer<QWidget> FWatchedParent;
};
