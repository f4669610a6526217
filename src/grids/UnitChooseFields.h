#pragma once
// Unit UnitChooseFields: ticks which columns of a string grid are shown.

#include "grids/ChooserForm.h"

#include <QPointer>

class TAdvColumnGridEx;

class TFrmChooseFields : public TChooserForm {
    Q_OBJECT
public:
    explicit TFrmChooseFields(QWidget* Owner = nullptr);

    QPointer<TAdvColumnGridEx> Grid;

    void FormShow();
    void btnOKClick() override;

protected:
    void showEvent(QShowEvent* Event) override;
};
