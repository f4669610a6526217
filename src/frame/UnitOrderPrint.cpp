/*
 * Fills a print dataset from an order's lines and prints it through a report template the host
 * keeps. PrintBill drives the work. It may first read the stored ordering department. It then
 * rebuilds cdsPrint with FillPrintData, finds the template text with FindTemplate and loads it
 * into Rrt. It sets the report variables from the first print row and from host queries for
 * contact and address, then prints directly or opens a preview. FQtyMask is set by PrintBill
 * before FillPrintData runs, so the quantity display format follows the current call's Info.Sljd.
 */
#include "frame/UnitOrderPrint.h"

#include "model/UnitBillPacket.h"
#include "model/UnitHostRequests.h"
#include "model/UnitLineCalc.h"
#include "core/UnitQuarnClass.h"
#include "model/UnitQuarnSql.h"
#include "platform/data/NumberFormat.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/win/MessageBox.h"
#include "model/UnitSet.h"
#include "shell/global.h"

#include <QHash>

#include <cmath>
#include <memory>

namespace {

void ShowError(QWidget* Owner, const QString& Text)
{
    MessageBox(Owner, Text, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
}

} // namespace

// Each preset starts from the struct's defaults and changes only the flags that screen differs in.
TBillPrintRules TBillPrintRules::Entry()
{
    TBillPrintRules r;
    r.PrintFlag = QStringLiteral("待确认");
    r.OnlyQuantityLines = true;
    r.StoredOrderingDept = true;
    return r;
}

TBillPrintRules TBillPrintRules::Change()
{
    TBillPrintRules r;
    r.PrintFlag = QStringLiteral("待确认");
    return r;
}

TBillPrintRules TBillPrintRules::Confirm()
{
    TBillPrintRules r;
    r.SupplierContact = false;
    return r;
}

TBillPrintRules TBillPrintRules::Over()
{
    return {};
}

TBillPrintRules TBillPrintRules::Viewer(const QString& StateText)
{
    TBillPrintRules r;
    r.PrintFlag = StateText;
    r.ConfirmerName = true;
    return r;
}

// The print fields are defined once here, in ordertable::PrintRow order; FillPrintData later
// recreates the dataset from these definitions and relies on that same order.
TOrderPrint::TOrderPrint(ICoorDisp* Host, TQuarnClass& Quarn, QWidget* Owner)
    : FHost(Host), FQuarn(Quarn), FOwner(Owner)
{
    cdsPrint.setObjectName(QStringLiteral("cdsPrint"));
    CdsMain.setObjectName(QStringLiteral("CdsMain"));
    for (const TOrderCol Id : ordertable::PrintRow) {
        const TColumnField& f = OrderColumn(Id).Print;
        cdsPrint.FieldDefs().Add(QLatin1String(f.Name), f.Type, f.Size);
    }
    // The report template reaches the print rows under the name "Cdsprint", so templates must use
    // that dataset name.
    Rrt.SetDataSet(QStringLiteral("Cdsprint"), static_cast<const TDataSet*>(&cdsPrint));
}

bool TOrderPrint::FillPrintData(const TIndentRecords& Lines, const TBillHead& Head,
                                const TBillPrintRules& Rules, const QString& Period)
{
    // Only an empty line list gives false; with OnlyQuantityLines every line may still be skipped,
    // leaving zero rows while returning true.
    if (Lines.Count() == 0)
        return false;
    cdsPrint.Close();
    cdsPrint.CreateDataSet();
    std::vector<TField*> fields;
    // fields[f] matches ordertable::PrintRow[f], so the inner loop can index both with the same f.
    for (const TOrderCol Id : ordertable::PrintRow)
        fields.push_back(cdsPrint.FieldByName(QLatin1String(OrderColumn(Id).Print.Name)));
    cdsPrint.FieldByName(QLatin1String(OrderColumn(TOrderCol::Dhsl).Print.Name))->SetDisplayFormat(FQtyMask);

    // A goods that is on several lines has one base-unit barcode: asked once.
    QHash<QString, QString> baseBarcodes;
    // The barcode cache lives for one call only, so a goods on several lines costs one
    // GetBaseUnitInfo query per fill.
    for (int i = 0; i < Lines.Count(); ++i) {
        const TIndentRecord& line = *Lines.Items(i);
        // A line is skipped unless its absolute quantity exceeds 0.005: 0.004 and -0.003 are left
        // out, while -1 and 0.01 print.
        if (Rules.OnlyQuantityLines && !(std::fabs(line.Dhsl) > 0.005))
            continue;
        cdsPrint.Append();
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const TOrderColumn& column = OrderColumn(ordertable::PrintRow[f]);
            if (column.PrintValue == TPrintValue::BaseBarcode) {
                auto known = baseBarcodes.constFind(line.Spbm);
                if (known == baseBarcodes.constEnd()) {
                    TMorePackInfo info;
                    info.Spbm = line.Spbm;
                    FQuarn.GetBaseUnitInfo(Period, info);
                    known = baseBarcodes.insert(line.Spbm, info.Sptm);
                }
                fields[f]->SetAsString(known.value());
                continue;
            }
            // The field is left unset rather than written as zero, so the report shows nothing for
            // it.
            if (!Rules.PurchasePrices && RevealsPurchasePrice(column.Group))
                continue; // blank: no figure, no total
            const QVariant value = PrintFieldValue(column, line, Head);
            // String columns take the value as text and all others as a float, so a non-numeric
            // value in a float column becomes 0.
            if (column.Print.Type == ftString)
                fields[f]->SetAsString(value.toString());
            else
                fields[f]->SetAsFloat(value.toDouble());
        }
        cdsPrint.Post();
    }
    cdsPrint.MergeChangeLog();
    return true;
}

