#pragma once
// Unit UnitOrdanixModify: the change screen of a pending direct-delivery order ("直配订单修改").
// It edits lines as the entry screen does and browses the pending orders one at a time.

#include "model/UnitBillBrowse.h"
#include "entry/UnitOrdanixInput.h"

#include <memory>

class TFrmOrdanixModify : public TFrmOrdanixInput {
    Q_OBJECT
public:
    explicit TFrmOrdanixModify(QWidget* Owner);
    ~TFrmOrdanixModify() override;

    // --- tool bar
    TFlatButton* btnFirst = nullptr;
    TFlatButton* btnPrev = nullptr;
    TFlatButton* btnNext = nullptr;
    TFlatButton* btnLast = nullptr;
    TFlatButton* btnBillNo = nullptr;
    TFlatButton* btnDeleteBill = nullptr;

    // Browsing the pending orders; exists from start-up until the screen closes.
    std::unique_ptr<TBillBrowse> Browse;

    // The number of the shown order; empty until a load succeeded and after a save.
    QString BillNo() const { return Browse ? Browse->Context().BillNo : QString(); }

    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void btnFirstClick();
    void btnPrevClick();
    void btnNextClick();
    void btnLastClick();
    void btnBillNoClick();
    bool LoadBill(const QString& BillNo, const QString& DeptCode);
    void ClearBill();
    void LoadCalcOptions();
    void btnExitClick();
    void btnhandClick();
    void btnSetClick();
    void btnSaveBillClick();
    void btnDeleteBillClick();
    void sgdInputEnter() override;

    // The save packet of the lines, built without changing them.
    QByteArray SavePacket() const;

protected:
    bool ControlledPriceOnEdit() const override { return false; }
    bool QuantityCheckOnEnter() const override { return false; }
    TRowCheckRules RowCheckRules() const override;
    QString RowRefusalText(const TRowCheck& Check) const override;
    void StartupDates() override;
    bool StartupBill() override;
    void StartupAfterTemplates() override;
    void FormKeyDown(int& Key, TShiftState Shift) override;
    void FormShow() override;

private:
    void BuildToolbar();
    void SupplierKeyDown(TFlatEdit* Edit, int& Key, TShiftState Shift);
    // Shows what a browsing step answered and, when a bill came in, the bill.
    void ShowResult(const TBrowseResult& Result);
    // The question before browsing drops unsaved changes; none while there are none.
    TBillBrowse::TAskUser AskToLeave();
    void ClearScreen();
    void ShowBill();
    bool OwnBillControl();
};
