/*
 * Runs the query and filter condition dialog. The user picks a field, an operator and a value;
 * after checks, each new condition is added to the list view. Whenever the list is not empty, a
 * relation row chosen in a prompt goes in first, so conditions and relations alternate. The list
 * view is the only store of rows: Rows() reads them back, SetRows rewrites them, and fields are
 * read afresh from DataSet on each call. OK builds the condition text into memSQL and closes with
 * 1; Exit, Esc and the window's close end with 2.
 */
#include "grids/UnitQuerySet.h"

#include "platform/data/DataSet.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/ScreenPosition.h"
#include "platform/win/EventGuard.h"
#include "shell/FlatDialog.h"
#include "shell/UnitColorOption.h"
#include "shell/UnitHint.h"
#include "shell/global.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>


namespace {

// Condition rows and relation rows are told apart only by the image index stored with each list
// item.
constexpr int kRowImageCondition = TLogicRow::ConditionImage;

TFlatButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption, int Left, int Top)
{
    auto* b = new TFlatButton(Caption, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setGeometry(Left, Top, 75, 23);
    b->SetColorBorder(clGreen);
    // No button becomes the dialog's default through focus.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

TLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Caption, int Left, int Top)
{
    auto* l = new TLabel(Caption, Parent);
    l->setObjectName(QLatin1String(Name));
    l->move(Left, Top);
    l->SetTransparent(true);
    l->adjustSize();
    return l;
}

} // namespace

TFrmQuerySet::TFrmQuerySet(int Mode, const QString& Caption, const QString& Prefixes, const QString& Help,
                           const TLogicRows* Items)
    : QDialog(nullptr)
{
    setObjectName(QStringLiteral("FrmQuerySet"));
    FormCreate();
    ApplyColorOption(this);

    // Mode 0 makes a query and any other value a filter. The mode picks the OK caption and decides
    // whether the help text and the LIKE length check apply.
    FilterMode = Mode;
    btnOK->SetCaption(Mode == 0 ? QStringLiteral("查  询(&O)") : QStringLiteral("过  滤(&O)"));
    if (!Caption.trimmed().isEmpty())
        gbxGoodsInfo->SetCaption(Caption);
    TablePrefixes = Prefixes;
    HelpText = QStringLiteral("字段名称值的要求:\r\n") + (Mode == 0 ? Help : QString());
    // Items, when given, are copied into the list, so an earlier set of conditions reappears.
    if (Items)
        SetRows(*Items);
}

std::unique_ptr<TFrmQuerySet> TFrmQuerySet::CreateQuery(const QString& Caption, const QString& TablePrefixes,
                                                        const QString& Help, const TLogicRows* Items,
                                                        const QString& FieldMap)
{
    std::unique_ptr<TFrmQuerySet> form(new TFrmQuerySet(0, Caption, TablePrefixes, Help, Items));
    // FieldMap entries come from one ";"-separated string, and a query always lists only visible
    // fields.
    SplitText(QStringLiteral(";"), FieldMap, form->FieldMap);
    form->ShowVisibleOnly = true;
    return form;
}

std::unique_ptr<TFrmQuerySet> TFrmQuerySet::CreateFilter(const QString& Caption, const QString& TablePrefixes,
                                                         const QString& Help, const TLogicRows* Items,
                                                         bool ShowVisibleOnly)
{
    // A filter gets no field map, so its columns are the plain field names with their prefixes.
    std::unique_ptr<TFrmQuerySet> form(new TFrmQuerySet(1, Caption, TablePrefixes, Help, Items));
    form->ShowVisibleOnly = ShowVisibleOnly;
    return form;
}

