// Filling the entry screen's lines in bulk (goods load-in, text import) and saving the order.
#include "entry/UnitOrdanixInput.h"

#include "core/UnitFZHSClass.h"
#include "core/UnitLineCalcGrid.h"
#include "entry/UnitGoodsLoadIn.h"
#include "entry/UnitImportFile.h"
#include "entry/UnitJxcListShow.h"
#include "frame/UnitOrderPrint.h"
#include "model/OrderColumns.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MessageBox.h"
#include "platform/data/StrToInt.h"
#include "shell/UnitHint.h"
#include "model/UnitHostRequests.h"
#include "shell/global.h"

#include <QElapsedTimer>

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

// Empties the line list and resets the per-line editing state (current line, pending insert,
// edited column) before the grid is cleared. It then puts the cursor on row 1 at the first
// editable cell from the goods-code column and recomputes the footer over no lines. The load-in
// note is hidden because it describes lines that are gone.
void TFrmOrdanixInput::ClearLines()
{
    Lines.Clear();
    CurLine = nullptr;
    PendingInsert = false;
    EditedCol = -1;
    ClearGrid();
    sgdInput->MoveCurrent(sgdInput->Col(), 1);
    GotoNextEditableCell(*sgdInput, Spbm);
    SetFooterSums();
    ClearDetailPanel();
    if (lblLoadInNote)
        lblLoadInNote->hide();
}

void TFrmOrdanixInput::FillGridFromLines()
{
    TAdvColumnGridEx& g = *sgdInput;
    {
        // One batch: the appended rows reach the view once, at its end.
        g.BeginUpdate();
        // The guard ends the batch when the block is left, even if building a row's cells throws,
        // so the grid is never left inside an update.
        struct TEndUpdate {
            TAdvColumnGridEx& G;
            ~TEndUpdate() { G.EndUpdate(); }
        } endUpdate{g};
        for (int i = 0; i < Lines.Count(); ++i) {
            // At least two empty rows stay between the last line and the footer.
            if (i >= g.RowCount() - 3)
                g.AppendRow();
            const TIndentRecord& line = *Lines.Items(i);
            const QStringList cells = OrderLineCells(line, TOrderGrid::Entry, CellOptions());
            // Cells past the grid's column count are dropped; columns past the cell list are not
            // written.
            for (int c = 0; c < cells.size() && c < g.ColCount(); ++c)
                g.SetCells(c, i + 1, cells.at(c));
            if (line.Zpbz)
                SetRowColor(i + 1, GiftColor);
        }
    }
    // The row pane, the stock pane and the footer are refreshed once, after the batch, for
    // whichever row is current.
    ShowRowInfo(g.Row());
    ShowJxcData(g.Row());
    SetFooterSums();
    g.setFocus();
}

void TFrmOrdanixInput::btnsploadClick()
{
    // Without both a receiving department and a supplier the button does nothing and shows no
    // message.
    if (Department.Bmbm.isEmpty() || Supplier.Csbm.isEmpty())
        return;
    LoadingIn = true;
    // The gift toggle is read before ClearLines, and the whole load-in uses that one setting.
    const bool gifts = btnpresent->Down();
    ClearLines();
    // The load-in runs host requests behind a hint window. If the form is destroyed meanwhile, the
    // check after LoadGoods returns without touching members.
    const QPointer<TFrmOrdanixInput> self(this);
    auto hint = ShowHint(this, QStringLiteral("正在调入，请稍候..."));
    TGoodsLoadIn loader(InputContext());
    // The progress callback holds the hint by reference. This is valid because the loader lives
    // only in this function.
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
    // A failed load does not return early. The hint steps aside for the message, comes back, and
    // the grid is still filled from whatever Lines holds.
    if (result.End != TLoadInEnd::Loaded) {
        hint->hide();
        if (result.End == TLoadInEnd::HostRefused)
            ShowHostErrors(this, result.HostErrors, QString());
        else
            MessageBox(this, result.Message, QStringLiteral("错误"), MB_OK | MB_ICONWARNING);
        hint->show();
    }
    FillGridFromLines();
    ShowLoadInNote();
}

