/*
 * A settings dialog for the order screens, one layout per mode. OptionModes maps each mode to an
 * ini section and the keys that mode keeps, and the constructor uses that list to hide unused
 * controls, then loads the stored values. The construction order matters: the centre list is
 * filled before LoadOptions looks up the stored centre, and SyncDeptRange(0) runs last because it
 * needs CentreName. OK checks the dates and, for modes 1 and 4, that a centre is chosen, then
 * writes every key and the dates and ends with 1. Cancel, Esc and the close button end with 2.
 * Department ranges are kept per centre name in a section of their own.
 */
#include "entry/UnitOrderSet.h"

#include "entry/UnitJxcListShow.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ScreenPosition.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MessageBox.h"
#include "shell/global.h"

#include <QDate>
#include <QKeyEvent>
#include <QSignalBlocker>

#include <stdexcept>

namespace {

// Where the department range of each distribution centre is kept, keyed by the centre's name.
const QString DeptRangeSection = QStringLiteral("storefrontzbyh");

// One dialog mode: the number callers pass, its ini section, and the keys it shows and writes.
struct TOptionMode {
    int Mode;
    const char* Section;
    // The keys besides the two dates, in the order they are written.
    std::initializer_list<const char*> Keys;
};

// A mode missing here makes the constructor throw and gives OrderOptionSection an empty text.
// Every row lists CalcKcl and Calcbv, so those two boxes show in every mode.
const TOptionMode OptionModes[] = {
    {1, "storefrontyh", {"PsName", "LoadSort", "FirstGys", "CalcKcl", "Calcbv", "ZtNum", "zdzgkc"}},
    {2, "storefrontyp", {"PsName", "CalcKcl", "FirstGys", "Calcbv"}},
    {3, "storefrontzp", {"CalcKcl", "FirstGys", "Calcbv"}},
    {4, "headquartersyh", {"PsName", "LoadSort", "CalcKcl", "FirstGys", "Calcbv", "ZtNum", "zdzgkc", "MdBmFw"}},
    {5, "headquarterscg", {"CalcKcl", "Calcbv", "FirstGys", "AutoInput"}},
    {6, "headquartersps", {"PsName", "CalcKcl", "Calcbv"}},
    {7, "headquarterszp", {"CalcKcl", "Calcbv"}},
    {8, "matesendecg", {"CalcKcl", "Calcbv"}},
    {9, "matesendeyp", {"CalcKcl", "Calcbv"}},
    {10, "matesendeps", {"CalcKcl", "Calcbv"}},
    {11, "matesendexs", {"CalcKcl", "Calcbv"}},
    {12, "storefrontzbyh", {"PsName", "CalcKcl", "FirstGys", "Calcbv"}},
    {30, "storefrontdp", {"CalcKcl", "FirstGys", "Calcbv"}},
    {31, "storefront2dp", {"CalcKcl", "FirstGys", "Calcbv"}},
};

// Linear search; the first row with the number wins.
const TOptionMode* FindMode(int Mode)
{
    for (const TOptionMode& m : OptionModes)
        if (m.Mode == Mode)
            return &m;
    return nullptr;
}

// Reads one key of the program's ini file, using the given default when the key is absent.
QString Ini(const QString& Section, const char* Key, const QString& Default)
{
    return ReadIni(QuarnIniName, Section, QLatin1String(Key), Default, QString());
}

// A stored yyyymmdd date; invalid for any other text (a damaged value reads as no date).
QDate StoredDate(const QString& Text)
{
    QDate Day;
    return IsDayText(Text, &Day) ? Day : QDate();
}

// adjustSize fits the label to its caption, so only the position is given.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Caption, int Left, int Top)
{
    auto* l = new QLabel(Caption, Parent);
    l->setObjectName(QLatin1String(Name));
    l->move(Left, Top);
    l->adjustSize();
    return l;
}

// Shared by the radio buttons and check boxes: both take a caption and a parent, and get a fixed
// rectangle.
template <class T>
T* MakeToggle(QWidget* Parent, const char* Name, const QString& Caption, const QRect& Rect)
{
    auto* c = new T(Caption, Parent);
    c->setObjectName(QLatin1String(Name));
    c->setGeometry(Rect);
    return c;
}

} // namespace