void TFrmQuerySet::FormCreate()
{
    resize(629, 264);
    setWindowTitle(QStringLiteral("FrmQuerySet"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(clBtnFace));
    setPalette(pal);

    gbxGoodsInfo = new TFlatGroupBox(QStringLiteral("查询过滤条件设置："), this);
    gbxGoodsInfo->setObjectName(QStringLiteral("gbxGoodsInfo"));
    gbxGoodsInfo->setGeometry(4, 2, 621, 258);
    gbxGoodsInfo->SetColor(14614267);

    lblField = MakeLabel(gbxGoodsInfo, "lblField", QStringLiteral("字段名称："), 10, 24);
    cbxField = new TFlatComboBox(gbxGoodsInfo);
    cbxField->setObjectName(QStringLiteral("cbxField"));
    cbxField->SetStyle(TFlatComboBox::csDropDownList);
    cbxField->setGeometry(74, 20, 140, 21);

    lblFactor = MakeLabel(gbxGoodsInfo, "lblFactor", QStringLiteral("条件："), 222, 24);
    cbxFactor = new TFlatComboBox(gbxGoodsInfo);
    cbxFactor->setObjectName(QStringLiteral("cbxFactor"));
    cbxFactor->SetStyle(TFlatComboBox::csDropDownList);
    cbxFactor->SetItems(FactorTexts());
    // No operator is preselected, so CheckEditors asks for one until the user picks it.
    cbxFactor->SetItemIndex(-1);
    cbxFactor->setGeometry(262, 20, 100, 21);

    lblValue = MakeLabel(gbxGoodsInfo, "lblValue", QStringLiteral("值："), 370, 24);
    editValue = new TFlatEdit(gbxGoodsInfo);
    editValue->setObjectName(QStringLiteral("editValue"));
    editValue->setGeometry(398, 20, 126, 21);

    lvwLogic = new TListView(gbxGoodsInfo);
    lvwLogic->setObjectName(QStringLiteral("lvwLogic"));
    lvwLogic->SetViewStyle(TListView::vsReport);
    lvwLogic->SetReadOnly(true);
    lvwLogic->SetRowSelect(true);
    lvwLogic->AddColumn(QStringLiteral("字段名称"), 198);
    lvwLogic->AddColumn(QStringLiteral("条件"), 100);
    lvwLogic->AddColumn(QStringLiteral("值"), 79);
    lvwLogic->AddColumn(QStringLiteral("逻辑关系"), 69);
    lvwLogic->setGeometry(10, 50, 514, 198);
    lvwLogic->setContextMenuPolicy(Qt::CustomContextMenu);

    btnAddLogic = MakeButton(gbxGoodsInfo, "btnAddLogic", QStringLiteral("加  入(&A)"), 534, 19);
    // The modify button shares the add button's place; SetModifying shows one or the other.
    btnModifyOK = MakeButton(gbxGoodsInfo, "btnModifyOK", QStringLiteral("修改 &M"), 534, 19);
    btnModifyCancel = MakeButton(gbxGoodsInfo, "btnModifyCancel", QStringLiteral("取消"), 534, 48);
    btnRunLogic = MakeButton(gbxGoodsInfo, "btnRunLogic", QStringLiteral("运行 &R"), 534, 77);
    btnClearLogic = MakeButton(gbxGoodsInfo, "btnClearLogic", QStringLiteral("清  空(&C)"), 534, 106);
    btnOK = MakeButton(gbxGoodsInfo, "btnOK", QString(), 534, 135);
    btnHelp = MakeButton(gbxGoodsInfo, "btnHelp", QStringLiteral("帮  助(&H)"), 534, 164);
    btnExit = MakeButton(gbxGoodsInfo, "btnExit", QStringLiteral("退  出(&X)"), 534, 193);
    // At first only the add, clear, OK, help and exit buttons show.
    btnModifyOK->hide();
    btnModifyCancel->hide();
    btnRunLogic->hide();

    memSQL = new QPlainTextEdit(this);
    memSQL->setObjectName(QStringLiteral("memSQL"));
    // The hidden memo keeps the last built condition text.
    memSQL->hide();

    pmnuSetField = new QMenu(this);
    pmnuSetField->setObjectName(QStringLiteral("pmnuSetField"));
    mnuAddField = pmnuSetField->addAction(QStringLiteral("加入字段表达式"));
    mnuAddField->setObjectName(QStringLiteral("mnuAddField"));
    mnuModifyField = pmnuSetField->addAction(QStringLiteral("修改字段表达式"));
    mnuModifyField->setObjectName(QStringLiteral("mnuModifyField"));
    mnuModifyLogic = pmnuSetField->addMenu(QStringLiteral("修改逻辑表达式"));
    mnuModifyLogic->setObjectName(QStringLiteral("mnuModifyLogic"));
    mnuLogicOR = mnuModifyLogic->addAction(QStringLiteral("A 或者 B"));
    mnuLogicOR->setObjectName(QStringLiteral("mnuLogicOR"));
    mnuLogicAND = mnuModifyLogic->addAction(QStringLiteral("A 并且 B"));
    mnuLogicAND->setObjectName(QStringLiteral("mnuLogicAND"));
    mnuDelField = pmnuSetField->addAction(QStringLiteral("删除字段表达式"));
    mnuDelField->setObjectName(QStringLiteral("mnuDelField"));

    btnAddLogic->OnClick = [this] { btnAddLogicClick(); };
    btnModifyOK->OnClick = [this] { btnModifyOKClick(); };
    btnModifyCancel->OnClick = [this] { btnModifyCancelClick(); };
    btnClearLogic->OnClick = [this] { btnClearLogicClick(); };
    btnOK->OnClick = [this] { btnOKClick(); };
    btnHelp->OnClick = [this] { btnHelpClick(); };
    btnExit->OnClick = [this] { btnExitClick(); };
    editValue->OnKeyDown = [this](int& Key, Qt::KeyboardModifiers Shift) { editValueKeyDown(Key, Shift); };
    // Choosing another field clears the value, so BeginModifyCondition has to set the value last.
    connect(cbxField, &QComboBox::currentIndexChanged, this, [this] { editValue->clear(); });
    connect(lvwLogic, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { pmnuSetField->popup(lvwLogic->viewport()->mapToGlobal(Pos)); });
    ConnectGuarded(pmnuSetField, &QMenu::aboutToShow, this, [this] { pmnuSetFieldPopup(); });
    ConnectGuarded(mnuAddField, &QAction::triggered, this, [this] { cbxField->setFocus(); });
    ConnectGuarded(mnuModifyField, &QAction::triggered, this, [this] { BeginModifyCondition(); });
    ConnectGuarded(mnuLogicOR, &QAction::triggered, this, [this] { SetRelation(RelationOr); });
    ConnectGuarded(mnuLogicAND, &QAction::triggered, this, [this] { SetRelation(RelationAnd); });
    ConnectGuarded(mnuDelField, &QAction::triggered, this, [this] { DeleteCondition(); });

    HideCaptionBar(this);
}

void TFrmQuerySet::HideCaptionBar(QWidget* Form)
{
    TFrmHint::HideCaptionBar(Form);
}

TLogicRows TFrmQuerySet::Rows() const
{
    TLogicRows rows;
    for (int i = 0; i < lvwLogic->Count(); ++i) {
        const TListItem* item = lvwLogic->Item(i);
        TLogicRow row{item->Caption(), item->SubItem(0), item->SubItem(1), item->SubItem(2),
                      item->ImageIndex()};
        rows << row;
    }
    return rows;
}

void TFrmQuerySet::SetRows(const TLogicRows& Rows)
{
    lvwLogic->Clear();
    for (const TLogicRow& row : Rows)
        AddRow(row);
}

void TFrmQuerySet::AddRow(const TLogicRow& Row)
{
    TListItem* item = lvwLogic->AddItem();
    item->SetCaption(Row.Caption);
    item->SetSubItems({Row.Factor, Row.Value, Row.Relation});
    item->SetImageIndex(Row.ImageIndex);
}

TQueryFields TFrmQuerySet::QueryFields() const
{
    TQueryFields fields;
    // Without a DataSet the list is empty, so no field can be chosen and no condition is written.
    if (!DataSet)
        return fields;
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        const TField* f = DataSet->Fields(i);
        // Only ftString fields count as text; every other type takes numbers only in
        // CheckConditionValue.
        fields << TQueryField{f->FieldName(), f->DisplayName(), f->Tag(), f->DataType() == ftString,
                              f->Visible()};
    }
    return fields;
}

