#pragma once
// Integer text as the run-time's conversion takes it: leading blanks, an optional sign, then
// decimal digits or hex after "$" or "0x"; nothing may follow the number.

#include <QString>
#include <QtGlobal>

// False when S is no such number or does not fit 64 bits (hex: unsigned 64 bits, taken as is).
bool TryStrToInt64(const QString& S, qint64& Value);
