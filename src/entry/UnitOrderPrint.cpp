/*
 * Turns the lines and head of an order into rows of an in-memory print data set, then prints or
 * previews them through a stored report template. The TBillPrintRules factories decide, per
 * screen, the print flag, whether zero-quantity lines are skipped, and whether supplier contact
 * and confirmer name reach the report variables. PrintBill sets the quantity mask, calls
 * FillPrintData, finds and loads the named template from the Templates data set, and fills report
 * variables from the first print row, the head and two host queries. It then prints directly or
 * opens a modal preview. Each early return after filling shows an error box and sets a status
 * saying why.
 */
#include "entry/UnitOrderPrint.h"

#include "model/UnitLineCalc.h"
#include "core/UnitQuarnClass.h"
#include "core/UnitQuarnSql.h"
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

// One column of the print data set. Size counts for string columns; the float columns pass 0.
struct TPrintField {
    const char* Name;
    TFieldType Type;
    int Size;
};

// The sub-code field holds what the save packet holds (20), so no sub-code is cut short.
const TPrintField PrintFields[] = {
    {"f_spbm", ftString, 15},   {"f_sphh", ftString, 15},  {"f_spmc", ftString, 50},
    {"f_sptm", ftString, 15},   {"f_spcd", ftString, 50},  {"f_ggxh", ftString, 30},
    {"f_dhbm", ftString, 12},   {"f_dhmc", ftString, 50},  {"f_zdrbm", ftString, 15},
    {"f_zdrmc", ftString, 50},  {"f_bzjldw", ftString, 4}, {"f_yxrq", ftString, 10},
    {"f_djh", ftString, 12},    {"f_dhrq", ftString, 10},  {"f_dhsl", ftFloat, 0},
    {"f_dhdj", ftFloat, 0},     {"f_dhhsdj", ftFloat, 0},  {"f_dhje", ftFloat, 0},
    {"f_dhhsje", ftFloat, 0},   {"f_dhsj", ftFloat, 0},    {"f_sl", ftFloat, 0},
    {"f_dhbz", ftString, 50},   {"f_thyybm", ftString, 15}, {"f_yymc", ftString, 50},
    {"f_rhbm", ftString, 12},   {"f_rhmc", ftString, 50},  {"f_bdbm", ftString, 15},
    {"f_bdmc", ftString, 50},   {"f_jldw", ftString, 10},  {"f_dwbl", ftFloat, 0},
    {"f_bzsptm", ftString, 15}, {"f_spph", ftString, 30},  {"f_scrq", ftString, 12},
    {"f_zmbm", ftString, 20},   {"f_zmmc", ftString, 30},
};

// Every error of printing goes through this modal box with only an OK button.
void ShowError(QWidget* Owner, const QString& Text)
{
    MessageBox(Owner, Text, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
}

} // namespace

// Rules for printing from the entry screen: the flag text and only the lines with a quantity. All
// other members keep their defaults.
TBillPrintRules TBillPrintRules::Entry()
{
    TBillPrintRules r;
    r.PrintFlag = QStringLiteral("待确认");
    r.OnlyQuantityLines = true;
    return r;
}

// Same flag as Entry, but lines without a quantity are printed too.
TBillPrintRules TBillPrintRules::Change()
{
    TBillPrintRules r;
    r.PrintFlag = QStringLiteral("待确认");
    return r;
}

// Leaves the print flag at its default and keeps the supplier's contact, phone and fax out of the
// variables.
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

// The caller's state text becomes the flag, and the confirmer's name is set as variable qrrmc.
TBillPrintRules TBillPrintRules::Viewer(const QString& StateText)
{
    TBillPrintRules r;
    r.PrintFlag = StateText;
    r.ConfirmerName = true;
    return r;
}

// The columns are defined once here; each fill only recreates the data set from these definitions.
TOrderPrint::TOrderPrint(ICoorDisp* Host, TQuarnClass& Quarn, QWidget* Owner)
    : FHost(Host), FQuarn(Quarn), FOwner(Owner)
{
    cdsPrint.setObjectName(QStringLiteral("cdsPrint"));
    CdsMain.setObjectName(QStringLiteral("CdsMain"));
    for (const TPrintField& f : PrintFields)
        cdsPrint.FieldDefs().Add(QLatin1String(f.Name), f.Type, f.Size);
    // Templates reach the print rows under the data set name "Cdsprint". The same cdsPrint object
    // stays registered across fills, since it is closed and recreated, never replaced.
    Rrt.SetDataSet(QStringLiteral("Cdsprint"), static_cast<const TDataSet*>(&cdsPrint));
}

