#pragma once
// The order screens in a host panel on the generated database, driven by keys as a user drives
// them: the host (operator 0001, with a supplier of 10,000 goods for the "商品调入"), a closer
// that answers every message box, and a screen driver. Shared by the screen benchmarks.
#include "BenchDb.h"
#include "QtBenchmarkMain.h"

#include "entry/UnitOrdanixInput.h"
#include "grids/UnitQuerySet.h"
#include "platform/widgets/FlatControls.h"
#include "shell/QuarnEntry.h"
#include "tools/SimulatedUser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace benchscreens {

// A supplier of 10,000 of the generated goods, made once in the database.
inline const QString kSupplier10000 = QStringLiteral("06");
constexpr int kRange = 10000;

inline void AddSupplier10000(quarnhost::TSqliteDb& db)
{
    if (db.Scalar(QStringLiteral("select count(*) from tbgysdz where f_gysbm=?"), {kSupplier10000}).toInt() == kRange)
        return;
    quarnhost::TWriteTransaction tx(db);
    db.Run(QStringLiteral("delete from tbcsda where f_csbm=?"), {kSupplier10000});
    db.Run(QStringLiteral("delete from tbgysdz where f_gysbm=?"), {kSupplier10000});
    db.Run(QStringLiteral("insert into tbcsda(f_csbm,f_csmc,f_zjf,f_cslx,f_qcbz,f_jb,f_mj) "
                          "values (?,'批量供货公司','PLGH','0','0',1,1)"),
           {kSupplier10000});
    db.Run(QStringLiteral("insert into tbgysdz(f_gysbm,f_spbm,f_jyfs,f_jj,f_zhjj) select ?,f_spbm,'0',7,7 "
                          "from tbspda where f_spbm like '2001%' and length(f_spbm)=10 order by f_spbm limit ?"),
           {kSupplier10000, kRange});
    tx.Commit();
}

// The host of the screens: the generated database, operator 0001.
inline quarnhost::TCoorDispHost& Host()
{
    static TComPtr<quarnhost::TCoorDispHost> host = [] {
        quarnhost::THostOptions opt = benchdb::Options();
        {
            quarnhost::TSqliteDb db(opt.DatabasePath);
            AddSupplier10000(db);
        }
        opt.OperatorCode = QStringLiteral("0001");
        return quarnhost::TCoorDispHost::Create(opt);
    }();
    return *host;
}

// The bills of the 10,000-goods supplier, which only the screen benchmarks save; they drop them
// again, so the shared database stays as generated.
inline int SavedBills()
{
    return Host().Db().Scalar(QStringLiteral("select count(*) from tbspddzb where f_chbm=?"), {kSupplier10000}).toInt();
}

inline void DropSavedBills()
{
    quarnhost::TSqliteDb& db = Host().Db();
    quarnhost::TWriteTransaction tx(db);
    db.Run(QStringLiteral("delete from tbspddcb where f_djh in (select f_djh from tbspddzb where f_chbm=?)"),
           {kSupplier10000});
    db.Run(QStringLiteral("delete from tbspddzb where f_chbm=?"), {kSupplier10000});
    tx.Commit();
}

// Answers every message box so that a run never stops on one: Yes to the questions in YesTo,
// No (or the only button) to the rest; the boxes are counted and their texts written to stderr.
// A condition dialog is accepted as it opens, without a condition. It answers a dialog as soon
// as the dialog's own loop runs after it is shown, and takes no time while none is shown.
class TBoxCloser : public QObject {
public:
    QStringList YesTo;
    int Closed = 0;
    // Told each message box's text as the box shows.
    std::function<void(const QString&)> OnShown;
    TBoxCloser() { QApplication::instance()->installEventFilter(this); }
    ~TBoxCloser() override { QApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(Watched); box && Event->type() == QEvent::Show && OnShown)
            OnShown(box->text());
        if (Event->type() == QEvent::Show
            && (qobject_cast<TFrmQuerySet*>(Watched) || qobject_cast<QMessageBox*>(Watched)))
            QTimer::singleShot(0, this, [this, dialog = QPointer<QWidget>(static_cast<QWidget*>(Watched))] {
                if (dialog)
                    Answer(*dialog);
            });
        return false;
    }

private:
    void Answer(QWidget& Dialog)
    {
        if (auto* conditions = qobject_cast<TFrmQuerySet*>(&Dialog)) {
            conditions->btnOK->click();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(&Dialog);
        ++Closed;
        std::fprintf(stderr, "box: %s\n", qPrintable(box->text()));
        auto* yes = box->findChild<QAbstractButton*>(QStringLiteral("btnYes"));
        if (yes && YesTo.contains(box->text()))
            yes->click();
        else
            box->done(QMessageBox::No);
    }
};

// The one closer of a program, gone before the application.
inline TBoxCloser& Boxes()
{
    static TBoxCloser* boxes = [] {
        auto* b = new TBoxCloser;
        KeepUntilQuit([b] { delete b; });
        return b;
    }();
    return *boxes;
}

// One order screen in a host panel.
template <class TForm>
class TPanelScreen {
public:
    std::unique_ptr<QWidget> Panel;
    QPointer<TForm> Screen;

    ~TPanelScreen() { Close(); }

    void Open()
    {
        Close();
        Boxes();
        Panel = std::make_unique<QWidget>();
        Panel->resize(1180, 640);
        Panel->show();
        OpenQuarnScreen(0, nullptr, QStringLiteral("0001"), Panel.get(), &Host(),
                        [](QWidget* Owner) -> TFrmBase* { return new TForm(Owner); });
        Screen = Panel->findChild<TForm*>();
        QApplication::setActiveWindow(Panel.get());
        Panel->activateWindow();
        QCoreApplication::processEvents();
    }
    void Close()
    {
        if (Screen) {
            Screen->setAttribute(Qt::WA_DeleteOnClose);
            Screen->close();
        }
        Panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Key(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
    {
        TSimulatedUser(Panel.get(), Screen).Key(QtKey, Mods, Text);
    }
    void Type(const QString& Text) { TSimulatedUser(Panel.get(), Screen).Type(Text); }
    void Enter() { Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }

    // The cursor to a cell with its editor focused, as a click on it leaves it.
    void GoTo(int Col, int Row)
    {
        TAdvColumnGridEx& g = *Screen->sgdInput;
        if (g.Col() != Col || g.Row() != Row)
            g.MoveCurrent(Col, Row);
        if (QLineEdit* editor = g.InplaceEditor())
            editor->setFocus();
        else
            g.setFocus();
        QCoreApplication::processEvents();
    }
    QString Cell(int Col, int Row) const { return Screen->sgdInput->Cells(Col, Row); }
};

// The entry screen "直配订单录入", with its head picks and the "商品调入".
class TEntryScreen : public TPanelScreen<TFrmOrdanixInput> {
public:
    void PickHead(TFlatEdit* Edit, const QString& Text)
    {
        Edit->setFocus();
        QCoreApplication::processEvents();
        Edit->clear();
        Type(Text);
        Enter();
    }
    void PickHead(const QString& Supplier)
    {
        PickHead(Screen->edtrhbmbm, QStringLiteral("0201"));
        PickHead(Screen->edtchbmbm, Supplier);
    }
    // The whole range of the supplier loaded in: 10,000 lines.
    void LoadIn()
    {
        Screen->btnspload->click();
        QCoreApplication::processEvents();
    }
};

} // namespace benchscreens
