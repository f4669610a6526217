#pragma once
// The text of a PDF file, read with the pdftotext tool; empty when the tool or the file is
// missing, which the tests take as a reason to skip.

#include <QProcess>
#include <QString>

inline QString PdfText(const QString& File)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
