#pragma once
// Unit UnitOrdanixOver: the terminate and suspend screen ("直配订单终(中)止"): confirmed orders
// one at a time, terminated or suspended with a suspension note through the host under the
// own-bill control, then on to the next confirmed order.

#include "review/UnitOrdanixBrowse.h"

class TFrmOrdanixOver : public TFrmOrdanixBrowse {
    Q_OBJECT
public:
    explicit TFrmOrdanixOver(QWidget* Owner);

    TFlatButton* btnend = nullptr;
    TFlatButton* btnstop = nullptr;
    TFlatButton* btnzzbz = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void btnendClick();
    void btnstopClick();
    void btnzzbzClick();
    void edtzzbzKeyDown(int& Key, TShiftState Shift);
    void edtzzbzExit();

protected:
    void StartupAfterTemplates() override;
    TBillPrintRules PrintRules() const override { return TBillPrintRules::Over(); }
};
