#pragma once
// The reply of qfLoadBill read into order lines and a bill head: one packet row per line, the
// header columns repeated on every row. Column names are matched without regard to case.

#include <QByteArray>

class TIndentRecords;
struct TBillHead;

struct TBillPacketOptions {
    // The change screen's columns: f_kcsl, and f_mlv, f_zzl, f_jcl as percent; no f_kzbz.
    bool ChangeColumns = false;
    // Batch-number or sub-code accounting on: the batch and sub-code columns are read too.
    bool AuxAccounting = false;
};

// Appends one line per row to Lines and fills Head from the first row (all but Djh, which is the
// caller's). Raises EDatabaseError on a malformed packet, a missing column, a value that does not
// convert, a packet without rows, or a valid-until date that is not a yyyymmdd day.
void ReadBillPacket(const QByteArray& Packet, const TBillPacketOptions& Options,
                    TIndentRecords& Lines, TBillHead& Head);
