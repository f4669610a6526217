#pragma once
// Unit UnitBillBrowse: browsing existing direct-delivery orders one bill at a time, without any
// widget. The change, viewer, confirm and terminate/suspend screens each keep one TBillBrowse
// over their own line collection; the screen shows what a step returns (TBrowseResult) and
// fills its grid and head from Lines() and Head().
//
//   TBillBrowse Browse(TBrowseKind::Confirm, Host, Quarn, Info, Lines);
//   Browse.SetPeriod(Info.Dqny);
//   TBrowseResult R = Browse.Navigate(TBrowseMove::Last);   // F12
//   if (!R.Box.Empty()) MessageBox(this, R.Box.Text, R.Box.Caption, R.Box.Flags);
//   if (R.Loaded) { fill the grid from Browse.Lines() and the head from Browse.Head() }
//
// A load fills a fresh collection and head and swaps them in only when the whole bill was read,
// so a refused or failed load leaves the previous bill and bill number current.

#include <QDate>
#include <QString>
#include <QStringList>

#include "model/BillHead.h"
#include "model/OrderAction.h"
#include "model/OrderColumns.h"
#include "model/VornaskMIS_TLB.h"

#include <functional>
#include <memory>

class TIndentRecord;
class TIndentRecords;
class TQuarnQueries;
struct TsysmsgInfo;

// The screen a browsing core serves; it decides the state filter, the load request and the
// grid columns.
enum class TBrowseKind {
    Change,         // pending orders only; the change screen's load request and columns
    ViewerEmbedded, // the viewer in the host's panel: state from the state list
    ViewerModal,    // the viewer showing one bill for a list screen: caller's period and department
    Confirm,        // pending orders
    Over,           // confirmed orders, to terminate or suspend
};

enum class TBrowseMove { First, Prior, Next, Last };

// A message box for the screen to show: owner the screen, MessageBox(Owner, Text, Caption, Flags).
// Focus names the edit (objectName) that takes the focus afterwards, if any.
struct TBrowseBox {
    QString Text;
    QString Caption;
    unsigned Flags = 0;
    QString Focus;
    bool Empty() const { return Text.isEmpty(); }
};

enum class TBrowseStatus {
    Done,      // the bill was loaded, or the host carried out the action
    Unchanged, // nothing to do (no bill, no further bill, same number, the user said No)
    Refused,   // refused by the host, a rule or the input, or the load failed; the bill stays
};

struct TBrowseResult {
    TBrowseStatus Status = TBrowseStatus::Unchanged;
    TBrowseBox Box;       // shown first when not empty
    bool Loaded = false;  // a bill was swapped in: refill grid and head
    bool Cleared = false; // the bill was cleared (after an action): empty grid and head
    bool Ok() const { return Status == TBrowseStatus::Done; }
};

// The browsing context of the screen: where navigation looks and what is current.
struct TBrowseContext {
    QString Period;      // yyyymm
    QString DeptFilter;  // ordering department; empty except in the modal viewer
    QString StateFilter; // "0" to "3"
    QString BillNo;      // the current bill number; empty until a bill was loaded
    QString SuspendNote; // the terminate/suspend screen's note, sent with a suspension
};

class TBillBrowse {
public:
    // Texts at both ends of navigation.
    static const QString FirstBillText; // "已是首张直配订单!"
    static const QString LastBillText;  // "已是末张直配订单!"

    // Host, Quarn, Info and Lines belong to the screen and must outlive the object. Info gives the
    // operator (Zybm, Zymc), the own-bill switch (Ddbrkz), the quantity mask (Sljd) and the
    // auxiliary accounting (Zmqy, Ypphqy); Lines is the screen's collection, always the shown
    // bill's. The state filter starts at "0" (change, confirm), "1" (terminate/suspend, viewer).
    TBillBrowse(TBrowseKind Kind, ICoorDisp* Host, TQuarnQueries& Quarn, const TsysmsgInfo& Info,
                TIndentRecords& Lines);
    TBillBrowse(const TBillBrowse&) = delete;
    TBillBrowse& operator=(const TBillBrowse&) = delete;

