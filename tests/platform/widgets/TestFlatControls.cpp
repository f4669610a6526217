// Colours, fonts, the flat controls, the list view and the pop-up note.
#include "platform/widgets/AdvColumnGrid.h"
#include "platform/widgets/Colors.h"
#include "platform/widgets/DBGridEh.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/RopWin.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/win/IniFiles.h"
#include "platform/win/Module.h"
#include "support/DialogAnswerer.h"
#include "tools/KeyboardInput.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QDialog>
#include <QFontInfo>
#include <QAbstractItemView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Colours are numbers with red in the low byte and blue in the high byte, so a hex literal reads
// blue-green-red. The system colour constants are compared with the live application palette
// rather than fixed RGB values, because they resolve through it.
TEST(Colors, WindowsValuesAreBlueGreenRed)
{
    EXPECT_EQ(ColorToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(clNavy), QColor(0, 0, 128));
    // Worked example: 14614267 is $DEFEFB. The low byte FB becomes red and the high byte DE
    // becomes blue.
    EXPECT_EQ(ColorToQColor(14614267), QColor(0xFB, 0xFE, 0xDE));  // $DEFEFB
    // The reverse direction: red 0x43 goes to the low byte and blue 0xBC to the high byte.
    // 188·65536 + 113·256 + 67 gives 12349763.
    EXPECT_EQ(QColorToColor(QColor(0x43, 0x71, 0xBC)), 12349763);   // $BC7143
    EXPECT_EQ(ColorToQColor(clBtnFace), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(ColorToQColor(clWindow), QApplication::palette().color(QPalette::Base));
    // clNone has no colour at all, so it maps to an invalid QColor instead of black.
    EXPECT_FALSE(ColorToQColor(clNone).isValid());
}

// The substitutes are compared case-insensitively, so the test depends only on which face is
// registered, not on how its name is capitalised.
TEST(Fonts, ChineseFacesAreSubstituted)
{
    // Each test that needs the substitutions installs them itself, because a single test may be
    // run on its own.
    InstallFontSubstitutions();
    EXPECT_EQ(QFont::substitute("宋体").compare("AR PL UMing CN", Qt::CaseInsensitive), 0);
    EXPECT_EQ(QFont::substitute("黑体").compare("WenQuanYi Zen Hei", Qt::CaseInsensitive), 0);
}

// QFontInfo gives the face actually resolved, so a child that kept a different family fails even
// if it asked for the same name.
TEST(FlatControls, GroupBoxChildrenTakeTheFormsFont)
{
    InstallFontSubstitutions();
    QDialog form;
    form.setFont(MakeFont(QStringLiteral("宋体"), 9));
    auto* group = new TFlatGroupBox(QStringLiteral("参数设置"), &form);
    // The group box is recoloured before its children are added, so this test also covers a
    // coloured group box that still passes the form's font on.
    group->SetColor(14614267);
    auto* inner = new TFlatGroupBox(QStringLiteral("日期范围"), group);
    auto* check = new TFlatCheckBox(QStringLiteral("库存量"), group);
    auto* date = new TFlatDateTimePicker(inner);
    // The form is shown and events are processed so the widgets are polished and any pending font
    // changes are applied before the fonts are read.
    form.show();
    QCoreApplication::processEvents();
    // The class name is streamed on failure, so the report names the control that lost the form's
    // font.
    for (QWidget* w : std::initializer_list<QWidget*>{group, inner, check, date})
        EXPECT_EQ(QFontInfo(w->font()).family(), QFontInfo(form.font()).family()) << w->metaObject()->className();
}

TEST(FlatControls, ClassNamesMatchTheRecolouring)
{
    TShape shape;
    TListView list;
    TLabel label;
    TFlatButton button;
    // Names are compared in upper case, so only their spelling matters. Each control must report
    // its own class name, not its base class's.
    const auto upper = [](const QObject& o) { return QString(o.metaObject()->className()).toUpper(); };
    EXPECT_EQ(upper(shape), "TSHAPE");
    EXPECT_EQ(upper(list), "TLISTVIEW");
    EXPECT_EQ(upper(label), "TLABEL");
    EXPECT_EQ(upper(button), "TFLATBUTTON");
    // A freshly made label already carries the button-face colour without any SetColor call.
    EXPECT_EQ(label.Color(), clBtnFace);
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
}

// Check box and radio button share one implementation: each keeps its own class and behaviour.
template <class Toggle>
void ExpectToggleBehaviour(const char* className)
{
    // The host parents the toggle and deletes it when the function returns.
    QWidget host;
    auto* box = new Toggle("含税", &host);
    EXPECT_STREQ(box->metaObject()->className(), className);
    EXPECT_EQ(box->Caption(), "含税");
    EXPECT_EQ(box->Color(), clBtnFace);
    EXPECT_FALSE(box->Checked());
    int clicks = 0;
    // OnClick is a plain callable member, assigned a lambda that counts the calls.
    box->OnClick = [&] { ++clicks; };
    // click() toggles the box as a user click would, so both the state change and the single
    // notification are checked.
    box->click();
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 1);
    box->SetChecked(false);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 1);  // only a user click notifies
    box->SetColor(clRed);
    EXPECT_EQ(box->Color(), clRed);
    // SetColor recolours both the Window and Button roles and turns on background filling; without
    // filling, the new colour would not be painted.
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(box->palette().color(QPalette::Button), QColor(255, 0, 0));
    EXPECT_TRUE(box->autoFillBackground());
    box->SetTag(7);
    box->SetCaption("免税");
    EXPECT_EQ(box->Tag(), 7);
    EXPECT_EQ(box->text(), "免税");
}

