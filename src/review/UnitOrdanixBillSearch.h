#pragma once
// Unit UnitOrdanixBillSearch: the head office's query over the lines of direct-delivery orders
// ("直配订单明细查询"), in six views, printed as a grid report. It writes nothing.

#include "core/UnitSysmsgInfo.h"
#include "platform/widgets/Colors.h"
#include "review/OrderViewerLink.h"
#include "shell/UnitBaseForm.h"

#include <QString>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTextEdit;
class TADODataSet;
class TAdvDBGridEh;
class TColumnEh;
class TFlatCheckBox;
class TFlatComboBox;
class TFlatDateTimePicker;
class TFlatPanel;
class TKeyPreview;
class TQuarnClass;
class TRopWin;
enum class TOrderLineView;
class TToolButton;

// The values of the screen kind, kept from one opening to the next.
namespace UnitOrdanixBillSearch {
extern bool StartFailed;
extern int CurrentView;        // 0..5: the view whose layout the grid shows; 0 after a close
extern QString PrintTitle;     // the printed title of that view
extern QString RangeBeginText; // the last searched order-date range, short date text
extern QString RangeEndText;
} // namespace UnitOrdanixBillSearch

class TFrmOrdanixBillSearch : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmOrdanixBillSearch(QWidget* Owner = nullptr);
    ~TFrmOrdanixBillSearch() override;

    // Tool bar.
    TToolButton* btnSearch = nullptr;
    TToolButton* ButFilter = nullptr;
    TToolButton* btnChoose = nullptr;
    TToolButton* btnShow = nullptr;
    TToolButton* btnPreview = nullptr;
    TToolButton* btnPrint = nullptr;
    TToolButton* btnHand = nullptr;
    TToolButton* btnExit = nullptr;
    QMenu* MenuDyfs = nullptr;
    QAction* MAll = nullptr;
    QAction* Msum = nullptr;

    QTextEdit* MemoCondition = nullptr;

    TFlatPanel* PanelYM = nullptr;
    TFlatDateTimePicker* edtrzrq_b = nullptr;
    TFlatDateTimePicker* edtrzrq_e = nullptr;
    TFlatComboBox* CBselect = nullptr;
    TFlatCheckBox* CBoxwait = nullptr;
    TFlatCheckBox* CBoxOk = nullptr;
    TFlatCheckBox* CBoxend = nullptr;
    TFlatCheckBox* CBoxstop = nullptr;
    QLabel* LabSphz = nullptr;
    TFlatCheckBox* ChkSpph = nullptr;
    TFlatCheckBox* ChkSpcm = nullptr;

    TAdvDBGridEh* dgdView = nullptr;
    TADODataSet* cdspass = nullptr;
    TRopWin* RopHelp = nullptr;

    TsysmsgInfo& Sysmsg() { return FInfo; }

    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void btnSearchClick();
    void ButFilterClick();
    void btnChooseClick();
    void btnShowClick();
    void btnPreviewClick();
    void btnPrintClick();
    void MAllClick(QAction* Sender);
    void btnHandClick();
    void btnExitClick();
    void CBselectChange();
    void dgdViewDblClick();

    QString GetDateRangeText() const;
    void ShowGoodsSummaryOptions(bool Show);
    void SetupGridSorting();

protected:
    void showEvent(QShowEvent* Event) override;
    // Shows one order of the result; the order viewer by default.
    virtual void ShowOrder(const TOrderViewerRequest& Request);

private:
    void CreateControls();
    void dgdViewGetCellParams(TColumnEh* Column, int RecNo, TColor& Background, QFont& Font);
    // The condition panel's text: the kept conditions with the searched date range.
    QString ConditionDescription() const;
    void ShowConditions();
    void WriteCountFooter();
    bool Printable() const;
    // The rows on show are of View: its placeholder numbers show empty.
    void ShowPlaceholdersEmpty(TOrderLineView View);
    bool FilterOn() const;
    void ShowFilterState();

    std::unique_ptr<TQuarnClass> FQuarn;
    TsysmsgInfo FInfo;
    TKeyPreview* FKeyPreview = nullptr;
};
