#pragma once
// The host keeps a report text as hexadecimal digits, two per byte, closed by "#".

#include <QByteArray>
#include <QString>

// The stored form of a report text: upper-case hex digits followed by "#".
QString ReportTextToHex(const QByteArray& text);

// Decodes the stored form. Whitespace between digit pairs is tolerated (line breaks of editors);
// an odd digit count, a non-hex character or a missing "#" raise EReportError.
QByteArray ReportHexToText(const QString& hex);