TEST(FlatControls, CheckBoxAndRadioButtonClickCaptionAndColour)
{
    // The expected class name is passed in, so a shared base cannot hide a toggle that reports the
    // wrong class.
    ExpectToggleBehaviour<TFlatCheckBox>("TFlatCheckBox");
    ExpectToggleBehaviour<TFlatRadioButton>("TFlatRadioButton");
}

// Grids and lists colour their cells' base; the pop-up note its window.
TEST(FlatControls, SetColorRecoloursThePaletteRoleOfEachControl)
{
    // Each control's SetColor targets a different palette role. Color() must still return the
    // number that was set, not a value read back from the palette.
    TAdvColumnGrid grid;
    TDBGridEh dbGrid;
    TListView list;
    TRopWin note;
    const QColor red(255, 0, 0);
    grid.SetColor(clRed);
    dbGrid.SetColor(clRed);
    list.SetColor(clRed);
    note.SetColor(clRed);
    EXPECT_EQ(grid.palette().color(QPalette::Base), red);
    EXPECT_EQ(dbGrid.palette().color(QPalette::Base), red);
    EXPECT_EQ(list.palette().color(QPalette::Base), red);
    EXPECT_EQ(note.palette().color(QPalette::Window), red);
    EXPECT_TRUE(note.autoFillBackground());
    EXPECT_EQ(grid.Color(), clRed);
    EXPECT_EQ(dbGrid.Color(), clRed);
    EXPECT_EQ(list.Color(), clRed);
    EXPECT_EQ(note.Color(), clRed);
}

TEST(FlatControls, ButtonModalResultClosesItsDialogUnlessOnClickClearsIt)
{
    QDialog dialog;
    auto* ok = new TFlatButton("确认(&O)", &dialog);
    // The button's modal result becomes the dialog's result when it is clicked, and the dialog
    // hides.
    ok->SetModalResult(1);
    dialog.show();
    ok->Click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_FALSE(dialog.isVisible());

    // The result is reset and the dialog shown again, so the second case starts from an open
    // dialog.
    dialog.setResult(0);
    dialog.show();
    auto* help = new TFlatButton("&Help", &dialog);
    help->SetModalResult(9);
    help->OnClick = [&] { dialog.setResult(0); };  // a Tag-0 button keeps the box open
    // Although the button's modal result is 9, the dialog stays open. The handler's clearing of
    // the result has to win over the button's value.
    help->Click();
    EXPECT_TRUE(dialog.isVisible());
}

