// Every kind of widget callback runs through the event guard: a handler that raises shows its
// message in one "错误" box, and the program goes on (the same callback runs again afterwards).
#include "platform/data/ClientDataSet.h"
#include "platform/widgets/AdvColumnGrid.h"
#include "platform/widgets/DBGridEh.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ListView.h"
#include "platform/win/EventGuard.h"
#include "support/DialogAnswerer.h"
#include "tools/KeyboardInput.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using THandler = std::function<void()>;
using TAction = std::function<void()>;

// A key typed into target: the focus put there, as a click puts it, then the key.
void SendKey(QWidget* target, int key, const QString& text = {})
{
    // KeyTo sends to the window, so the focus set here is what decides which widget receives the
    // key.
    target->setFocus();
    KeyTo(target->window(), key, Qt::NoModifier, text);
}

// The grid's editor while it is open, else the grid: where a typed key goes.
QWidget* KeyTarget(TAdvColumnGrid* grid)
{
    // The cast gives both branches one type for the conditional operator.
    return grid->InplaceEditor() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid;
}

// A grid with three columns, six rows and editing on, at a fixed size inside the window; the
// window owns it.
TAdvColumnGrid* MakeGrid(QWidget* parent)
{
    auto* grid = new TAdvColumnGrid(parent);
    grid->SetColCount(3);
    grid->SetRowCount(6);
    grid->SetEditing(true);
    grid->setGeometry(0, 0, 300, 200);
    return grid;
}

// Both the dataset and the grid are parented to the window and freed with it. The one column has a
// title button so ClickTitle(0) reaches OnTitleBtnClick.
TDBGridEh* MakeDataGrid(QWidget* parent)
{
    auto* ds = new TClientDataSet(parent);
    ds->FieldDefs().Add("f_djh", ftString, 12);
    ds->CreateDataSet();
    for (const char* djh : {"000000000001", "000000000002"}) {
        ds->Append();
        ds->FieldByName("f_djh")->SetAsString(djh);
        ds->Post();
    }
    auto* grid = new TDBGridEh(parent);
    grid->SetDataSet(ds);
    grid->Columns().Add()->SetFieldName("f_djh");
    grid->Columns()[0]->SetTitleButton(true);
    grid->setGeometry(0, 0, 300, 200);
    return grid;
}

// The window takes the focus back, as after a box has closed.
void Activate(QWidget* window)
{
    window->activateWindow();
    QApplication::processEvents();
}

// Polls in 20 ms slices for at most 2000 ms and returns quietly on timeout, leaving the outcome to
// the caller's checks.
void WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Callback names the case: it goes into the trace and into the message the handler raises.
struct TGuardCase {
    const char* Callback;
    // Makes the widget on the window, gives it the handler, and returns the user's action.
    std::function<TAction(QWidget* window, const THandler& handler)> Build;
};

