/*
 * Loads the "# key" and text pairs when it is constructed. Each Check then either compares against
 * the loaded text or, with QUARN_WRITE_GOLDEN set, stores the actual text. In write mode the
 * destructor rewrites the whole file, with keys in order of first appearance.
 */
#include "support/GoldenTexts.h"

#include <QFile>

#include <gtest/gtest.h>

TGoldenTexts::TGoldenTexts(QString Path) : FPath(std::move(Path)), FWrite(qEnvironmentVariableIsSet("QUARN_WRITE_GOLDEN"))
{
    QFile f(FPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // A "# key" on the final line has no text line after it and is dropped. The empty element left
    // by a trailing newline never starts with "# ".
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith(QStringLiteral("# ")))
            continue;
        // A key that appears twice is listed twice in FKeys but keeps only its later text, so
        // write mode writes it twice with that text.
        FKeys << lines[i].mid(2);
        FTexts.insert(lines[i].mid(2), lines[i + 1]);
    }
}

TGoldenTexts::~TGoldenTexts()
{
    if (!FWrite)
        return;
    QFile f(FPath);
    // If the file cannot be opened, nothing is written and no failure is reported.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    for (const QString& key : FKeys)
        f.write((QStringLiteral("# ") + key + QLatin1Char('\n') + FTexts.value(key) + QLatin1Char('\n')).toUtf8());
}

void TGoldenTexts::Check(const QString& Key, const QString& Actual)
{
    if (FWrite) {
        if (!FTexts.contains(Key))
            FKeys << Key;
        FTexts.insert(Key, Actual);
        return;
    }
    ASSERT_TRUE(FTexts.contains(Key)) << "no golden text for " << Key.toStdString();
    const QString expected = FTexts.value(Key);
    int i = 0;
    // i ends at the first differing character, or at the shorter length. The message shows up to
    // 80 characters from 30 before that point; a difference at index 100 shows characters 70 to
    // 149.
    while (i < Actual.size() && i < expected.size() && Actual[i] == expected[i])
        ++i;
    EXPECT_TRUE(Actual == expected) << Key.toStdString() << " differs at " << i << ":\n  got      ..."
                                    << Actual.mid(qMax(0, i - 30), 80).toStdString() << "\n  expected ..."
                                    << expected.mid(qMax(0, i - 30), 80).toStdString();
}

QString GoldenFile(const char* Name)
{
    return QStringLiteral(QUARN_SOURCE_DIR "/tests/data/") + QString::fromUtf8(Name);
}
