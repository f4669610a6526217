#pragma once
// A decoded packet's value by field name (without regard to case): "<no field>" when the packet has
// no such field, "<no row>" when it has no such row.

#include "platform/data/DataPacket.h"

#include <QStringView>
#include <QVariant>

inline QVariant PacketValue(const TPacketData& P, int Row, QStringView Name)
{
    for (int i = 0; i < P.Fields.size(); ++i)
        if (P.Fields.at(i).Name.compare(Name, Qt::CaseInsensitive) == 0)
            return Row < P.Rows.size() ? P.Rows.at(Row).at(i) : QVariant(QStringLiteral("<no row>"));
    return QVariant(QStringLiteral("<no field>"));
}
