#pragma once
// Golden texts in a file of tests/data: a "# key" line, then the one line of its text. With
// QUARN_WRITE_GOLDEN set in the environment a run writes the texts it got into the file
// (keeping the keys it did not reach) instead of comparing them.

#include <QMap>
#include <QString>
#include <QStringList>

class TGoldenTexts {
public:
    explicit TGoldenTexts(QString Path);
    ~TGoldenTexts();
    TGoldenTexts(const TGoldenTexts&) = delete;
    TGoldenTexts& operator=(const TGoldenTexts&) = delete;

    // A failure names the key and where the two texts part.
    void Check(const QString& Key, const QString& Actual);

private:
    QString FPath;
    bool FWrite;
    QStringList FKeys;
    QMap<QString, QString> FTexts;
};

// The file of that name in tests/data.
QString GoldenFile(const char* Name);