// Returns false only for an empty Lines, and then leaves the old rows in place. A fill that skips
// every line still returns true with zero rows.
bool TOrderPrint::FillPrintData(const TIndentRecords& Lines, const TBillPrintHead& Head,
                                const TBillPrintRules& Rules, const QString& Period)
{
    if (Lines.Count() == 0)
        return false;
    // Close then CreateDataSet drops the rows of the previous print, so prints do not pile up.
    cdsPrint.Close();
    cdsPrint.CreateDataSet();
    const auto field = [this](const char* Name) { return cdsPrint.FieldByName(QLatin1String(Name)); };
    // Uses FQtyMask, which PrintBill sets before calling this, so the mask of the current print
    // applies.
    field("f_dhsl")->SetDisplayFormat(FQtyMask);

    // Field pointers are looked up once here, not on every row of the loop.
    TField* spbm = field("f_spbm");
    TField* sphh = field("f_sphh");
    TField* spmc = field("f_spmc");
    TField* sptm = field("f_sptm");
    TField* spcd = field("f_spcd");
    TField* ggxh = field("f_ggxh");
    TField* dhbm = field("f_dhbm");
    TField* dhmc = field("f_dhmc");
    TField* zdrbm = field("f_zdrbm");
    TField* zdrmc = field("f_zdrmc");
    TField* bzjldw = field("f_bzjldw");
    TField* yxrq = field("f_yxrq");
    TField* djh = field("f_djh");
    TField* dhrq = field("f_dhrq");
    TField* dhsl = field("f_dhsl");
    TField* dhdj = field("f_dhdj");
    TField* dhhsdj = field("f_dhhsdj");
    TField* dhje = field("f_dhje");
    TField* dhhsje = field("f_dhhsje");
    TField* dhsj = field("f_dhsj");
    TField* sl = field("f_sl");
    TField* dhbz = field("f_dhbz");
    TField* thyybm = field("f_thyybm");
    TField* yymc = field("f_yymc");
    TField* rhbm = field("f_rhbm");
    TField* rhmc = field("f_rhmc");
    TField* bdbm = field("f_bdbm");
    TField* bdmc = field("f_bdmc");
    TField* jldw = field("f_jldw");
    TField* dwbl = field("f_dwbl");
    TField* bzsptm = field("f_bzsptm");
    TField* spph = field("f_spph");
    TField* scrq = field("f_scrq");
    TField* zmbm = field("f_zmbm");
    TField* zmmc = field("f_zmmc");

    // Both head dates are formatted once and copied into every row.
    const QString orderDate = ShownDay(Head.Dhrq);
    const QString validDate = ShownDay(Head.Yxrq);
    // A goods that is on several lines has one base-unit barcode: asked once.
    QHash<QString, QString> baseBarcodes;
    for (int i = 0; i < Lines.Count(); ++i) {
        const TIndentRecord& line = *Lines.Items(i);
        // With OnlyQuantityLines, a line whose quantity is within 0.005 of zero is left out: 0.004
        // and -0.003 are skipped, while -1 is kept.
        if (Rules.OnlyQuantityLines && !(std::fabs(line.Dhsl) > 0.005))
            continue;
        // The cache is keyed by goods code, so GetBaseUnitInfo runs once per distinct code in a
        // fill, whatever it returns.
        auto known = baseBarcodes.constFind(line.Spbm);
        if (known == baseBarcodes.constEnd()) {
            TMorePackInfo info;
            info.Spbm = line.Spbm;
            FQuarn.GetBaseUnitInfo(Period, info);
            // insert returns an iterator to the new entry, so known is valid on both paths when it
            // is read below.
            known = baseBarcodes.insert(line.Spbm, info.Sptm);
        }
        cdsPrint.Append();
        spbm->SetAsString(line.Spbm);
        sphh->SetAsString(line.Sphh);
        spmc->SetAsString(line.Spmc);
        sptm->SetAsString(line.Sptm);
        spcd->SetAsString(line.Spcd);
        ggxh->SetAsString(line.Ggxh);
        // The head fields repeat on every row; PrintBill later reads them back from the first row.
        dhbm->SetAsString(Head.Dhbm);
        dhmc->SetAsString(Head.Dhmc);
        zdrbm->SetAsString(Head.Zdrbm);
        zdrmc->SetAsString(Head.Zdrmc);
        bzjldw->SetAsString(line.Bzjldw);
        yxrq->SetAsString(validDate);
        djh->SetAsString(Head.Djh);
        dhrq->SetAsString(orderDate);
        dhsl->SetAsFloat(line.Dhsl);
        // The net unit price passes through RoundHalfUp with 4, and the other money fields with 2.
        dhdj->SetAsFloat(RoundHalfUp(4, line.Dhdj));
        dhhsdj->SetAsFloat(RoundHalfUp(2, line.Dhhsdj));
        dhje->SetAsFloat(RoundHalfUp(2, line.Dhje));
        dhhsje->SetAsFloat(RoundHalfUp(2, line.Dhhsje));
        dhsj->SetAsFloat(RoundHalfUp(2, line.Dhsj));
        // Stored times 100, so a line value of 0.13 prints as 13.
        sl->SetAsFloat(line.Sl * 100);
        dhbz->SetAsString(line.Dhbz);
        thyybm->SetAsString(line.Thyybm);
        yymc->SetAsString(line.Yymc);
        rhbm->SetAsString(Head.Rhbm);
        rhmc->SetAsString(Head.Rhmc);
        // The head's Chbm/Chmc fill the columns f_bdbm/f_bdmc, which PrintBill later sends to the
        // variables chbm/chmc.
        bdbm->SetAsString(Head.Chbm);
        bdmc->SetAsString(Head.Chmc);
        jldw->SetAsString(line.Jldw);
        dwbl->SetAsFloat(line.Dwbl);
        bzsptm->SetAsString(known.value());
        spph->SetAsString(line.Spph);
        scrq->SetAsString(line.Scrq);
        zmbm->SetAsString(line.Zmbm);
        zmmc->SetAsString(line.Zmmc);
        cdsPrint.Post();
    }
    cdsPrint.MergeChangeLog();
    return true;
}

