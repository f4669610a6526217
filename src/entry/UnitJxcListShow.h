#pragma once
// Unit UnitJxcListShow: the purchase, sales and stock pop-up ("商品库存销售信息"). A small
// stay-on-top window beside the order grid of the entry and change screens: the day-by-day
// purchases, sales, transfers, losses and stock of the current line's goods with their totals,
// and three figures (opening stock, daily average of sales and transfers, current stock). The
// calling screen asks the host (qfJxcList) and hands the reply to ShowGoods; the window itself
// sends nothing to the host. Its position and size are kept in the option mode's INI section.

#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class TAdvDBGridEh;
class TClientDataSet;
class TFlatEdit;
class TFlatPanel;

// The pop-up's date range where none is stored: the eighth to the first day before CurDate
// ('yyyymmdd'). False, with both dates invalid, when CurDate is no date.
bool JxcDefaultRange(const QString& CurDate, QDate& Begin, QDate& End);

class TFrmJxcListshow : public QWidget {
    Q_OBJECT
public:
    // Mode selects the INI section as in UnitOrderSet (the screens pass 7); QtyFormat is the
    // display mask of the three figures; Kind 1 shows the sub-code, batch and production-date row.
    // The window frees itself when closed; the owner frees it with itself otherwise.
    TFrmJxcListshow(QWidget* Owner, int Mode, const QString& QtyFormat, int Kind);
    ~TFrmJxcListshow() override;

    int Mode = 0;
    QString QtyFormat;
    int Kind = 0;

    QLabel* Label1 = nullptr;
    TFlatPanel* PanelShow = nullptr;
    TFlatEdit* edtrqfw = nullptr;
    TFlatEdit* edtqc = nullptr;
    TFlatEdit* edtrpjxt = nullptr;
    TFlatEdit* edtdqkc = nullptr;
    TFlatEdit* edttihi = nullptr;
    TFlatEdit* edtCmbm = nullptr;
    TFlatEdit* edtSpph = nullptr;
    TFlatEdit* edtScrq = nullptr;
    TAdvDBGridEh* dgdView = nullptr;
    TClientDataSet* cdsList = nullptr;

    // Data: the rows of the qfJxcList reply (an invalid variant when there are none); the three
    // figures come from the reply's parameter text. Caption is "code name" of the goods, CurDate
    // yyyymmdd.
    void ShowGoods(QVariant& Data, const QString& Caption, double Opening, double DailyAverage,
                   double Stock, const QString& CurDate, const QString& Batch,
                   const QString& ProductionDate, const QString& SubCode, double BaseCount,
                   double LayerCount);
    void ClearFigures();

    void FormShow();
    void FormClose();
    // Gives the keyboard back to the order screen; the pop-up stays open and follows its line.
    void ReturnKeyboard();
    // Takes the keyboard from the order screen (F5 there while the pop-up is open), so that its
    // days can be moved through by keys.
    void TakeKeyboard();
    // While Cover (the import's log) shows, the pop-up hides so that Cover can be read, and a
    // request to show it waits; when Cover is hidden again the pop-up comes back where it was,
    // leaving the keyboard where it is.
    void GiveWayTo(QWidget* Cover);
    void setVisible(bool Visible) override;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    // Esc closes the pop-up, handing the keyboard back to the order screen; F5 (the key that
    // opened it) and Ctrl+Tab hand the keyboard back and leave it open.
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetPanelHeight(int Height);
    QString RangeText(const QString& CurDate) const;
    void ClearList();

    void ComeBack();

    QString FSection;
    QList<QWidget*> FThirdRow;
    QPointer<QWidget> FCover;
    bool FGivingWay = false;
};

// True from the creation of the pop-up until it closes.
extern bool JxcShowing;
// The pop-up the calling screen opened (null when none or after it was freed).
extern QPointer<TFrmJxcListshow> FrmJxcListshow;
