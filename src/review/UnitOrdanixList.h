#pragma once
// What the order-line query and the batch screen share as screens, as TFrmOrdanixBrowse is for
// the single-order screens: the common tool buttons, the condition panel, the order-date panel,
// the result grid over its recordset, start-up and close, the frame of a search, filtering, the
// column choice, preview and print, the help note, the hot keys and opening a row's order. A
// screen builds its own controls between BuildTop and FinishList, and adds its statement and its
// own steps through the hooks below.

#include "model/UnitSysmsgInfo.h"
#include "platform/widgets/Colors.h"
#include "platform/widgets/KeyCodes.h"
#include "review/ListScreenTools.h"
#include "review/OrderViewerLink.h"
#include "shell/UnitBaseForm.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTextEdit;
class TADODataSet;
class TAdvDBGridEh;
class TColumnEh;
class TFlatDateTimePicker;
class TFlatPanel;
class TKeyPreview;
class TQuarnClass;
class TRopWin;
class TToolButton;

// The values of a list screen kind that outlive a screen (each unit's namespace keeps one).
struct TListKept {
    bool StartFailed = false;
    QString RangeBeginText; // the last searched order-date range, short date text
    QString RangeEndText;
};

// What a list screen adds to the tool bar and the date panel.
struct TListTop {
    std::vector<TListToolButton> Own; // after 条件, before 预览
    bool FilterStaysDown = false;     // 过滤 stays down while a filter is on
    int PrintWidth = 0;               // 打印's width when not the standard one
    QString DateCaption;              // the date panel's caption, CaptionWidth wide; "从" at FromLeft
    int CaptionWidth = 60;
    int FromLeft = 70;
};

class TFrmOrdanixList : public TFrmBase {
    Q_OBJECT
public:
    ~TFrmOrdanixList() override;

    // Tool bar.
    TToolButton* btnSearch = nullptr;
    TToolButton* ButFilter = nullptr;
    TToolButton* btnChoose = nullptr;
    TToolButton* btnShow = nullptr;
    TToolButton* btnPreview = nullptr;
    TToolButton* btnPrint = nullptr;
    TToolButton* btnHand = nullptr;
    TToolButton* btnExit = nullptr;

    QTextEdit* MemoCondition = nullptr;

    TFlatPanel* PanelYM = nullptr;
    TFlatDateTimePicker* edtrzrq_b = nullptr;
    TFlatDateTimePicker* edtrzrq_e = nullptr;

    TAdvDBGridEh* dgdView = nullptr;
    TADODataSet* cdspass = nullptr;
    TRopWin* RopHelp = nullptr;

    TsysmsgInfo& Sysmsg() { return FInfo; }
    // The operator may see purchase prices (TQuarnClass::MaySeePurchasePrices), decided at start-up.
    bool PriceRight = true;

    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void btnSearchClick();
    void ButFilterClick();
    void btnChooseClick();
    void btnShowClick();
    void btnPreviewClick();
    void btnPrintClick();
    void btnHandClick();
    void btnExitClick();
    void dgdViewDblClick();
    // F7: the grid sorted by its current column, as by a click on its title (Add: Ctrl+click).
    void SortByCurrentColumn(bool Add);

    // "订货日期:" and the last searched range; empty before the first search.
    QString ConditionText() const;

protected:
    TFrmOrdanixList(QWidget* Owner, TListKept& Kept);

    // The building, from the most-derived constructor. BuildTop: the tool bar (重查, 过滤, 选项,
    // 条件, the screen's own buttons, 预览, 打印, 助手, 退出), the condition panel, and the date
    // panel with the range's pickers. BuildGrid: the recordset and the grid with its footer,
    // without columns. FinishList: the layout, the help note with the screen's own key lines,
    // and the common handlers.
    TFlatPanel* BuildTop(const TListTop& Top);
    void BuildGrid();
    void FinishList(TFlatPanel* ToolBar, const QStringList& OwnKeys);

    // The start-up the screens share, with the system parameters the screen asks for; false when
    // it failed (the screen then closes when shown).
    bool StartList(const TsysmsgItems& Items);
    void showEvent(QShowEvent* Event) override;

    // --- the screen's own
    // Its INI section of the grid's layout, and the title printed over the result.
    virtual QString LayoutSection() const = 0;
    virtual QString PrintTitle() const = 0;
    // Before a search: false when it cannot start.
    virtual bool SearchAllowed() { return true; }
    // The range is taken: what the screen keeps of the search.
    virtual void SearchStarted() {}
    // The query dialog's conditions; false when the user cancelled.
    virtual bool QueryConditions(QString& Where) = 0;
    // The statement of the search over the range Begin to End ('yyyymmdd').
    virtual QString SearchSql(const QString& Begin, const QString& End, const QString& Where) = 0;
    // The result is open, before its footer.
    virtual void SearchOpened() {}
    // The condition panel shows the conditions after a search or a filter.
    virtual void ConditionsShown() {}
    virtual void WriteCountFooter();
    virtual bool OpensOrders() const { return true; }
    virtual bool TotalsOnly() const { return false; }
    virtual void PreviewOptions(TGridPrintInfo&) const {}
    virtual void RowColor(int RecNo, TColor& Background) const;
    // A key in the grid: Enter opens the row's order.
    virtual void dgdViewKeyDown(int& Key, TShiftState Shift);
    // A hot key beyond the common ones.
    virtual void OwnKeyDown(int& /*Key*/, Qt::KeyboardModifiers /*Shift*/) {}
    // Shows one order of the list; the order viewer by default.
    virtual void ShowOrder(const TOrderViewerRequest& Request);

    QString ConditionDescription() const;
    void ShowConditions();

    std::unique_ptr<TQuarnClass> FQuarn;
    TsysmsgInfo FInfo;

private:
    TListKept& FKept;
};
