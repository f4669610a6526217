#pragma once
// Unit UnitOrdanixInput: the entry screen of a new direct-delivery order ("直配订单录入").

#include "frame/UnitOrderFrame.h"
#include "entry/UnitOrderSet.h"
#include "core/UnitQuarnLookupTypes.h"
#include "model/BillHead.h"
#include "model/OrderRowCheck.h"

#include "platform/data/DataTypes.h"

#include <QByteArray>
#include <QList>

class QCalendarWidget;
class TImportLogPanel;
struct TBillPrintRules;
struct TOrderInputContext;
class TRopWin;

// How a line is kept beyond its goods: under batch-number or sub-code accounting.
enum class TTrackKind { None, Batch, SubCode };

class TFrmOrdanixInput : public TFrmOrderFrame {
    Q_OBJECT
public:
    explicit TFrmOrdanixInput(QWidget* Owner);

    // The option mode of the options dialog and the stock pop-up (their INI section).
    static constexpr int OptionMode = 7;

    // --- head
    TFlatEdit* edtddrq = nullptr;
    TFlatDateTimePicker* pickddyxrq = nullptr;
    TFlatEdit* edtrhbmbm = nullptr;
    TFlatEdit* edtrhbmmc = nullptr;
    TFlatEdit* edtchbmbm = nullptr;
    TFlatEdit* edtchbmmc = nullptr;
    TFlatEdit* edtdhbz = nullptr;
    TFlatButton* btndhbzselect = nullptr;
    TFlatPanel* Pnldhbzdatetime = nullptr;
    QCalendarWidget* McDhbz = nullptr;
    TFlatDateTimePicker* Fdtdhbz = nullptr;
    TFlatButton* btnSelect = nullptr;
    // --- tool bar
    TFlatButton* btnInsert = nullptr;
    TFlatButton* btnDelete = nullptr;
    TFlatButton* btnSaveBill = nullptr;
    TToolButton* btnpresent = nullptr;
    TFlatButton* btnSet = nullptr;
    TFlatButton* btnspload = nullptr;
    TFlatButton* btnLoadIn = nullptr;
    TFlatButton* BtnJxc = nullptr;
    TFlatCheckBox* Cbpack = nullptr;
    TFlatButton* btnhand = nullptr;
    TRopWin* RopHelp = nullptr;
    // Beside the receiving department after a load-in: its figures are the level-1 group's.
    TLabel* lblLoadInNote = nullptr;

    // --- records
    TDepartmentInfo Department;
    TDepartmentInfo OrderDept; // nothing fills it: its code is sent empty
    TManufacturerInfo Supplier;
    TGoodsInfo Goods;
    TMorePackInfo Pack;
    TZmInfo Zm;
    TReasonInfo Reason;
    bool LoadingIn = false;
    QString BusinessError;
    // Options of section headquarterszp: the stock column (CalcKcl), the rate columns (Calcbv),
    // the load-in by the first supplier (FirstGys).
    bool CalcKcl = false;
    bool Calcbv = false;
    bool FirstGys = false;

    // --- grid state
    TIndentRecord* CurLine = nullptr;
    bool PendingInsert = false;
    int EditedCol = -1;

    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void HeadKeyDown(QObject* Sender, int& Key, TShiftState Shift);
    void HeadKeyPress(QObject* Sender, QChar& Key);
    void HeadRefresh();
    virtual void sgdInputEnter();
    void NewBill();
    void ReadOptions();
    void btnSetClick();
    void btnhandClick();
    void btnExitClick();
    void btndhbzselectClick();
    void btnSelectClick();
    // The valid-until date against the order date: an earlier one goes back to the order date,
    // with a word, and takes the focus; an equal one takes the focus once.
    void CheckValidDate();