// The first row whose f_reportname matches Name, ignoring case, wins; an inactive dataset or a
// missing column gives false.
bool TOrderPrint::FindTemplate(const TDataSet& Templates, const QString& Name, QString& Text)
{
    if (!Templates.Active())
        return false;
    const TField* name = Templates.FindField(QStringLiteral("f_reportname"));
    const TField* info = Templates.FindField(QStringLiteral("f_reportinfo"));
    if (!name || !info)
        return false;
    for (int r = 0; r < Templates.RecordCount(); ++r)
        if (Templates.CellValue(r, name->Index()).toString().compare(Name, Qt::CaseInsensitive) == 0) {
            Text = Templates.CellValue(r, info->Index()).toString();
            return true;
        }
    return false;
}

void TOrderPrint::ReadStoredOrderingDept(TBillHead& Head, const QString& Period)
{
    // The period is the first six characters of the bill's Dhrq when it has at least six,
    // otherwise the current period passed in.
    const THostParams params = LoadBillParams(Head.Dhrq.size() >= 6 ? Head.Dhrq.left(6) : Period, QString(), Head.Djh, false);
    QVariant data;
    QVariant request = params.Value();
    // Any failure here (bad parameters, a failed host query, an unreadable packet) returns quietly
    // and leaves Head unchanged.
    if (!params.Ok() || !FHost->RunQueryFunction(qfLoadBill, data, request))
        return;
    TIndentRecords lines;
    TBillHead stored;
    try {
        ReadBillPacket(ReplyPacket(data), TBillPacketOptions(), lines, stored);
    } catch (const std::exception&) {
        return;
    }
    // Only the department code and name are taken from the stored bill; the rest of Head stays as
    // the screen had it.
    Head.Dhbm = stored.Dhbm;
    Head.Dhbmmc = stored.Dhbmmc;
}

QString TOrderPrint::FirstRowText(const char* Field) const
{
    // With no rows (every line without a quantity) the variables stay empty.
    return cdsPrint.RecordCount() > 0 ? cdsPrint.FieldByName(QLatin1String(Field))->AsString() : QString();
}