TEST(FlatControls, EditKeyHandlersConsumeAndSwallow)
{
    TFlatEdit edit;
    // MaxLength 4 is what cuts the last typed digit below.
    edit.SetMaxLength(4);
    int enters = 0;
    // The key arrives by reference. Setting it to 0 marks Return as handled, so the edit does
    // nothing more with it.
    edit.OnKeyDown = [&](int& key, TShiftState) {
        if (key == vk::Return) {
            ++enters;
            key = 0;
        }
    };
    // A null QChar swallows the typed character before it reaches the text.
    edit.OnKeyPress = [](QChar& key) {
        if (key == QChar('x'))
            key = QChar();
    };
    // Every key is sent as Key_A, and the text argument carries the character. Of the six
    // characters, 'x' is swallowed and '5' is refused by the length limit, which leaves "1234".
    for (const char* ch : {"1", "x", "2", "3", "4", "5"})
        DeliverKey(&edit, Qt::Key_A, Qt::NoModifier, ch);
    EXPECT_EQ(edit.Text(), "1234");
    // Return reaches OnKeyDown exactly once.
    DeliverKey(&edit, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(enters, 1);
    edit.SetSelStart(2);
    EXPECT_EQ(edit.SelStart(), 2);
    edit.SelectAll();
    // SelectAll over the four characters gives a selection length of 4.
    EXPECT_EQ(edit.SelLength(), 4);
    // Any password character switches the edit to Password echo mode; the test checks only the
    // mode.
    edit.SetPasswordChar('*');
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
}

TEST(FlatControls, CheckToolButtonKeepsItsPressedState)
{
    TToolButton gift;
    // In check style each Click toggles Down and the button stays pressed between clicks. SetDown
    // changes the state from code.
    gift.SetStyle(TToolButton::tbsCheck);
    EXPECT_FALSE(gift.Down());
    gift.Click();
    EXPECT_TRUE(gift.Down());
    gift.SetDown(false);
    EXPECT_FALSE(gift.Down());

    TFlatComboBox combo;
    combo.SetStyle(TFlatComboBox::csDropDownList);
    combo.SetItems({"并且", "或者"});
    combo.SetItemIndex(0);
    // In a drop-down list, SetText picks the item with that text, which moves the index from 0 to
    // 1. The list itself stays non-editable.
    combo.SetText("或者");
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_FALSE(combo.isEditable());
}

TEST(ListView, ReportItemsWithSubItemsChecksAndImages)
{
    TListView list;
    list.SetViewStyle(TListView::vsReport);
    list.SetReadOnly(true);
    list.SetRowSelect(true);
    // Check boxes, row select and read-only are set before items are added. Image index 28 is just
    // a value to read back.
    list.SetCheckboxes(true);
    list.AddColumn("字段名称", 198);
    list.AddColumn("条件", 100);
    TListItem* item = list.AddItem();
    item->SetCaption("商品名称");
    item->AddSubItem("部分等于");
    item->AddSubItem("奶");
    item->SetImageIndex(28);
    item->SetChecked(true);
    TListItem* second = list.AddItem();
    second->SetCaption("单据号");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(item->SubItems(), QStringList({"部分等于", "奶"}));
    // Asking for a sub-item past the end, index 5 of two, returns an empty string rather than
    // failing.
    EXPECT_EQ(item->SubItem(5), "");
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(list.ColumnCaption(1), "条件");
    EXPECT_EQ(list.ColumnWidth(0), 198);

    // A new list has no selection, so Selected() gives nullptr.
    EXPECT_EQ(list.Selected(), nullptr);
    list.SetSelected(second);
    EXPECT_EQ(list.Selected(), second);
    // The current row moved by the code is the one selected row.
    list.SetItemFocused(item);
    // Moving the focus from code replaces the earlier selection instead of adding to it, so the
    // count stays at one.
    EXPECT_EQ(list.SelCount(), 1);
    EXPECT_EQ(list.Selected(), item);

    TListView copy;
    // AssignItems copies caption, sub-items, image index and check state. The copy keeps its two
    // items after the source is cleared, so the items are not shared.
    copy.AssignItems(list);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Item(0)->SubItem(1), "奶");
    EXPECT_EQ(copy.Item(0)->ImageIndex(), 28);
    EXPECT_TRUE(copy.Item(0)->Checked());
    list.Clear();
    EXPECT_EQ(copy.Count(), 2);
}