int TFrmQuerySet::FieldIndexOfDisplayName(const QString& DisplayName) const
{
    return ::FieldIndexOfDisplayName(QueryFields(), DisplayName);
}

void TFrmQuerySet::FormShow()
{
    QStringList names;
    for (const TQueryField& f : QueryFields())
        if ((!ShowVisibleOnly || f.Visible) && !WithheldFields.contains(f.FieldName, Qt::CaseInsensitive))
            names << f.DisplayName;
    cbxField->SetItems(names);
    cbxField->SetItemIndex(-1);
}

void TFrmQuerySet::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Removing the caption bar fixed the position; the dialog still opens mid-screen.
    CentreOnScreen(this);
    GuardEvent(this, [this] { FormShow(); });
}

void TFrmQuerySet::keyPressEvent(QKeyEvent* Event)
{
    int key = QtKeyToVK(Event->key());
    // A key that FormKeyDown handled, or one whose handler failed, is zeroed and swallowed; any
    // other key goes on to QDialog.
    if (!GuardEvent(this, [&] { FormKeyDown(key, Event->modifiers()); }))
        key = 0;
    if (key == 0)
        Event->accept();
    else
        QDialog::keyPressEvent(Event);
}

void TFrmQuerySet::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Alt+F2 builds the condition text and shows it in an input box.
    if (Key == vk::F2 && (Shift & Qt::AltModifier)) {
        Key = 0;
        BuildWhere();
        QString value;
        FlatInputQueryDefault(QStringLiteral("测试信息"), QStringLiteral("查询语句"), memSQL->toPlainText(),
                              value);
    } else if (Key == vk::Escape) {
        Key = 0;
        // Esc is consumed here, so QDialog never sees it, and it ends the dialog with 2 like Exit.
        btnExitClick();
    }
}

