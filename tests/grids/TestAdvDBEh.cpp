// The data grid's additions: query and filter dialogs driven as a user, the printed listing of
// the kept conditions, sorting by the title markers, the count footer, layouts and the chooser.
#include "grids/AdvDBEh.h"
#include "grids/UnitChooseDBFields.h"
#include "grids/UnitQuerySet.h"

#include "platform/data/ADODataSet.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Recordset.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ListView.h"
#include "platform/win/IniFiles.h"
#include "support/DialogAnswerer.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Three field definitions, two strings of widths 12 and 13 and one float; every DBGridTest grid
// binds its columns to them in this order.
const QList<TFieldDef> kDefs = {{"f_djh", ftString, 12}, {"f_spbm", ftString, 13}, {"f_sl", ftFloat, 0}};
// Four rows in insertion order. The first field repeats "000000000001", so a sort on it needs the
// second field to order those two rows. The second field mixes case: in
// SortMarkersMakeTheClientIndex "C" comes before "a" when descending, so the order those tests
// check ignores case.
const QList<QVariantList> kRows = {
    {"000000000002", "B", 5.0}, {"000000000001", "a", 1.0}, {"000000000001", "C", 7.0},
    {"000000000003", "b", 2.0},
};

// Builds an in-memory dataset from kDefs and kRows, gives the fields the same labels as the grid's
// column titles, and returns it on the first record.
std::unique_ptr<TClientDataSet> MakeClientDataSet()
{
    auto ds = std::make_unique<TClientDataSet>();
    for (const TFieldDef& d : kDefs)
        ds->FieldDefs().Add(d.Name, d.DataType, d.Size);
    // The field definitions must all be added before this call, and rows can only be appended
    // after it.
    ds->CreateDataSet();
    for (const QVariantList& row : kRows) {
        ds->Append();
        for (int i = 0; i < row.size(); ++i)
            ds->Fields(i)->SetValue(row[i]);
        ds->Post();
    }
    // These labels are the texts the query and filter builder lists in its field combo, which is
    // where Fill looks up each condition's first item.
    ds->Fields(0)->SetDisplayLabel("单据号");
    ds->Fields(1)->SetDisplayLabel("商品编码");
    ds->Fields(2)->SetDisplayLabel("数量");
    ds->First();
    return ds;
}

// Reads one field at every record position, so the list follows the dataset's active filter and
// index order. A float such as 5.0 comes back as "5" through QVariant::toString.
QStringList Column(TDataSet& ds, int field)
{
    QStringList values;
    for (int r = 0; r < ds.RecordCount(); ++r)
        values << ds.CellValue(r, field).toString();
    return values;
}

// Turns on automatic sorting, single and multi sort marking, and a title button on each column;
// the sort tests call this before any title click.
void EnableSorting(TAdvDBGridEh& grid)
{
    grid.AutoSorted = true;
    grid.SetAutoSortMarking(true);
    grid.SetMultiSortMarking(true);
    for (int i = 0; i < grid.Columns().Count(); ++i)
        grid.Columns()[i]->SetTitleButton(true);
}

// Fills the builder as a user would and presses its OK (or Exit) button.
std::function<void(QWidget*)> Fill(const QList<QStringList>& conditions, bool ok = true)
{
    // Each condition is {caption, factor, value, relation}. The first condition goes in directly;
    // each later one raises the relation prompt, which is answered with the fourth item, or "并且"
    // when there is none. After the last condition, OK or Exit is pressed.
    return [conditions, ok](QWidget* dialog) {
        auto* form = qobject_cast<TFrmQuerySet*>(dialog);
        ASSERT_NE(form, nullptr);
        for (const QStringList& c : conditions) {
            form->cbxField->setCurrentIndex(form->cbxField->findText(c[0]));
            form->cbxFactor->setCurrentIndex(form->cbxFactor->findText(c[1]));
            form->editValue->setText(c[2]);
            // A non-empty list means an earlier condition exists, so adding this one opens the
            // relation prompt.
            if (form->lvwLogic->Count() > 0) {
                // The relation prompt comes up next: answer it with c[3].
                TDialogAnswerer relation;
                const QString wanted = c.value(3, "并且");
                relation.Do([wanted](QWidget* box) {
                    auto* combo = box->findChild<QComboBox*>();
                    combo->setCurrentIndex(combo->findText(wanted));
                    // The prompt's confirm button is found by its text prefix, not by object name.
                    for (QPushButton* b : box->findChildren<QPushButton*>())
                        if (b->text().startsWith("确认"))
                            b->click();
                });
                form->btnAddLogic->click();
            } else {
                form->btnAddLogic->click();
            }
        }
        (ok ? form->btnOK : form->btnExit)->click();
    };
}

