#pragma once
// Unit UnitOrderSet: the order options dialog ("参数设置") behind the options button of the entry
// and change screens. It edits the options of one option mode in "Vornaskpos.ini": the stock and
// rate columns of the order grid and the date range of the purchase, sales and stock pop-up.
// The callers open it with mode 7 (section headquarterszp) and read their options again after it
// has closed.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class TFlatButton;
class TFlatCheckBox;
class TFlatComboBox;
class TFlatDateTimePicker;
class TFlatEdit;
class TFlatGroupBox;
class TFlatPanel;
class TFlatRadioButton;

// The INI section of an option mode (the pop-up of UnitJxcListShow shares it); empty for a mode
// that does not exist.
QString OrderOptionSection(int Mode);

class TFrmOrderSet : public QDialog {
    Q_OBJECT
public:
    // Centres: the department lines ("code name") of type "00", owned by the caller; it must
    // outlive the dialog. CurDate is yyyymmdd. Throws std::invalid_argument for an unknown mode.
    TFrmOrderSet(QWidget* Owner, int Mode, const QString& CurDate, const QStringList* Centres);

    int Mode = 0;
    const QStringList* Centres = nullptr;
    QString CentreName;

    TFlatPanel* PanelMain = nullptr;
    TFlatGroupBox* GroupBox1 = nullptr;
    TFlatGroupBox* PanelTop = nullptr;
    QLabel* lblPsCenter = nullptr;
    TFlatComboBox* CombePsCenter = nullptr;
    QLabel* lblLoadSort = nullptr;
    TFlatRadioButton* Radio1 = nullptr;
    TFlatRadioButton* Radio2 = nullptr;
    QLabel* lblbmfw = nullptr;
    TFlatEdit* edtbmfw = nullptr;
    TFlatPanel* PanelBottom = nullptr;
    TFlatCheckBox* Chkstate1 = nullptr;
    TFlatCheckBox* Chkstate10 = nullptr;
    TFlatCheckBox* ChkFirstgys = nullptr;
    TFlatCheckBox* Chkstate2 = nullptr;
    TFlatCheckBox* Chkstate12 = nullptr;
    TFlatCheckBox* cbAutoinput = nullptr;
    TFlatGroupBox* GroupBox2 = nullptr;
    TFlatDateTimePicker* DateBegin = nullptr;
    QLabel* lblTo = nullptr;
    TFlatDateTimePicker* DateEnd = nullptr;
    TFlatButton* BtnOk = nullptr;
    TFlatButton* BtnCancel = nullptr;

    void ArrangeForMode();
    void FillPsCenters();
    // 0: load the range of CentreName; 1: the centre changed (store under the previous one, load
    // the new one's); 2: store under the chosen centre. Nothing while no centre is known.
    void SyncDeptRange(int Step);

    void BtnOkClick();
    void FormKeyDown(int& Key);
    void CombePsCenterChange();

public slots:
    // The close box and Esc close as Cancel (2); OK closes with 1.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    bool HasKey(const char* Key) const;
    void LoadOptions(const QString& CurDate);
    void WriteOptions();

    QString FSection;
    QStringList FKeys;
};
