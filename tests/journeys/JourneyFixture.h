#pragma once
// The road of an order through the built plug-in: the host's main window loads libquarn.so, opens
// its screens by their entry points on the SQLite host over the tests' fixture database, and the
// journeys drive them by keys and clicks as a user would. The screens are found by the object
// names of their components only: the plug-in keeps its classes to itself.
#include "frame/UnitOrderFrame.h"
#include "host/CoorDispHost.h"
#include "host/HostMainWindow.h"
#include "tools/SimulatedUser.h"
#include "support/DialogAnswerer.h"
#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

// Every row of every table as text, per table; compared before and after a step.
using TDbSnapshot = std::map<QString, std::multiset<QString>>;

// What a step changed in one table: the rows gone and the rows come.
struct TTableChange {
    QStringList Removed, Added;
};

class TJourneyTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the screen of QuarnEntries[Index] by its tool-bar action, as the user does.
    QWidget* OpenScreen(int Index);
    void CloseScreen();

    // Component of the open screen by its object name.
    template <class T = QWidget>
    T* Find(const char* Name) const
    {
        QWidget* screen = Window->Screen();
        T* w = screen ? screen->findChild<T*>(QString::fromLatin1(Name)) : nullptr;
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }

    // A head edit by its name: clicked, emptied, the text typed, Enter.
    void FillEdit(const char* Name, const QString& Text) { User->FillEdit(Find<QLineEdit>(Name), Text); }
    static QString Cell(const QTableView* Grid, int Col, int Row) { return TSimulatedUser::Cell(Grid, Col, Row); }

    // F2 on a list screen's grid, the condition dialog accepted as it opens.
    void Search(QTableView* Grid);
    // The rows of a list screen's grid that belong to Bill: the cells under the given titles
    // (the first column of each title), "|" between them.
    // A click on the cell under Title in the row of Bill.
    void ClickBillCell(QTableView* Grid, const QString& Bill, const QString& Title);
    void DoubleClickBillCell(QTableView* Grid, const QString& Bill, const QString& Title);
    static QStringList BillRows(const QTableView* Grid, const QString& Bill, const QStringList& Titles);

    TDbSnapshot Snapshot();
    // The tables a step changed, against Before.
    std::map<QString, TTableChange> ChangesSince(const TDbSnapshot& Before);
    // The order's head (the columns given) and its lines (the columns given, by line number),
    // one text per row with "|" between the fields.
    QString Head(const QString& Bill, const char* Columns);
    QStringList Lines(const QString& Bill, const char* Columns);
    QString State(const QString& Bill);

    QString Kind() const { return QString::fromLatin1(GetParam()); }

    QTemporaryDir Dir;
    QTemporaryDir PdfDir;
    TComPtr<quarnhost::TCoorDispHost> Host;
    std::unique_ptr<THostMainWindow> Window;
    std::unique_ptr<TSimulatedUser> User;
    TUnansweredDialogWatch Watch;

protected:
    // The lines a string grid shows: the cells of the given columns (code, packs, loose units,
    // price and amount by default) of every row with a goods code, "|" between them.
    static QStringList GridLines(const QTableView* Grid, const QList<int>& Cols = {ordercol::Spbm, ordercol::Packs,
                                                                                   ordercol::Loose, ordercol::Dhdj,
                                                                                   ordercol::Dhje});
    // The entry or change screen's order saved by its button, the print offer declined.
    void SaveWithoutPrinting();
    // The confirm screen's shown order confirmed by its button, the question answered Yes.
    void ConfirmShownOrder();
    // A UTF-8 text file in the test's folder; its path.
    QString WriteTextFile(const QString& Name, const QString& Text);
    // The entry screen's import: its button, the file named in the open dialog.
    void ImportFile(const QString& Path);
    // Every row of a list screen's grid: the cells under the given titles, "|" between them; a
    // check box reads "✓" when ticked.
    static QStringList AllRows(const QTableView* Grid, const QStringList& Titles);
    // A colleague's write at another workstation on the same host: numbered operation FuncNo
    // with its fields; true when the host accepted it.
    bool OtherWorkstation(int FuncNo, const QStringList& Fields);
};

// The rows a step added to the order tables, all of them of the one bill: Heads head rows and
// Lines line rows, nothing removed, no other table changed.
void ExpectOnlyAdded(const std::map<QString, TTableChange>& Changes, const QString& Bill, int Heads, int Lines);
// Only the rows of the given bills changed, in the order tables only.
void ExpectOnlyBillsChanged(const std::map<QString, TTableChange>& Changes, const QStringList& Bills);