void TFrmQuerySet::reject()
{
    // Closing the window ends with the same 2 as Exit.
    done(2);
}

void TFrmQuerySet::editValueKeyDown(int& Key, Qt::KeyboardModifiers)
{
    // Enter in the value edit adds the condition; a repeated Enter on the last condition runs it
    // through CheckNewCondition.
    if (Key == vk::Return) {
        Key = 0;
        btnAddLogicClick();
    } else if (Key == vk::Up) {
        Key = 0;
        editValue->SelectAll();
    }
}

const TQueryField* TFrmQuerySet::ChosenField(const TQueryFields& Fields) const
{
    // The returned pointer points into Fields, so the caller must keep that list alive while it
    // uses the pointer.
    if (cbxField->ItemIndex() < 0)
        return nullptr;
    const QString name = cbxField->Text();
    for (const TQueryField& f : Fields)
        if (f.DisplayName == name)
            return &f;
    return nullptr;
}

bool TFrmQuerySet::CheckEditors()
{
    // fields is held here because field points into it until the checks end.
    const TQueryFields fields = QueryFields();
    const TQueryField* field = ChosenField(fields);
    // Checks run in field, operator, value order, and each refusal moves focus to the editor that
    // needs fixing.
    if (!field) {
        FlatMessageDlg(QStringLiteral("请选择一个字段名称。"), mtWarning, {mbOK}, 0);
        cbxField->setFocus();
        return false;
    }
    if (cbxFactor->ItemIndex() < 0) {
        FlatMessageDlg(QStringLiteral("请选择一个条件。"), mtWarning, {mbOK}, 0);
        cbxFactor->setFocus();
        return false;
    }
    if (editValue->Text().isEmpty()) {
        FlatMessageDlg(QStringLiteral("请输入一个值。"), mtWarning, {mbOK}, 0);
        editValue->setFocus();
        return false;
    }
    QString refusal = CheckConditionValue(*field, editValue->Text());
    // A filter's LIKE runs on the open dataset, which takes any length.
    if (refusal.isEmpty() && FilterMode == 0)
        refusal = CheckLikeValue(*field, cbxFactor->Text(), editValue->Text());
    if (!refusal.isEmpty()) {
        FlatMessageDlg(refusal, mtWarning, {mbOK}, 0);
        editValue->setFocus();
        return false;
    }
    return true;
}

bool TFrmQuerySet::CheckNewCondition()
{
    const TLogicRows rows = Rows();
    const int found = FindCondition(rows, cbxField->Text(), cbxFactor->Text(), editValue->Text());
    if (found < 0)
        return true;
    // A duplicate of the last row while adding (not modifying) counts as a request to run:
    // pressing Enter twice on the same condition builds the text and closes the dialog. Either
    // way, returning false keeps the row from being added again.
    if (found == rows.size() - 1 && btnAddLogic->isVisibleTo(this))
        btnOKClick();
    else
        FlatMessageDlg(QStringLiteral("该逻辑表达式已经存在。"), mtInformation, {mbOK}, 0);
    return false;
}

void TFrmQuerySet::btnAddLogicClick()
{
    if (!CheckEditors() || !CheckNewCondition())
        return;
    if (lvwLogic->Count() > 0) {
        // The relation chosen last time is offered first.
        const QStringList items = LastRelationIsOr == 1 ? QStringList{RelationOr, RelationAnd}
                                                        : QStringList{RelationAnd, RelationOr};
        QString relation;
        FlatInputCombo(QStringLiteral("选择框"), QStringLiteral("请选择一个逻辑关系："), items, 0, relation);
        // An empty answer from the prompt cancels the whole addition, so no condition is added
        // without its relation.
        if (relation.isEmpty())
            return;
        LastRelationIsOr = relation == RelationOr ? 1 : 0;
        // The relation row goes in before the new condition, keeping the alternation that
        // DescribeRows depends on.
        AddRow(TLogicRow::Link(relation));
    }
    AddRow(TLogicRow::Condition(cbxField->Text(), cbxFactor->Text(), editValue->Text()));
}

