/*
 * Sets up and drives the journey tests of the plug-in's order screens. SetUp builds a fixture
 * database, starts the host and its main window, and loads the plug-in, so every helper here
 * relies on SetUp having run. The helpers open a screen through its tool-bar action, drive it
 * through the simulated user, and answer its dialogs with a TDialogAnswerer that is armed before
 * the click that raises them. Snapshot and ChangesSince turn the database into per-table multisets
 * of row texts so each step can be checked by what it added or removed. TearDown destroys the
 * screen, then the window, then the host.
 */
#include "JourneyFixture.h"

#include "host/HostSchema.h"
#include "host/SqliteDb.h"
#include "shell/global.h"
#include "support/fixture/HostFixture.h"

#include <QApplication>
#include <QMessageBox>

namespace {

const QString Ini = QStringLiteral("Vornaskpos.ini");

} // namespace

void TJourneyTest::SetUp()
{
    // A temporary folder that could not be created ends SetUp here, and nothing after this line
    // runs.
    ASSERT_TRUE(Dir.isValid() && PdfDir.isValid());
    const QString path = Dir.filePath(QStringLiteral("journey.db"));
    CreateHostFixture(path);
    {
        // The block destroys this connection before the host is created on the same file below.
        quarnhost::TSqliteDb db(path);
        // Template import must report a count above zero, so at least one report template is in
        // the database before the host starts.
        ASSERT_GT(quarnhost::ImportReportTemplates(db, QStringLiteral(QUARN_SOURCE_DIR "/host/templates"),
                                                   QStringLiteral("直配订单")),
                  0);
    }
    // Settings of a first start, but printing without a printer goes to the test's folder.
    QFile::remove(IniPath(Ini, QString()));
    // The trailing slash is part of the stored folder value.
    WriteIni(Ini, QStringLiteral("Report"), QStringLiteral("PdfFolder"), PdfDir.path() + QLatin1Char('/'), QString());
    WriteIni(Ini, QStringLiteral("HeadOrdanixInput"), QStringLiteral("PrintTemplate"), QStringLiteral("0"), QString());


    quarnhost::THostOptions o;
    o.DatabasePath = path;
    o.OperatorCode = QStringLiteral("0001");
    o.Clock = FixtureClock();
    o.DatabaseKind = Kind();
    // The window and the simulated user below hold raw pointers to the host and the window, so
    // TearDown must release them in the reverse order.
    Host = quarnhost::TCoorDispHost::Create(o);
    Window = std::make_unique<THostMainWindow>(Host.get(), QStringLiteral("0001"));
    User = std::make_unique<TSimulatedUser>(Window.get());
    Window->resize(1280, 800);
    Window->show();
    QString error;
    // The error text filled in by LoadPlugin is streamed into the failure message.
    ASSERT_TRUE(Window->LoadPlugin(QStringLiteral(QUARN_BINARY_DIR "/bin/libquarn.so"), error))
        << error.toStdString();
}

void TJourneyTest::TearDown()
{
    // Window may still be null when SetUp stopped early, and CloseScreen checks for that. Posted
    // deferred deletes are flushed after the window goes, so no object queued for deletion
    // outlives the host released on the next line.
    CloseScreen();
    Window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Host.reset();
}

QWidget* TJourneyTest::OpenScreen(int Index)
{
    // Index is not range-checked; each entry's ExportName must match the object name of a QAction
    // in the window.
    auto* action = Window->findChild<QAction*>(QString::fromLatin1(QuarnEntries[std::size_t(Index)].ExportName));
    EXPECT_NE(action, nullptr);
    if (!action)
        return nullptr;
    // The journey is done with the screen open: the host would ask its exit question.
    CloseScreen();
    // Activating the window and processing events lets the triggered screen be built and shown
    // before Screen() is read.
    action->trigger();
    QApplication::setActiveWindow(Window.get());
    QCoreApplication::processEvents();
    QWidget* screen = Window->Screen();
    EXPECT_NE(screen, nullptr) << QuarnEntries[std::size_t(Index)].ExportName;
    if (screen) {
        // The title is compared after UTF-8 decoding of the entry's ScreenName.
        EXPECT_EQ(screen->windowTitle(), QString::fromUtf8(QuarnEntries[std::size_t(Index)].ScreenName));
    }
    return screen;
}

