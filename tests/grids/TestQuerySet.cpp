// The condition builder driven as a user: pick, type, press keys, answer the prompts.
#include "grids/UnitQuerySet.h"

#include "platform/data/ClientDataSet.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ListView.h"
#include "support/DialogAnswerer.h"
#include "tools/KeyboardInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// f_djh (string, Tag 1), f_spmc (string, Tag 3), f_sl (number, Tag 2), f_bz (hidden).
std::unique_ptr<TClientDataSet> MakeDataSet()
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->FieldDefs().Add("f_djh", ftString, 12);
    ds->FieldDefs().Add("f_spmc", ftString, 40);
    ds->FieldDefs().Add("f_sl", ftFloat);
    ds->FieldDefs().Add("f_bz", ftString, 40);
    ds->CreateDataSet();
    const char* labels[] = {"单据号", "商品名称", "数量", "备注"};
    // f_djh has Tag 1, f_spmc Tag 3 and f_sl Tag 2, so with "zb,cb,spda" they take the prefixes
    // zb, spda and cb.
    const int tags[] = {1, 3, 2, 0};
    for (int i = 0; i < 4; ++i) {
        ds->Fields(i)->SetDisplayLabel(QString::fromUtf8(labels[i]));
        ds->Fields(i)->SetTag(tags[i]);
    }
    // The hidden field is absent from the query mode's field list but present in the filter
    // mode's.
    ds->Fields(3)->SetVisible(false);
    return ds;
}

// Chooses the relation offered by the relation prompt and records the order it offered.
std::function<void(QWidget*)> ChooseRelation(const QString& relation, QStringList* offered)
{
    return [relation, offered](QWidget* dialog) {
        auto* combo = dialog->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        if (offered) {
            // The offered items are recorded in combo order before any choice is made.
            offered->clear();
            for (int i = 0; i < combo->count(); ++i)
                *offered << combo->itemText(i);
        }
        combo->setCurrentIndex(combo->findText(relation));
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text().startsWith(QStringLiteral("确认"))) {
                // Only the first button whose text starts with "确认" is clicked.
                b->click();
                return;
            }
    };
}

class QuerySetTest : public ::testing::Test {
protected:
    void Open(bool filter = false, const TLogicRows* items = nullptr)
    {
        // Each call replaces dlg, so the previous dialog is destroyed when the unique_ptr is
        // reassigned.
        if (filter)
            dlg = TFrmQuerySet::CreateFilter("直配订单过滤", "", "不用", items, false);
        else
            dlg = TFrmQuerySet::CreateQuery("", "zb,cb,spda", "赠品: 1 是;0 否", items,
                                            "f_bz:=zb.f_memo");
        // DataSet is assigned before show; the field list the tests check holds the dataset's
        // display labels.
        dlg->DataSet = ds.get();
        dlg->show();
    }

    void Pick(const QString& field, const QString& factor, const QString& value)
    {
        // findText returns -1 for a missing or empty text, and setCurrentIndex(-1) leaves the
        // combo with no choice, which is what the incomplete cases rely on.
        dlg->cbxField->setCurrentIndex(dlg->cbxField->findText(field));
        dlg->cbxFactor->setCurrentIndex(dlg->cbxFactor->findText(factor));
        dlg->editValue->setText(value);
    }

    void Add(const QString& field, const QString& factor, const QString& value)
    {
        Pick(field, factor, value);
        dlg->btnAddLogic->click();
    }

    // Adds a further rule, joined to those before by the relation chosen at the prompt.
    void AddJoined(TDialogAnswerer& answerer, const QString& relation, const QString& field,
                   const QString& factor, const QString& value, QStringList* offered = nullptr)
    {
        // The answer is queued before Add, because the relation prompt opens modally inside the
        // click.
        answerer.Do(ChooseRelation(relation, offered));
        Add(field, factor, value);
    }

    void Select(int row) { dlg->lvwLogic->SetSelected(dlg->lvwLogic->Item(row)); }

    std::unique_ptr<TClientDataSet> ds = MakeDataSet();
    std::unique_ptr<TFrmQuerySet> dlg;
};