// Each test gets a fresh dataset and grid, with three columns bound by field name and titled like
// the field labels.
class DBGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetDataSet(ds.get());
        const char* fields[] = {"f_djh", "f_spbm", "f_sl"};
        const char* titles[] = {"单据号", "商品编码", "数量"};
        for (int i = 0; i < 3; ++i) {
            TColumnEh* c = grid.Columns().Add();
            c->SetFieldName(fields[i]);
            c->SetTitleCaption(QString::fromUtf8(titles[i]));
        }
    }

    // Declared before grid, so the grid is destroyed first and never outlives the dataset it
    // points to.
    std::unique_ptr<TClientDataSet> ds = MakeClientDataSet();
    TAdvDBGridEh grid;
};

TEST_F(DBGridTest, QueryDialogKeepsAcceptedRows)
{
    // Starts as "old" to show that cancelling does not leave the caller's text in place.
    QString where = "old";
    TDialogAnswerer answerer;
    answerer.Do(Fill({{"单据号", "等于", "1"}}, false));
    // Exit returns false and resets where to an empty string.
    EXPECT_FALSE(grid.QueryDialog(where, "", "zb,cb", "", ""));
    EXPECT_EQ(where, "");
    EXPECT_TRUE(grid.QueryItems.isEmpty());

    // OK with no conditions is accepted and yields an empty text.
    answerer.Do(Fill({}));
    EXPECT_TRUE(grid.QueryDialog(where, "", "zb,cb", "", ""));
    EXPECT_EQ(where, "");

    answerer.Do(Fill({{"单据号", "等于", "1"}, {"数量", "大于", "2", "或者"}}));
    // The dataset fields carry no Tag and two prefixes are given, so no prefix is added. The map
    // "f_sl:=f_dhsl" puts f_dhsl in place of f_sl, and the relation "或者" becomes OR.
    EXPECT_TRUE(grid.QueryDialog(where, "直配订单查询条件设置：", "zb,cb", "", "f_sl:=f_dhsl"));
    EXPECT_EQ(where, "( f_djh = '1' ) OR ( f_dhsl > 2 )");
    // Two conditions and the relation row between them.
    ASSERT_EQ(grid.QueryItems.size(), 3);

    // Opened again, the dialog shows the rows accepted last time.
    int shown = -1;
    answerer.Do([&shown](QWidget* dialog) {
        auto* form = qobject_cast<TFrmQuerySet*>(dialog);
        shown = form->lvwLogic->Count();
        form->btnExit->click();
    });
    // Leaving with Exit this time keeps the three accepted rows.
    EXPECT_FALSE(grid.QueryDialog(where, "", "zb", "", ""));
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(grid.QueryItems.size(), 3);

    QString text;
    // With an empty extra text, only the query rows are listed. Each row is indented four spaces
    // and ends in CRLF, and a relation is appended to the condition before it.
    grid.DescribeConditions("", text);
    EXPECT_EQ(text, "查询条件:\r\n    单据号:等于1或者\r\n    数量:大于2\r\n");
}

TEST_F(DBGridTest, FilterDialogFiltersEveryNotLikeCondition)
{
    TDialogAnswerer answerer;
    answerer.Do(Fill({{"商品编码", "部分不等于", "b"}, {"单据号", "部分不等于", "3", "或者"}}));
    // In filter mode, "部分不等于" becomes NOT LIKE '%value%' and fields get no prefix.
    EXPECT_TRUE(grid.FilterDialog("直配订单过滤", "", false));
    EXPECT_EQ(ds->Filter(), "( f_spbm NOT LIKE '%b%' ) OR ( f_djh NOT LIKE '%3%' )");
    EXPECT_TRUE(ds->Filtered());
    // Row 3 (b, ...3) fails both; every other row passes one of them.
    EXPECT_EQ(Column(*ds, 2), QStringList({"5", "1", "7"}));

    answerer.Do(Fill({{"数量", "大于等于", "5"}}));
    // Clearing the kept rows makes the new filter consist of this one condition.
    grid.FilterItems.clear();
    EXPECT_TRUE(grid.FilterDialog("", "", true));
    // Quantity at least 5 keeps the rows with 5 and 7.
    EXPECT_EQ(Column(*ds, 2), QStringList({"5", "7"}));

    QString text;
    // Without query rows, the extra text "日期" still appears under the query heading, and the
    // filter block ends without a CRLF.
    grid.DescribeConditions("日期", text);
    EXPECT_EQ(text, "查询条件:\r\n    日期\r\n过滤条件:\r\n    数量:大于等于5");
}

