// The string grid's additions: visible flags, layouts in the INI file, editable-cell jumps,
// arrow keys over hidden columns, appended rows and the column chooser.
#include "grids/AdvColumnGridEx.h"
#include "grids/UnitChooseFields.h"

#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ListView.h"
#include "platform/win/IniFiles.h"
#include "support/DialogAnswerer.h"
#include "tools/KeyboardInput.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ColumnGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(5);
        const char* headers[] = {"序号", "<P align=center>商品编码</P>", "商品名称", "数量", "备注"};
        for (int c = 0; c < 5; ++c)
            grid.Columns()[c]->SetHeader(QString::fromUtf8(headers[c]));
        grid.Columns()[0]->SetFixed(true);
        grid.Columns()[0]->SetReadOnly(true);
        grid.SetRowCount(4);
        grid.resize(600, 300);
    }

    QString Ini(const QString& key) const
    {
        return TIniFile(dir.path() + "/Vornaskpos.ini").ReadString("Test", key, "<none>");
    }
    void WriteIni(const QString& key, const QString& value)
    {
        TIniFile(dir.path() + "/Vornaskpos.ini").WriteString("Test", key, value);
    }
    QString Dir() const { return dir.path() + "/"; }

    QTemporaryDir dir;
    TAdvColumnGridEx grid;
};

TEST_F(ColumnGridTest, HidingAndShowingKeepsWidthAndReadOnly)
{
    TGridColumnItemEx* col = grid.Column(3);
    ASSERT_NE(col, nullptr);
    EXPECT_TRUE(col->Visible());
    EXPECT_EQ(col->Width(), 64);
    EXPECT_EQ(col->SavedWidth(), 0);
    EXPECT_TRUE(col->SavedReadOnly());

    col->SetWidth(120);
    col->SetVisible(false);
    EXPECT_EQ(col->Width(), 0);
    EXPECT_TRUE(col->ReadOnly());
    EXPECT_EQ(col->SavedWidth(), 120);
    EXPECT_FALSE(col->SavedReadOnly());
    col->SetVisible(true);
    EXPECT_EQ(col->Width(), 120);
    EXPECT_FALSE(col->ReadOnly());

    // A column that was never hidden but is 0 wide shows 64 wide; a shown one keeps its width.
    TGridColumnItemEx* other = grid.Column(4);
    other->SetWidth(0);
    other->SetVisible(true);
    EXPECT_EQ(other->Width(), 64);
    other->SetWidth(90);
    other->SetVisible(true);
    EXPECT_EQ(other->Width(), 90);
}

TEST_F(ColumnGridTest, LayoutRoundTrip)
{
    grid.Column(2)->SetWidth(120);
    grid.Column(4)->SetVisible(false);
    grid.SaveColumnLayout("Vornaskpos.ini", "Test", Dir());
    EXPECT_EQ(Ini("序号"), "1,64");
    EXPECT_EQ(Ini("商品编码"), "1,64");
    EXPECT_EQ(Ini("商品名称"), "1,120");
    EXPECT_EQ(Ini("备注"), "0,0");

    TAdvColumnGridEx other;
    other.SetColCount(5);
    for (int c = 0; c < 5; ++c)
        other.Columns()[c]->SetHeader(grid.Columns()[c]->Header());
    other.LoadColumnLayout("Vornaskpos.ini", "Test", Dir());
    EXPECT_EQ(other.Columns()[2]->Width(), 120);
    EXPECT_FALSE(other.Column(4)->Visible());
    EXPECT_EQ(other.Columns()[4]->Width(), 0);
    EXPECT_TRUE(other.Columns()[4]->ReadOnly());
}