TEST_F(QuerySetTest, ModesSetCaptionsFieldsAndHelp)
{
    Open();
    // Centred on the screen, not left where the caption bar was taken off.
    EXPECT_LE((dlg->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center())
                  .manhattanLength(),
              1);
    // Query mode: OK reads "查  询(&O)", the default group title is used, and HelpText is a fixed
    // header followed by the help argument.
    EXPECT_EQ(dlg->btnOK->text(), "查  询(&O)");
    EXPECT_EQ(dlg->gbxGoodsInfo->title(), "查询过滤条件设置：");
    EXPECT_EQ(dlg->HelpText, "字段名称值的要求:\r\n赠品: 1 是;0 否");
    EXPECT_EQ(dlg->cbxField->Items(), QStringList({"单据号", "商品名称", "数量"}));
    // The factor combo offers nine operators.
    EXPECT_EQ(dlg->cbxFactor->Items().size(), 9);
    EXPECT_EQ(dlg->FieldMap, QStringList({"f_bz:=zb.f_memo"}));

    Open(true);
    EXPECT_EQ(dlg->btnOK->text(), "过  滤(&O)");
    EXPECT_EQ(dlg->gbxGoodsInfo->title(), "直配订单过滤");
    EXPECT_EQ(dlg->HelpText, "字段名称值的要求:\r\n");
    EXPECT_EQ(dlg->cbxField->Items(), QStringList({"单据号", "商品名称", "数量", "备注"}));
    // Filter mode uses the given caption as the title, lists the hidden field, and has an empty
    // help part.
    EXPECT_EQ(dlg->FilterMode, 1);
}

TEST_F(QuerySetTest, RelationPromptOrderFollowsLastChoice)
{
    Open();
    TDialogAnswerer answerer;
    Add("单据号", "等于", "1");
    // The first rule is added with no prompt.
    EXPECT_EQ(answerer.Answered(), 0);
    ASSERT_EQ(dlg->lvwLogic->Count(), 1);

    QStringList offered;
    AddJoined(answerer, "或者", "单据号", "等于", "2", &offered);
    // The prompt's first item is "并且" at first; after "或者" is chosen it leads the next time, and
    // LastRelationIsOr records the last choice.
    EXPECT_EQ(offered, QStringList({"并且", "或者"}));
    EXPECT_EQ(answerer.Seen().back().Caption, "选择框");
    EXPECT_EQ(dlg->LastRelationIsOr, 1);

    AddJoined(answerer, "并且", "商品名称", "部分等于", "奶", &offered);
    EXPECT_EQ(offered, QStringList({"或者", "并且"}));
    EXPECT_EQ(dlg->LastRelationIsOr, 0);

    dlg->BuildWhere();
    // f_djh has Tag 1, so it gets zb, and f_spmc has Tag 3, so it gets spda.
    EXPECT_EQ(dlg->memSQL->toPlainText(),
              "( zb.f_djh = '1' ) OR ( zb.f_djh = '2' ) And ( spda.f_spmc LIKE '%奶%' )");

    // Cancelling the prompt adds nothing.
    answerer.PressKey(Qt::Key_Escape);
    Add("数量", "大于", "5");
    EXPECT_EQ(dlg->lvwLogic->Count(), 5);
}

TEST_F(QuerySetTest, DuplicateRules)
{
    Open();
    TDialogAnswerer answerer;
    Add("单据号", "等于", "1");
    AddJoined(answerer, "并且", "数量", "大于", "5");
    ASSERT_EQ(dlg->lvwLogic->Count(), 3);

    // A duplicate of an earlier row is reported.
    answerer.PressButton("确认(O)");
    // Repeating a condition other than the last one is reported and not added, and the dialog is
    // not closed.
    Add("单据号", "等于", "1");
    EXPECT_EQ(answerer.Seen().back().Text, "该逻辑表达式已经存在。");
    EXPECT_EQ(dlg->lvwLogic->Count(), 3);
    EXPECT_EQ(dlg->result(), 0);

    // The last row again acts as OK.
    Add("数量", "大于", "5");
    EXPECT_EQ(dlg->result(), 1);
    EXPECT_EQ(dlg->memSQL->toPlainText(), "( zb.f_djh = '1' ) And ( cb.f_sl > 5 )");
    // Done confirms every queued answer was used.
    EXPECT_TRUE(answerer.Done());
}

