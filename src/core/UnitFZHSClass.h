#pragma once
// Unit UnitFZHSClass: the auxiliary-accounting checker. Batch-number accounting and sub-code
// accounting decide which of the order grid's columns 4 to 9 are offered, and a line of a goods
// kept under either must carry its batch data or its sub-code.

#include "model/UnitQuarnTypes.h"
#include "platform/win/WinMessages.h"
#include "model/VornaskMIS_TLB.h"

#include <QPointer>
#include <QString>

#include <memory>

class TAdvColumnGridEx;
class TIndentRecords;

class TFZHSClass {
public:
    // CurDate yyyymmdd; an option is on when its text is exactly "1".
    TFZHSClass(const QString& CurDate, const QString& ZmOption, const QString& PhOption,
               ICoorDisp* Host, TAdvColumnGridEx* Grid, HWND OwnerHandle);
    virtual ~TFZHSClass();
    TFZHSClass(const TFZHSClass&) = delete;
    TFZHSClass& operator=(const TFZHSClass&) = delete;

    // Marks columns 4 to 9 for the column chooser and hides those the options do not offer.
    void SetGridColumns();
    // Copies the goods' own accounting flags into line Index.
    static bool SetRecordFzhsFlags(int Index, TIndentRecords& Records, const TGoodsInfo& Goods);
    // Checks line Index; a failure is shown and the cursor put on the cell to fix.
    bool CheckRecord(int Index, TIndentRecords& Records, const void* Reserved, bool CheckBatch);
    // Text is a calendar day written yyyymmdd.
    static bool IsValidDate(const QString& Text);

    const bool FZmqy;   // sub-code accounting on
    const bool FYpphqy; // batch-number accounting on

private:
    bool Refuse(const QString& GoodsCode, const QString& Message, int Col) const;

    QString FCurDate;
    ICoorDispPtr FHost;
    HWND FOwnerHandle;
    QPointer<TAdvColumnGridEx> FGrid;
};

// The one checker of the open order screen.
extern std::unique_ptr<TFZHSClass> FZHSClass;