int TFrmQuerySet::SelectedIndex() const
{
    const TListItem* item = lvwLogic->Selected();
    return item ? item->Index() : -1;
}

void TFrmQuerySet::pmnuSetFieldPopup()
{
    // Without a row only the field entry stays offered: it says a row is wanted.
    const int index = SelectedIndex();
    const bool relation = index >= 0 && lvwLogic->Item(index)->ImageIndex() != kRowImageCondition;
    mnuModifyLogic->menuAction()->setEnabled(relation);
    mnuModifyField->setEnabled(!relation);
}

void TFrmQuerySet::SetModifying(bool On)
{
    btnModifyOK->setVisible(On);
    btnModifyCancel->setVisible(On);
    btnAddLogic->setVisible(!On);
}

void TFrmQuerySet::BeginModifyCondition()
{
    const int index = SelectedIndex();
    // Only a condition row can be edited here; relations are changed through the logic submenu.
    if (index < 0 || lvwLogic->Item(index)->ImageIndex() != kRowImageCondition) {
        FlatMessageDlg(QStringLiteral("请选择一个逻辑表达式。"), mtInformation, {mbOK}, 0);
        lvwLogic->setFocus();
        return;
    }
    const TListItem* item = lvwLogic->Item(index);
    SetModifying(true);
    // A caption no longer in the field box gives index -1, and CheckEditors then refuses the
    // change.
    cbxField->SetItemIndex(cbxField->findText(item->Caption()));
    cbxFactor->SetItemIndex(cbxFactor->findText(item->SubItem(0)));
    // The value is set after the field because changing the field clears the value.
    editValue->SetText(item->SubItem(1));
}

void TFrmQuerySet::btnModifyOKClick()
{
    const int index = SelectedIndex();
    // The selection is read again when the edit is confirmed; if it has moved off a condition row,
    // edit mode just ends without a change.
    if (index >= 0 && lvwLogic->Item(index)->ImageIndex() == kRowImageCondition) {
        if (!CheckEditors())
            return;
        TListItem* item = lvwLogic->Item(index);
        item->SetCaption(cbxField->Text());
        // A condition row keeps an empty relation subitem.
        item->SetSubItems({cbxFactor->Text(), editValue->Text(), QString()});
    }
    SetModifying(false);
}

void TFrmQuerySet::btnModifyCancelClick()
{
    SetModifying(false);
}

void TFrmQuerySet::SetRelation(const QString& Relation)
{
    const int index = SelectedIndex();
    // Only relation rows take a new relation.
    if (index < 0 || lvwLogic->Item(index)->ImageIndex() == kRowImageCondition)
        return;
    lvwLogic->Item(index)->SetSubItems({QString(), QString(), Relation});
}

void TFrmQuerySet::DeleteCondition()
{
    const int index = SelectedIndex();
    if (index < 0) {
        FlatMessageDlg(QStringLiteral("请选择一个逻辑表达式。"), mtInformation, {mbOK}, 0);
        return;
    }
    const bool relation = lvwLogic->Item(index)->ImageIndex() != kRowImageCondition;
    const QString question = relation ? QStringLiteral("删除该逻辑关系，将同时删除与之关联的逻辑表达式。\r\n您确认继续吗？")
                                      : QStringLiteral("您确认删除该逻辑表达式吗？");
    // Only an explicit Yes deletes; Esc or closing the box keeps the row.
    if (FlatMessageDlg(question, mtConfirmation, {mbYes, mbNo}, 0) != 6)
        return;
    // Deletion works on a copy: the rows are read out, DeleteLogicRow removes the row and its
    // relation, and the list is rebuilt, so the selection is lost.
    TLogicRows rows = Rows();
    DeleteLogicRow(rows, index);
    SetRows(rows);
}

void TFrmQuerySet::btnClearLogicClick()
{
    // Clearing drops every row at once without asking.
    lvwLogic->Clear();
}

void TFrmQuerySet::BuildWhere()
{
    // Fields are read from the dataset at this moment, so a condition whose display name no longer
    // matches any field falls back to the first field.
    memSQL->setPlainText(BuildWhereText(Rows(), QueryFields(), TablePrefixes, FieldMap));
}

void TFrmQuerySet::btnOKClick()
{
    BuildWhere();
    // The condition text is in memSQL before the dialog ends with 1.
    done(1);
}

void TFrmQuerySet::btnHelpClick()
{
    // In filter mode the help text holds only its heading.
    FlatMessageDlg(HelpText, mtInformation, {mbOK}, 0);
}

void TFrmQuerySet::btnExitClick()
{
    done(2);
}