// The first row whose f_reportname equals Name, ignoring case, gives its f_reportinfo. An inactive
// data set or a missing column counts as not found.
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

// Reads the current record, so callers must have moved to the first row.
QString TOrderPrint::FirstRowText(const char* Field) const
{
    // With no rows (every line without a quantity) the variables stay empty.
    return cdsPrint.RecordCount() > 0 ? cdsPrint.FieldByName(QLatin1String(Field))->AsString() : QString();
}

TBillPrintResult TOrderPrint::PrintBill(bool Direct, const TIndentRecords& Lines,
                                        const TBillPrintHead& Head, const TBillPrintRules& Rules,
                                        const TsysmsgInfo& Info, const QString& TemplateName,
                                        const TDataSet& Templates)
{
    TBillPrintResult result;
    // Must be set before FillPrintData, which applies it as the quantity display format.
    FQtyMask = Info.Sljd;
    // No lines: returns the default result and shows no message.
    if (!FillPrintData(Lines, Head, Rules, Info.Dqny))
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
        // The template text is loaded as hex; a load error ends the print before any variable is
        // set.
        Rrt.LoadFromHex(stored);
    } catch (const EReportError& e) {
        ShowError(FOwner, name + QStringLiteral("报表模板装入失败，没有打印：\r\n") + e.Message());
        result.Status = TBillPrintStatus::Failed;
        return result;
    }
    // Clears the variables before the set calls below, so the template loaded above gets only the
    // values of this bill.
    Rrt.ClearVariables();

    QString contact, phone, fax;
    // data goes in holding the head's Chbm and comes back holding the answer packet. Only the
    // first row's contact, phone and fax are used.
    QVariant data = Head.Chbm;
    // Looked up for every rule set, but only sent to the report when Rules.SupplierContact is set.
    if (FHost->GetPartnerContact(1, data)) {
        CdsMain.SetData(data);
        if (CdsMain.RecordCount() > 0) {
            CdsMain.First();
            contact = CdsMain.FieldByName(QStringLiteral("f_lxr"))->AsString();
            phone = CdsMain.FieldByName(QStringLiteral("f_dh"))->AsString();
            fax = CdsMain.FieldByName(QStringLiteral("f_cz"))->AsString();
        }
    }

    // Puts the cursor on the first row, which every FirstRowText call below reads.
    if (cdsPrint.RecordCount() > 0)
        cdsPrint.First();
    const auto set = [this](const char* Variable, const QString& Value) {
        Rrt.SetVariable(QLatin1String(Variable), Value);
    };
    set("dhrq", FirstRowText("f_dhrq"));
    set("yxrq", FirstRowText("f_yxrq"));
    set("djh", FirstRowText("f_djh"));
    set("zbdhbz", Head.Note.trimmed());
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
    if (Rules.ConfirmerName)
        set("qrrmc", Head.Qrrmc);

    QVariant address;
    // The receiving department's address, phone and fax. A failed query leaves dz, lxdh and cz
    // unset, while an empty answer sets them to empty text.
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

    // A template without a TReportBand named MasterData keeps its own lines per page. Otherwise
    // the page gets the low 16 bits of Dddyhs.
    if (auto* band = dynamic_cast<TReportBand*>(Rrt.FindObject(QStringLiteral("MasterData"))))
        band->LinesPerPage = Info.Dddyhs & 0xFFFF;

    // The whole report is laid out before anything goes to the printer, so a report that cannot
    // be made prints nothing.
    if (Direct) {
        try {
            const TPreparedReport prepared = Rrt.Prepare();
            // Holds the PDF path that PrintPreparedDirect returns for this print.
            result.PdfFile = PrintPreparedDirect(prepared, Rrt.PdfFolder, FOwner);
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
        // Building the preview can throw a report error; that error is caught here, before
        // anything is shown.
        preview = std::make_unique<TReportPreview>(Rrt, FOwner);
    } catch (const EReportError& e) {
        ShowError(FOwner, name + QStringLiteral("报表生成失败：\r\n") + e.Message());
        result.Status = TBillPrintStatus::Failed;
        return result;
    }
    // Modal: returns when the preview closes, and the status is Previewed whether or not the user
    // printed.
    preview->exec();
    result.Status = TBillPrintStatus::Previewed;
    return result;
}
