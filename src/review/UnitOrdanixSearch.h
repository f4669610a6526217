#pragma once
// Unit UnitOrdanixSearch: the order viewer. Embedded in the host's panel ("直配订单查询") it
// browses the orders of the state chosen in cmbzt; as a modal dialog ("直配订单显示") it shows one
// bill for the order-line query and the batch screen:
//
//   auto Form = TFrmOrdanixSearch::CreateForBill(this, Period, BillNo, DeptCode, OperatorCode,
//                                                HostIntf);
//   Form->exec(); // closes at once, silently, when the bill cannot be loaded

#include "review/UnitOrdanixBrowse.h"

#include <memory>

class TFrmOrdanixSearch : public TFrmOrdanixBrowse {
    Q_OBJECT
public:
    // The embedded viewer, created by GetQuarnFormSearch.
    explicit TFrmOrdanixSearch(QWidget* Owner);
    // The modal display of one bill of Period (yyyymm) and ordering department DeptCode; the
    // caller shows it modally and frees it. HostRef and Operator become the host context.
    static std::unique_ptr<TFrmOrdanixSearch> CreateForBill(QWidget* Owner, const QString& Period,
                                                            const QString& BillNo,
                                                            const QString& DeptCode,
                                                            const QString& Operator,
                                                            ICoorDispPtr& HostRef);

    bool ModalDisplay() const { return Kind() == TOrderScreenKind::SearchDialog; }

    TFlatComboBox* cmbzt = nullptr;
    TFlatButton* btnzzbz = nullptr;
    TFlatEdit* edtqrr = nullptr;
    TFlatEdit* edtzzr = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void cmbztChange();
    void btnzzbzClick();

protected:
    void StartupAfterTemplates() override;
    void ShowHeadExtras(const TBillHead& Head) override;
    TBillPrintRules PrintRules() const override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    struct TBillArgs {
        QString Period, BillNo, DeptCode;
    };
    TFrmOrdanixSearch(QWidget* Owner, const TBillArgs* Bill);

    TBillArgs FBill; // the modal display's bill
};
