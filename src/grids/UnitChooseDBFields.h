#pragma once
// Unit UnitChooseDBFields: ticks which columns of a data grid are shown; more columns than the
// frozen ones must stay shown.

#include "grids/ChooserForm.h"

#include <QPointer>

class TDBGridEh;

class TFrmChooseDBFields : public TChooserForm {
    Q_OBJECT
public:
    explicit TFrmChooseDBFields(QWidget* Owner = nullptr);

    QPointer<TDBGridEh> Grid;

    void FormCreate();
    void FormShow();
    void btnOKClick() override;

protected:
    void showEvent(QShowEvent* Event) override;
};