void TJourneyTest::CloseScreen()
{
    // The null check on Window covers TearDown after a SetUp that failed before the window was
    // made.
    if (QPointer<QWidget> screen = Window ? Window->Screen() : nullptr) {
        screen->close();
        // Deferred deletes are flushed so the closed screen is really destroyed before another one
        // opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void TJourneyTest::Search(QTableView* Grid)
{
    ASSERT_NE(Grid, nullptr);
    // The condition dialog raised by F2 is accepted with btnOK, and exactly one dialog must
    // appear.
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    // A click near the viewport's top-left corner puts the grid in focus so the F2 key reaches it.
    User->Click(Grid->viewport(), QPoint(2, 2));
    User->Key(Qt::Key_F2);
    EXPECT_EQ(answerer.Answered(), 1);
}

namespace {

// The first column of a grid under a title.
int TitledColumn(const QAbstractItemModel* m, const QString& Title)
{
    // The first column whose header matches wins. On a miss, -1 gives invalid model indexes, whose
    // data reads as an empty string.
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == Title)
            return c;
    ADD_FAILURE() << "no column " << Title.toStdString();
    return -1;
}

} // namespace

namespace {

// The centre of the cell under Title in the row of Bill; an invalid point when there is none.
QPoint BillCell(QTableView* Grid, const QString& Bill, const QString& Title)
{
    const QAbstractItemModel* m = Grid->model();
    const int billCol = TitledColumn(m, QStringLiteral("单据号"));
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, billCol).data().toString() == Bill) {
            const QModelIndex index = m->index(r, TitledColumn(m, Title));
            // Scrolling first keeps the cell's visual rectangle inside the viewport, so the click
            // lands on it.
            Grid->scrollTo(index);
            return Grid->visualRect(index).center();
        }
    }
    ADD_FAILURE() << "no row of " << Bill.toStdString();
    // A null point tells the click helpers to skip the click; the failure has already been
    // recorded.
    return {};
}

} // namespace

void TJourneyTest::ClickBillCell(QTableView* Grid, const QString& Bill, const QString& Title)
{
    ASSERT_NE(Grid, nullptr);
    if (const QPoint at = BillCell(Grid, Bill, Title); !at.isNull())
        User->Click(Grid->viewport(), at);
}

void TJourneyTest::DoubleClickBillCell(QTableView* Grid, const QString& Bill, const QString& Title)
{
    ASSERT_NE(Grid, nullptr);
    if (const QPoint at = BillCell(Grid, Bill, Title); !at.isNull())
        User->DoubleClick(Grid->viewport(), at);
}

QStringList TJourneyTest::BillRows(const QTableView* Grid, const QString& Bill, const QStringList& Titles)
{
    const QAbstractItemModel* m = Grid->model();
    const auto column = [m](const QString& Title) { return TitledColumn(m, Title); };
    const int billCol = column(QStringLiteral("单据号"));
    QList<int> cols;
    for (const QString& t : Titles)
        cols << column(t);
    QStringList rows;
    // Rows come out in the model's order, one per row of Bill. For example, titles {A, B} give
    // strings such as "a1|b1".
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, billCol).data().toString() != Bill)
            continue;
        QStringList cells;
        for (int c : cols)
            cells << m->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