TEST(ListView, KeyHandlerSeesEnterAndMultiSelectionCounts)
{
    TListView list;
    // With multi-select on, two rows can be selected at once.
    list.SetMultiSelect(true);
    for (int i = 0; i < 3; ++i)
        list.AddItem()->SetCaption(QString::number(i));
    list.Item(0)->SetSelected(true);
    list.Item(2)->SetSelected(true);
    EXPECT_EQ(list.SelCount(), 2);
    // Selected() gives the first selected row in list order, Item(0), even though Item(2) is
    // selected too.
    EXPECT_EQ(list.Selected(), list.Item(0));
    int picked = 0;
    list.OnKeyDown = [&](int& key, TShiftState) {
        if (key == vk::Return)
            ++picked;
    };
    // Return reaches the list's OnKeyDown just as it does in the edit.
    DeliverKey(&list, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(picked, 1);
}

TEST(RopWin, ShowsItsLinesUnderTheButton)
{
    QWidget host;
    host.resize(200, 100);
    auto* button = new TFlatButton("助  手", &host);
    button->setGeometry(10, 10, 60, 23);
    host.show();
    TRopWin note(&host);
    // The empty middle line is kept as a line of its own, so three lines come back.
    note.SetLines({"快捷键：", "", "    重  查: F2"});
    note.ShowUnder(button);
    EXPECT_TRUE(note.isVisible());
    // Under the button, left edges aligned (the platform may add a frame of a few pixels).
    const QPoint expected = button->mapToGlobal(QPoint(0, 23));
    // A Manhattan distance of up to 6 pixels allows for a window frame added by the platform.
    EXPECT_LE((note.pos() - expected).manhattanLength(), 6);
    EXPECT_EQ(note.Lines().size(), 3);
    note.hide();
}

} // namespace

// The button the keyboard is on is framed in its highlight colour, the system's unless the
// colour option set one.
TEST(FlatButton, TheFocusedButtonIsFramedInItsHighlightColour)
{
    QWidget host;
    auto* button = new TFlatButton(QStringLiteral("确认"), &host);
    button->setGeometry(10, 10, 80, 25);
    host.show();
    // The host is made the active window so that setFocus can take effect and hasFocus becomes
    // true.
    QApplication::setActiveWindow(&host);
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    // The sampled point, x = 1 at mid-height, lies on the frame rather than on the face or
    // caption.
    const QPoint edge(1, button->height() / 2);
    EXPECT_EQ(button->grab().toImage().pixelColor(edge), button->palette().color(QPalette::Highlight));
    // Once a highlight colour is set, it replaces the palette's colour in the frame.
    button->SetColorHighLight(clRed);
    EXPECT_EQ(button->grab().toImage().pixelColor(edge), QColor(Qt::red));
}

