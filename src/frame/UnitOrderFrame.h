#pragma once
// The frame of the six screens that show or edit one direct-delivery order: window layout,
// the order grid sgdInput with its columns per screen kind, the detail panel, the start-up and
// close sequences, the hot keys and the INI settings. Each screen derives from it and fills in
// the steps that are its own.

#include "core/UnitQuarnClass.h"
#include "model/UnitSysmsgInfo.h"
#include "grids/AdvColumnGridEx.h"
#include "model/OrderColumns.h"
#include "platform/widgets/FlatControls.h"
#include "shell/UnitBaseForm.h"
#include "model/UnitSet.h"

#include <QString>

#include <memory>

class QHBoxLayout;
class TClientDataSet;

enum class TOrderScreenKind { Input, Modify, Affirm, Over, Search, SearchDialog };

// What differs between the six screens in the shared frame.
struct TOrderScreenTraits {
    const char* Caption;       // the screen's name
    const char* Section;       // its INI section
    bool UnitTypeCheck;        // head-office check at start-up
    const char* CatchAll;      // message of an exception during start-up ("" none)
    // Without a message of its own, an exception during start-up passes to the entry point
    // (and so to the host); else it only marks the start-up failed.
    bool PassStartupErrors;
    bool ExtraItem92;          // LoadSystemInfo asks item 92 besides the common set
    bool ExtraItem2;           // ... and item 2 (entry screen)
    bool Editable;             // the grid can be edited
};
const TOrderScreenTraits& OrderScreenTraits(TOrderScreenKind Kind);

// The order grid of a screen kind.
TOrderGrid OrderGridOf(TOrderScreenKind Kind);

// The places of the columns in the entry and change screens' grid.
namespace ordercol {
constexpr int Col(TOrderCol Id)
{
    return GridCol(TOrderGrid::Entry, Id);
}
constexpr int Spbm = Col(TOrderCol::Spbm), Sphh = Col(TOrderCol::Sphh), Sptm = Col(TOrderCol::Sptm),
              Spmc = Col(TOrderCol::Spmc), Spph = Col(TOrderCol::Spph), Scrq = Col(TOrderCol::Scrq),
              Zmbm = Col(TOrderCol::Zmbm), Zmmc = Col(TOrderCol::Zmmc);
constexpr int PackUnit = Col(TOrderCol::Jldw), Packs = Col(TOrderCol::Packs),
              BaseUnit = Col(TOrderCol::Bzjldw), Loose = Col(TOrderCol::Loose);
constexpr int Dhdj = Col(TOrderCol::Dhdj), Dhje = Col(TOrderCol::Dhje), Dhhsdj = Col(TOrderCol::Dhhsdj),
              Dhhsje = Col(TOrderCol::Dhhsje);
constexpr int Mlv = Col(TOrderCol::Mlv), Zzl = Col(TOrderCol::Zzl), Jcl = Col(TOrderCol::Jcl),
              Kcsl = Col(TOrderCol::Kcsl), Dhbz = Col(TOrderCol::Dhbz), Thyybm = Col(TOrderCol::Thyybm),
              Yyzjf = Col(TOrderCol::Yyzjf), Yymc = Col(TOrderCol::Yymc);
} // namespace ordercol

inline constexpr int OrderGridRowHeight = 19;
inline constexpr int OrderGridStartRows = 32; // header, 30 line rows, footer
inline constexpr TColor OrderPanelColor = 14614267;
inline constexpr TColor GiftColor = 0x007DC1AA;

class TFrmOrderFrame : public TFrmBase {
    Q_OBJECT
public:
    TFrmOrderFrame(QWidget* Owner, TOrderScreenKind Kind);
    ~TFrmOrderFrame() override;

    TOrderScreenKind Kind() const { return FKind; }
    TOrderGrid Grid() const { return OrderGridOf(FKind); }
    // The place of a column in this screen's grid; -1 when the grid does not show it.
    int Col(TOrderCol Id) const { return GridCol(Grid(), Id); }
    const TOrderScreenTraits& Traits() const { return OrderScreenTraits(FKind); }

