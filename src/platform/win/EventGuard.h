#pragma once
// The one error path of everything a user event runs: whatever a handler lets escape is shown in
// an "错误" box and goes no further, so no exception crosses Qt's event loop. Widgets hold their
// handlers as TEvent, which always runs them through the guard; Qt signals (menu actions, timers)
// reach handlers through ConnectGuarded.

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <type_traits>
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

// When a handler runs: in a user event (a click, a key, a focus change), or while its widget
// paints, where no box may open; a painting handler's error is shown once the painting is over,
// and the same error again is not shown again.
enum class TEventTime { User, Paint };

// A widget's event in the Windows style: the handler a screen assigns, run through the guard.
template <class Signature>
class TEvent;

template <class... Args>
class TEvent<void(Args...)> {
public:
    using THandler = std::function<void(Args...)>;

    TEvent() = default;
    explicit TEvent(QWidget* Owner, TEventTime Time = TEventTime::User) : FOwner(Owner), FTime(Time) {}
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, TEvent> && std::is_constructible_v<THandler, F>)
    TEvent& operator=(F&& Handler)
    {
        FHandler = THandler(std::forward<F>(Handler));
        FLastPaintError.clear();
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(FHandler); }

    // Runs the handler: true when it finished or none is set, false when it raised (the error
    // has been shown, or will be once painting is over).
    bool operator()(Args... A) const
    {
        if (!FHandler)
            return true;
        // A copy: the handler may replace itself or free the widget that holds it.
        const THandler Handler = FHandler;
        if (FTime == TEventTime::User)
            return GuardEvent(FOwner, [&] { Handler(std::forward<Args>(A)...); });
        try {
            Handler(std::forward<Args>(A)...);
            return true;
        } catch (...) {
            ReportAfterPaint(std::current_exception());
            return false;
        }
    }

private:
    void ReportAfterPaint(std::exception_ptr Error) const
    {
        const QString Text = DescribeException(Error);
        if (Text == FLastPaintError)
            return;
        FLastPaintError = Text;
        QObject* Context = FOwner ? static_cast<QObject*>(FOwner) : QCoreApplication::instance();
        QMetaObject::invokeMethod(
            Context, [Owner = QPointer<QWidget>(FOwner), Error] { ShowEventError(Owner.data(), Error); },
            Qt::QueuedConnection);
    }

    QWidget* FOwner = nullptr;  // the widget that holds the event (and owns its error box)
    TEventTime FTime = TEventTime::User;
    THandler FHandler;
    mutable QString FLastPaintError;
};

// Connects a Qt signal to a handler without arguments that runs through the guard; Owner is the
// connection's context and owns the error box.
template <class TSender, class TSignal, class F>
QMetaObject::Connection ConnectGuarded(const TSender* Sender, TSignal Signal, QWidget* Owner, F Handler)
{
    return QObject::connect(Sender, Signal, Owner,
                            [Owner, Handler = std::move(Handler)] { GuardEvent(Owner, Handler); });
}