// Each entry's action must reach the handler again on every call, since the main test runs it
// twice and expects a second call.
const TGuardCase GuardCases[] = {
    {"TFlatButton.OnClick", [](QWidget* w, const THandler& h) -> TAction {
         auto* button = new TFlatButton("保存", w);
         button->OnClick = h;
         return [button] { button->Click(); };
     }},
    {"TFlatCheckBox.OnClick", [](QWidget* w, const THandler& h) -> TAction {
         auto* box = new TFlatCheckBox("赠品", w);
         box->OnClick = h;
         return [box] { box->click(); };
     }},
    {"TFlatEdit.OnKeyDown", [](QWidget* w, const THandler& h) -> TAction {
         auto* edit = new TFlatEdit(w);
         edit->OnKeyDown = [h](int&, TShiftState) { h(); };
         return [edit] { SendKey(edit, Qt::Key_Return); };
     }},
    {"TFlatEdit.OnKeyPress", [](QWidget* w, const THandler& h) -> TAction {
         auto* edit = new TFlatEdit(w);
         edit->OnKeyPress = [h](QChar&) { h(); };
         return [edit] { SendKey(edit, Qt::Key_1, "1"); };
     }},
    {"TFlatEdit.OnChange", [](QWidget* w, const THandler& h) -> TAction {
         auto* edit = new TFlatEdit(w);
         edit->OnChange = h;
         // Appending changes the text on every call, so OnChange fires each time.
         return [edit] { edit->SetText(edit->Text() + "1"); };
     }},
    {"TFlatEdit.OnExit", [](QWidget* w, const THandler& h) -> TAction {
         auto* edit = new TFlatEdit(w);
         auto* next = new TFlatEdit(w);
         next->move(0, 40);
         edit->OnExit = h;
         // The window is activated first so focus changes take effect. The focus goes to edit and
         // then to next, so edit is left and its OnExit runs.
         return [w, edit, next] {
             Activate(w);
             edit->setFocus();
             next->setFocus();
         };
     }},
    {"TFlatComboBox.OnChange", [](QWidget* w, const THandler& h) -> TAction {
         auto* combo = new TFlatComboBox(w);
         combo->SetItems({"并且", "或者"});
         combo->OnChange = h;
         // Flips between items 0 and 1, so each call is a real change of index.
         return [combo] { combo->SetItemIndex(combo->ItemIndex() == 0 ? 1 : 0); };
     }},
    {"TListView.OnKeyDown", [](QWidget* w, const THandler& h) -> TAction {
         auto* list = new TListView(w);
         list->OnKeyDown = [h](int&, TShiftState) { h(); };
         return [list] { SendKey(list, Qt::Key_Delete); };
     }},
    {"TAdvColumnGrid.OnSelectCell", [](QWidget* w, const THandler& h) -> TAction {
         auto* grid = MakeGrid(w);
         grid->OnSelectCell = [h](int, int, bool&) { h(); };
         return [grid] { SendKey(grid, Qt::Key_Down); };
     }},
    {"TAdvColumnGrid.OnCanEditCell", [](QWidget* w, const THandler& h) -> TAction {
         auto* grid = MakeGrid(w);
         grid->OnCanEditCell = [h](int, int, bool&) { h(); };
         // Closing the editor first makes F2 open it anew, asking OnCanEditCell each time.
         return [grid] {
             grid->HideInplaceEdit();
             SendKey(grid, Qt::Key_F2);
         };
     }},
    {"TAdvColumnGrid.OnCellsChanged", [](QWidget* w, const THandler& h) -> TAction {
         auto* grid = MakeGrid(w);
         grid->OnCellsChanged = [h](int, int) { h(); };
         // After the first key the editor may be open and holding the key, so the key goes to
         // whichever one takes typing now.
         return [grid] { SendKey(KeyTarget(grid), Qt::Key_7, "7"); };
     }},
    {"TAdvColumnGrid.OnKeyDown", [](QWidget* w, const THandler& h) -> TAction {
         auto* grid = MakeGrid(w);
         grid->OnKeyDown = [h](int&, TShiftState) { h(); };
         return [grid] { SendKey(KeyTarget(grid), Qt::Key_Return); };
     }},
    {"TAdvColumnGrid.OnKeyPress", [](QWidget* w, const THandler& h) -> TAction {
         auto* grid = MakeGrid(w);
         grid->OnKeyPress = [h](QChar&) { h(); };
         return [grid] { SendKey(KeyTarget(grid), Qt::Key_5, "5"); };
     }},
    {"TAdvColumnGrid.OnKeyUp", [](QWidget* w, const THandler& h) -> TAction {
         auto* grid = MakeGrid(w);
         grid->OnKeyUp = [h](int&, TShiftState) { h(); };
         return [grid] { SendKey(KeyTarget(grid), Qt::Key_5, "5"); };
     }},
    {"TAdvColumnGrid.OnExit", [](QWidget* w, const THandler& h) -> TAction {
         auto* grid = MakeGrid(w);
         auto* next = new TFlatEdit(w);
         // Below the 200-pixel-high grid, so the two do not overlap.
         next->move(0, 220);
         grid->OnExit = h;
         return [w, grid, next] {
             Activate(w);
             grid->setFocus();
             next->setFocus();
         };
     }},
    {"TAdvColumnGrid.OnDblClick", [](QWidget* w, const THandler& h) -> TAction {
         auto* grid = MakeGrid(w);
         grid->OnDblClick = h;
         return [grid] {
             // The double click goes straight to the viewport at (10, 10) in its own coordinates.
             const QPointF at(10, 10);
             QMouseEvent click(QEvent::MouseButtonDblClick, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(grid->viewport(), &click);
         };
     }},
    {"TAdvColumnGrid.OnGetCellColor", [](QWidget* w, const THandler& h) -> TAction {
         auto* grid = MakeGrid(w);
         grid->OnGetCellColor = [h](int, int, TColor&, QFont&) { h(); };
         // Painting asks the handler; its error is shown once the painting is over.
         return [grid] {
             grid->viewport()->repaint();
             QApplication::processEvents();
         };
     }},
    {"TDBGridEh.OnTitleBtnClick", [](QWidget* w, const THandler& h) -> TAction {
         auto* grid = MakeDataGrid(w);
         grid->OnTitleBtnClick = [h](TColumnEh*) { h(); };
         return [grid] { grid->ClickTitle(0); };
     }},
    {"TDBGridEh.OnKeyDown", [](QWidget* w, const THandler& h) -> TAction {
         auto* grid = MakeDataGrid(w);
         grid->OnKeyDown = [h](int&, TShiftState) { h(); };
         return [grid] { SendKey(grid, Qt::Key_Down); };
     }},
    {"TDBGridEh.OnGetCellParams", [](QWidget* w, const THandler& h) -> TAction {
         auto* grid = MakeDataGrid(w);
         grid->OnGetCellParams = [h](TColumnEh*, int, TColor&, QFont&) { h(); };
         return [grid] {
             grid->viewport()->repaint();
             QApplication::processEvents();
         };
     }},
    {"menu action", [](QWidget* w, const THandler& h) -> TAction {
         auto* menu = new QMenu(w);
         QAction* action = menu->addAction("删除字段表达式");
         // The connection runs the handler through the guard, with w as its context.
         ConnectGuarded(action, &QAction::triggered, w, h);
         return [action] { action->trigger(); };
     }},
    {"timer", [](QWidget* w, const THandler& h) -> TAction {
         auto* timer = new QTimer(w);
         timer->setSingleShot(true);
         // Shared so the action can see when the asynchronous timeout has run. Waiting up to two
         // seconds keeps the box inside act.
         auto fired = std::make_shared<int>(0);
         ConnectGuarded(timer, &QTimer::timeout, w, [h, fired] {
             ++*fired;
             h();
         });
         return [timer, fired] {
             const int before = *fired;
             timer->start(0);
             WaitUntil([&] { return *fired > before; });
         };
     }},
};

TEST(EventGuard, EveryKindOfCallbackShowsItsErrorAndTheProgramGoesOn)
{
    for (const TGuardCase& guardCase : GuardCases) {
        SCOPED_TRACE(guardCase.Callback);
        const QString message = QString("%1 失败").arg(guardCase.Callback);
        int calls = 0;
        // The handler raises only on its first call. The second call returns normally, showing
        // that the callback still works after the error.
        const THandler handler = [&calls, message] {
            if (++calls == 1)
                throw std::runtime_error(message.toStdString());
        };
        // Each case gets a new window, whose widgets are freed when the loop iteration ends.
        QWidget window;
        window.resize(400, 300);
        const TAction act = guardCase.Build(&window, handler);
        window.show();
        Activate(&window);

        // The answerer is armed before act because the box appears during it. It accepts exactly
        // one box, so a second box would change Answered.
        TDialogAnswerer answerer;
        answerer.PressButton("btnOK");
        act();
        ASSERT_EQ(answerer.Answered(), 1);
        EXPECT_EQ(answerer.Caption(), "错误");
        EXPECT_EQ(answerer.Text(), message);
        // The error box has a single 确定 button.
        EXPECT_EQ(answerer.Seen().front().Buttons, QStringList({"确定"}));

        const int before = calls;
        act();
        EXPECT_GT(calls, before);
        EXPECT_EQ(answerer.Answered(), 1);
    }
}

// A refusal by raising: the cursor stays and the editor stays closed until the handler agrees.
TEST(EventGuard, RaisingSelectAndEditHandlersRefuse)
{
    QWidget window;
    TAdvColumnGrid* grid = MakeGrid(&window);
    bool raise = true;
    grid->OnSelectCell = [&](int, int, bool&) {
        if (raise)
            throw std::runtime_error("商品不存在");
    };
    grid->OnCanEditCell = [&](int, int, bool&) {
        if (raise)
            throw std::runtime_error("商品不存在");
    };
    window.show();
    TDialogAnswerer answerer;
    answerer.PressButton("btnOK").PressButton("btnOK");
    SendKey(grid, Qt::Key_Down);
    SendKey(grid, Qt::Key_F2);
    EXPECT_EQ(answerer.Answered(), 2);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_FALSE(grid->EditorMode());
    raise = false;
    SendKey(grid, Qt::Key_Down);
    SendKey(grid, Qt::Key_F2);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_TRUE(grid->EditorMode());
}

// A button that closes its dialog does not close it when its handler raised.
TEST(EventGuard, RaisingButtonLeavesItsDialogOpen)
{
    QDialog dialog;
    auto* save = new TFlatButton("保存", &dialog);
    // ModalResult 1 is what exec returns when a click of this button closes the dialog.
    save->SetModalResult(1);
    bool raise = true;
    save->OnClick = [&] {
        if (raise)
            throw std::runtime_error("保存失败");
    };
    TDialogAnswerer answerer;
    // The callback runs while the dialog is shown. An inner answerer takes the error box, the
    // first click leaves the dialog open, and the second closes it with 1.
    answerer.Do([&](QWidget*) {
        TDialogAnswerer error;
        error.PressButton("btnOK");
        save->Click();
        EXPECT_EQ(error.Text(), "保存失败");
        EXPECT_TRUE(dialog.isVisible());
        raise = false;
        save->Click();
    });
    EXPECT_EQ(dialog.exec(), 1);
}

// A painting handler that always raises is shown once, after the painting, not for every cell.
TEST(EventGuard, PaintingHandlerErrorShowsOnce)
{
    QWidget window;
    TAdvColumnGrid* grid = MakeGrid(&window);
    int calls = 0;
    // Raises for every cell, so one repaint calls it many times, yet three repaints give a single
    // box.
    grid->OnGetCellColor = [&](int, int, TColor&, QFont&) {
        ++calls;
        throw std::runtime_error("颜色字段不存在");
    };
    window.show();
    TDialogAnswerer answerer;
    answerer.PressButton("btnOK");
    for (int i = 0; i < 3; ++i) {
        grid->viewport()->repaint();
        QApplication::processEvents();
    }
    EXPECT_GT(calls, 3);
    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(answerer.Text(), "颜色字段不存在");
}

TEST(EventGuard, UnknownExceptionsAndNoHandler)
{
    TDialogAnswerer answerer;
    answerer.PressButton("btnOK");
    // A thrown value that is not a standard exception still shows "未知错误！", and GuardEvent returns
    // false; the first argument may be null.
    EXPECT_FALSE(GuardEvent(nullptr, [] { throw 42; }));
    EXPECT_EQ(answerer.Text(), "未知错误！");
    // An empty TNotifyEvent tests false, and calling it does nothing and returns true.
    TNotifyEvent none;
    EXPECT_FALSE(none);
    EXPECT_TRUE(none());
}

} // namespace