TEST_F(QuerySetTest, RefusesIncompleteAndNonNumericConditions)
{
    Open();
    struct Case {
        QString field, factor, value, message;
    } cases[] = {
        {"", "等于", "1", "请选择一个字段名称。"},
        {"单据号", "", "1", "请选择一个条件。"},
        {"单据号", "等于", "", "请输入一个值。"},
        {"数量", "等于", "1) or (1=1", "“数量”的值必须是数字：1) or (1=1"},
        {"数量", "等于", "5|x", "“数量”的值必须是数字：x"},
        {"商品名称", "部分等于", QString(100000, 'x'), "“商品名称”部分等于的值最多16000个字符"},
    };
    for (const Case& c : cases) {
        // A new answerer per case presses OK on the single warning each refused condition raises.
        TDialogAnswerer answerer;
        answerer.PressButton("确认(O)");
        Add(c.field, c.factor, c.value);
        EXPECT_EQ(answerer.Text(), c.message);
        EXPECT_EQ(answerer.Caption(), "警告");
        EXPECT_EQ(dlg->lvwLogic->Count(), 0) << c.message.toStdString();
    }
}

TEST_F(QuerySetTest, HostileStringValuesEndAsQuotedData)
{
    Open();
    TDialogAnswerer answerer;
    // The value is quoted in full, and the quote in "o'k" is doubled, so neither changes the
    // condition's structure.
    Add("单据号", "等于", "1) or (1=1");
    AddJoined(answerer, "并且", "商品名称", "部分不等于", "o'k");
    dlg->btnOK->click();
    EXPECT_EQ(dlg->result(), 1);
    EXPECT_EQ(dlg->memSQL->toPlainText(),
              "( zb.f_djh = '1) or (1=1' ) And ( spda.f_spmc NOT LIKE '%o''k%' )");
}

TEST_F(QuerySetTest, EnterInValueAddsAndUpSelects)
{
    Open();
    Pick("单据号", "左等于", "0001");
    KeyTo(dlg->editValue, Qt::Key_Return);
    ASSERT_EQ(dlg->lvwLogic->Count(), 1);
    // The columns are factor, value, and an empty relation column.
    EXPECT_EQ(dlg->lvwLogic->Item(0)->SubItems(), QStringList({"左等于", "0001", ""}));
    EXPECT_EQ(dlg->lvwLogic->Item(0)->ImageIndex(), 28);
    // Up selects the value's whole text.
    KeyTo(dlg->editValue, Qt::Key_Up);
    EXPECT_EQ(dlg->editValue->selectedText(), "0001");
    // A new field clears the value.
    dlg->cbxField->setCurrentIndex(dlg->cbxField->findText("数量"));
    EXPECT_EQ(dlg->editValue->text(), "");
}

TEST_F(QuerySetTest, DeleteAsksAndOnlyYesDeletes)
{
    const TLogicRows three = {TLogicRow::Condition("单据号", "等于", "1"), TLogicRow::Link("并且"),
                              TLogicRow::Condition("数量", "大于", "5")};
    Open(false, &three);
    ASSERT_EQ(dlg->Rows(), three);
    Select(0);
    {
        TDialogAnswerer answerer;
        // Two answers in order: Escape for the first prompt and No for the second; neither
        // deletes.
        answerer.PressKey(Qt::Key_Escape).PressButton("No");
        dlg->mnuDelField->trigger();
        dlg->mnuDelField->trigger();
        EXPECT_EQ(answerer.Seen().at(0).Text, "您确认删除该逻辑表达式吗？");
        EXPECT_EQ(answerer.Seen().at(0).Caption, "询问");
        EXPECT_EQ(dlg->lvwLogic->Count(), 3);
    }
    {
        TDialogAnswerer answerer;
        answerer.PressButton("Yes");
        // Yes on condition 0 removes it together with the relation after it.
        dlg->mnuDelField->trigger();
        EXPECT_EQ(dlg->Rows(), TLogicRows({three[2]}));
    }
    // A relation row takes the condition after it.
    Open(false, &three);
    Select(1);
    TDialogAnswerer answerer;
    answerer.PressButton("Yes");
    dlg->mnuDelField->trigger();
    // A relation row gets its own prompt, and deleting it also takes the condition after it.
    EXPECT_EQ(answerer.Text(), "删除该逻辑关系，将同时删除与之关联的逻辑表达式。\r\n您确认继续吗？");
    EXPECT_EQ(dlg->Rows(), TLogicRows({three[0]}));
    // Nothing selected.
    dlg->lvwLogic->clearSelection();
    dlg->lvwLogic->setCurrentItem(nullptr);
    answerer.PressButton("确认(O)");
    dlg->mnuDelField->trigger();
    // With no row selected, the delete action only reports that a row must be chosen.
    EXPECT_EQ(answerer.Seen().back().Text, "请选择一个逻辑表达式。");
}