    TBrowseKind Kind() const { return FKind; }
    const TBrowseContext& Context() const { return FContext; }
    void SetPeriod(const QString& Period) { FContext.Period = Period; }
    void SetDeptFilter(const QString& DeptCode) { FContext.DeptFilter = DeptCode; }
    // The viewer's state list: item index 0 to 3 (another index counts as 1).
    void SetStateFilter(int StateIndex);
    // The change screen's options of section headquarterszp: stock and rate columns.
    void SetCalcOptions(bool CalcKcl, bool Calcbv);
    // Shows the screen's wait window for the length of each load: the factory shows it and
    // answers a token that closes it when dropped.
    using TWaitWindow = std::function<std::shared_ptr<void>()>;
    void SetWaitWindow(TWaitWindow Factory) { FWaitWindow = std::move(Factory); }

    const TIndentRecords& Lines() const { return FLines; }
    const TBillHead& Head() const { return FHead; }
    // The change screen picks another supplier into the head of a bill without lines.
    void SetSupplier(const QString& Code, const QString& Name);
    // The maker's staff code of the bill last loaded (the own-bill control reads it).
    QString Maker() const { return FMaker; }

    // The change screen's unsaved changes: when given, Leave is asked (LeaveText) before another
    // bill, or the same bill anew, replaces the shown one; No keeps the bill and its changes.
    using TAskUser = std::function<bool(const TBrowseBox& Question)>;
    // First, prior, next, last bill of the context (F9 to F12).
    TBrowseResult Navigate(TBrowseMove Move, const TAskUser& Leave = {});
    // Search by the number typed in the number box: a number is padded to 12 digits; one of more
    // than 12 digits is refused; the change screen finds only pending orders.
    TBrowseResult FindBill(const QString& Typed, const TAskUser& Leave = {});
    // "直配订单 <number> 的修改尚未保存，确认要放弃修改吗？": caption "提问", No the default.
    TBrowseBox LeaveQuestion() const;
    // Loads one bill of the context's period; on success it becomes the current bill, and in the
    // viewer its state the state filter (the state list shows it).
    TBrowseResult LoadBill(const QString& BillNo, const QString& DeptCode);
    // The change screen forgets the number of a bill it has saved.
    void ClearBillNo() { FContext.BillNo.clear(); }
    // Empties the shown bill: lines, the shown number, supplier, receiving department and note.
    // The current bill number, dates, maker and state stay.
    void ClearBill();
    // The viewer's state list changed: clears the bill and shows the last bill of that state.
    TBrowseResult ChangeState(int StateIndex);

    // The suspension note: set from the note panel (trimmed); cleared after a successful
    // suspension and whenever a bill is loaded.
    QString SuspendNote() const { return FContext.SuspendNote; }
    void SetSuspendNote(const QString& Note);

    // Own-bill control: with Ddbrkz on, only the maker of the shown bill may act on it.
    bool OwnBillAllowed() const;

    // The actions on the current bill. Ask shows the Yes/No question and answers true for Yes.
    // Confirm, terminate and suspend: on success the bill is cleared and the current number
    // emptied (Cleared); the screen shows the box and then runs Navigate(Next), whose request
    // carries the empty number. Delete: on success the change screen closes.
    TBrowseResult ConfirmBill(const TAskUser& Ask);
    TBrowseResult TerminateBill(const TAskUser& Ask);
    TBrowseResult SuspendBill(const TAskUser& Ask);
    TBrowseResult DeleteBill(const TAskUser& Ask);

    // The grid of the screen the browsing serves.
    TOrderGrid Grid() const;
    // The grid texts of line Index (0-based) in the screen's columns; columns the load does not
    // fill are empty.
    QStringList LineCells(int Index) const;
    // Data rows of the grid for Count lines: at least 30, one (change screen two) beyond the lines.
    int GridDataRows(int Count) const;

private:
    TBrowseResult StateAction(TOrderAction Action, const TAskUser& Ask);
    TBrowseResult HostRefused(const QVariant& Errors) const;
    bool AuxAccounting() const;

    TBrowseKind FKind;
    ICoorDispPtr FHost;
    TQuarnQueries& FQuarn;
    const TsysmsgInfo& FInfo;
    TIndentRecords& FLines;
    TBillHead FHead;
    TBrowseContext FContext;
    QString FMaker;
    bool FCalcKcl = false;
    bool FCalcbv = false;
    TWaitWindow FWaitWindow;
};
