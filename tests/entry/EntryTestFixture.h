#pragma once
// The entry screen embedded in a host panel over the SQLite host stand-in on the host fixture
// without its orders, driven by keys as a user drives it.
#include "entry/UnitOrdanixInput.h"

#include "support/DialogAnswerer.h"
#include "tools/SimulatedUser.h"
#include "support/QtPrinters.h"
#include "support/ScriptedHost.h"
#include "support/fixture/HostFixture.h"
#include "host/CoorDispHost.h"
#include "host/HostSchema.h"
#include "platform/widgets/Colors.h"
#include "platform/widgets/ListView.h"
#include "shell/QuarnEntry.h"
#include "shell/global.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline const QString EntryIni = QStringLiteral("Vornaskpos.ini");

class TEntryScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool fonts = [] {
            InstallFontSubstitutions();
            return true;
        }();
        (void)fonts;
        QFile::remove(IniPath(EntryIni, QString()));
        quarnhost::THostOptions opt;
        opt.DatabasePath = Dir.filePath(QStringLiteral("entry.db"));
        QFile::remove(opt.DatabasePath);
        opt.OperatorCode = QStringLiteral("0001");
        opt.Clock = QDateTime(QDate(2026, 1, 15), QTime(9, 0));
        SqlHost = quarnhost::TCoorDispHost::Create(opt);
        FillHostMasterData(SqlHost->Db());
        if (!TemplateDir.isEmpty())
            quarnhost::ImportReportTemplates(SqlHost->Db(), TemplateDir, QStringLiteral("直配订单"));
    }

    void TearDown() override
    {
        if (Screen) {
            Screen->setAttribute(Qt::WA_DeleteOnClose);
            Screen->close();
        }
        Panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SqlHost.reset();
    }

    // The host on the demo database, or the given host.
    void OpenScreen(ICoorDisp* Host = nullptr)
    {
        if (!Host)
            Host = SqlHost.get();
        Panel = std::make_unique<QWidget>();
        Panel->resize(1180, 640);
        Panel->show();
        OpenQuarnScreen(0, nullptr, QStringLiteral("0001"), Panel.get(), Host,
                        [](QWidget* Owner) -> TFrmBase* { return new TFrmOrdanixInput(Owner); });
        Screen = Panel->findChild<TFrmOrdanixInput*>();
        QApplication::setActiveWindow(Panel.get());
        Panel->activateWindow();
        QCoreApplication::processEvents();
    }

    // A key to the widget with the focus (the grid's open editor counts), the screen when none has.
    void Key(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
    {
        TSimulatedUser(Panel.get(), Screen).Key(QtKey, Mods, Text);
    }
    void Type(const QString& Text) { TSimulatedUser(Panel.get(), Screen).Type(Text); }
    void Enter() { Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }

    // Focus on a head edit, its text typed and Enter.
    void PickHead(TFlatEdit* Edit, const QString& Text)
    {
        Edit->setFocus();
        QCoreApplication::processEvents();
        Edit->clear();
        Type(Text);
        Enter();
    }
    void PickDepartmentAndSupplier()
    {
        PickHead(Screen->edtrhbmbm, QStringLiteral("0201"));
        PickHead(Screen->edtchbmbm, QStringLiteral("01"));
    }
    // The cursor to a cell, then text typed into it and Enter.
    void EnterCell(int Col, const QString& Text)
    {
        TAdvColumnGridEx& g = *Screen->sgdInput;
        if (g.Col() != Col)
            g.MoveCurrent(Col, g.Row());
        if (QLineEdit* editor = g.InplaceEditor())
            editor->setFocus();
        else
            g.setFocus();
        QCoreApplication::processEvents();
        Type(Text);
        Enter();
    }
    QString Cell(int Col, int Row) const { return Screen->sgdInput->Cells(Col, Row); }
    TListView* List() const { return Screen->Quarn ? Screen->Quarn->List() : nullptr; }

    TUnansweredDialogWatch Watch;
    QTemporaryDir Dir;
    QString TemplateDir; // report templates for the database, set before SetUp runs
    TComPtr<quarnhost::TCoorDispHost> SqlHost;
    std::unique_ptr<QWidget> Panel;
    QPointer<TFrmOrdanixInput> Screen;

    // When the print asks the host for the partner's contact: each line's gift flag, prices,
    // amounts and tax as the print gets them.
    void RecordPrintedFigures(TScriptedHost& Host, QList<QList<double>>& Printed)
    {
        Host.On(QStringLiteral("GetPartnerContact"), THostAnswer::Beneath().Running([this, &Printed] {
            for (int i = 0; Screen && i < Screen->Lines.Count(); ++i) {
                const TIndentRecord& l = *Screen->Lines.Items(i);
                Printed << QList<double>{l.Zpbz ? 1.0 : 0.0, l.Dhdj, l.Dhhsdj, l.Dhje, l.Dhhsje, l.Dhsj};
            }
        }));
    }
};
