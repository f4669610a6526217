#pragma once
// Readable Qt values in test failure messages.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (const QString& s : l)
        *os << "\n  \"" << s.toStdString() << '"';
    *os << " }";
}

// The type, then the value as text; message lines one per line.
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    if (!v.isValid()) {
        *os << "<unassigned>";
        return;
    }
    *os << v.typeName() << ' ';
    if (v.typeId() == QMetaType::QStringList)
        PrintTo(v.toStringList(), os);
    else
        PrintTo(v.toString(), os);
}