// Lets other code find the section a mode's options are stored in, without opening the dialog.
QString OrderOptionSection(int Mode)
{
    const TOptionMode* m = FindMode(Mode);
    return m ? QLatin1String(m->Section) : QString();
}

// Centres is only read, in FillPsCenters; a null pointer leaves the centre list empty.
TFrmOrderSet::TFrmOrderSet(QWidget* Owner, int AMode, const QString& CurDate,
                           const QStringList* ACentres)
    : QDialog(Owner), Mode(AMode), Centres(ACentres)
{
    const TOptionMode* m = FindMode(AMode);
    // Throws before any widget exists, so a wrong mode never shows a half-built dialog.
    if (!m)
        throw std::invalid_argument("unknown option mode " + std::to_string(AMode));
    FSection = QLatin1String(m->Section);
    for (const char* k : m->Keys)
        FKeys << QLatin1String(k);

    setObjectName(QStringLiteral("FrmOrderSet"));
    setWindowTitle(QStringLiteral("参数设置"));
    setFont(MakeFont(QStringLiteral("宋体"), 9));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    // The design, with every control of every mode; ArrangeForMode takes away what a mode lacks.
    PanelMain = new TFlatPanel(this);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    // Every panel and group box gets this same colour value.
    PanelMain->SetColor(14614267);
    PanelMain->setGeometry(0, 0, 264, 274);

    GroupBox1 = new TFlatGroupBox(QStringLiteral("参数设置"), PanelMain);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->SetColor(14614267);
    GroupBox1->setGeometry(6, 4, 252, 222);

    PanelTop = new TFlatGroupBox(QStringLiteral("保存及调入方式"), GroupBox1);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->SetColor(14614267);
    PanelTop->setGeometry(8, 18, 236, 80);
    lblPsCenter = MakeLabel(PanelTop, "lblPsCenter", QStringLiteral("配送中心:"), 8, 21);
    CombePsCenter = new TFlatComboBox(PanelTop);
    CombePsCenter->setObjectName(QStringLiteral("CombePsCenter"));
    CombePsCenter->SetStyle(TFlatComboBox::csDropDownList);
    CombePsCenter->setGeometry(94, 17, 134, 20);
    lblLoadSort = MakeLabel(PanelTop, "lblLoadSort", QStringLiteral("调入排序:"), 8, 41);
    Radio1 = MakeToggle<TFlatRadioButton>(PanelTop, "Radio1", QStringLiteral("商品编码"), {94, 38, 68, 20});
    Radio2 = MakeToggle<TFlatRadioButton>(PanelTop, "Radio2", QStringLiteral("录入先后"), {162, 38, 68, 20});
    lblbmfw = MakeLabel(PanelTop, "lblbmfw", QStringLiteral("门店部门范围:"), 8, 61);
    edtbmfw = new TFlatEdit(PanelTop);
    edtbmfw->setObjectName(QStringLiteral("edtbmfw"));
    edtbmfw->setGeometry(94, 57, 134, 20);

    PanelBottom = new TFlatPanel(GroupBox1);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelBottom->SetColor(14614267);
    PanelBottom->setGeometry(8, 100, 236, 116);
    Chkstate1 = MakeToggle<TFlatCheckBox>(PanelBottom, "Chkstate1", QStringLiteral("库存量"), {4, 0, 80, 20});
    ChkFirstgys = MakeToggle<TFlatCheckBox>(PanelBottom, "ChkFirstgys", QStringLiteral("调入按第一供应商"), {96, 0, 136, 20});
    Chkstate2 = MakeToggle<TFlatCheckBox>(PanelBottom, "Chkstate2", QStringLiteral("毛利率、周转率、交叉率"), {4, 22, 228, 20});
    Chkstate10 = MakeToggle<TFlatCheckBox>(PanelBottom, "Chkstate10", QStringLiteral("在途数量"), {4, 44, 76, 20});
    Chkstate12 = MakeToggle<TFlatCheckBox>(PanelBottom, "Chkstate12", QStringLiteral("显示最低库存和最高库存"), {80, 44, 156, 20});
    // Shown by no mode that shows the two boxes of its row.
    cbAutoinput = MakeToggle<TFlatCheckBox>(PanelBottom, "cbAutoinput", QStringLiteral("是否自动调入商品"), {4, 44, 136, 20});
    cbAutoinput->hide();

    GroupBox2 = new TFlatGroupBox(QStringLiteral("进销存查看日期范围设置"), PanelBottom);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->SetColor(14614267);
    GroupBox2->setGeometry(0, 66, 236, 48);
    DateBegin = new TFlatDateTimePicker(GroupBox2);
    DateBegin->setObjectName(QStringLiteral("DateBegin"));
    DateBegin->setGeometry(8, 18, 100, 22);
    lblTo = MakeLabel(GroupBox2, "lblTo", QStringLiteral("到"), 112, 22);
    DateEnd = new TFlatDateTimePicker(GroupBox2);
    DateEnd->setObjectName(QStringLiteral("DateEnd"));
    DateEnd->setGeometry(128, 18, 100, 22);

    BtnOk = new TFlatButton(QStringLiteral("确  认"), PanelMain);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(52, 238, 72, 25);
    BtnOk->SetColorBorder(clGreen);
    // Enter accepts the dialog, as Esc cancels it; on a focused button Enter presses that one.
    BtnOk->setDefault(true);
    BtnCancel = new TFlatButton(QStringLiteral("取  消"), PanelMain);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(140, 238, 72, 25);
    BtnCancel->SetColorBorder(clGreen);
    // Ends with 2, the same result as Esc and reject.
    BtnCancel->SetModalResult(2);

    setFixedSize(264, 274);

    // Wired before filling and loading. Both of those block the combo's signals, so neither counts
    // as a change of centre.
    BtnOk->OnClick = [this] { BtnOkClick(); };
    CombePsCenter->OnChange = [this] { CombePsCenterChange(); };

    // Stays empty unless LoadOptions finds the stored centre in the list. With it empty,
    // SyncDeptRange(0) keeps the range read from the mode's own section.
    CentreName.clear();
    ArrangeForMode();
    FillPsCenters();
    LoadOptions(CurDate);
    SyncDeptRange(0);
    CentreOnScreen(this);
}

