#pragma once
// The client dataset's XML data packet, one codec for the library and the host:
//
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="f_spbm" fieldtype="string" WIDTH="15"/> ...
//   </FIELDS><PARAMS/></METADATA><ROWDATA><ROW f_spbm="001" .../></ROWDATA></DATAPACKET>
//
// fieldtype written:  ftString "string" (WIDTH = size in characters, 0 = unlimited),
//                     ftInteger "i4", ftFloat "r8", ftBoolean "boolean", ftDateTime "dateTime".
// fieldtype also read: "string.uni" (string), "i1" "i2" "i8" "ui1" "ui2" "ui4" (integer),
//                     "r4" "fixed" "fixedFMT" (float), "date" "time" (date-time).
// Values: one attribute per non-null field, in field order; a missing attribute is null.
// Texts escaped as XML; control characters, NUL too, as character references ("&#0;"), and read
// back whole. Integers decimal, within +-2^53 (a dataset holds them exactly only so far; a
// packet value beyond raises); floats the shortest round-trip text; booleans "TRUE"/"FALSE";
// date-times "yyyyMMddThh:mm:sszzz" (e.g. "20240310T08:05:09000"); "date" reads "yyyyMMdd".
// Two fields of one name: the n-th attribute of that name belongs to the n-th such field.
//
// Decoding raises EDatabaseError with a clear message on anything malformed.

#include "platform/data/RecordStore.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <cstdint>
#include <vector>

// Rows as plain values, for the host stand-in and for tests.
struct TPacketData {
    QList<TFieldDef> Fields;
    QList<QVariantList> Rows;  // one value per field; an invalid QVariant is null
};

QByteArray EncodeDataPacket(const QList<TFieldDef>& fields, const QList<QVariantList>& rows);
TPacketData DecodeDataPacket(const QByteArray& packet);

// The fast paths the datasets use.
QByteArray EncodeDataPacket(const TRecordStore& store);

// Encodes packets and keeps what depends on the fields alone (the head up to the first row, each
// field's attribute prefix) for the next packet of the same fields: a sender of many small
// packets of one statement pays for them once.
class TPacketWriter {
public:
    QByteArray Encode(const TRecordStore& store);

private:
    bool SameFields(const QList<TFieldDef>& fields) const;

    QList<TFieldDef> FFields;
    QByteArray FHead;
    QByteArray FPrefixes;  // ` name="` of each field, one after the other
    std::vector<std::uint32_t> FPrefixAt;  // where each begins, then where the last ends
    bool FReady = false;
};
void DecodeDataPacket(const QByteArray& packet, TRecordStore& store);

// What a dataset's Data accepts: a packet (QByteArray). A QStringList (a failed host call's
// message lines) raises with those lines; anything else raises too.
QByteArray PacketFromVariant(const QVariant& data);
