#pragma once
// One part of a zip file (a workbook's xml), read with the unzip tool; empty when the tool or the
// part is missing, which the tests take as a reason to skip.

#include <QProcess>
#include <QString>

inline QString ZipPart(const QString& File, const QString& Name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), File, Name});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}