bool TFrmOrderSet::HasKey(const char* Key) const
{
    return FKeys.contains(QLatin1String(Key));
}

// Shows only the controls of the mode's keys. Chkstate1 and Chkstate2 are never hidden here.
void TFrmOrderSet::ArrangeForMode()
{
    const bool hasCentre = HasKey("PsName");
    const bool hasSort = HasKey("LoadSort");
    const bool hasRange = HasKey("MdBmFw");
    lblPsCenter->setVisible(hasCentre);
    CombePsCenter->setVisible(hasCentre);
    lblLoadSort->setVisible(hasSort);
    Radio1->setVisible(hasSort);
    Radio2->setVisible(hasSort);
    lblbmfw->setVisible(hasRange);
    edtbmfw->setVisible(hasRange);
    ChkFirstgys->setVisible(HasKey("FirstGys"));
    Chkstate10->setVisible(HasKey("ZtNum"));
    Chkstate12->setVisible(HasKey("zdzgkc"));
    cbAutoinput->setVisible(HasKey("AutoInput"));

    // For example, mode 3 has none of the three top keys. The 80-pixel group goes, the bottom
    // panel moves to y 18, the dialog drops from 274 to 194 in height, and the buttons move from y
    // 238 to 158.
    if (!hasCentre && !hasSort && !hasRange) {
        // No top group: the bottom part moves up and everything loses the group's height.
        const int h = PanelTop->height();
        PanelTop->hide();
        // The hidden group still reports its y, which is where the bottom panel now goes.
        PanelBottom->move(PanelBottom->x(), PanelTop->y());
        PanelMain->resize(PanelMain->width(), PanelMain->height() - h);
        GroupBox1->resize(GroupBox1->width(), GroupBox1->height() - h);
        BtnOk->move(BtnOk->x(), BtnOk->y() - h);
        BtnCancel->move(BtnCancel->x(), BtnCancel->y() - h);
        // Keeps the dialog fixed-size at the reduced height.
        setFixedSize(width(), height() - h);
    }
}