TEST_F(ColumnGridTest, LayoutValuesFromFile)
{
    struct Case {
        QString value;
        bool visible;
        int width;
    } cases[] = {
        {"<none>", true, 77},  // missing key: kept as it is
        {"1,120", true, 120},  {"0,0", false, 0},   {"1,0", true, 77},  {"1,abc", true, 77},
        {"80", false, 0},      {"1,", true, 77},
        {"0,120", false, 0},  // a hidden column stays 0 wide whatever width the file holds
    };
    for (const Case& c : cases) {
        TAdvColumnGridEx g;
        g.SetColCount(1);
        g.Columns()[0]->SetHeader("数量");
        g.Columns()[0]->SetWidth(77);
        TIniFile ini(dir.path() + "/Vornaskpos.ini");
        ini.EraseSection("Test");
        if (c.value != "<none>")
            ini.WriteString("Test", "数量", c.value);
        g.LoadColumnLayout("Vornaskpos.ini", "Test", Dir());
        EXPECT_EQ(g.Column(0)->Visible(), c.visible) << c.value.toStdString();
        EXPECT_EQ(g.Columns()[0]->Width(), c.width) << c.value.toStdString();
    }
    // A column hidden now stays hidden whatever the file says.
    grid.Column(3)->SetVisible(false);
    WriteIni("数量", "1,100");
    grid.LoadColumnLayout("Vornaskpos.ini", "Test", Dir());
    EXPECT_FALSE(grid.Column(3)->Visible());
    EXPECT_EQ(grid.Columns()[3]->Width(), 0);
}

TEST_F(ColumnGridTest, LayoutKeysWithSecondHeaderRowAndEmptyHeader)
{
    grid.SetFixedRows(2);
    grid.SetCells(1, 1, "箱");
    grid.SetCells(3, 1, "数量");
    grid.Columns()[4]->SetHeader("");
    grid.Column(1)->SetWidth(90);
    grid.Column(4)->SetWidth(55);
    grid.SaveColumnLayout("Vornaskpos.ini", "Test", Dir());
    EXPECT_EQ(Ini("商品编码|箱"), "1,90");
    EXPECT_EQ(Ini("数量"), "1,64");
    EXPECT_EQ(Ini("12345"), "1,55");

    // The column with the empty header comes back from the key it was written under.
    grid.Column(4)->SetWidth(10);
    grid.LoadColumnLayout("Vornaskpos.ini", "Test", Dir());
    EXPECT_EQ(grid.Columns()[4]->Width(), 55);
}

TEST_F(ColumnGridTest, GotoEditableCol)
{
    // 0 fixed, 1 read-only, 2 editable, 3 hidden, 4 editable.
    grid.Columns()[1]->SetReadOnly(true);
    grid.Column(3)->SetVisible(false);
    grid.SetRow(1);
    struct Case {
        int start, acol, expected;
    } cases[] = {
        {4, 0, 2}, {4, 1, 2}, {2, 3, 4}, {2, 2, 2}, {4, 4, 4},
        {2, -1, 2}, {2, 5, 2},  // out of range: nothing happens
    };
    for (const Case& c : cases) {
        grid.SetCol(c.start);
        grid.GotoEditableCol(c.acol);
        EXPECT_EQ(grid.Col(), c.expected) << c.start << " " << c.acol;
    }
    // Past the last column: back to the first column not fixed, counting from the start.
    grid.Columns()[4]->SetReadOnly(true);
    grid.SetCol(2);
    grid.GotoEditableCol(3);
    EXPECT_EQ(grid.Col(), 2);

    // Every column read-only: ACol when it is visible, else nothing.
    grid.Columns()[2]->SetReadOnly(true);
    grid.SetCol(1);
    grid.GotoEditableCol(4);
    EXPECT_EQ(grid.Col(), 4);
    grid.GotoEditableCol(3);
    EXPECT_EQ(grid.Col(), 4);
}

