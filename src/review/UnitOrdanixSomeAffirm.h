#pragma once
// Unit UnitOrdanixSomeAffirm: confirming, terminating or suspending direct-delivery orders many
// at a time ("直配订单成批操作"). Each ticked order goes to the host's operation; each one the host
// accepts leaves the list, and the run stops at the first refusal.

#include "review/UnitOrdanixList.h"

#include <QString>

class QAction;
class QMenu;
class TFlatRadioButton;

// The values of the screen kind, kept from one opening to the next.
namespace UnitOrdanixSomeAffirm {
extern TListKept Kept;
extern int SearchedState; // the order state of the last search: 0 pending, 1 confirmed
} // namespace UnitOrdanixSomeAffirm

class TFrmOrdanixSomeAffirm : public TFrmOrdanixList {
    Q_OBJECT
public:
    explicit TFrmOrdanixSomeAffirm(QWidget* Owner = nullptr);

    TToolButton* btnoperate = nullptr;
    TToolButton* btnselect = nullptr;
    QMenu* Menuselect = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;

    TFlatRadioButton* RdoAffirm = nullptr;
    TFlatRadioButton* Rdoend = nullptr;
    TFlatRadioButton* Rdostop = nullptr;

    void FormCreate(QObject* Sender) override;
    void btnoperateClick();
    void N1Click(QAction* Sender);
    void RdoAffirmClick();

protected:
    // The space bar ticks the row wherever the cursor stands in it.
    void dgdViewKeyDown(int& Key, TShiftState Shift) override;
    // F5: the operation, which the buttons alone offered.
    void OwnKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // The footer sums the rows left after an operation too.
    void WriteCountFooter() override;
    // A search lists the orders in the state the chosen operation needs.
    void SearchStarted() override;
    QString LayoutSection() const override;
    QString PrintTitle() const override;
    QString SearchSql(const QString& Begin, const QString& End, const QString& Where) override;
    bool QueryConditions(QString& Where) override;

private:
    // The order state the chosen operation works on: 0 for 确认, 1 for 终止 and 中止.
    int NeededState() const;
};