void TFrmOrderSet::FillPsCenters()
{
    // Filling is no change of centre.
    const QSignalBlocker quiet(CombePsCenter);
    CombePsCenter->clear();
    if (Centres)
        CombePsCenter->addItems(*Centres);
    // No centre is selected after filling; LoadOptions selects the stored one if it is in the
    // list.
    CombePsCenter->setCurrentIndex(-1);
}

void TFrmOrderSet::LoadOptions(const QString& CurDate)
{
    // Only the text "1" checks a box; a missing key reads as "0".
    Chkstate1->SetChecked(Ini(FSection, "CalcKcl", QStringLiteral("0")) == QLatin1String("1"));
    Chkstate2->SetChecked(Ini(FSection, "Calcbv", QStringLiteral("0")) == QLatin1String("1"));
    if (HasKey("FirstGys"))
        ChkFirstgys->SetChecked(Ini(FSection, "FirstGys", QStringLiteral("0")) == QLatin1String("1"));
    if (HasKey("ZtNum"))
        Chkstate10->SetChecked(Ini(FSection, "ZtNum", QStringLiteral("0")) == QLatin1String("1"));
    if (HasKey("zdzgkc"))
        Chkstate12->SetChecked(Ini(FSection, "zdzgkc", QStringLiteral("0")) == QLatin1String("1"));
    if (HasKey("AutoInput"))
        cbAutoinput->SetChecked(Ini(FSection, "AutoInput", QStringLiteral("0")) == QLatin1String("1"));
    if (HasKey("LoadSort")) {
        // Stored "0" selects Radio1 and any other text selects Radio2. A missing key defaults to
        // "1", so Radio2 is checked. WriteOptions writes the same mapping back.
        const bool byCode = Ini(FSection, "LoadSort", QStringLiteral("1")) == QLatin1String("0");
        Radio1->SetChecked(byCode);
        Radio2->SetChecked(!byCode);
    }
    if (HasKey("MdBmFw"))
        edtbmfw->SetText(Ini(FSection, "MdBmFw", QString()));
    if (HasKey("PsName")) {
        const QString name = Ini(FSection, "PsName", QString());
        // A stored name not in the list selects nothing and leaves CentreName empty, so OK fails
        // for modes 1 and 4 until a centre is picked.
        const int index = name.isEmpty() ? -1 : CombePsCenter->findText(name);
        const QSignalBlocker quiet(CombePsCenter);
        CombePsCenter->setCurrentIndex(index);
        if (index >= 0)
            CentreName = name;
    }

    // The stored range counts only when both dates are real dates; otherwise the eight days up to
    // yesterday.
    const QDate begin = StoredDate(Ini(FSection, "DateBegin", QStringLiteral("0")));
    // The end date is read only when the begin date is a valid date.
    const QDate end = begin.isValid() ? StoredDate(Ini(FSection, "DateEnd", QString())) : QDate();
    if (begin.isValid() && end.isValid()) {
        DateBegin->SetDate(begin);
        DateEnd->SetDate(end);
    } else {
        // The pickers need dates: without a current date, the clock's.
        QDate from, to;
        // Falls back to today's text when JxcDefaultRange rejects CurDate.
        if (!JxcDefaultRange(CurDate, from, to))
            JxcDefaultRange(DayText(QDate::currentDate()), from, to);
        DateBegin->SetDate(from);
        DateEnd->SetDate(to);
    }
}

