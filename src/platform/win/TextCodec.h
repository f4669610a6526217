#pragma once
// The text encodings of files written on Windows: GBK beside UTF-8.

#include <QByteArray>
#include <QString>

bool IsValidUtf8(const QByteArray& Bytes);
// Bytes decode as GBK (GB18030) without an invalid sequence.
bool IsValidGbk(const QByteArray& Bytes);
// GBK bytes (read as GB18030, its superset) to text.
QString GbkToString(const QByteArray& Bytes);
// Text to GBK bytes; characters outside GBK take GB18030's four-byte form rather than being lost.
QByteArray StringToGbk(const QString& Text);