TBillPrintResult TOrderPrint::PrintBill(bool Direct, const TIndentRecords& Lines,
                                        const TBillHead& Head, const TBillPrintRules& Rules,
                                        const TsysmsgInfo& Info, const QString& TemplateName,
                                        const TDataSet& Templates)
{
    // Status starts as NoLines, so the early return after FillPrintData reports an order without
    // lines.
    TBillPrintResult result;
    FQtyMask = Info.Sljd;
    // The department lookup writes into a copy, so the caller's Head is never changed.
    TBillHead head = Head;
    if (Rules.StoredOrderingDept && head.Dhbm.trimmed().isEmpty() && Lines.Count() > 0)
        ReadStoredOrderingDept(head, Info.Dqny);
    // The print rows are built before the template is checked, so an order without lines returns
    // NoLines with no message, even when no template is chosen.
    if (!FillPrintData(Lines, head, Rules, Info.Dqny))
        return result;

    const QString name = TemplateName.trimmed();
    if (name.isEmpty()) {
        ShowError(FOwner, QStringLiteral("未选择报表模板！"));
        result.Status = TBillPrintStatus::NoTemplate;
        return result;
    }
    QString stored;
    if (!FindTemplate(Templates, name, stored)) {
        ShowError(FOwner, name + QStringLiteral("报表模板不存在！"));
        result.Status = TBillPrintStatus::TemplateMissing;
        return result;
    }
    try {
        Rrt.LoadFromHex(stored);
    } catch (const EReportError& e) {
        ShowError(FOwner, name + QStringLiteral("报表模板装入失败，没有打印：\r\n") + e.Message());
        result.Status = TBillPrintStatus::Failed;
        return result;
    }
    // Variables left over from a previous print are cleared, so any variable not set below stays
    // unset in this print.
    Rrt.ClearVariables();

    QString contact, phone, fax;
    QVariant data = head.Chbm;
    // The contact query is keyed by the bill's Chbm and reads only the first returned record; on
    // failure, contact, phone and fax stay empty.
    if (FHost->GetPartnerContact(1, data)) {
        CdsMain.SetData(data);
        if (CdsMain.RecordCount() > 0) {
            CdsMain.First();
            contact = CdsMain.FieldByName(QStringLiteral("f_lxr"))->AsString();
            phone = CdsMain.FieldByName(QStringLiteral("f_dh"))->AsString();
            fax = CdsMain.FieldByName(QStringLiteral("f_cz"))->AsString();
        }
    }

    // The variables below are read from the first print row, since every row carries the same head
    // values.
    if (cdsPrint.RecordCount() > 0)
        cdsPrint.First();
    const auto set = [this](const char* Variable, const QString& Value) {
        Rrt.SetVariable(QLatin1String(Variable), Value);
    };
    set("dhrq", FirstRowText("f_dhrq"));
    set("yxrq", FirstRowText("f_yxrq"));
    set("djh", FirstRowText("f_djh"));
    set("zbdhbz", head.Zbdhbz.trimmed());
    set("rhbm", FirstRowText("f_rhbm"));
    set("rhmc", FirstRowText("f_rhmc"));
    set("chbm", FirstRowText("f_bdbm"));
    set("chmc", FirstRowText("f_bdmc"));
    set("dhbm", FirstRowText("f_dhbm"));
    set("dhmc", FirstRowText("f_dhmc"));
    set("zdrbm", FirstRowText("f_zdrbm"));
    set("zdrmc", FirstRowText("f_zdrmc"));
    set("PrintFlag", Rules.PrintFlag);
    set("numformat", Info.Sljd);
    // qrrmc is taken from the head, not from the print rows.
    if (Rules.ConfirmerName)
        set("qrrmc", head.Qrrmc);

    QVariant address;
    // The address is looked up by the receiving department of the first row; if OpenQuery fails,
    // dz, lxdh and cz are not set at all.
    if (FHost->OpenQuery(DepartmentAddressSql(FirstRowText("f_rhbm")), address)) {
        CdsMain.SetData(address);
        const bool found = CdsMain.RecordCount() > 0;
        if (found)
            CdsMain.First();
        const auto column = [&](const char* Field) {
            return found ? CdsMain.FieldByName(QLatin1String(Field))->AsString() : QString();
        };
        set("dz", column("f_dz"));
        set("lxdh", column("f_lxdh"));
        set("cz", column("f_cz"));
    }
    if (Rules.SupplierContact) {
        set("shdwlxr", contact);
        set("shdwdh", phone);
        set("shdwcz", fax);
    }

    // Only the low 16 bits of Dddyhs are used as lines per page. If the template has no
    // TReportBand named MasterData, its own setting stays.
    if (auto* band = dynamic_cast<TReportBand*>(Rrt.FindObject(QStringLiteral("MasterData"))))
        band->LinesPerPage = Info.Dddyhs & 0xFFFF;

    // The whole report is laid out before anything goes to the printer, so a report that cannot
    // be made prints nothing.
    // Without a printer the order's PDF is named after its bill number and the host's moment.
    Rrt.PdfName = [this, title = Rrt.Title, bill = FirstRowText("f_djh")] {
        QVariant now;
        if (!FHost->GetCurrentDateTime(now))
            now = MachineClockText();
        return ReportPdfName(title, bill, now.toString());
    };
    // Prepare and the direct print share one try block, so an EReportError from either one becomes
    // Failed with its message shown.
    if (Direct) {
        try {
            const TPreparedReport prepared = Rrt.Prepare();
            result.PdfFile = PrintPreparedDirect(prepared, Rrt.PdfFolder, FOwner, Rrt.PdfName);
        } catch (const EReportError& e) {
            ShowError(FOwner, name + QStringLiteral("报表打印失败：\r\n") + e.Message());
            result.Status = TBillPrintStatus::Failed;
            return result;
        }
        result.Status = TBillPrintStatus::Printed;
        return result;
    }
    std::unique_ptr<TReportPreview> preview;
    try {
        // Building the preview can raise EReportError, which becomes Failed; once built, the modal
        // preview counts as Previewed however it is closed.
        preview = std::make_unique<TReportPreview>(Rrt, FOwner);
    } catch (const EReportError& e) {
        ShowError(FOwner, name + QStringLiteral("报表生成失败：\r\n") + e.Message());
        result.Status = TBillPrintStatus::Failed;
        return result;
    }
    preview->exec();
    result.Status = TBillPrintStatus::Previewed;
    return result;
}