// Step 0 loads the range of the current centre. Step 1, on a change of centre, saves the edit
// under the old centre and then loads the new one's range. Step 2, on OK, saves the edit under the
// selected centre. Switching from A to B writes the edit text under A and then shows B's stored
// range, or an empty edit if B has none.
void TFrmOrderSet::SyncDeptRange(int Step)
{
    // Only the mode with the range edit keeps ranges: the others would store empty ones.
    if (!HasKey("MdBmFw"))
        return;
    switch (Step) {
    case 0:
        if (!CentreName.isEmpty())
            edtbmfw->SetText(ReadIni(QuarnIniName, DeptRangeSection, CentreName, QString(), QString()));
        break;
    case 1:
        if (!CentreName.isEmpty())
            WriteIni(QuarnIniName, DeptRangeSection, CentreName, edtbmfw->Text(), QString());
        CentreName = CombePsCenter->currentText();
        if (!CentreName.isEmpty())
            edtbmfw->SetText(ReadIni(QuarnIniName, DeptRangeSection, CentreName, QString(), QString()));
        break;
    case 2:
        CentreName = CombePsCenter->currentText();
        if (!CentreName.isEmpty())
            WriteIni(QuarnIniName, DeptRangeSection, CentreName, edtbmfw->Text(), QString());
        break;
    default:
        break;
    }
}

void TFrmOrderSet::CombePsCenterChange()
{
    SyncDeptRange(1);
}

// Reached when the dialog is rejected, as by its close button, and makes that end with 2 like
// Cancel and Esc.
void TFrmOrderSet::reject()
{
    done(2);
}

// Writes each key of the mode in table order, then both dates. PsName may be written empty when no
// centre is chosen.
void TFrmOrderSet::WriteOptions()
{
    const auto flag = [](bool On) { return On ? QStringLiteral("1") : QStringLiteral("0"); };
    for (const QString& key : FKeys) {
        QString value;
        if (key == QLatin1String("CalcKcl"))
            value = flag(Chkstate1->Checked());
        else if (key == QLatin1String("Calcbv"))
            value = flag(Chkstate2->Checked());
        else if (key == QLatin1String("FirstGys"))
            value = flag(ChkFirstgys->Checked());
        else if (key == QLatin1String("ZtNum"))
            value = flag(Chkstate10->Checked());
        else if (key == QLatin1String("zdzgkc"))
            value = flag(Chkstate12->Checked());
        else if (key == QLatin1String("AutoInput"))
            value = flag(cbAutoinput->Checked());
        else if (key == QLatin1String("LoadSort"))
            value = Radio1->Checked() ? QStringLiteral("0") : QStringLiteral("1");
        else if (key == QLatin1String("PsName"))
            value = CombePsCenter->currentText();
        else if (key == QLatin1String("MdBmFw"))
            value = edtbmfw->Text();
        WriteIni(QuarnIniName, FSection, key, value, QString());
    }
    WriteIni(QuarnIniName, FSection, QStringLiteral("DateBegin"),
             DayText(DateBegin->Date()), QString());
    WriteIni(QuarnIniName, FSection, QStringLiteral("DateEnd"),
             DayText(DateEnd->Date()), QString());
}

void TFrmOrderSet::BtnOkClick()
{
    // Equal dates pass; only an end before the begin is refused, with the dialog left open.
    if (DateEnd->Date() < DateBegin->Date()) {
        MessageBox(this, QStringLiteral("结束日期不能小于起始日期!"), QStringLiteral("警告"),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    // Only modes 1 and 4 require a centre; modes 2, 6 and 12 show the list but accept no choice.
    if ((Mode == 1 || Mode == 4) && CombePsCenter->currentIndex() < 0) {
        MessageBox(this, QStringLiteral("必须选一个配送中心!"), QStringLiteral("警告"),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    try {
        WriteOptions();
        // Runs after WriteOptions, so a write failure there keeps the department range unsaved.
        SyncDeptRange(2);
    } catch (const std::exception&) {
        // A file that cannot be written keeps the dialog open; what was written stays.
        return;
    }
    done(1);
}

// Esc sets Key to 0, so keyPressEvent does not hand the key on.
void TFrmOrderSet::FormKeyDown(int& Key)
{
    if (Key == vk::Escape) {
        Key = 0;
        done(2);
    }
}

// Keys are turned into virtual-key codes for FormKeyDown, run inside GuardEvent. Any key left
// non-zero goes to QDialog, which handles Enter through the default button.
void TFrmOrderSet::keyPressEvent(QKeyEvent* Event)
{
    int Key = QtKeyToVK(Event->key());
    GuardEvent(this, [&] { FormKeyDown(Key); });
    if (Key != 0)
        QDialog::keyPressEvent(Event);
}
