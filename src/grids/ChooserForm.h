#pragma once
// The common frame of the two column choosers: a checked list of columns, a green line and
// the buttons 全选, 全不选, 确定 and 取消.

#include <QDialog>

class TFlatButton;
class TListView;
class TShape;

class TChooserForm : public QDialog {
    Q_OBJECT
public:
    TListView* ltvChoose = nullptr;
    TFlatButton* btnAll = nullptr;
    TFlatButton* btnno = nullptr;
    TFlatButton* btnok = nullptr;
    TFlatButton* btncancel = nullptr;

    void btnAllClick();
    void btnNoClick();
    // Closes the form on Esc; kept as a handler but bound to no key, as in both forms.
    void FormKeyDown(int& Key);

protected:
    TChooserForm(QWidget* Owner, const char* Name, const char* ShapeName);
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    virtual void btnOKClick() = 0;

    TShape* FShape = nullptr;

public slots:
    void reject() override;
};
