#pragma once
// The text encodings of files written on Windows (GBK beside UTF-8), and the echo of a
// caller's text in a message.

#include <QByteArray>
#include <QString>

bool IsValidUtf8(const QByteArray& Bytes);
// Bytes decode as GBK (GB18030) without an invalid sequence.
bool IsValidGbk(const QByteArray& Bytes);
// GBK bytes (read as GB18030, its superset) to text.
QString GbkToString(const QByteArray& Bytes);
// Text to GBK bytes; characters outside GBK take GB18030's four-byte form rather than being lost.
QByteArray StringToGbk(const QString& Text);

// A value of the caller's as a message may show it: at most 40 characters (then "…"), line
// breaks and other control characters as blanks.
QString EchoText(const QString& Value);
