// Filling the entry screen's lines in bulk (goods load-in, text import) and saving the order.
#include "entry/UnitOrdanixInput.h"

#include "core/UnitFZHSClass.h"
#include "core/UnitLineCalc.h"
#include "entry/UnitGoodsLoadIn.h"
#include "entry/UnitImportFile.h"
#include "entry/UnitOrderPrint.h"
#include "platform/data/DataPacket.h"
#include "platform/data/RecordStore.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MessageBox.h"
#include "platform/win/StrToInt.h"
#include "shell/UnitHint.h"
#include "shell/UnitHostRequests.h"
#include "shell/global.h"

#include <QElapsedTimer>
#include <QFileDialog>

#include <cmath>

using namespace ordercol;

// ---------------------------------------------------------------- load-in and import

TOrderInputContext TFrmOrdanixInput::InputContext() const
{
    TOrderInputContext context;
    context.Host = HostIntf.get();
    context.Quarn = Quarn.get();
    context.CurDate = SysInfo.Dqrq;
    context.StaffCode = SysInfo.Zybm;
    context.RecvDept = Department.Bmbm;
    context.SupplierCode = Supplier.Csbm;
    context.SubCodeOption = FZHSClass && FZHSClass->FZmqy;
    context.QtyMask = QtyMask();
    return context;
}

void TFrmOrdanixInput::ClearLines()
{
    Lines.Clear();
    CurLine = nullptr;
    PendingInsert = false;
    EditedCol = -1;
    ClearGrid();
    sgdInput->MoveCurrent(sgdInput->Col(), 1);
    GotoNextEditableCell(*sgdInput, 0);
    SetFooterSums();
    ClearDetailPanel();
}

void TFrmOrdanixInput::FillGridFromLines()
{
    TAdvColumnGridEx& g = *sgdInput;
    {
        // One batch: the appended rows reach the view once, at its end.
        g.BeginUpdate();
        struct TEndUpdate {
            TAdvColumnGridEx& G;
            ~TEndUpdate() { G.EndUpdate(); }
        } endUpdate{g};
        for (int i = 0; i < Lines.Count(); ++i) {
            // At least two empty rows stay between the last line and the footer.
            if (i >= g.RowCount() - 3)
                g.AppendRow();
            const TIndentRecord& line = *Lines.Items(i);
            const QStringList cells = LineGridCells(line, QtyMask(), CalcKcl, Calcbv);
            for (int c = 0; c < cells.size() && c < g.ColCount(); ++c)
                g.SetCells(c, i + 1, cells.at(c));
            if (line.Zpbz)
                SetRowColor(i + 1, GiftColor);
        }
    }
    ShowRowInfo(g.Row());
    ShowJxcData(g.Row());
    SetFooterSums();
    g.setFocus();
}

void TFrmOrdanixInput::btnsploadClick()
{
    if (Department.Bmbm.isEmpty() || Supplier.Csbm.isEmpty())
        return;
    LoadingIn = true;
    const bool gifts = btnpresent->Down();
    ClearLines();
    const QPointer<TFrmOrdanixInput> self(this);
    auto hint = std::make_unique<TFrmHint>(this);
    hint->Label1->setText(QStringLiteral("正在调入，请稍候..."));
    hint->Label1->adjustSize();
    hint->show();
    hint->Refresh();
    TGoodsLoadIn loader(InputContext());
    loader.OnProgress = [&hint](const QString& Text) {
        hint->Label1->setText(Text);
        hint->Label1->adjustSize();
        hint->Refresh();
    };
    TLoadInOptions options;
    options.DeptCodeStructure = DeptCodeStructure;
    options.FirstGys = FirstGys;
    options.CalcKcl = CalcKcl;
    options.Calcbv = Calcbv;
    options.AllGifts = gifts;
    const TLoadInResult result = loader.LoadGoods(options, Lines);
    if (!self)
        return;
    if (result.End != TLoadInEnd::Loaded) {
        hint->hide();
        if (result.End == TLoadInEnd::HostRefused)
            ShowHostErrors(this, result.HostErrors, QString());
        else
            MessageBox(this, result.Message, QStringLiteral("错误"), MB_OK | MB_ICONWARNING);
        hint->show();
    }
    FillGridFromLines();
}

