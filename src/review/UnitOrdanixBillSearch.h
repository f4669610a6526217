#pragma once
// Unit UnitOrdanixBillSearch: the head office's query over the lines of direct-delivery orders
// ("直配订单明细查询"), in six views, printed as a grid report. It writes nothing.

#include "review/UnitOrdanixList.h"

#include <QString>

class QAction;
class QLabel;
class QMenu;
class TFlatCheckBox;
class TFlatComboBox;
enum class TOrderLineView;
struct TOrderStates;

// The values of the screen kind, kept from one opening to the next.
namespace UnitOrdanixBillSearch {
extern int CurrentView;    // 0..5: the view whose layout the grid shows; 0 after a close
extern QString PrintTitle; // the printed title of that view
extern TListKept Kept;
} // namespace UnitOrdanixBillSearch

class TFrmOrdanixBillSearch : public TFrmOrdanixList {
    Q_OBJECT
public:
    explicit TFrmOrdanixBillSearch(QWidget* Owner = nullptr);

    QMenu* MenuDyfs = nullptr;
    QAction* MAll = nullptr;
    QAction* Msum = nullptr;

    TFlatComboBox* CBselect = nullptr;
    TFlatCheckBox* CBoxwait = nullptr;
    TFlatCheckBox* CBoxOk = nullptr;
    TFlatCheckBox* CBoxend = nullptr;
    TFlatCheckBox* CBoxstop = nullptr;
    QLabel* LabSphz = nullptr;
    TFlatCheckBox* ChkSpph = nullptr;
    TFlatCheckBox* ChkSpcm = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void MAllClick(QAction* Sender);
    void CBselectChange();

    void ShowGoodsSummaryOptions(bool Show);
    void SetupGridSorting();

protected:
    QString LayoutSection() const override;
    QString PrintTitle() const override;
    bool SearchAllowed() override;
    bool QueryConditions(QString& Where) override;
    QString SearchSql(const QString& Begin, const QString& End, const QString& Where) override;
    void SearchOpened() override;
    void ConditionsShown() override;
    bool OpensOrders() const override;
    bool TotalsOnly() const override;
    void PreviewOptions(TGridPrintInfo& Info) const override;
    void RowColor(int RecNo, TColor& Background) const override;

private:
    // The order states ticked.
    TOrderStates CheckedStates() const;
    // The rows on show are of View: its placeholder numbers show empty.
    void ShowPlaceholdersEmpty(TOrderLineView View);
    bool FilterOn() const;
    // While a filter is on, its button stays pressed and the condition panel shows.
    void ShowFilterState();
};