    // --- components
    TFlatPanel* Toolbar = nullptr;
    QLabel* lblTitle = nullptr;
    TFlatPanel* PnlInput = nullptr;
    TFlatPanel* pnlLeft = nullptr;
    TFlatPanel* pnlRight = nullptr;
    TFlatEdit* edtdjh = nullptr;
    TAdvColumnGridEx* sgdInput = nullptr;
    TFlatPanel* PanelB = nullptr;
    TFlatPanel* PanelBL = nullptr;
    TFlatPanel* PanelBR = nullptr;
    TFlatEdit* edtshow1_ = nullptr;
    TFlatEdit* edtshow2_ = nullptr;
    TFlatEdit* edtspcd_ = nullptr;
    TFlatEdit* edtsl_ = nullptr;
    TFlatEdit* edtlsj_ = nullptr;
    TFlatEdit* edtwszhjj_ = nullptr;
    TFlatEdit* edthszhjj_ = nullptr;
    TFlatEdit* edtzjbzl_ = nullptr;
    TFlatEdit* edtbz_ = nullptr;
    TFlatEdit* edtzdr = nullptr;
    TFlatEdit* edtggxh_ = nullptr;
    TFlatEdit* edthjsl_ = nullptr;
    TFlatComboBox* ChkTemplate = nullptr;
    TFlatButton* btnYy = nullptr;
    TFlatButton* btnExit = nullptr;
    std::unique_ptr<TClientDataSet> CdsTemplate;

    // --- per-screen state
    std::unique_ptr<TQuarnClass> Quarn;
    TIndentRecords Lines;
    TsysmsgInfo SysInfo;
    bool StartFailed = false;
    bool PriceRight = true;
    TColor RowColor = OrderPanelColor;
    QString DeptCodeStructure;

    void SetRowColor(int Row, TColor Color);
    void SetFooterSums();
    void PanelMainResize();
    // An empty grid of 32 rows, rows 1 to 30 painted with RowColor.
    void ClearGrid();
    void btnYyClick();
    // The line of a grid row, or null.
    TIndentRecord* LineOfRow(int Row) const;
    bool RowHasLine(int Row) const { return Row >= 1 && Row <= Lines.Count(); }
    // Purchase prices, the amounts at them and the margin hidden from the operator: not shown,
    // not offered by the column chooser, left blank in the order's print.
    bool PricesHidden() const { return SysInfo.Jjkz && !PriceRight; }
    void ShowDetailPrices(double Zhjj, double Sl);
    void ClearDetailPanel();
    QString IniSection() const { return QString::fromLatin1(Traits().Section); }

protected:
    // Runs the start-up sequence; the screen's own steps come through the hooks below.
    void RunStartup();
    virtual void StartupDates() {}              // right after the checker is made
    virtual bool StartupBill() { return true; } // after the unit-type check, before the templates
    virtual void StartupAfterTemplates() {}     // last, once the templates are in

    // The close steps every screen shares: PrintTemplate, business object and checker, layout.
    void CloseFrame();
    // The hot keys of the form; set Key to 0 when the key was acted on.
    virtual void FormKeyDown(int& Key, TShiftState Shift);
    // The hot keys act only while this is true.
    virtual bool HotKeysEnabled() const { return true; }
    virtual void FormShow();

    // Toolbar helpers: a button in the order the screen adds them.
    TFlatButton* AddToolButton(const QString& Name, const QString& Caption, const QString& Hint = {});
    void AddToolWidget(QWidget* Widget);

    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void BuildLayout();
    void BuildColumns();
    void StartupSteps();
    void ApplyPriceRight();
    void ShowNeededColumns();
    void LoadTemplates();

    TOrderScreenKind FKind;
    QHBoxLayout* FToolLayout = nullptr;
    bool FShown = false;
};

// A caption of the head, right-aligned on its panel, and an edit of the head: one 21-px row each.
TLabel* HeadLabel(QWidget* Parent, const QString& Caption, int Left, int Top, int Width);
TFlatEdit* HeadEdit(QWidget* Parent, const char* Name, int Left, int Top, int Width);