TEST(RopWin, StaysOnTheScreenAndScrollsWhatDoesNotFit)
{
    // The available geometry leaves out areas such as a taskbar, which the note must also avoid.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget host;
    host.setGeometry(area);
    auto* button = new TFlatButton("助  手", &host);
    // The button sits against the right edge, so a note drawn straight beneath it would run off
    // the screen.
    button->setGeometry(area.width() - 60, 10, 60, 23);
    host.show();
    struct TCase {
        const char* Name;
        QStringList Lines;
        bool Scrolls;
    };
    QStringList tall;
    // 120 lines are meant to be more than any screen can show at once.
    for (int i = 0; i < 120; ++i)
        tall << QStringLiteral("[Cdsprint.\"f_dhsl\"] 数    量 %1").arg(i);
    const TCase cases[] = {
        {"wide lines at the right edge", {QStringLiteral("首  张: F9    前一张: F10    下一张: F11    末  张: F12    打  印: Ctrl+P")}, false},
        {"more lines than the screen holds", tall, true},
    };
    for (const TCase& c : cases) {
        TRopWin note(&host);
        note.SetLines(c.Lines);
        note.ShowUnder(button);
        // frameGeometry includes the window frame, so the whole window must fit inside the
        // available area.
        EXPECT_TRUE(area.contains(note.frameGeometry())) << c.Name;
        auto* scroll = note.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // Whole lines: nothing cut at the right.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << c.Name;
        QScrollBar* bar = scroll->verticalScrollBar();
        EXPECT_EQ(bar->maximum() > 0, c.Scrolls) << c.Name;
        // The last line is reached from the keyboard.
        for (int i = 0; i < 50 && bar->value() < bar->maximum(); ++i)
            KeyTo(&note, Qt::Key_PageDown);
        EXPECT_EQ(bar->value(), bar->maximum()) << c.Name;
        note.hide();
    }
}

// The highlighted item of an open drop-down list stands out from its background.
TEST(FlatComboBox, TheHighlightedItemIsReadable)
{
    QWidget form;
    auto* combo = new TFlatComboBox(&form);
    combo->SetStyle(TFlatComboBox::csDropDownList);
    combo->SetItems({QStringLiteral("待确认"), QStringLiteral("确认"), QStringLiteral("终止")});
    combo->SetItemIndex(0);
    combo->resize(120, 21);
    form.show();
    // The popup is opened so the view and its delegate paint real rows.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(view->isVisible());
    view->setCurrentIndex(view->model()->index(1, 0));
    // Only the current row's rectangle is grabbed, so the background and text come from the
    // highlighted item.
    const QImage row = view->viewport()->grab(view->visualRect(view->currentIndex())).toImage();
    // The text against the row's own background: the columns that hold a pixel far lighter or
    // darker than it. White on white leaves none but a frame's edge.
    const int back = qGray(row.pixel(3, row.height() / 2));
    int inked = 0;
    // Three pixels are skipped on every side to stay off the row's frame. A column counts as inked
    // when any pixel's grey level differs from the background by more than 50.
    for (int x = 3; x < row.width() - 3; ++x) {
        bool ink = false;
        for (int y = 3; y < row.height() - 3 && !ink; ++y)
            ink = std::abs(qGray(row.pixel(x, y)) - back) > 50;
        inked += ink;
    }
    // At least 8 inked columns are required. A frame edge alone would leave fewer.
    EXPECT_GE(inked, 8);
    combo->hidePopup();
}

TEST(FlatEdit, SetTextShowsTheBeginningOfALongText)
{
    TFlatEdit edit;
    edit.resize(60, 20);
    edit.SetText(QStringLiteral("华北食品批发有限公司华北食品批发有限公司"));
    // QLineEdit puts the cursor at the end after setText. Here it must be back at 0, so the start
    // of a text wider than 60 pixels stays in view.
    EXPECT_EQ(edit.cursorPosition(), 0);
}

