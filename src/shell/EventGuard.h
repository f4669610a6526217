#pragma once
// One guard for every event-handler entry of the screens: whatever a handler lets escape is shown
// in an "错误" box owned by the screen and goes no further, so no exception crosses the event loop.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <utility>

// The text shown for an escaped exception.
QString DescribeException(std::exception_ptr Error);
// Shows the exception in an "错误" box owned by Owner (null: no owner). Never throws.
void ShowEventError(QWidget* Owner, std::exception_ptr Error);

// Runs Handler; true when it finished, false when it raised (and the error has been shown).
template <class F>
bool GuardEvent(QWidget* Owner, F&& Handler)
{
    const QPointer<QWidget> Guarded(Owner);
    try {
        std::forward<F>(Handler)();
        return true;
    } catch (...) {
        ShowEventError(Guarded.data(), std::current_exception());
        return false;
    }
}