void TFrmOrdanixInput::ShowLoadInNote()
{
    // The load-in tells the host the level-1 code alone ((f_bmbm='02') for store 0201), so its
    // figures are the whole group's, while a goods picked by hand and the stock pop-up show the
    // receiving department's own.
    const QChar first = DeptCodeStructure.isEmpty() ? QChar() : DeptCodeStructure.at(0);
    // Only a first structure character from 1 to 9 gives a level length. With a structure starting
    // "2" and department "0201", the group is "02". A department code no longer than that length
    // is itself level-1, so no note is shown.
    const int level1 = first >= u'1' && first <= u'9' ? first.unicode() - u'0' : 0;
    if (Lines.Count() == 0 || level1 == 0 || Department.Bmbm.size() <= level1)
        return;
    const QString group = Department.Bmbm.left(level1);
    QStringList figures;
    if (CalcKcl)
        figures << QStringLiteral("库存量");
    if (Calcbv)
        figures << QStringLiteral("周转率") << QStringLiteral("交叉率");
    figures << QStringLiteral("调入数量");
    // One figure is named alone. With both options on, the names read 库存量、周转率、交叉率和调入数量.
    const QString named = figures.size() == 1
        ? figures.first()
        : figures.mid(0, figures.size() - 1).join(QStringLiteral("、")) + QStringLiteral("和") + figures.last();
    // The label is made once, on first need, and reused; ClearLines hides it.
    if (!lblLoadInNote) {
        // In the free space beside the receiving department's name and the supplier's.
        lblLoadInNote = new TLabel(pnlLeft);
        lblLoadInNote->setObjectName(QStringLiteral("lblLoadInNote"));
        lblLoadInNote->SetTransparent(true);
        lblLoadInNote->SetFontColor(clMaroon);
        lblLoadInNote->setWordWrap(true);
        lblLoadInNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        lblLoadInNote->setGeometry(500, 26, 196, 48);
    }
    lblLoadInNote->setText(QStringLiteral("注：调入的") + named + QStringLiteral("按一级部门") + group
                           + QStringLiteral("合计算出，不是") + Department.Bmbm + QStringLiteral("一家的。"));
    lblLoadInNote->setToolTip(QStringLiteral("商品调入只把入货部门的一级部门编码") + group
                              + QStringLiteral("交给主机，所以这些数字是") + group
                              + QStringLiteral("下所有部门的合计；") + Department.Bmbm
                              + QStringLiteral("自己的库存请看进销存（F5）。"));
    lblLoadInNote->show();
}

