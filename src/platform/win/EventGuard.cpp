#include "platform/win/EventGuard.h"

#include "platform/win/MessageBox.h"

QString DescribeException(std::exception_ptr Error)
{
    try {
        if (Error)
            std::rethrow_exception(Error);
    } catch (const std::exception& E) {
        // Our exceptions carry their message as UTF-8.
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
