#pragma once
// Unit UnitOrdanixAffirm: the confirm screen ("直配订单确认"): pending orders one at a time,
// confirmed through the host under the own-bill control, then on to the next pending order.

#include "review/UnitOrdanixBrowse.h"

class TFrmOrdanixAffirm : public TFrmOrdanixBrowse {
    Q_OBJECT
public:
    explicit TFrmOrdanixAffirm(QWidget* Owner);

    TFlatButton* btnOk = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void btnOkClick();

protected:
    void StartupAfterTemplates() override;
    TBillPrintRules PrintRules() const override { return TBillPrintRules::Confirm(); }
};