// Keys typed into a date or time picker reached by Tab, as the keyboard sends them.
TEST(FlatDateTimePicker, TypedDigitsSetThePartAndMoveOn)
{
    struct TCase {
        const char* Keys; // digits, '<' Left, '>' Right
        QDate Expected;
    };
    // Day 31 is used so that any change to a shorter month has to clamp the day.
    const QDate start(2026, 1, 31);
    const TCase cases[] = {
        {"2025", QDate(2025, 1, 31)},
        {"20250315", QDate(2025, 3, 15)},
        {">3", QDate(2026, 3, 31)},    // one digit that cannot grow completes the month
        {">2>28", QDate(2026, 2, 28)}, // the day is kept within February
        {">>9", QDate(2026, 1, 9)},
        {">12<<1999", QDate(1999, 12, 31)},
        {">13", QDate(2026, 3, 31)},   // 13 is no month: the 3 starts it anew
        {"202", start},                // a year is taken only whole
        {"0201", start},               // a code typed into the date is no year
        {"1752", start},               // nor is one outside the picker's years
        {"2100", start},
        {"020120275", QDate(2027, 5, 31)}, // after a refused year the year is typed again
    };
    // Each case builds a fresh form, so no part position or half-typed year carries over.
    for (const TCase& c : cases) {
        QWidget form;
        auto* before = new QLineEdit(&form);
        auto* picker = new TFlatDateTimePicker(&form);
        picker->move(0, 30);
        picker->SetDate(start);
        form.show();
        QApplication::setActiveWindow(&form);
        before->setFocus();
        // Focus is reached with Tab, as a user would reach it, so typing starts at the year part.
        KeyTo(&form, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), picker);
        for (const char* k = c.Keys; *k; ++k) {
            // '<' and '>' in a case become the Left and Right arrow keys; digits are sent as Key_0
            // plus the digit, with the digit as text.
            if (*k == '<' || *k == '>')
                KeyTo(&form, *k == '<' ? Qt::Key_Left : Qt::Key_Right);
            else
                KeyTo(&form, Qt::Key_0 + (*k - '0'), Qt::NoModifier, QString(QLatin1Char(*k)));
        }
        // Dates are compared as ISO strings, so a failure prints readable dates next to the keys
        // that produced them.
        EXPECT_EQ(picker->Date().toString(Qt::ISODate), c.Expected.toString(Qt::ISODate)) << c.Keys;
    }
}

// The digits of a year being typed show in its place; leaving the picker shows the date again.
TEST(FlatDateTimePicker, AYearBeingTypedShowsItsDigits)
{
    QWidget form;
    auto* picker = new TFlatDateTimePicker(&form);
    auto* after = new QLineEdit(&form);
    after->move(0, 30);
    picker->SetDate(QDate(2026, 1, 31));
    form.show();
    QApplication::setActiveWindow(&form);
    picker->setFocus();
    // The picker's inner line edit is the text the user sees.
    const QLineEdit* shown = picker->findChild<QLineEdit*>();
    ASSERT_NE(shown, nullptr);
    // The year fills from the left, one digit per step, with underscores for digits not yet typed.
    // The month and day stay as they were.
    const QString steps[] = {QStringLiteral("2___-01-31"), QStringLiteral("20__-01-31"),
                             QStringLiteral("202_-01-31"), QStringLiteral("2025-01-31")};
    for (int i = 0; i < 4; ++i) {
        const QChar ch = QStringLiteral("2025").at(i);
        KeyTo(&form, Qt::Key_0 + (ch.unicode() - '0'), Qt::NoModifier, QString(ch));
        EXPECT_EQ(shown->text(), steps[i]) << i;
    }
    // After four digits the year is whole and the date already holds it.
    EXPECT_EQ(picker->Date(), QDate(2025, 1, 31));
    KeyTo(&form, Qt::Key_Left); // back from the month to the year
    // Only two digits of a new year are typed before Tab leaves. The partial year is dropped, and
    // both the text and the date stay 2025.
    for (QChar ch : QStringLiteral("19"))
        KeyTo(&form, Qt::Key_0 + (ch.unicode() - '0'), Qt::NoModifier, QString(ch));
    KeyTo(&form, Qt::Key_Tab);
    EXPECT_EQ(shown->text(), QStringLiteral("2025-01-31"));
    EXPECT_EQ(picker->Date(), QDate(2025, 1, 31));
}

