#pragma once
// Unit UnitOrderPrint: printing one order from a report template the host keeps. The five screens
// that print an order (entry, change, confirm, terminate/suspend, viewer) each hold one
// TOrderPrint and call PrintBill with their lines, their head and what differs on their screen
// (TBillPrintRules). The print dataset cdsPrint is rebuilt from the lines, the chosen template is
// loaded into the report Rrt, the report variables are set, and the order is printed at once or
// previewed. Without a printer, direct printing writes a PDF (see TReport::PdfFolder) named after
// the template, the bill number and the host's clock.

#include "model/BillHead.h"
#include "model/OrderColumns.h"
#include "platform/data/ClientDataSet.h"
#include "platform/report/Report.h"
#include "model/VornaskMIS_TLB.h"

#include <QString>

class QWidget;
class TDataSet;
class TIndentRecords;
class TQuarnClass;
struct TsysmsgInfo;

// The differences between the printing screens.
struct TBillPrintRules {
    QString PrintFlag;               // the report variable PrintFlag
    bool OnlyQuantityLines = false;  // lines whose |quantity| is not above 0.005 are left out
    bool SupplierContact = true;     // shdwlxr, shdwdh and shdwcz are set
    bool ConfirmerName = false;      // qrrmc is set
    // The purchase prices, the amounts and the tax print; false leaves them blank (the screen's
    // operator may not see purchase prices, TFrmOrderFrame::PricesHidden).
    bool PurchasePrices = true;
    // The order was just saved without an ordering department, which the host filled in: the
    // print shows the one stored.
    bool StoredOrderingDept = false;

    static TBillPrintRules Entry();   // "待确认", lines with a quantity only, the stored ordering department
    static TBillPrintRules Change();  // "待确认"
    static TBillPrintRules Confirm(); // no flag, no supplier contact
    static TBillPrintRules Over();    // no flag
    // The viewer: the text of its state list, and the confirmer's name.
    static TBillPrintRules Viewer(const QString& StateText);
};

enum class TBillPrintStatus {
    NoLines,         // the order has no lines: nothing happened
    NoTemplate,      // no template chosen ("未选择报表模板！" shown)
    TemplateMissing, // the name is not among the templates ("…报表模板不存在！" shown)
    Failed,          // the template did not load or the report could not be made or printed
                     // (the reason shown); nothing was printed
    Printed,         // sent to the printer, or written as PDF without one (PdfFile)
    Previewed,
};

struct TBillPrintResult {
    TBillPrintStatus Status = TBillPrintStatus::NoLines;
    QString PdfFile; // direct printing without a printer: the file written
};

class TOrderPrint {
public:
    // Host, Quarn and Owner (the owner of the boxes and the preview) must outlive the object.
    TOrderPrint(ICoorDisp* Host, TQuarnClass& Quarn, QWidget* Owner);
    TOrderPrint(const TOrderPrint&) = delete;
    TOrderPrint& operator=(const TOrderPrint&) = delete;

    // One row per order line (with OnlyQuantityLines, only lines with a quantity); false when the
    // order has no lines. The quantities show with the mask of the last PrintBill.
    bool FillPrintData(const TIndentRecords& Lines, const TBillHead& Head,
                       const TBillPrintRules& Rules, const QString& Period);

    // Direct: print at once without a dialog; else the preview. TemplateName is the chosen name
    // (found in Templates, columns f_reportname and f_reportinfo, without regard to case).
    // Head is the order's as the screen shows it (its note printed trimmed). Info gives the
    // quantity mask (Sljd), the lines per page (Dddyhs) and the period (Dqny).
    // Host failures of the contact and address queries leave those variables empty; a host call
    // that raises passes to the caller.
    TBillPrintResult PrintBill(bool Direct, const TIndentRecords& Lines, const TBillHead& Head,
                               const TBillPrintRules& Rules, const TsysmsgInfo& Info,
                               const QString& TemplateName, const TDataSet& Templates);

    TClientDataSet cdsPrint; // the print rows, bound to the report as "Cdsprint"
    TClientDataSet CdsMain;  // the last contact or address reply
    TReport Rrt;

private:
    // The report text of the template of that name; false when there is none.
    static bool FindTemplate(const TDataSet& Templates, const QString& Name, QString& Text);
    QString FirstRowText(const char* Field) const;
    // The ordering department the host stored with the bill; Head is left as it is when the
    // bill cannot be read.
    void ReadStoredOrderingDept(TBillHead& Head, const QString& Period);

    QString FQtyMask;
    ICoorDispPtr FHost;
    TQuarnClass& FQuarn;
    QWidget* FOwner;
};
