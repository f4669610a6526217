#pragma once
// The head of one order: the columns of tbspddzb that every line repeats. A loaded bill's head
// comes from its first line; the screens fill one from their head fields to save and to print.

#include <QDate>
#include <QString>

struct TBillHead {
    QString Ddlx;
    QString Djh;    // bill number; a loaded bill's is the number asked for, not the packet's
    QString Dhbm;   // ordering department
    QString Dhbmmc;
    QString Chbm;   // supplier
    QString Chbmmc;
    QString Rhbm;   // receiving department
    QString Rhbmmc;
    QString Dhrq;   // order date yyyymmdd
    QString Yxrq;   // valid-until date yyyymmdd
    QDate YxrqDate; // a loaded bill's valid-until date, read in the fixed yyyymmdd form
    QString Zdrbm;  // maker
    QString Zdrmc;
    QString Qrrbm;  // confirmer
    QString Qrrmc;
    QString Ddzt;   // order state "0" to "3"
    QString Zzrbm;  // terminator
    QString Zzrmc;
    QString Zzbz;
    QString Dhzzbz; // "1": the bill carries a termination note (the viewer's note button)
    QString Zbdhbz; // the order note (edtdhbz)
};