    void sgdInputKeyDown(int& Key, TShiftState Shift);
    void sgdInputKeyPress(QChar& Key);
    void sgdInputCanEditCell(int ARow, int ACol, bool& CanEdit);
    void sgdInputSelectCell(int ACol, int ARow, bool& CanSelect);
    void sgdInputCellsChanged(int ACol, int ARow);
    void ResetGoodsCells();
    bool GoodsInBill(const QString& GoodsCode, bool Gift) const;
    void SetGift();
    TTrackKind GetTrackKind(int Index) const;
    void ShowStockRates(int Row, bool Extended);
    bool LookupSubcodeBarcode(int Index);
    void BtnJxcClick();
    void btnsploadClick();
    void btnLoadInClick();
    // All lines gone and the grid empty, as for a load-in or an import.
    void ClearLines();
    void ShowJxcData(int Row);

    bool ValidateRow(int Row);
    bool CalcRow();
    bool RecalcQuantity(int Row, bool& SignChanged, bool WholeCheck);
    void ShowRowInfo(int Row);
    void btnInsertClick();
    void btnDeleteClick();
    void btnSaveBillClick();

    // The save packet of the lines, built without changing them.
    QByteArray SavePacket() const;
    // The order's head as the screen shows it; as the save packets send it (the bill number in
    // twelve digits, the note trimmed).
    TBillHead OrderHead() const;
    TBillHead SaveHead() const;
    QDate OrderDate() const { return DayOfShownText(edtddrq->Text()); }

protected:
    // The change screen: the frame of its kind, the head and grid events; no tool bar, no start-up.
    TFrmOrdanixInput(QWidget* Owner, TOrderScreenKind Kind);
    // Whether an edited price under price control falls back to the last purchase price.
    virtual bool ControlledPriceOnEdit() const { return true; }
    // Whether Enter in the loose-quantity cell checks the quantity.
    virtual bool QuantityCheckOnEnter() const { return true; }
    // The help note: what the order template can print (the batch, production-date and sub-code
    // fields only with BatchAndSubCode), an empty line, then the screen's own Tail.
    void ShowHelpNote(bool BatchAndSubCode, const QStringList& Tail);
    void StartupDates() override;
    bool StartupBill() override;
    void StartupAfterTemplates() override;
    void FormKeyDown(int& Key, TShiftState Shift) override;
    bool HotKeysEnabled() const override;
    void FormShow() override;