TEST_F(QuerySetTest, MenuModifiesConditionsAndRelations)
{
    const TLogicRows three = {TLogicRow::Condition("单据号", "等于", "1"), TLogicRow::Link("并且"),
                              TLogicRow::Condition("数量", "大于", "5")};
    Open(false, &three);
    Select(1);
    // The popup handler enables the relation submenu on a relation row and the field change on a
    // condition row.
    dlg->pmnuSetFieldPopup();
    EXPECT_TRUE(dlg->mnuModifyLogic->menuAction()->isEnabled());
    EXPECT_FALSE(dlg->mnuModifyField->isEnabled());
    dlg->mnuLogicOR->trigger();
    EXPECT_EQ(dlg->Rows()[1].Relation, "或者");

    Select(2);
    dlg->pmnuSetFieldPopup();
    EXPECT_FALSE(dlg->mnuModifyLogic->menuAction()->isEnabled());
    // Changing a condition swaps the add button for btnModifyOK and loads the row's field and
    // value into the editors.
    dlg->mnuModifyField->trigger();
    EXPECT_TRUE(dlg->btnModifyOK->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->btnAddLogic->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->cbxField->currentText(), "数量");
    EXPECT_EQ(dlg->editValue->text(), "5");

    // A changed value is checked as an added one would be.
    {
        TDialogAnswerer answerer;
        answerer.PressButton("确认(O)");
        dlg->editValue->setText("abc");
        // A changed value goes through the same checks as an added one; a refusal keeps the old
        // value 5.
        dlg->btnModifyOK->click();
        EXPECT_EQ(answerer.Caption(), "警告");
        EXPECT_EQ(dlg->Rows()[2].Value, "5");
    }
    dlg->editValue->setText("7");
    // An accepted change replaces the row and restores the add button.
    dlg->btnModifyOK->click();
    EXPECT_EQ(dlg->Rows()[2], TLogicRow::Condition("数量", "大于", "7"));
    EXPECT_TRUE(dlg->btnAddLogic->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->btnModifyOK->isVisibleTo(dlg.get()));

    dlg->BuildWhere();
    // The relation changed through the menu now reads OR.
    EXPECT_EQ(dlg->memSQL->toPlainText(), "( zb.f_djh = '1' ) OR ( cb.f_sl > 7 )");
}

