#pragma once
// Paths that only look like files to read: a device, a link to it and a pipe no one writes (made
// in Dir, named with Suffix). A read of any of them must be refused at once.

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

inline QStringList SpecialFiles(const QTemporaryDir& Dir, const QString& Suffix)
{
    const QString Fifo = Dir.filePath(QStringLiteral("fifo") + Suffix);
    EXPECT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    const QString Link = Dir.filePath(QStringLiteral("zero") + Suffix);
    EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Link));
    return {QStringLiteral("/dev/zero"), Link, Fifo};
}