    void BuildHead();
    void BuildToolbar();
    void WireGrid();
    void HeadPick(TFlatEdit* Edit);
    void FocusGrid();
    // A goods picked into the current row: the pick, its admission, the line filled.
    void GoodsPick(int Col);
    // The row's cells still show its line's goods: Enter there picks nothing.
    bool RowShowsItsGoods(int Row) const;
    // The lookup by the cell's text; false when nothing was picked (the row put back) or the
    // screen went meanwhile.
    bool PickGoods(int Col, int Row);
    // The picked goods' checks, each refusal told and the row put back.
    bool AdmitPickedGoods(int Row, bool Gift);
    // The line a pick fills, and what puts the row back when the pick fails on the way.
    struct TPickedLine {
        TIndentRecord* Line = nullptr;
        bool WasPending = false; // the line inserted by 插行
        bool Appended = false;   // a new line at the end
        TIndentRecord Previous;  // the row's own line as it was
    };
    TPickedLine TakePickedLine(int Row);
    void FillPickedLine(TIndentRecord& Line, int Col, int Row);
    // The last purchase price; false, with the row put back, when the host refused it.
    bool PricePickedLine(TPickedLine& Picked, int Row);
    void FinishPick(const TIndentRecord& Line, int Col, int Row, bool Gift);
    void SubCodePick(int Col);
    void PackUnitPick();
    void ReasonPick(int Col);
    void NextCellOnEnter(int& Key);
    bool JxcWithAux(const TIndentRecord& Line) const;
    TOrderInputContext InputContext() const;
    void FillGridFromLines();
    // Says, after a load-in, that its stock, rates and quantities are the level-1 group's.
    void ShowLoadInNote();
    bool AskNewBillNo();
    bool MultiPack() const;
    int QuantityCol(const TIndentRecord& Line) const;
    // The row check's rules and words: the entry screen's; the change screen has its own.
    virtual TRowCheckRules RowCheckRules() const;
    virtual QString RowRefusalText(const TRowCheck& Check) const;
    // Recalculates a row as CalcRow does the current one; Figures receives what its cells show.
    bool RecalcRow(int Row, TRowFigures& Figures);
    // A row's figures read from its cells, the one place typed figures are read: a cell that is
    // not a number, or a figure beyond what its field holds, raises std::invalid_argument.
    TRowFigures ReadRowQuantity(int Row, const TIndentRecord& Line) const;
    TRowFigures ReadRowFigures(int Row, const TIndentRecord& Line) const;
    std::optional<double> ReadFigure(TOrderCol Id, int Row) const;
    // A figure into its cell as the column table writes it; none empties the cell.
    void ShowFigure(TOrderCol Id, int Row, std::optional<double> Value);
    void ShowPriceFigures(int Row, const TRowFigures& Figures);
    TCellOptions CellOptions() const;
    // The quantity as whole packs and loose units (packs only with multi-pack entry above ratio
    // 1); Figures, when given, receives them as the cells show them.
    void ShowQuantity(int Row, const TIndentRecord& Line, double Quantity, TRowFigures* Figures = nullptr);
    // The business state of a row's goods for an operation; false with the reason in Error.
    bool BusinessStateAllows(int Row, TGoodsOperation Op, QString& Error);
    // Deletes a row's line and, unless it is the only row, the row itself.
    void DeleteRowLine(int Row);
    void ClearRowCells(int Row);
    int ListLeft(int LastCol) const;
    int ListTop() const;
    QString QtyMask() const;
    static QString OptionSection() { return OrderOptionSection(OptionMode); }
    void Warn(const QString& Text);
    // A grid cell that should hold a number does not; the cursor stays and what is typed next
    // replaces the cell's text.
    void BadInput();
    // A refused row: the box, then the cursor to the next editable cell from StartCol, whose
    // text what is typed next replaces.
    void RefuseAt(const QString& Text, int StartCol);
    // Warns and puts the focus where the user mends it.
    void WarnAt(const QString& Text, QWidget* Focus);
    // The head fields a save needs (the department only WithDepartment), each refusal warned at
    // its field.
    bool HeadReadyToSave(bool WithDepartment);
    // There are lines, and the current row passes its check.
    bool LinesReadyToSave();
    // Sends a save with the wait window open; false, with the host's errors shown, when the host
    // refused it (or the screen went meanwhile). Data: the packet in, the host's answer out.
    bool SendSave(int FuncNo, QVariant& Data, QVariant Params);
    // The lines of an order just saved as the save sent them, for its print: the price as last
    // purchase price, the tax recomputed, a gift without prices or amounts.
    void CompleteSavedLines();
    // What both order screens do as they close, before the frame's own closing: the cell editor,
    // the stock pop-up and the screen's settings.
    void CloseOrderScreen();
    // After a save: offers to print the order with the chosen template; the order stays saved
    // whatever happens. False when no template was chosen (a box has said so).
    bool OfferPrint(const TBillPrintRules& Rules);

    // A move of the cursor by the screen itself: the row left is not validated.
    bool FInternalMove = false;
    // The user changed the order on the screen: a cell typed in, a line picked, inserted or
    // deleted, the head's date or note. The change screen asks before such changes are dropped.
    bool FOrderEdited = false;

private:
    // The keys of the note's date-and-time panel while it shows; false when the key is not its.
    bool NotePanelKeyDown(int& Key, TShiftState Shift);

    int FPickCol = 0;
    QPointer<TImportLogPanel> FLogPanel;
    // A valid-until date equal to the order date has taken the focus once (or had it): it stays
    // as the user left it, so that the rule cannot hold the focus for ever.
    bool FEqualValidDateSeen = false;
};

// A number typed in a grid cell; 0 when empty; raises std::invalid_argument when not a number.
double CellNumber(const QString& Text);