// The list reached by Tab and walked with the arrows: the row the cursor is on is the row the
// menu acts on, and the menu offers only what fits that row.
TEST_F(QuerySetTest, TheArrowsSelectTheRowTheMenuActsOn)
{
    const TLogicRows three = {TLogicRow::Condition("单据号", "等于", "1"), TLogicRow::Link("并且"),
                              TLogicRow::Condition("数量", "大于", "5")};
    Open(false, &three);
    QApplication::setActiveWindow(dlg.get());
    dlg->editValue->setFocus();
    KeyTo(dlg.get(), Qt::Key_Tab);
    // Tab from the value edit moves focus to the rule list.
    ASSERT_EQ(QApplication::focusWidget(), dlg->lvwLogic);

    struct TStep {
        int Key;
        int Row;
        bool Relation;
    };
    // Reached by Tab, the list's first row is the current one, and the selected one; Up on it
    // leaves it so.
    for (const TStep& step : {TStep{0, 0, false}, TStep{Qt::Key_Up, 0, false}, TStep{Qt::Key_Down, 1, true},
                              TStep{Qt::Key_Down, 2, false}, TStep{Qt::Key_Up, 1, true}}) {
        if (step.Key)
            KeyTo(dlg.get(), step.Key);
        ASSERT_NE(dlg->lvwLogic->Selected(), nullptr) << step.Row;
        EXPECT_EQ(dlg->lvwLogic->Selected()->Index(), step.Row);
        dlg->pmnuSetFieldPopup();
        EXPECT_EQ(dlg->mnuModifyLogic->menuAction()->isEnabled(), step.Relation) << step.Row;
        EXPECT_EQ(dlg->mnuModifyField->isEnabled(), !step.Relation) << step.Row;
    }

    // On the relation row: deleting takes it and the condition after it.
    TDialogAnswerer answerer;
    // The answer matches the prompt's Yes button by its label text.
    answerer.PressButton("是(Y)");
    dlg->mnuDelField->trigger();
    ASSERT_EQ(dlg->lvwLogic->Count(), 1);
    EXPECT_EQ(dlg->Rows()[0].Caption, "单据号");
}

// Without a row the relation cannot be changed; the field entry says why it cannot either.
TEST_F(QuerySetTest, WithoutARowOnlyTheFieldEntryIsOffered)
{
    const TLogicRows one = {TLogicRow::Condition("单据号", "等于", "1")};
    Open(false, &one);
    dlg->lvwLogic->clearSelection();
    dlg->lvwLogic->setCurrentItem(nullptr);
    // Without a current row, the relation submenu is disabled and the field entry stays enabled.
    dlg->pmnuSetFieldPopup();
    EXPECT_FALSE(dlg->mnuModifyLogic->menuAction()->isEnabled());
    EXPECT_TRUE(dlg->mnuModifyField->isEnabled());
}

TEST_F(QuerySetTest, FilterModeWritesNotLikeInPlaceWithoutAliases)
{
    Open(true);
    TDialogAnswerer answerer;
    Add("商品名称", "部分不等于", "奶");
    AddJoined(answerer, "或者", "单据号", "部分不等于", "9");
    dlg->btnOK->click();
    // Filter mode adds no prefixes, and both NOT LIKE conditions are joined by the chosen OR.
    EXPECT_EQ(dlg->memSQL->toPlainText(), "( f_spmc NOT LIKE '%奶%' ) OR ( f_djh NOT LIKE '%9%' )");
}

// A filter's LIKE runs on the open dataset: no length limit there.
TEST_F(QuerySetTest, FilterModeTakesLongLikeValues)
{
    Open(true);
    Add("商品名称", "部分等于", QString(100000, 'x'));
    // A single row means the long value was added with no warning.
    EXPECT_EQ(dlg->lvwLogic->Count(), 1);
}

TEST_F(QuerySetTest, AltF2ShowsTextAndEscCloses)
{
    Open();
    Add("单据号", "等于", "1");
    QString shown;
    TDialogAnswerer answerer;
    answerer.Do([&shown](QWidget* box) {
        // The built text is shown in a line edit inside a box captioned "测试信息", which this handler
        // closes.
        shown = box->findChild<QLineEdit*>()->text();
        box->close();
    });
    KeyTo(dlg.get(), Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(answerer.Caption(), "测试信息");
    EXPECT_EQ(shown, "( zb.f_djh = '1' )");
    EXPECT_TRUE(dlg->isVisible());

    // Escape closes the builder with result 2, the same code exec returns after Exit.
    KeyTo(dlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), 2);
}

TEST_F(QuerySetTest, HelpAndClear)
{
    Open();
    Add("单据号", "等于", "1");
    TDialogAnswerer answerer;
    answerer.PressButton("确认(O)");
    dlg->btnHelp->click();
    EXPECT_EQ(answerer.Caption(), "信息");
    // The help box shows HelpText, captioned "信息".
    EXPECT_EQ(answerer.Text(), "字段名称值的要求:\r\n赠品: 1 是;0 否");
    dlg->btnClearLogic->click();
    // Clear empties the rule list.
    EXPECT_EQ(dlg->lvwLogic->Count(), 0);
}

} // namespace

