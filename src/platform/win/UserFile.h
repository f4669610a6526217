#pragma once
// Reading a file the user picked (an import, a saved report): only a regular file is read, and
// never more than a limit, whatever size the system reports for it (a device or a pipe reports 0
// and may never end, or never start).

#include <QByteArray>
#include <QString>

enum class TUserFileRead {
    Ok,
    CannotOpen, // missing, or no right to read it
    NotRegular, // a device, a pipe, a socket or a folder
    TooLarge,   // more than the limit
};

// The whole file into Bytes (emptied unless Ok).
TUserFileRead ReadUserFile(const QString& FileName, qint64 MaxBytes, QByteArray& Bytes);