TEST_F(DBGridTest, HostileFilterValuesStayData)
{
    // An empty counts list means no row matches, because the value was compared as one quoted
    // literal. "a;C" is split into two items matching quantities 1 and 7, and "x|y" is a range,
    // matching rows 5 and 2 in dataset order.
    struct Case {
        QString field, factor, value;
        QStringList counts;
    } cases[] = {
        {"商品编码", "等于", "a' or '1'='1", {}},
        {"单据号", "等于", "1) or (1=1", {}},
        {"商品编码", "部分等于", "%'--", {}},
        {"商品编码", "等于", "a;C", {"1", "7"}},
        {"单据号", "等于", "000000000002|000000000003", {"5", "2"}},
    };
    for (const Case& c : cases) {
        TDialogAnswerer answerer;
        // Each case starts from an empty list, so only its own condition forms the filter.
        grid.FilterItems.clear();
        answerer.Do(Fill({{c.field, c.factor, c.value}}));
        EXPECT_TRUE(grid.FilterDialog("", "", false)) << c.value.toStdString();
        EXPECT_EQ(Column(*ds, 2), c.counts) << ds->Filter().toStdString();
    }
}

TEST_F(DBGridTest, FailedFilterLeavesEverythingAsItWas)
{
    TDialogAnswerer answerer;
    answerer.Do(Fill({{"数量", "大于", "1"}}));
    // Quantity greater than 1 keeps the rows 5, 7 and 2, and this becomes the state that must
    // survive.
    ASSERT_TRUE(grid.FilterDialog("", "", false));
    const QString filter = ds->Filter();

    // A list whose text the filter cannot take: a relation with nothing around it.
    grid.FilterItems = {TLogicRow::Link("并且")};
    // The builder is confirmed unchanged, so it submits the lone relation; the next queued answer
    // presses OK on the error box that follows.
    answerer.Do([](QWidget* dialog) { qobject_cast<TFrmQuerySet*>(dialog)->btnOK->click(); });
    answerer.PressButton("btnOK");
    EXPECT_FALSE(grid.FilterDialog("", "", false));
    EXPECT_EQ(answerer.Seen().back().Caption, "错误");
    // The rejected list is left as it was set, the dataset's filter text and Filtered flag stay as
    // before, and the same three rows remain.
    EXPECT_EQ(grid.FilterItems, TLogicRows({TLogicRow::Link("并且")}));
    EXPECT_EQ(ds->Filter(), filter);
    EXPECT_TRUE(ds->Filtered());
    EXPECT_EQ(Column(*ds, 2), QStringList({"5", "7", "2"}));
}

TEST_F(DBGridTest, SortMarkersMakeTheClientIndex)
{
    EnableSorting(grid);
    // Title 0 is marked ascending first. Title 1 is then marked with the multi flag, and the
    // second click on it turns it descending.
    grid.ClickTitle(0);
    grid.ClickTitle(1, true);
    grid.ClickTitle(1, true);
    // The grid builds the index "customindex" from the marked titles in marking order, listing the
    // descending ones in DescFields.
    EXPECT_EQ(ds->IndexName(), "customindex");
    const TIndexDef* def = ds->IndexDefs().Find("customindex");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->Fields, "f_djh;f_spbm");
    EXPECT_EQ(def->DescFields, "f_spbm");
    // Sorted by f_djh ascending: the two "…0001" rows come first, ordered by f_spbm descending as
    // C then a, followed by B (…0002) and b (…0003).
    EXPECT_EQ(Column(*ds, 1), QStringList({"C", "a", "B", "b"}));

    // Marking again replaces the index.
    grid.ClickTitle(1, true);
    EXPECT_EQ(ds->IndexDefs().Find("customindex")->DescFields, "");
    EXPECT_EQ(Column(*ds, 1), QStringList({"a", "C", "B", "b"}));
}

// Clicks a column title with the mouse, as the user does.
void ClickTitleWithMouse(TDBGridEh& grid, int column)
{
    // sectionViewportPosition follows horizontal scrolling, so the point is the section's centre
    // as currently shown.
    QHeaderView* header = grid.horizontalHeader();
    const QPointF at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2.0,
                     header->height() / 2.0);
    const QPointF global = header->viewport()->mapToGlobal(at);
    // A press followed by a release, both sent to the header's viewport, which is where a real
    // mouse click arrives, unlike the direct ClickTitle calls.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    // After release no button is held, so the buttons state is NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
}