#include "grids/UnitChooseDBFields.h"
#include "platform/win/IniFiles.h"
#include "shell/global.h"

#include <QFile>

namespace {

// Keeps the INI file beside the executable as it was before the test.
class TIniFileKept {
public:
    // Remembers whether the INI file exists and, if so, its bytes.
    TIniFileKept() : FFile(IniPath("Vornaskpos.ini", ""))
    {
        FExisted = FFile.exists();
        if (FExisted && FFile.open(QIODevice::ReadOnly)) {
            FSaved = FFile.readAll();
            FFile.close();
        }
    }
    ~TIniFileKept()
    {
        // A file that did not exist before is removed; otherwise the saved bytes are written back.
        if (!FExisted) {
            FFile.remove();
        } else if (FFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            FFile.write(FSaved);
            FFile.close();
        }
    }
    QString Path() const { return FFile.fileName(); }

private:
    QFile FFile;
    bool FExisted = false;
    QByteArray FSaved;
};

// A box raised inside the builder's own modal loop, with a colour in the INI file that is no
// number: the help text still shows and the builder closes as usual (it used to end in a
// segmentation fault).
TEST(QuerySetModalTest, HelpShowsInsideTheModalLoopDespiteAnUnreadableColour)
{
    // Declared first, so it is destroyed last and puts the INI file back after the dialog and
    // dataset are gone.
    const TIniFileKept kept;
    auto ds = MakeDataSet();
    auto dlg = TFrmQuerySet::CreateQuery("", "zb", "赠品: 1 是;0 否", nullptr, "");
    dlg->DataSet = ds.get();
    TDialogAnswerer answerer;
    TDialogSeen help;
    answerer.Do([&](QWidget* dialog) {
        auto* form = qobject_cast<TFrmQuerySet*>(dialog);
        ASSERT_NE(form, nullptr);
        // The non-numeric colour is written while the builder is already running inside exec,
        // before the help box is built.
        TIniFile(kept.Path()).WriteString("ColorOption", "backcolor", "浅灰");
        TDialogAnswerer helpAnswer;
        helpAnswer.PressButton("确认(O)");
        form->btnHelp->click();
        // The help box opens inside the builder's modal loop and is answered exactly once.
        ASSERT_EQ(helpAnswer.Answered(), 1);
        help = helpAnswer.Seen().front();
        form->btnExit->click();
    });
    EXPECT_EQ(dlg->exec(), 2);
    // The dialog is destroyed before the checks, so its teardown is part of what the test runs.
    dlg.reset();
    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(help.Caption, "信息");
    EXPECT_EQ(help.Text, "字段名称值的要求:\r\n赠品: 1 是;0 否");
}

// The scheme recolours the dialogs only when colorstyle is set; the file beside the executable
// is put back as it was.
TEST(DialogColoursTest, SchemeAppliesOnlyWithColorStyle)
{
    const TIniFileKept kept;
    const QString path = kept.Path();
    {
        TFrmChooseDBFields plain;
        // Without colorstyle, the chooser's OK button keeps its border colour clGreen.
        EXPECT_EQ(plain.btnok->ColorBorder(), clGreen);
    }
    {
        // The writer lives in its own block, so it is gone before the forms below are built.
        TIniFile ini(path);
        ini.WriteString("ColorOption", "colorstyle", "1");
        ini.WriteString("ColorOption", "linecolor", "255");
        ini.WriteString("ColorOption", "backcolor", "65535");
    }
    {
        TFrmChooseDBFields chooser;
        // With colorstyle 1, linecolor sets the button borders and backcolor sets the list colours
        // in both the chooser and the builder.
        EXPECT_EQ(chooser.btnok->ColorBorder(), 255);
        EXPECT_EQ(chooser.ltvChoose->Color(), 65535);
        auto query = TFrmQuerySet::CreateQuery("", "", "", nullptr, "");
        EXPECT_EQ(query->btnOK->ColorBorder(), 255);
        EXPECT_EQ(query->lvwLogic->Color(), 65535);
    }
}

} // namespace
