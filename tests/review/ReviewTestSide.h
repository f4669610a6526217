#pragma once
// The host side of the list screens' tests: the SQLite host on the fixture database, the scripted
// host over it recording what the screens ask, a host window with a panel, and user input sent as
// events.

#include "host/CoorDispHost.h"
#include "support/DialogAnswerer.h"
#include "support/ScriptedHost.h"
#include "support/QtPrinters.h"
#include "support/fixture/HostFixture.h"

#include "shell/QuarnEntry.h"
#include "shell/UnitBaseForm.h"
#include "tools/KeyboardInput.h"

#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

class TDBGridEh;

// The host application's window: counts the query-start notices it receives.
class THostWindow : public QWidget {
public:
    int QueryStarts = 0;
    int Paints = 0;

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent*) override { ++Paints; }
};

// A fixture database in a folder of its own, a host over it and the host's window and panel.
struct TReviewSide {
    explicit TReviewSide(const QString& DatabaseKind = QStringLiteral("SQLSERVER"));
    ~TReviewSide();

    QTemporaryDir Dir;
    TComPtr<quarnhost::TCoorDispHost> SqlHost;
    TComPtr<TScriptedHost> Host; // over SqlHost: what the screens ask is recorded
    std::unique_ptr<THostWindow> Window;
    QWidget* Panel = nullptr;
    QWidget* Control = nullptr;

    // Opens a screen the way the entry point does, with the operator 0001.
    template <class TScreen>
    TScreen* Open(const QString& OperCode = QStringLiteral("0001"))
    {
        OpenQuarnScreen(WidgetHandle(Window.get()), Control, OperCode, Panel, Host.get(),
                        [](QWidget* Owner) { return new TScreen(Owner); });
        return Panel->findChild<TScreen*>();
    }
    // Runs an SQL statement of the test on the database.
    void Run(const QString& Sql, const QVariantList& Args = {});
    QString Scalar(const QString& Sql, const QVariantList& Args = {});
};

// The INI file of the screens (beside the program), removed.
void RemoveScreenIni();
QString ScreenIniPath();
// Lets the posted events run (deferred deletes included).
void Flush();

// User input (keys: KeyTo).
void ClickAt(QWidget* Target, const QPoint& Pos, Qt::KeyboardModifiers Modifiers = Qt::NoModifier);
void Click(QWidget* Target);
void DoubleClickAt(QWidget* Target, const QPoint& Pos);
// A title click of a grid column, and a click or double-click on one cell (row of the view).
void ClickTitle(TDBGridEh& Grid, int Column, Qt::KeyboardModifiers Modifiers = Qt::NoModifier);
void ClickCell(TDBGridEh& Grid, int Row, int Column);
void DoubleClickCell(TDBGridEh& Grid, int Row, int Column);

// A condition dialog answer: each condition (field display name, operator, value) is added as a
// user adds it ("并且" between them), then OK is pressed; with Accept false, Exit.
std::function<void(QWidget*)> FillConditions(const QList<QStringList>& Conditions, bool Accept = true);

// The text of one column of the grid's dataset, in view order.
QStringList ColumnTexts(TDBGridEh& Grid, const QString& FieldName);