// A title whose field the dataset lacks: the click shows the error, the markers stay as they
// were, and the grid goes on sorting by its other titles.
TEST_F(DBGridTest, TitleOfAFieldTheDataSetLacksShowsTheErrorAndGoesOn)
{
    // Column 1 now names a field the dataset does not have.
    grid.Columns()[1]->SetFieldName("f_gone");
    EnableSorting(grid);
    int titleClicks = 0;
    grid.OnTitleBtnClick = [&](TColumnEh*) { ++titleClicks; };
    // The grid is shown and sized so the header has real section geometry to click on.
    grid.resize(400, 200);
    grid.show();

    TDialogAnswerer answerer;
    // The error box raised during the click is answered with OK.
    answerer.PressButton("btnOK");
    ClickTitleWithMouse(grid, 1);
    ASSERT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(answerer.Caption(), "错误");
    EXPECT_TRUE(answerer.Text().contains("f_gone")) << answerer.Text().toStdString();
    // The failed click leaves no marker, no marked column, and no OnTitleBtnClick call.
    EXPECT_EQ(grid.Columns()[1]->SortMarker(), smNoneEh);
    EXPECT_TRUE(grid.SortMarkedColumns().isEmpty());
    EXPECT_EQ(titleClicks, 0);

    ClickTitleWithMouse(grid, 0);
    // No new box appears; the count stays at the one error answered before.
    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(grid.Columns()[0]->SortMarker(), smDownEh);
    EXPECT_EQ(ds->IndexName(), "customindex");
    // One click marks smDownEh, and the order it produces puts the smallest document number first.
    EXPECT_EQ(Column(*ds, 0).first(), "000000000001");
    EXPECT_EQ(titleClicks, 1);
}

TEST(DBGridSortTest, SortTextForAdoAndSpec)
{
    // A pair is {field, ascending}: true writes ASC and false DESC, joined by commas with no
    // spaces.
    EXPECT_EQ(BuildSortSpec({{"f_djh", true}, {"f_spbm", false}}).SortText, "f_djh ASC,f_spbm DESC");
    EXPECT_EQ(BuildSortSpec({{"f_djh", false}}).DescFields, "f_djh");
    EXPECT_EQ(BuildSortSpec({}).Fields, "");

    // Over an ADO dataset, the same three clicks as in the client-index test end in this Sort
    // text.
    TADODataSet ado;
    ado.SetRecordset(TMemoryRecordset::Create(kDefs, kRows));
    TAdvDBGridEh grid;
    grid.SetDataSet(&ado);
    grid.Columns().Add()->SetFieldName("f_djh");
    grid.Columns().Add()->SetFieldName("f_spbm");
    EnableSorting(grid);
    grid.ClickTitle(0);
    grid.ClickTitle(1, true);
    grid.ClickTitle(1, true);
    EXPECT_EQ(ado.Sort(), "f_djh ASC,f_spbm DESC");
}

TEST_F(DBGridTest, NewResultSetClearsMarkersAndCounts)
{
    grid.Columns()[0]->SetSortMarker(smDownEh);
    ASSERT_EQ(grid.SortMarkedColumns().size(), 1);
    grid.ShowSumCount = true;
    // The data packet is taken before Close, so the same four rows come back when it is reloaded.
    const QVariant packet = ds->Data();
    ds->Close();
    ds->SetData(packet);
    // Loading the data clears every sort marker, and with ShowSumCount set the first column's
    // footer shows the new row count, 4.
    EXPECT_TRUE(grid.SortMarkedColumns().isEmpty());
    EXPECT_EQ(grid.Columns()[0]->SortMarker(), smNoneEh);
    EXPECT_EQ(grid.Columns()[0]->FooterValueType(), fvtStaticText);
    EXPECT_EQ(grid.Columns()[0]->FooterValue(), "合计:4条");
}