void TFrmOrdanixInput::btnLoadInClick()
{
    const TImportHeadCheck head = CheckImportHead(Department.Bmbm, Supplier.Csbm);
    if (!head.Ok()) {
        MessageBox(this, head.Message, QStringLiteral("错误"), MB_OK | MB_ICONINFORMATION);
        (head.Focus == TImportHeadFocus::RecvDept ? edtrhbmbm : edtchbmbm)->setFocus();
        return;
    }
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    if (file.isEmpty())
        return;
    // The file is read before the order is touched: a refused one leaves the lines as they are.
    QStringList texts;
    QString refusal;
    const bool readable = ReadImportFile(file, texts, refusal);
    bool unsaved = false;
    for (int i = 0; i < Lines.Count() && !unsaved; ++i)
        unsaved = !Lines.Items(i)->Spbm.isEmpty();
    if (readable && unsaved
        && MessageBox(this, QStringLiteral("导入将替换单据上已录入的商品，确认要导入吗？"),
                      QStringLiteral("提问"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    if (readable)
        ClearLines();
    if (!FLogPanel)
        FLogPanel = new TImportLogPanel(PanelMain);
    FLogPanel->ShowIn(PanelMain);
    TImportFile import(InputContext());
    import.OnLog = [this](const QString& Text) { FLogPanel->Add(Text); };
    import.ErrorOwner = this;
    if (!readable) {
        import.LogRefusal(refusal);
        return;
    }
    // The gauge is painted now and then while a large file runs.
    QElapsedTimer shown;
    shown.start();
    import.OnProgress = [this, &shown](int Done, int Total) {
        if (Done < Total && shown.elapsed() < 100)
            return;
        FLogPanel->ShowProgress(Done, Total);
        shown.restart();
    };
    QString error;
    const bool done = import.ImportLines(texts, Lines, error);
    FillGridFromLines();
    if (!done)
        MessageBox(this, error, QStringLiteral("错误"), MB_OK | MB_ICONWARNING);
}

// ---------------------------------------------------------------- saving

TBillPrintHead TFrmOrdanixInput::PrintHead() const
{
    TBillPrintHead head;
    const QString order = edtddrq->Text();
    head.Djh = edtdjh->Text().trimmed();
    head.Dhrq = order.mid(0, 4) + order.mid(5, 2) + order.mid(8, 2);
    head.Yxrq = pickddyxrq->Date().toString(QStringLiteral("yyyyMMdd"));
    head.Dhbm = OrderDept.Bmbm;
    head.Dhmc = OrderDept.Bmmc;
    head.Rhbm = Department.Bmbm;
    head.Rhmc = Department.Bmmc;
    head.Chbm = Supplier.Csbm;
    head.Chmc = Supplier.Csmc;
    head.Zdrbm = OperatorCode;
    head.Zdrmc = SysInfo.Zymc;
    head.Note = edtdhbz->Text();
    return head;
}

const QList<TFieldDef>& TFrmOrdanixInput::SaveFields()
{
    static const QList<TFieldDef> Fields = {
        {"f_ddlx", ftString, 2},    {"f_djh", ftString, 12},    {"f_dhbm", ftString, 15},
        {"f_dhbmmc", ftString, 40}, {"f_chbm", ftString, 15},   {"f_chbmmc", ftString, 40},
        {"f_rhbm", ftString, 15},   {"f_rhbmmc", ftString, 50}, {"f_dhrq", ftString, 8},
        {"f_yxrq", ftString, 8},    {"f_zdrbm", ftString, 15},  {"f_zdrmc", ftString, 50},
        {"f_qrrbm", ftString, 15},  {"f_qrrmc", ftString, 50},  {"f_ddzt", ftString, 2},
        {"f_zzrbm", ftString, 15},  {"f_zzrmc", ftString, 50},  {"f_zzbz", ftString, 50},
        {"f_ddrbm", ftString, 15},  {"f_dnxh", ftInteger, 0},   {"f_spbm", ftString, 15},
        {"f_spmc", ftString, 50},   {"f_sphh", ftString, 15},   {"f_sptm", ftString, 15},
        {"f_ggxh", ftString, 15},   {"f_spcd", ftString, 50},   {"f_bzjldw", ftString, 4},
        {"f_jldw", ftString, 4},    {"f_dwbl", ftFloat, 0},     {"f_kzbz", ftInteger, 0},
        {"f_xskz", ftInteger, 0},   {"f_dhsl", ftFloat, 0},     {"f_dhdj", ftFloat, 0},
        {"f_dhhsdj", ftFloat, 0},   {"f_dhje", ftFloat, 0},     {"f_dhhsje", ftFloat, 0},
        {"f_dhsj", ftFloat, 0},     {"f_sl", ftFloat, 0},       {"f_lsdj", ftFloat, 0},
        {"f_lsje", ftFloat, 0},     {"f_dhbz", ftString, 50},   {"f_thyybm", ftString, 15},
        {"f_yyzjf", ftString, 15},  {"f_yymc", ftString, 50},   {"f_lxsl", ftFloat, 0},
        {"f_zhlxrq", ftString, 8},  {"f_zhysdh", ftString, 10}, {"f_ysbz", ftString, 50},
        {"f_dhzzbz", ftString, 2},  {"f_kcsl", ftFloat, 0},     {"f_mlv", ftFloat, 0},
        {"f_jcl", ftFloat, 0},      {"f_zzl", ftFloat, 0},      {"f_jldwlx", ftInteger, 0},
        {"f_zpbz", ftString, 1},    {"f_zhjj", ftFloat, 0},     {"f_zbdhbz", ftString, 255},
        {"f_spph", ftString, 30},   {"f_scrq", ftString, 12},   {"f_ysbm", ftString, 4},
        {"f_zmbm", ftString, 20}};
    return Fields;
}

QByteArray TFrmOrdanixInput::SavePacket() const
{
    const QList<TFieldDef>& Fields = SaveFields();
    const auto col = [&Fields](const char* Name) {
        for (int i = 0; i < Fields.size(); ++i)
            if (Fields.at(i).Name == QLatin1String(Name))
                return i;
        return -1;
    };
    qint64 billNo = 0;
    TryStrToInt64(edtdjh->Text().trimmed(), billNo);
    const QString djh = ZeroPad(12, true, billNo);
    const QString order = edtddrq->Text();
    const QString dhrq = order.mid(0, 4) + order.mid(5, 2) + order.mid(8, 2);
    const QString yxrq = pickddyxrq->Date().toString(QStringLiteral("yyyyMMdd"));
    const QString note = edtdhbz->Text().trimmed();
    // The bill's own fields, the same on every line; the line's fields by positions found once.
    QList<std::pair<int, QVariant>> head;
    const auto setHead = [&](const char* Name, const QVariant& V) { head.append({col(Name), V}); };
    setHead("f_ddlx", DirectOrderType);
    setHead("f_djh", djh);
    setHead("f_dhbm", OrderDept.Bmbm);
    setHead("f_chbm", Supplier.Csbm);
    setHead("f_rhbm", Department.Bmbm);
    setHead("f_dhrq", dhrq);
    setHead("f_yxrq", yxrq);
    setHead("f_zdrbm", OperatorCode);
    setHead("f_zdrmc", SysInfo.Zymc);
    setHead("f_zbdhbz", note);
    const int dnxh = col("f_dnxh"), spbm = col("f_spbm"), sptm = col("f_sptm"), dhsl = col("f_dhsl");
    const int dhdj = col("f_dhdj"), dhjeCol = col("f_dhje"), dhsjCol = col("f_dhsj"), sl = col("f_sl");
    const int dhbz = col("f_dhbz"), thyybm = col("f_thyybm"), jldwlx = col("f_jldwlx");
    const int zpbz = col("f_zpbz"), zhjj = col("f_zhjj"), spph = col("f_spph"), scrq = col("f_scrq");
    const int zmbm = col("f_zmbm");
    // Straight into the packet's store: a list of 61 variants per line would take far more memory.
    TRecordStore store(Fields);
    store.Reserve(Lines.Count());
    for (int i = 0; i < Lines.Count(); ++i) {
        const TIndentRecord& l = *Lines.Items(i);
        if (!(std::fabs(l.Dhsl) > 0.005))
            continue;
        // Amounts rounded here too: lines that were never edited carry unrounded ones.
        const double dhje = l.Zpbz ? 0 : RoundHalfUp(2, l.Dhje);
        const double dhsj = l.Zpbz ? 0 : RoundHalfUp(2, RoundHalfUp(2, (1 + l.Sl) * l.Dhdj * l.Dhsl) - dhje);
        const int r = store.AppendRow();
        const auto set = [&store, r](int Col, const QVariant& V) { store.SetValue(r, Col, V); };
        for (const auto& [c, v] : head)
            set(c, v);
        set(dnxh, i);
        set(spbm, l.Spbm);
        set(sptm, l.Sptm);
        set(dhsl, l.Dhsl);
        set(dhdj, l.Zpbz ? 0.0 : l.Dhdj);
        set(dhjeCol, dhje);
        set(dhsjCol, dhsj);
        set(sl, l.Sl * 100);
        set(dhbz, l.Dhbz);
        set(thyybm, l.Thyybm);
        set(jldwlx, l.Jldwlx);
        set(zpbz, l.Zpbz ? QStringLiteral("1") : QStringLiteral("0"));
        set(zhjj, l.Dhdj);
        set(spph, l.Spph);
        set(scrq, l.Scrq);
        set(zmbm, l.Zmbm);
    }
    return EncodeDataPacket(store);
}

void TFrmOrdanixInput::WarnAt(const QString& Text, QWidget* Focus)
{
    Warn(Text);
    Focus->setFocus();
}

bool TFrmOrdanixInput::HeadReadyToSave(bool WithDepartment)
{
    if (edtddrq->Text().trimmed().isEmpty())
        WarnAt(QStringLiteral("订单日期不能为空!"), edtddrq);
    else if (Supplier.Csbm.trimmed().isEmpty())
        WarnAt(QStringLiteral("供应商编码不能为空!"), edtchbmbm);
    else if (WithDepartment && Department.Bmbm.trimmed().isEmpty())
        WarnAt(QStringLiteral("入货部门编码不能为空!"), edtrhbmbm);
    else if (edtdjh->Text().trimmed().isEmpty())
        WarnAt(QStringLiteral("单据号不能为空!"), edtdjh);
    else
        return true;
    return false;
}

void TFrmOrdanixInput::btnSaveBillClick()
{
    if (Lines.Count() == 0)
        return;
    TAdvColumnGridEx& g = *sgdInput;
    if (RowHasLine(g.Row()) && !ValidateRow(g.Row()))
        return;
    if (PendingInsert)
        return;
    if (!HeadReadyToSave(true))
        return;
    if (pickddyxrq->Date() < OrderDate()) {
        pickddyxrq->SetDate(OrderDate());
        return WarnAt(QStringLiteral("订单有效日期不能早于订单日期!"), pickddyxrq);
    }
    bool anyQuantity = false;
    for (int i = 0; i < Lines.Count(); ++i)
        anyQuantity = anyQuantity || std::fabs(Lines.Items(i)->Dhsl) > 0.005;
    if (!anyQuantity)
        return WarnAt(QStringLiteral("单据上没有数量不为零的商品，不能保存!"), sgdInput);

    const QPointer<TFrmOrdanixInput> self(this);
    auto hint = std::make_unique<TFrmHint>(this);
    hint->Label1->setText(QStringLiteral("正在保存，请稍候..."));
    hint->Label1->adjustSize();
    hint->show();
    hint->Refresh();
    QVariant data = SavePacket();
    QVariant params = SaveNewBillParams().Value();
    const bool saved = HostIntf->RunUpdateFunction(ufSaveNewBill, data, params);
    hint.reset();
    if (!self)
        return;
    if (!saved) {
        ShowHostErrors(this, data, QString());
        return;
    }
    const QString billNo = data.toString();
    if (!billNo.isEmpty()) {
        edtdjh->SetText(billNo);
        for (int i = 0; i < Lines.Count(); ++i)
            Lines.Items(i)->Djh = billNo.trimmed();
    }
    if (ChkTemplate->ItemIndex() >= 0
        && MessageBox(this, QStringLiteral("是否打印该单据？"), QStringLiteral("提问"), MB_YESNO | MB_ICONQUESTION)
            == IDYES) {
        if (ChkTemplate->Text().trimmed().isEmpty()) {
            MessageBox(this, QStringLiteral("未选择报表模板！"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        } else {
            // The order is saved whatever happens here; the user is told when it did not print.
            try {
                TOrderPrint print(HostIntf.get(), *Quarn, this);
                print.PrintBill(true, Lines, PrintHead(), TBillPrintRules::Entry(), SysInfo,
                                ChkTemplate->Text(), *CdsTemplate);
            } catch (...) {
                if (self)
                    MessageBox(this, QStringLiteral("订单已保存，但打印失败：") + DescribeException(std::current_exception()),
                               QStringLiteral("错误"), MB_OK | MB_ICONERROR);
            }
        }
    }
    if (!self)
        return;
    NewBill();
    LoadingIn = false;
}
