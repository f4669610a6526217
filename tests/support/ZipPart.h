#pragma once
// One part of a zip file (a workbook's xml), read with the unzip tool. A test skips only when the
// tool itself is missing (UnzipMissing); a part that is missing or empty fails the test.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

inline bool UnzipMissing()
{
    return QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty();
}

inline QString ZipPart(const QString& File, const QString& Name)
{
    if (UnzipMissing())
        return {};
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), File, Name});
    unzip.waitForFinished();
    const QString part = QString::fromUtf8(unzip.readAllStandardOutput());
    if (unzip.exitCode() != 0 || part.isEmpty())
        ADD_FAILURE() << "no part " << Name.toStdString() << " in " << File.toStdString();
    return part;
}