TEST_F(DBGridTest, CountFooter)
{
    // Stale texts: column 1 claims 99 rows, and column 2 has an unrelated static text.
    grid.Columns()[1]->SetFooterValueType(fvtStaticText);
    grid.Columns()[1]->SetFooterValue("合计:99条");
    grid.Columns()[2]->SetFooterValueType(fvtStaticText);
    grid.Columns()[2]->SetFooterValue("备注");
    // With column 0 hidden, column 1 is the first visible column and the one that receives the
    // count.
    grid.Columns()[0]->SetVisible(false);
    grid.UpdateCountFooter();
    EXPECT_EQ(grid.Columns()[1]->FooterValue(), "合计:4条");
    EXPECT_EQ(grid.Columns()[2]->FooterValue(), "备注");
    // The hidden column gets no count.
    EXPECT_EQ(grid.Columns()[0]->FooterValue(), "");

    // A first visible column with a sum footer gets nothing.
    grid.Columns()[1]->SetFooterValueType(fvtSum);
    // A sum footer on the first visible column is left alone, and its type stays fvtSum.
    grid.UpdateCountFooter();
    EXPECT_EQ(grid.Columns()[1]->FooterValueType(), fvtSum);

    // With no dataset bound, the footer is not set, so its type stays fvtNon.
    TAdvDBGridEh closed;
    closed.Columns().Add()->SetFieldName("f_djh");
    closed.UpdateCountFooter();
    EXPECT_EQ(closed.Columns()[0]->FooterValueType(), fvtNon);
}

TEST_F(DBGridTest, LayoutsByFieldName)
{
    QTemporaryDir dir;
    // The path is given with its trailing slash, a form that LayoutDir returns unchanged.
    const QString path = dir.path() + "/";
    grid.Columns()[1]->SetWidth(90);
    grid.Columns()[2]->SetVisible(false);
    grid.Columns()[2]->SetWidth(70);
    // Each column is stored under its field name as "visible,width": f_spbm visible at 90 and f_sl
    // hidden at 70.
    grid.SaveColumnLayout("Vornaskpos.ini", "View", path);
    TIniFile ini(path + "Vornaskpos.ini");
    EXPECT_EQ(ini.ReadString("View", "f_spbm", ""), "1,90");
    EXPECT_EQ(ini.ReadString("View", "f_sl", ""), "0,70");

    ini.WriteString("View", "f_djh", "1,80");
    // The key for f_djh says visible, but with Tag 1 the column loads hidden; only the width of 80
    // is taken.
    grid.Columns()[0]->SetTag(1);
    grid.Columns()[2]->SetVisible(true);
    grid.LoadColumnLayout("Vornaskpos.ini", "View", path);
    EXPECT_FALSE(grid.Columns()[0]->Visible());
    EXPECT_EQ(grid.Columns()[0]->Width(), 80);
    EXPECT_TRUE(grid.Columns()[1]->Visible());
    // Column 2 was made visible before loading and is hidden again from its stored "0,70".
    EXPECT_FALSE(grid.Columns()[2]->Visible());
    EXPECT_EQ(grid.Columns()[2]->Width(), 70);
}

TEST_F(DBGridTest, ChooserRefusesTooFewColumns)
{
    // Column 2 with Tag 1 stays out of the chooser's list, hidden column 1 is listed unchecked,
    // and one column is frozen.
    grid.Columns()[2]->SetTag(1);
    grid.Columns()[1]->SetVisible(false);
    grid.SetFrozenCols(1);
    QStringList captions;
    TDialogAnswerer answerer;
    answerer.Do([&captions](QWidget* dialog) {
        auto* form = qobject_cast<TFrmChooseDBFields*>(dialog);
        ASSERT_NE(form, nullptr);
        // The chooser is centred on the primary screen to within one pixel.
        EXPECT_LE((form->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center())
                      .manhattanLength(),
                  1);
        for (int i = 0; i < form->ltvChoose->Count(); ++i)
            captions << form->ltvChoose->Item(i)->Caption();
        EXPECT_FALSE(form->ltvChoose->Item(1)->Checked());
        // The warning opens inside the chooser's own modal loop, so it needs its own answerer,
        // queued before the click.
        TDialogAnswerer refusal;
        refusal.PressButton("btnOK");
        // Only column 0 is checked, which is not more than the one frozen column, so OK is refused
        // and the chooser stays open.
        form->btnok->click();
        EXPECT_EQ(refusal.Text(), "所选列数必须大于固定列数!");
        EXPECT_EQ(refusal.Caption(), "警告");
        EXPECT_TRUE(form->isVisible());
        // After checking all listed columns, OK is accepted.
        form->btnAll->click();
        form->btnok->click();
    });
    grid.ChooseColumns();
    EXPECT_EQ(captions, QStringList({"单据号", "商品编码"}));
    EXPECT_TRUE(grid.Columns()[0]->Visible());
    EXPECT_TRUE(grid.Columns()[1]->Visible());
    // Column 2 was never listed and keeps the visibility it had.
    EXPECT_TRUE(grid.Columns()[2]->Visible());
}

} // namespace
