#pragma once
// Unit UnitOrdanixBrowse: what the viewer, confirm and terminate/suspend screens share on top of
// the order frame: the read-only head, the navigation buttons and keys F9 to F12, the search by
// bill number, showing a loaded bill in the grid and the detail panel, clearing it, printing and
// the help note. The browsing itself is TBillBrowse's; this unit shows what each step returns.

#include "model/UnitBillBrowse.h"
#include "frame/UnitOrderFrame.h"
#include "frame/UnitOrderPrint.h"

#include <memory>
#include <vector>

class TRopWin;

class TFrmOrdanixBrowse : public TFrmOrderFrame {
    Q_OBJECT
public:
    TFrmOrdanixBrowse(QWidget* Owner, TOrderScreenKind Kind, TBrowseKind BrowseKind);
    ~TFrmOrdanixBrowse() override;

    // --- head
    TFlatEdit* edtddrq = nullptr;
    TFlatDateTimePicker* pickddyxrq = nullptr;
    TFlatEdit* edtrhbmbm = nullptr;
    TFlatEdit* edtrhbmmc = nullptr;
    TFlatEdit* edtchbmbm = nullptr;
    TFlatEdit* edtchbmmc = nullptr;
    TFlatEdit* edtdhbz = nullptr;
    // --- tool bar
    TFlatButton* btnFirst = nullptr;
    TFlatButton* btnPrev = nullptr;
    TFlatButton* btnNext = nullptr;
    TFlatButton* btnLast = nullptr;
    TFlatButton* btnBillNo = nullptr;
    TFlatButton* btnPreview = nullptr;
    TFlatButton* btnPrint = nullptr;
    TFlatButton* btnhand = nullptr;
    TRopWin* RopHelp = nullptr;
    // The note panel of the screens that have one (viewer, terminate/suspend), else null.
    TFlatPanel* pnlzzbzInput = nullptr;
    TFlatEdit* edtzzbz = nullptr;

    // Null until the business object exists (start-up past the period check).
    TBillBrowse* Browse() const { return FBrowse.get(); }

    void btnFirstClick() { Navigate(TBrowseMove::First); }
    void btnPrevClick() { Navigate(TBrowseMove::Prior); }
    void btnNextClick() { Navigate(TBrowseMove::Next); }
    void btnLastClick() { Navigate(TBrowseMove::Last); }
    void btnBillNoClick();
    void btnPreviewClick() { PrintBill(false); }
    void btnPrintClick() { PrintBill(true); }
    void btnhandClick();
    void btnExitClick() { close(); }
    void btnYyClick() { TFrmOrderFrame::btnYyClick(); }

    // Loads one bill and shows it; true when it was loaded.
    bool LoadBill(const QString& BillNo, const QString& DeptCode);
    void ClearBill();
    void ShowRowInfo(int Row);
    void PrintBill(bool Direct);
    // The last print's result (the PDF written when there is no printer).
    TBillPrintResult LastPrint() const { return FLastPrint; }

protected:
    // The tool bar in the screen's order: the navigation buttons and the number search, then
    // Own (the screen's own buttons and lists), then choice, templates, preview, print, help, exit.
    void BuildToolbar(const std::function<void()>& Own);
    // The head: dates, note, receiving department and supplier, all read-only.
    void BuildHead();
    // A read-only head field of the third column, head line Line (1 or 2).
    TFlatEdit* AddHeadField(const char* Name, const QString& Caption, int Line);
    // The note panel "中止备注" with its edit, hidden.
    void BuildNotePanel(bool ReadOnly);
    // Shows the note panel at the bottom right of the grid with Note, focusing the edit.
    void ShowNotePanel(const QString& Note);
    // FocusGrid: the grid takes the focus (Enter, Esc); not when the user left the edit.
    void HideNotePanel(bool FocusGrid);
    bool NotePanelShowing() const;

    // The screen's own buttons on function keys; the help note and the buttons' hints name them.
    struct TOwnKey {
        int Key;
        TFlatButton* Button;
    };
    void SetOwnKeys(std::vector<TOwnKey> Keys);

    // Shows a step's box and what it changed; answers whether a bill was loaded.
    bool ShowResult(const TBrowseResult& R);
    // Asks the Yes/No question of an action in a box owned by the screen.
    bool AskUser(const TBrowseBox& Question);
    // After confirm, terminate or suspend: the success box, the screen cleared, then the next bill.
    void AfterAction(const TBrowseResult& R);
    void Navigate(TBrowseMove Move);

    // The head fields the screen shows beyond the common ones (viewer).
    virtual void ShowHeadExtras(const TBillHead&) {}
    virtual TBillPrintRules PrintRules() const = 0;

    void StartupDates() override;
    void FormKeyDown(int& Key, TShiftState Shift) override;
    void FormShow() override;
    // Frees the browsing core, the print routine, then the frame's close steps.
    void CloseBrowse();
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FillGrid();
    void AfterLoad();
    // The two names take what room the screen has beside the bill number, up to a long name's
    // width; the third column moves right by as much.
    void FitHead();
    std::vector<std::pair<QWidget*, int>> FThirdColumn; // with its left at the narrowest

    TBrowseKind FBrowseKind;
    std::unique_ptr<TBillBrowse> FBrowse;
    std::unique_ptr<TOrderPrint> FPrint;
    TBillPrintResult FLastPrint;
    std::vector<TOwnKey> FOwnKeys;
};
