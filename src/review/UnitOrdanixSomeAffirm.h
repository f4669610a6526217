#pragma once
// Unit UnitOrdanixSomeAffirm: confirming, terminating or suspending direct-delivery orders many
// at a time ("直配订单成批操作"). Each ticked order goes to the host's operation; each one the host
// accepts leaves the list, and the run stops at the first refusal.

#include "model/UnitSysmsgInfo.h"
#include "platform/widgets/Colors.h"
#include "review/OrderViewerLink.h"
#include "shell/UnitBaseForm.h"

#include <QString>

#include <memory>

class QAction;
class QMenu;
class QTextEdit;
class TADODataSet;
class TAdvDBGridEh;
class TColumnEh;
class TFlatDateTimePicker;
class TFlatPanel;
class TFlatRadioButton;
class TKeyPreview;
class TQuarnClass;
class TRopWin;
class TToolButton;

// The values of the screen kind, kept from one opening to the next.
namespace UnitOrdanixSomeAffirm {
extern bool StartFailed;
extern int SearchedState;      // the order state of the last search: 0 pending, 1 confirmed
extern QString RangeBeginText; // the last searched order-date range, short date text
extern QString RangeEndText;
extern const QString PrintTitle;
} // namespace UnitOrdanixSomeAffirm

class TFrmOrdanixSomeAffirm : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmOrdanixSomeAffirm(QWidget* Owner = nullptr);
    ~TFrmOrdanixSomeAffirm() override;

    // Tool bar.
    TToolButton* btnSearch = nullptr;
    TToolButton* ButFilter = nullptr;
    TToolButton* btnChoose = nullptr;
    TToolButton* btnShow = nullptr;
    TToolButton* btnoperate = nullptr;
    TToolButton* btnselect = nullptr;
    TToolButton* btnPreview = nullptr;
    TToolButton* btnPrint = nullptr;
    TToolButton* btnHand = nullptr;
    TToolButton* btnExit = nullptr;
    QMenu* Menuselect = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;

    QTextEdit* MemoCondition = nullptr;

    TFlatPanel* PanelYM = nullptr;
    TFlatDateTimePicker* edtrzrq_b = nullptr;
    TFlatDateTimePicker* edtrzrq_e = nullptr;
    TFlatRadioButton* RdoAffirm = nullptr;
    TFlatRadioButton* Rdoend = nullptr;
    TFlatRadioButton* Rdostop = nullptr;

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
    void btnoperateClick();
    void N1Click(QAction* Sender);
    void RdoAffirmClick();
    void btnPreviewClick();
    void btnPrintClick();
    void btnHandClick();
    void btnExitClick();
    void dgdViewDblClick();

    QString ConditionText() const;

protected:
    void showEvent(QShowEvent* Event) override;
    // Shows one order of the list; the order viewer by default.
    virtual void ShowOrder(const TOrderViewerRequest& Request);

private:
    void CreateControls();
    void dgdViewGetCellParams(TColumnEh* Column, int RecNo, TColor& Background, QFont& Font);
    QString ConditionDescription() const;
    void ShowConditions();
    void WriteCountFooter();
    // The order state the chosen operation works on: 0 for 确认, 1 for 终止 and 中止.
    int NeededState() const;

    std::unique_ptr<TQuarnClass> FQuarn;
    TsysmsgInfo FInfo;
    TKeyPreview* FKeyPreview = nullptr;
};
