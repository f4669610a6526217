/*
 * Base fixture for the review screen tests. Each SetUp builds a fresh fixture database in a
 * temporary folder, creates the host over it with the fixture clock and imports the report
 * templates; Open then embeds one screen in a new panel. TearDown closes the screen, drops the
 * panel and runs deferred deletes before clearing HostIntf. The helpers set tbSysMsg parameters
 * and read or set rows of tbspddzb by bill number.
 */
#pragma once
// The review screens embedded in a host panel over the SQLite host on the test fixture, driven by
// keys and clicks; every box they show must be answered by the test.
#include "host/CoorDispHost.h"
#include "host/HostSchema.h"
#include "platform/widgets/Colors.h"
#include "shell/QuarnEntry.h"
#include "shell/UnitBaseForm.h"
#include "shell/global.h"
#include "support/DialogAnswerer.h"
#include "support/fixture/HostFixture.h"
#include "tools/SimulatedUser.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

class TReviewScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static runs the font setup only once per process, however many tests run.
        static const bool Fonts = [] {
            InstallFontSubstitutions();
            return true;
        }();
        (void)Fonts;
        // Removing the screens' INI file keeps settings saved by an earlier test from reaching
        // this one.
        QFile::remove(IniPath(QStringLiteral("Vornaskpos.ini"), QString()));
        const QString Path = Dir.filePath(QStringLiteral("review.db"));
        CreateHostFixture(Path);
        Options.DatabasePath = Path;
        Options.Clock = FixtureClock();
        Host = quarnhost::TCoorDispHost::Create(Options);
        quarnhost::ImportReportTemplates(Host->Db(), QStringLiteral(QUARN_SOURCE_DIR "/host/templates"),
                                         QStringLiteral("直配订单"));
    }

    void TearDown() override
    {
        if (Screen) {
            // With delete-on-close the screen is destroyed by closing it; QPointer makes Screen
            // null if it is already gone.
            Screen->setAttribute(Qt::WA_DeleteOnClose);
            Screen->close();
        }
        Panel.reset();
        // Deferred deletes run here while Host still exists, so no screen is destroyed after the
        // host.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HostIntf = nullptr;
    }

    // Opens screen T in a host panel for the operator.
    template <class T>
    T* Open(const QString& Operator = QStringLiteral("0001"))
    {
        Panel = std::make_unique<QWidget>();
        Panel->resize(1180, 640);
        Panel->show();
        OpenQuarnScreen(0, nullptr, Operator, Panel.get(), Host.get(),
                        [](QWidget* Owner) -> TFrmBase* { return new T(Owner); });
        // The first T under the panel, or null if the screen was not created.
        T* S = Panel->findChild<T*>();
        Screen = S;
        // The panel must be the active window for the keys sent by Key to reach the screen.
        QApplication::setActiveWindow(Panel.get());
        QCoreApplication::processEvents();
        return S;
    }

    // The host panel's window active again, as after a box closed.
    void Activate()
    {
        if (Panel && QApplication::activeWindow() != Panel.get()) {
            QApplication::setActiveWindow(Panel.get());
            QCoreApplication::processEvents();
        }
    }

    // A key to the widget with the focus (the screen when none).
    void Key(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
    {
        TSimulatedUser(Panel.get(), Screen).Key(QtKey, Mods, Text);
    }

    void SetParam(const char* Name, const char* Value)
    {
        // The delete before the insert leaves a single row per parameter name.
        Host->Db().Run(QStringLiteral("delete from tbSysMsg where f_csmc=?"), {QLatin1String(Name)});
        Host->Db().Run(QStringLiteral("insert into tbSysMsg(f_csmc,f_csz) values (?,?)"),
                       {QLatin1String(Name), QLatin1String(Value)});
    }
    // Columns is pasted into the SQL text, so it must be a column list written by the test, not
    // data.
    QString Row(const QString& Bill, const char* Columns)
    {
        return Host->Db()
            .Scalar(QStringLiteral("select %1 from tbspddzb where f_djh=?").arg(QLatin1String(Columns)),
                    {Bill})
            .toString();
    }
    void SetState(const QString& Bill, const char* State)
    {
        Host->Db().Run(QStringLiteral("update tbspddzb set f_ddzt=? where f_djh=?"),
                       {QLatin1String(State), Bill});
    }

    // Declared first, so it is destroyed last, after the screen, panel and host.
    TUnansweredDialogWatch Watch;
    // Destroyed after Host, so the database file is removed only after the host has been released.
    QTemporaryDir Dir;
    quarnhost::THostOptions Options;
    TComPtr<quarnhost::TCoorDispHost> Host;
    std::unique_ptr<QWidget> Panel;
    QPointer<TFrmBase> Screen;
};
