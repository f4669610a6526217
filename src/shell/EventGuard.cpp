/*
 * Backs the event guard: turns a captured exception into text and shows it in a modal error box,
 * without letting anything escape.
 */
#include "shell/EventGuard.h"

#include "platform/win/MessageBox.h"
#include "shell/VornaskMIS_TLB.h"

#include <stdexcept>

QString DescribeException(std::exception_ptr Error)
{
    try {
        // An empty pointer, or an exception of a type not caught here, gives the generic text.
        if (Error)
            std::rethrow_exception(Error);
    } catch (const EOleException& E) {
        return E.Message();
    } catch (const std::exception& E) {
        return QString::fromUtf8(E.what());
    } catch (...) {
    }
    return QStringLiteral("未知错误！");
}

void ShowEventError(QWidget* Owner, std::exception_ptr Error)
{
    try {
        MessageBox(Owner, DescribeException(Error), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
    } catch (...) {
        // Nothing may leave a handler, not even a failure to report.
    }
}