TDbSnapshot TJourneyTest::Snapshot()
{
    TDbSnapshot result;
    quarnhost::TSqliteDb& db = Host->Db();
    QStringList tables;
    {
        // The host's count of saves per order is its own bookkeeping, not the order's data.
        quarnhost::TSqliteStmt s(db, QStringLiteral("select name from sqlite_master where type='table' "
                                                    "and name<>'tbhost_billstamp'"));
        // Table names are gathered in full first, and the statement is closed at the end of the
        // block before any table is read.
        while (s.Step())
            tables << s.Value(0).toString();
    }
    for (const QString& t : tables) {
        std::multiset<QString>& rows = result[t];
        quarnhost::TSqliteStmt s(db, QStringLiteral("select * from \"%1\"").arg(t));
        while (s.Step()) {
            QStringList fields;
            for (int c = 0; c < s.ColumnCount(); ++c)
                fields << s.ColumnName(c) + QLatin1Char('=') + s.Value(c).toString();
            rows.insert(fields.join(QLatin1Char('|')));
        }
    }
    return result;
}

std::map<QString, TTableChange> TJourneyTest::ChangesSince(const TDbSnapshot& Before)
{
    std::map<QString, TTableChange> changes;
    const TDbSnapshot after = Snapshot();
    // Only tables present now are visited; a table missing from Before counts as empty, so all its
    // rows are Added.
    for (const auto& [table, rows] : after) {
        const auto it = Before.find(table);
        const std::multiset<QString> empty;
        const std::multiset<QString>& old = it == Before.end() ? empty : it->second;
        TTableChange c;
        // set_difference on the sorted multisets keeps multiplicity: a row held twice before and
        // once now gives one Removed entry.
        std::set_difference(old.begin(), old.end(), rows.begin(), rows.end(), std::back_inserter(c.Removed));
        std::set_difference(rows.begin(), rows.end(), old.begin(), old.end(), std::back_inserter(c.Added));
        if (!c.Removed.isEmpty() || !c.Added.isEmpty())
            changes[table] = c;
    }
    return changes;
}

QString TJourneyTest::Head(const QString& Bill, const char* Columns)
{
    // Columns "f_ddzt,f_qrrbm" become the SQL f_ddzt||'|'||f_qrrbm, so one scalar comes back as
    // "1|0001". Only orders of type '2' are read.
    return Host->Db()
        .Scalar(QStringLiteral("select %1 from tbspddzb where f_ddlx='2' and f_djh=?")
                    .arg(QString::fromLatin1(Columns).replace(QLatin1Char(','), QStringLiteral("||'|'||"))),
                {Bill})
        .toString();
}

QStringList TJourneyTest::Lines(const QString& Bill, const char* Columns)
{
    QStringList result;
    // The same column joining as in Head, with lines sorted by line number.
    quarnhost::TSqliteStmt s(Host->Db(),
                             QStringLiteral("select %1 from tbspddcb where f_ddlx='2' and f_djh=? order by f_dnxh")
                                 .arg(QString::fromLatin1(Columns).replace(QLatin1Char(','),
                                                                           QStringLiteral("||'|'||"))));
    s.BindAll({Bill});
    while (s.Step())
        result << s.Value(0).toString();
    return result;
}

QString TJourneyTest::State(const QString& Bill) { return Head(Bill, "f_ddzt"); }