TEST_F(ColumnGridTest, ArrowKeysPassOverHiddenColumns)
{
    grid.Column(2)->SetVisible(false);
    grid.SetRow(1);
    struct Case {
        int start, key, expected;
    } cases[] = {
        {1, vk::Right, 3}, {3, vk::Left, 1}, {4, vk::Left, 3}, {1, vk::Left, 0},
    };
    for (const Case& c : cases) {
        grid.SetCol(c.start);
        int key = c.key;
        grid.KeyDown(key, Qt::NoModifier);
        EXPECT_EQ(grid.Col(), c.expected) << c.start << " " << c.key;
    }
    // A real key press takes the same way.
    grid.SetCol(1);
    DeliverKey(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 3);

    // A hidden last column: Right onto it and back.
    grid.Column(4)->SetVisible(false);
    grid.SetCol(3);
    int key = vk::Right;
    grid.KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(grid.Col(), 3);
    // A hidden first column after the fixed one: Left onto it and back.
    grid.Column(2)->SetVisible(true);
    grid.Column(1)->SetVisible(false);
    grid.SetCol(2);
    key = vk::Left;
    grid.KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(grid.Col(), 2);
    // Every column that is not fixed hidden: no further key, no endless walk.
    for (int c = 1; c < 5; ++c)
        grid.Column(c)->SetVisible(false);
    grid.SetCol(0);
    key = vk::Right;
    grid.KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(grid.Col(), 1);
}

TEST_F(ColumnGridTest, AppendRowGoesAboveTheFooter)
{
    grid.SetFloatingFooterVisible(true);
    grid.SetCells(1, 3, "footer");
    grid.SetCells(1, 2, "last");
    grid.AppendRow();
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Cells(1, 2), "last");
    EXPECT_EQ(grid.Cells(1, 3), "");
    EXPECT_EQ(grid.FooterRow(), 4);

    grid.SetFloatingFooterVisible(false);
    grid.AppendRow();
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_TRUE(grid.Columns()[0]->ReadOnly());
}

TEST_F(ColumnGridTest, ChooserListsTicksAndApplies)
{
    grid.Columns()[4]->SetTag(1);
    grid.Column(4)->SetVisible(false);
    grid.Column(2)->SetVisible(false);
    grid.SetFixedRows(2);
    grid.SetCells(3, 1, "箱");

    QStringList captions;
    QList<bool> ticks;
    TDialogAnswerer answerer;
    answerer.Do([&](QWidget* dialog) {
        auto* form = qobject_cast<TFrmChooseFields*>(dialog);
        ASSERT_NE(form, nullptr);
        // Centred on the screen, not over the grid.
        EXPECT_LE((form->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center())
                      .manhattanLength(),
                  1);
        for (int i = 0; i < form->ltvChoose->Count(); ++i) {
            captions << form->ltvChoose->Item(i)->Caption();
            ticks << form->ltvChoose->Item(i)->Checked();
        }
        form->ltvChoose->Item(2)->SetChecked(true);  // 商品名称
        form->ltvChoose->Item(3)->SetChecked(false); // 数量
        form->btnok->click();
    });
    grid.ChooseColumns();
    EXPECT_EQ(answerer.Seen().at(0).Caption, "选择项目");
    // Tag 1 is not listed; the markup header compares as stored.
    EXPECT_EQ(captions, QStringList({"序号|", "商品编码|", "商品名称|", "数量|箱"}));
    EXPECT_EQ(ticks, QList<bool>({true, true, false, true}));
    EXPECT_TRUE(grid.Column(2)->Visible());
    EXPECT_FALSE(grid.Column(3)->Visible());
    EXPECT_FALSE(grid.Column(4)->Visible());

    // Cancel and Esc change nothing; 全不选 with OK hides every listed column.
    answerer.Do([](QWidget* dialog) {
        auto* form = qobject_cast<TFrmChooseFields*>(dialog);
        form->btnAll->click();
        KeyTo(form, Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible());
        form->btncancel->click();
    });
    grid.ChooseColumns();
    EXPECT_FALSE(grid.Column(3)->Visible());
    answerer.Do([](QWidget* dialog) {
        auto* form = qobject_cast<TFrmChooseFields*>(dialog);
        form->btnno->click();
        form->btnok->click();
    });
    grid.ChooseColumns();
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(grid.Column(c)->Visible()) << c;
}

} // namespace
