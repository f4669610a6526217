#include "platform/win/UserFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TFileHandle {
    int Fd = -1;
    ~TFileHandle()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

} // namespace

TUserFileRead ReadUserFile(const QString& FileName, qint64 MaxBytes, QByteArray& Bytes)
{
    Bytes.clear();
    // Without blocking: opening a pipe that no one writes would wait for ever.
    TFileHandle file{::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.Fd < 0)
        return TUserFileRead::CannotOpen;
    struct stat info {};
    if (::fstat(file.Fd, &info) != 0)
        return TUserFileRead::CannotOpen;
    if (!S_ISREG(info.st_mode))
        return TUserFileRead::NotRegular;
    if (info.st_size > MaxBytes)
        return TUserFileRead::TooLarge;
    // The size is only a hint: the file may grow while it is read, so at most one byte more than
    // the limit is read to tell.
    QByteArray read(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (done == read.size()) {
            if (done > MaxBytes)
                return TUserFileRead::TooLarge;
            read.resize(qsizetype(std::min<qint64>(MaxBytes + 1, std::max<qint64>(done * 2, 4096))));
        }
        const ssize_t n = ::read(file.Fd, read.data() + done, size_t(read.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return TUserFileRead::CannotOpen;
        if (n == 0)
            break;
        done += n;
    }
    if (done > MaxBytes)
        return TUserFileRead::TooLarge;
    read.truncate(qsizetype(done));
    Bytes = std::move(read);
    return TUserFileRead::Ok;
}