QStringList TJourneyTest::GridLines(const QTableView* Grid, const QList<int>& Cols)
{
    QStringList lines;
    // Cell takes 1-based rows. Rows without a goods code, such as the empty entry row at the end,
    // are skipped.
    for (int r = 1; r <= Grid->model()->rowCount(); ++r) {
        if (Cell(Grid, ordercol::Spbm, r).isEmpty())
            continue;
        QStringList cells;
        for (int c : Cols)
            cells << Cell(Grid, c, r);
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

void TJourneyTest::SaveWithoutPrinting()
{
    TDialogAnswerer print;
    print.PressButton(QStringLiteral("btnNo"));
    User->Click(Find<QAbstractButton>("btnSaveBill"));
    // Only the last dialog's text is checked, which must be the print question.
    EXPECT_EQ(print.Text(), QStringLiteral("是否打印该单据？"));
}

void TJourneyTest::ConfirmShownOrder()
{
    TDialogAnswerer confirm;
    // Two answers are queued in order: Yes to the question, then OK to the success message. The
    // ASSERT makes indexing Seen()[1] below valid.
    confirm.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
    User->Click(Find<QAbstractButton>("btnOk"));
    ASSERT_GE(confirm.Answered(), 2);
    EXPECT_EQ(confirm.Seen()[0].Text, QStringLiteral("你确定要确认吗？"));
    EXPECT_EQ(confirm.Seen()[1].Text, QStringLiteral("直配订单确认成功！"));
}

QString TJourneyTest::WriteTextFile(const QString& Name, const QString& Text)
{
    QFile file(Dir.filePath(Name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Text.toUtf8());
    // The path is returned even if the open failed; the QFile closes, and its data is flushed,
    // when it leaves scope.
    return file.fileName();
}

void TJourneyTest::ImportFile(const QString& Path)
{
    TDialogAnswerer open;
    open.ChooseFile(Path);
    User->Click(Find<QAbstractButton>("btnLoadIn"));
    EXPECT_EQ(open.Answered(), 1);
}

QStringList TJourneyTest::AllRows(const QTableView* Grid, const QStringList& Titles)
{
    const QAbstractItemModel* m = Grid->model();
    QList<int> cols;
    for (const QString& t : Titles)
        cols << TitledColumn(m, t);
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c : cols) {
            const QModelIndex cell = m->index(r, c);
            const QVariant tick = cell.data(Qt::CheckStateRole);
            // A cell holding a check state is read as "✓" or an empty string instead of its
            // display text.
            cells << (!tick.isValid() ? cell.data().toString()
                      : tick.toInt() == Qt::Checked ? QStringLiteral("✓")
                                                    : QString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

bool TJourneyTest::OtherWorkstation(int FuncNo, const QStringList& Fields)
{
    QVariant data;
    // The fields are joined by tabs into the single parameter; the data argument is passed in
    // empty.
    QVariant params = Fields.join(QLatin1Char('\t'));
    return Host->RunUpdateFunction(FuncNo, data, params);
}

void ExpectOnlyAdded(const std::map<QString, TTableChange>& Changes, const QString& Bill, int Heads, int Lines)
{
    QStringList tables;
    for (const auto& [t, c] : Changes)
        tables << t.toLower();
    // Exactly the two order tables, in this order, must have changed; names are compared in lower
    // case.
    EXPECT_EQ(tables, (QStringList{"tbspddcb", "tbspddzb"})) << "changed tables";
    for (const auto& [t, c] : Changes) {
        EXPECT_TRUE(c.Removed.isEmpty()) << t.toStdString() << ": " << c.Removed.join('\n').toStdString();
        // The head table must have added Heads rows, and the line table Lines rows.
        EXPECT_EQ(c.Added.size(), t.toLower() == QLatin1String("tbspddzb") ? Heads : Lines) << t.toStdString();
        for (const QString& row : c.Added)
            EXPECT_TRUE(row.contains(QStringLiteral("f_djh=") + Bill + QLatin1Char('|'))) << row.toStdString();
    }
}

void ExpectOnlyBillsChanged(const std::map<QString, TTableChange>& Changes, const QStringList& Bills)
{
    for (const auto& [t, c] : Changes) {
        EXPECT_TRUE(t.toLower() == QLatin1String("tbspddzb") || t.toLower() == QLatin1String("tbspddcb"))
            << "changed: " << t.toStdString();
        // Both removed and added rows must carry one of the given bill numbers.
        for (const QString& row : c.Removed + c.Added) {
            bool ours = false;
            for (const QString& b : Bills)
                ours = ours || row.contains(QStringLiteral("f_djh=") + b + QLatin1Char('|'));
            EXPECT_TRUE(ours) << t.toStdString() << ": " << row.toStdString();
        }
    }
}