TEST(FlatDateTimePicker, TypedDigitsSetTheTime)
{
    QWidget form;
    auto* picker = new TFlatDateTimePicker(&form);
    picker->SetKind(TFlatDateTimePicker::dtkTime);
    picker->SetTime(QTime(9, 0, 0));
    form.show();
    QApplication::setActiveWindow(&form);
    picker->setFocus(); // placed by the program, not by Tab: the hour is still the part typed
    // "1745" sets the hour to 17 and then the minute to 45. The seconds keep the 00 of the
    // starting time.
    for (QChar ch : QStringLiteral("1745"))
        KeyTo(&form, Qt::Key_0 + (ch.unicode() - '0'), Qt::NoModifier, QString(ch));
    EXPECT_EQ(picker->Time().toString(), QStringLiteral("17:45:00"));
}

// Alt+Down and F4 open the calendar, where the arrows and Enter pick a day and Esc leaves the date
// as it was; no other key with Alt or Ctrl changes the date behind the user's back.
TEST(FlatDateTimePicker, TheCalendarOpensByKeyAndNothingChangesUnseen)
{
    QWidget form;
    auto* picker = new TFlatDateTimePicker(&form);
    // A second picker, a time, is placed on the form for the check at the end.
    auto* time = new TFlatDateTimePicker(&form);
    time->SetKind(TFlatDateTimePicker::dtkTime);
    time->SetTime(QTime(12, 0, 0));
    time->move(0, 30);
    const QDate start(2026, 1, 31);
    picker->SetDate(start);
    form.show();
    QApplication::setActiveWindow(&form);
    picker->setFocus();

    // Alt and Ctrl combinations with the arrows and page keys, none of which may open the
    // calendar.
    const std::pair<int, Qt::KeyboardModifiers> Unseen[] = {
        {Qt::Key_Up, Qt::AltModifier},      {Qt::Key_Up, Qt::ControlModifier},
        {Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_PageDown, Qt::AltModifier},
        {Qt::Key_PageUp, Qt::ControlModifier}};
    // After each of these keys, the date is unchanged and no popup is open.
    for (const auto& [Key, Mods] : Unseen) {
        KeyTo(&form, Key, Mods);
        EXPECT_EQ(picker->Date(), start) << Key << " " << Mods;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }

    // Alt+Down and F4 are the two keys that open the calendar.
    const std::pair<int, Qt::KeyboardModifiers> Opening[] = {{Qt::Key_Down, Qt::AltModifier},
                                                              {Qt::Key_F4, Qt::NoModifier}};
    for (const auto& [Key, Mods] : Opening) {
        KeyTo(&form, Key, Mods);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << Key;
        EXPECT_NE(popup->findChild<QCalendarWidget*>(), nullptr);
        EXPECT_EQ(picker->Date(), start);
        // Escape must close the calendar without taking the day shown in it.
        KeyTo(popup, Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(picker->Date(), start);
    }
    KeyTo(&form, Qt::Key_Down, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // Right moves the calendar one day, from 31 January to 1 February. Return then picks it.
    KeyTo(popup, Qt::Key_Right);
    KeyTo(popup, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // Events are processed so that the calendar's closing finishes before the checks run.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(picker->Date(), QDate(2026, 2, 1));

    // A time has no calendar: Alt+Down leaves it as it is.
    time->setFocus();
    KeyTo(&form, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(time->Time(), QTime(12, 0, 0));
}

// The rows of the pick lists and of the drop-downs leave room above and below their glyphs.
TEST(ListView, RowsLeaveRoomForTheirGlyphs)
{
    QFont song(QStringLiteral("宋体"));
    song.setPointSize(9);
    // The row height wanted is the font's line spacing plus RowMargin above and below the glyphs.
    const int Wanted = QFontMetrics(song).lineSpacing() + 2 * TRoomyItemDelegate::RowMargin;

    TListView list;
    list.setFont(song);
    list.SetViewStyle(TListView::vsReport);
    list.AddColumn(QStringLiteral("编码"), 60);
    list.AddColumn(QStringLiteral("名称"), 160);
    for (const char* Name : {"悦动饮料（浙江）有限公司", "华北食品批发有限公司"}) {
        TListItem* item = list.AddItem();
        item->SetCaption(QStringLiteral("01"));
        item->SetSubItems({QString::fromUtf8(Name)});
    }
    list.show();
    // The second row is measured, so the first row's position plays no part.
    EXPECT_GE(list.visualItemRect(list.Item(1)).height(), Wanted);

    QWidget form;
    auto* combo = new TFlatComboBox(&form);
    combo->setFont(song);
    combo->SetStyle(TFlatComboBox::csDropDownList);
    combo->SetItems({QStringLiteral("待确认"), QStringLiteral("确认")});
    form.show();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // The open drop-down's second row must meet the same height as the list's rows.
    EXPECT_GE(view->visualRect(view->model()->index(1, 0)).height(), Wanted);
    combo->hidePopup();
}

// A file dialog starts in the folder a file was last chosen in, kept in the settings file, and
// in the user's documents folder when there is none or it is gone.
TEST(FileDialogs, StartInTheLastFolderUsedOrInTheDocuments)
{
    // The settings file is deleted so no remembered folder exists at the start.
    const QString Ini = GetModuleFolder() + QuarnIniName;
    QFile::remove(Ini);
    // The expected fallback is the documents folder, or the home folder where no such folder
    // exists.
    QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (Documents.isEmpty() || !QFileInfo(Documents).isDir())
        Documents = QDir::homePath();
    // Each call opens an open-file dialog. The answerer records the dialog's directory and rejects
    // it, so the call returns an empty name.
    const auto StartFolder = [] {
        TDialogAnswerer Answerer;
        QString Folder;
        Answerer.Do([&Folder](QWidget* Dialog) {
            auto* Files = qobject_cast<QFileDialog*>(Dialog);
            ASSERT_NE(Files, nullptr);
            Folder = Files->directory().absolutePath();
            Files->reject();
        });
        EXPECT_TRUE(AskOpenFileName(nullptr, QStringLiteral("打开"), QStringLiteral("文本文件 (*.txt)")).isEmpty());
        return Folder;
    };
    EXPECT_EQ(StartFolder(), QDir(Documents).absolutePath());

    // The temporary folder is held in a unique_ptr so it can be deleted in the middle of the test.
    auto Chosen = std::make_unique<QTemporaryDir>();
    const QString File = QDir(Chosen->path()).filePath(QStringLiteral("lines.txt"));
    {
        TDialogAnswerer Answerer;
        // The answerer picks File in the save dialog, so that dialog's folder is remembered in the
        // settings file.
        Answerer.ChooseFile(File);
        QString Selected;
        EXPECT_EQ(AskSaveFileName(nullptr, QStringLiteral("保存"), QStringLiteral("lines.txt"),
                                  QStringLiteral("文本文件 (*.txt)"), &Selected),
                  File);
    }
    // The open dialog now starts where the save dialog chose its file.
    EXPECT_EQ(StartFolder(), QDir(Chosen->path()).absolutePath());
    // Deleting the remembered folder must send the dialog back to the documents folder.
    Chosen.reset();
    EXPECT_EQ(StartFolder(), QDir(Documents).absolutePath());
    // The settings file is removed again so the remembered folder does not reach later runs.
    QFile::remove(Ini);
}