void TFrmOrdanixInput::btnLoadInClick()
{
    // The head is checked first, and focus goes to whichever field the check names.
    const TImportHeadCheck head = CheckImportHead(Department.Bmbm, Supplier.Csbm);
    if (!head.Ok()) {
        MessageBox(this, head.Message, QStringLiteral("错误"), MB_OK | MB_ICONINFORMATION);
        (head.Focus == TImportHeadFocus::RecvDept ? edtrhbmbm : edtchbmbm)->setFocus();
        return;
    }
    const QString file = AskOpenFileName(this, QString(), QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    if (file.isEmpty())
        return;
    // The file is read before the order is touched: a refused one leaves the lines as they are.
    QStringList texts;
    QString refusal;
    const bool readable = ReadImportFile(file, texts, refusal);
    // Confirmation is asked only when some line already has a goods code. No is the default
    // button.
    bool unsaved = false;
    for (int i = 0; i < Lines.Count() && !unsaved; ++i)
        unsaved = !Lines.Items(i)->Spbm.isEmpty();
    if (readable && unsaved
        && MessageBox(this, QStringLiteral("导入将替换单据上已录入的商品，确认要导入吗？"),
                      QStringLiteral("提问"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    if (readable)
        ClearLines();
    // The log panel is created once and kept for later imports.
    if (!FLogPanel)
        FLogPanel = new TImportLogPanel(PanelMain);
    // The stock pop-up, on top and centred as the log is, stands aside while the log shows.
    if (FrmJxcListshow && JxcShowing)
        FrmJxcListshow->GiveWayTo(FLogPanel);
    FLogPanel->ShowIn(PanelMain);
    TImportFile import(InputContext());
    import.OnLog = [this](const QString& Text) { FLogPanel->Add(Text); };
    import.ErrorOwner = this;
    // A refused file still opens the log and records why, leaving the lines as they were.
    if (!readable) {
        import.LogRefusal(refusal);
        return;
    }
    // The gauge is painted now and then while a large file runs.
    QElapsedTimer shown;
    shown.start();
    import.OnProgress = [this, &shown](int Done, int Total) {
        // The gauge is repainted at most about every 100 ms, but the final call (Done equal to
        // Total) always paints.
        if (Done < Total && shown.elapsed() < 100)
            return;
        FLogPanel->ShowProgress(Done, Total);
        shown.restart();
    };
    QString error;
    const bool done = import.ImportLines(texts, Lines, error);
    // The grid is filled even when the import stops with an error, so lines added before the error
    // are shown.
    FillGridFromLines();
    if (!done)
        MessageBox(this, error, QStringLiteral("错误"), MB_OK | MB_ICONWARNING);
}

// ---------------------------------------------------------------- saving

TBillHead TFrmOrdanixInput::OrderHead() const
{
    // The head as the screen shows it. Printing uses it as is; SaveHead normalises it for the
    // host.
    TBillHead head;
    head.Ddlx = DirectOrderType;
    head.Djh = edtdjh->Text().trimmed();
    head.Dhrq = DayOfShown(edtddrq->Text());
    head.Yxrq = DayText(pickddyxrq->Date());
    head.Dhbm = OrderDept.Bmbm;
    head.Dhbmmc = OrderDept.Bmmc;
    head.Rhbm = Department.Bmbm;
    head.Rhbmmc = Department.Bmmc;
    head.Chbm = Supplier.Csbm;
    head.Chbmmc = Supplier.Csmc;
    head.Zdrbm = OperatorCode;
    head.Zdrmc = SysInfo.Zymc;
    head.Zbdhbz = edtdhbz->Text();
    return head;
}

TBillHead TFrmOrdanixInput::SaveHead() const
{
    TBillHead head = OrderHead();
    qint64 billNo = 0;
    // A bill number that does not parse leaves billNo at 0 before padding.
    TryStrToInt64(head.Djh, billNo);
    head.Djh = ZeroPad(12, true, billNo);
    head.Zbdhbz = head.Zbdhbz.trimmed();
    return head;
}

QByteArray TFrmOrdanixInput::SavePacket() const
{
    return OrderSavePacket(TSavePacket::NewOrder, Lines, SaveHead());
}

void TFrmOrdanixInput::WarnAt(const QString& Text, QWidget* Focus)
{
    Warn(Text);
    Focus->setFocus();
}

bool TFrmOrdanixInput::HeadReadyToSave(bool WithDepartment)
{
    // The checks run in this order, and only the first failure is reported and focused.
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

bool TFrmOrdanixInput::LinesReadyToSave()
{
    const int row = sgdInput->Row();
    // There must be at least one line, and the current row is validated only when it holds a line.
    return Lines.Count() > 0 && (!RowHasLine(row) || ValidateRow(row));
}

void TFrmOrdanixInput::btnSaveBillClick()
{
    if (!LinesReadyToSave() || PendingInsert || !HeadReadyToSave(true))
        return;
    // An earlier valid-until date is moved up to the order date and the save stops, so the user
    // sees the change and saves again.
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
    QVariant data = SavePacket();
    // Data carries the packet to the host and returns its reply. On success the reply's text is
    // the new bill number; on failure SendSave has already shown the errors.
    if (!SendSave(ufSaveNewBill, data, SaveNewBillParams().Value()))
        return;
    const QString billNo = data.toString();
    // An empty reply keeps the number already on screen.
    if (!billNo.isEmpty()) {
        edtdjh->SetText(billNo);
        for (int i = 0; i < Lines.Count(); ++i)
            Lines.Items(i)->Djh = billNo.trimmed();
    }
    CompleteSavedLines();
    OfferPrint(TBillPrintRules::Entry());
    if (!self)
        return;
    // The next order is started only if the form survived the print offer. LoadingIn, set by the
    // goods load-in, is cleared with it.
    NewBill();
    LoadingIn = false;
}

void TFrmOrdanixInput::CompleteSavedLines()
{
    for (int i = 0; i < Lines.Count(); ++i) {
        TIndentRecord& l = *Lines.Items(i);
        // After a save, each line's Zhjj takes the order price, Dhsj is recomputed by LineTax and
        // the gift figures are cleared. This is the state the print offer then uses.
        l.Zhjj = l.Dhdj;
        l.Dhsj = LineTax(l);
        ClearGiftFigures(l);
    }
}

bool TFrmOrdanixInput::SendSave(int FuncNo, QVariant& Data, QVariant Params)
{
    const QPointer<TFrmOrdanixInput> self(this);
    auto hint = ShowHint(this, QStringLiteral("正在保存，请稍候..."));
    const bool saved = HostIntf->RunUpdateFunction(FuncNo, Data, Params);
    // The hint is closed before anything else, so an error box never sits under it. On failure
    // Data holds the host's errors.
    hint.reset();
    if (!self)
        return false;
    if (!saved)
        ShowHostErrors(this, Data, QString());
    return saved;
}

bool TFrmOrdanixInput::OfferPrint(const TBillPrintRules& Rules)
{
    // Returns true when no template is selected or the user declines. It returns false only when
    // the chosen template's text is empty.
    if (ChkTemplate->ItemIndex() < 0
        || MessageBox(this, QStringLiteral("是否打印该单据？"), QStringLiteral("提问"), MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return true;
    if (ChkTemplate->Text().trimmed().isEmpty()) {
        MessageBox(this, QStringLiteral("未选择报表模板！"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    }
    const QPointer<TFrmOrdanixInput> self(this);
    // The order is saved whatever happens here; the user is told when it did not print.
    try {
        TOrderPrint print(HostIntf.get(), *Quarn, this);
        TBillPrintRules ruled = Rules;
        // Purchase prices print only while the screen does not hide them.
        ruled.PurchasePrices = !PricesHidden();
        print.PrintBill(true, Lines, OrderHead(), ruled, SysInfo, ChkTemplate->Text(), *CdsTemplate);
    } catch (...) {
        // Any exception from printing is caught. The message is shown only if the form still
        // exists, and the result stays true.
        if (self)
            MessageBox(this, QStringLiteral("订单已保存，但打印失败：") + DescribeException(std::current_exception()),
                       QStringLiteral("错误"), MB_OK | MB_ICONERROR);
    }
    return true;
}
