#include "host/HostWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace quarnhost {

namespace {

// How long a call waits before it turns to the events: a short call stays as it always was.
constexpr std::chrono::milliseconds kMoment(100);

// Keeps the user's input from every window while it lives; Esc is taken as the wish to stop.
class TInputBlocker : public QObject {
public:
    explicit TInputBlocker(const std::function<void()>& Cancel) : FCancel(Cancel)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TInputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape && !FCancelled) {
                FCancelled = true;
                FCancel();
            }
            return true;
        case QEvent::ShortcutOverride:
            // Taken here, so that no shortcut fires and the key comes as a key press.
            Event->accept();
            return true;
        case QEvent::Close:
            return Event->spontaneous(); // the window system's close; the program's own go on
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

private:
    std::function<void()> FCancel;
    bool FCancelled = false;
};

} // namespace

void RunWhileAlive(const std::function<void()>& Work, const std::function<void()>& Cancel)
{
    QCoreApplication* app = QCoreApplication::instance();
    const bool alive = app && QThread::currentThread() == app->thread();
    std::optional<QEventLoop> loop;
    if (alive)
        loop.emplace();
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            Work();
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ended.notify_all();
        if (loop)
            QMetaObject::invokeMethod(&*loop, [&loop] { loop->quit(); }, Qt::QueuedConnection);
    });
    bool quick = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        quick = ended.wait_for(lock, kMoment, [&] { return done; });
    }
    if (alive && !quick) {
        const TInputBlocker blocker(Cancel);
        loop->exec();
        worker.join();
        // What the user did meanwhile is dropped here, not handed to the screen afterwards.
        QCoreApplication::processEvents();
    } else {
        // Keys typed ahead of a short call reach the screen after it, as they always did.
        worker.join();
    }
    if (error)
        std::rethrow_exception(error);
}

} // namespace quarnhost
