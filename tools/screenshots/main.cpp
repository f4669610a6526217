// quarn-screenshots OUTDIR: pictures of the plug-in's screens and their main dialogs, as PNG files.
// The host's main window loads the built libquarn.so on a demo database made fresh in a temporary
// folder, and a simulated user fills the screens; each picture is the main window with whatever
// the screen has open over it. Runs on the offscreen platform: no display is needed.
#include "host/CoorDispHost.h"
#include "host/HostMainWindow.h"
#include "model/OrderColumns.h"
#include "platform/widgets/Colors.h"
#include "tools/SimulatedUser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// The entry grid's columns.
constexpr int Spbm = GridCol(TOrderGrid::Entry, TOrderCol::Spbm), Spmc = GridCol(TOrderGrid::Entry, TOrderCol::Spmc),
              Loose = GridCol(TOrderGrid::Entry, TOrderCol::Loose);

class TPhotographer {
public:
    TPhotographer(THostMainWindow& Window, const QString& OutDir) : FWindow(Window), FOutDir(OutDir), FUser(&Window) {}

    TSimulatedUser& User() { return FUser; }
    int Failures() const { return FFailures; }

    template <class T = QWidget>
    T* Find(const char* Name) const
    {
        QWidget* screen = FWindow.Screen();
        return screen ? screen->findChild<T*>(QString::fromLatin1(Name)) : nullptr;
    }

    // The main window with the windows open over it (dialogs, pop-ups), where they stand.
    void Take(const QString& Name)
    {
        Settle();
        // The host's status line tells the wall-clock time of the last query: left out, so
        // pictures only change when the screens do.
        FWindow.statusBar()->clearMessage();
        QPixmap picture = FWindow.grab();
        QPainter painter(&picture);
        const QPoint origin = FWindow.mapToGlobal(QPoint(0, 0));
        QWidgetList over;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &FWindow && w->isVisible() && w->width() > 1)
                over << w;
        // The modal dialog on top of everything else.
        std::stable_partition(over.begin(), over.end(),
                              [](QWidget* w) { return w != QApplication::activeModalWidget(); });
        for (QWidget* w : over)
            painter.drawPixmap(w->mapToGlobal(QPoint(0, 0)) - origin, w->grab());
        painter.end();
        const QString file = QDir(FOutDir).filePath(Name + QStringLiteral(".png"));
        if (picture.save(file, "PNG")) {
            std::printf("%s\n", qPrintable(file));
        } else {
            std::fprintf(stderr, "quarn-screenshots: cannot write %s\n", qPrintable(file));
            ++FFailures;
        }
    }

    // Runs Open, which may wait in a dialog's or a pop-up's own loop; as soon as Shown finds what
    // it opened, the picture is taken and Close puts it away.
    void TakeOpened(const QString& Name, const std::function<void()>& Open, const std::function<QWidget*()>& Shown,
                    const std::function<void(QWidget*)>& Close)
    {
        bool taken = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = Shown();
            if (taken || !w)
                return;
            taken = true;
            poll.stop();
            if (!Name.isEmpty())
                Take(Name);
            Close(w);
        });
        poll.start();
        Open();
        QElapsedTimer waited;
        waited.start();
        while (!taken && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!taken) {
            std::fprintf(stderr, "quarn-screenshots: %s did not open\n", qPrintable(Name));
            ++FFailures;
        }
    }

    // A modal dialog: Prepare done in it, taken, then closed with Escape.
    void TakeDialog(const QString& Name, const std::function<void()>& Open,
                    const std::function<void(QWidget*)>& Prepare = {})
    {
        TakeOpened(
            Name, Open,
            [&]() -> QWidget* {
                QWidget* dialog = QApplication::activeModalWidget();
                if (dialog && Prepare)
                    Prepare(dialog);
                return dialog;
            },
            [this](QWidget* Dialog) {
                FUser.Escape();
                if (Dialog->isVisible())
                    Dialog->close();
            });
    }

private:
    // Time for late layouts and paints (a preview fits its page once it is shown).
    static void Settle()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    THostMainWindow& FWindow;
    QString FOutDir;
    TSimulatedUser FUser;
    int FFailures = 0;
};

// Each picture starts on a screen of its own: the one before is closed without its exit question.
bool OpenAfresh(THostMainWindow& Window, int Index)
{
    if (QWidget* Open = Window.Screen())
        Open->close();
    return Window.OpenScreen(Index);
}

// The entry screen with an order of a few lines, and what it opens.
void EntryScreen(THostMainWindow& Window, TPhotographer& P)
{
    if (!OpenAfresh(Window, 0))
        return;
    TSimulatedUser& u = P.User();
    auto* grid = P.Find<QTableView>("sgdInput");
    u.FillEdit(P.Find<QLineEdit>("edtrhbmbm"), QStringLiteral("0201"));
    u.FillEdit(P.Find<QLineEdit>("edtchbmbm"), QStringLiteral("01"));
    u.FillEdit(P.Find<QLineEdit>("edtdhbz"), QStringLiteral("周五上午送货"));
    const struct {
        const char* Goods;
        const char* Qty;
    } lines[] = {{"100100001", "48"}, {"100100002", "30"}, {"100200001", "40"}, {"100400003", "15"}};
    int row = 0;
    for (const auto& l : lines) {
        ++row;
        u.EnterCell(grid, Spbm, row, QString::fromLatin1(l.Goods));
        u.EnterCell(grid, Loose, row, QString::fromLatin1(l.Qty));
    }
    u.ClickCell(grid, Spmc, 1);
    P.Take(QStringLiteral("entry"));

    // Goods picked by a part of their name: the pick list under the cell.
    P.TakeOpened(
        QStringLiteral("entry-picklist"),
        [&] { u.EnterCell(grid, Spmc, row + 1, QStringLiteral("薯片")); },
        [&]() -> QWidget* {
            for (QWidget* w : Window.Screen()->findChildren<QWidget*>())
                if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("TListView"))
                    return w;
            return nullptr;
        },
        [&](QWidget*) { u.Escape(); });

    // The purchase, sales and stock pop-up of the first line.
    u.ClickCell(grid, Spmc, 1);
    P.TakeOpened(
        QStringLiteral("entry-stock"), [&] { u.Click(P.Find<QAbstractButton>("BtnJxc")); },
        [&]() -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && QString::fromLatin1(w->metaObject()->className()).contains(QStringLiteral("JxcListshow")))
                    return w;
            return nullptr;
        },
        [](QWidget* w) { w->close(); });

    P.TakeDialog(QStringLiteral("entry-columns"), [&] { u.Click(P.Find<QAbstractButton>("btnYy")); });
    P.TakeDialog(QStringLiteral("entry-options"), [&] { u.Click(P.Find<QAbstractButton>("btnSet")); });
}

// The whole page, asked for in a print preview.
void WholePage(TPhotographer& P, QWidget* Preview)
{
    P.User().Click(Preview->findChild<QAbstractButton*>(QStringLiteral("btnWholePage")));
}

// F2 on a list screen: the condition builder, taken when Picture is given, then accepted.
void SearchList(TPhotographer& P, const QString& Picture)
{
    auto* grid = P.Find<QTableView>("dgdView");
    const auto open = [&] {
        P.User().Click(grid->viewport(), QPoint(2, 2));
        P.User().Key(Qt::Key_F2);
    };
    P.TakeOpened(
        Picture.isEmpty() ? QString() : Picture, open, [] { return QApplication::activeModalWidget(); },
        [&](QWidget* Dialog) {
            if (auto* ok = Dialog->findChild<QAbstractButton*>(QStringLiteral("btnOK")))
                P.User().Click(ok);
        });
}

// The order-line query over all states, its condition builder and its print preview.
void QueryScreen(THostMainWindow& Window, TPhotographer& P)
{
    if (!OpenAfresh(Window, 6))
        return;
    for (const char* state : {"CBoxwait", "CBoxend", "CBoxstop"})
        P.User().Click(P.Find<QAbstractButton>(state));
    SearchList(P, QStringLiteral("query-conditions"));
    P.Take(QStringLiteral("query"));
    // The preview opens at its smallest zoom: the user asks for the whole page.
    // A double-click on a line: its order in the modal display.
    auto* grid = P.Find<QTableView>("dgdView");
    P.TakeDialog(QStringLiteral("display"), [&] {
        P.User().DoubleClick(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());
    });
    P.TakeDialog(
        QStringLiteral("query-preview"), [&] { P.User().Click(P.Find<QAbstractButton>("btnPreview")); },
        [&](QWidget* Preview) { WholePage(P, Preview); });
}

// The batch screen with the pending orders listed and one ticked.
void BatchScreen(THostMainWindow& Window, TPhotographer& P)
{
    if (!OpenAfresh(Window, 4))
        return;
    SearchList(P, QString());
    auto* grid = P.Find<QTableView>("dgdView");
    const QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->rowCount() > 0 && m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("是否操作"))
            P.User().Click(grid->viewport(), grid->visualRect(m->index(0, c)).center());
    P.Take(QStringLiteral("batch"));
}

// The change screen on the last pending order.
void ChangeScreen(THostMainWindow& Window, TPhotographer& P)
{
    if (OpenAfresh(Window, 1))
        P.Take(QStringLiteral("change"));
}

// The viewer on the last confirmed order, and the print preview of that order.
void ViewerScreen(THostMainWindow& Window, TPhotographer& P)
{
    if (!OpenAfresh(Window, 5))
        return;
    P.Take(QStringLiteral("viewer"));
    P.TakeDialog(
        QStringLiteral("viewer-preview"), [&] { P.User().Click(P.Find<QAbstractButton>("btnPreview")); },
        [&](QWidget* Preview) { WholePage(P, Preview); });
}

// The confirm screen on the last pending order.
void ConfirmScreen(THostMainWindow& Window, TPhotographer& P)
{
    if (OpenAfresh(Window, 2))
        P.Take(QStringLiteral("confirm"));
}

// The terminate/suspend screen on the last confirmed order, a suspension note being entered.
void OverScreen(THostMainWindow& Window, TPhotographer& P)
{
    if (!OpenAfresh(Window, 3))
        return;
    P.User().Click(P.Find<QAbstractButton>("btnzzbz"));
    P.User().Type(QStringLiteral("供应商缺货"));
    P.Take(QStringLiteral("over"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: quarn-screenshots OUTDIR\n");
        return 2;
    }
    const QString outDir = args[1];
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "quarn-screenshots: cannot make %s\n", qPrintable(outDir));
        return 1;
    }
    InstallFontSubstitutions();
    // The screens' settings of a first start.
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/Vornaskpos.ini"));

    QTemporaryDir dir;
    quarnhost::TDemoOptions demo;
    demo.TemplateDir = QStringLiteral(QUARN_SOURCE_DIR "/host/templates");
    quarnhost::THostOptions options;
    options.DatabasePath = dir.filePath(QStringLiteral("demo.db"));
    options.OperatorCode = QStringLiteral("0001");
    options.Clock = QDateTime::fromString(demo.Today, QStringLiteral("yyyyMMdd")).addSecs(9 * 3600);
    quarnhost::TCoorDispHost::CreateDemoDatabase(options.DatabasePath, demo);
    const auto host = quarnhost::TCoorDispHost::Create(options);

    THostMainWindow window(host.get(), options.OperatorCode);
    window.move(0, 0);
    window.resize(1200, 720);
    window.show();
    QString error;
    if (!window.LoadPlugin(QStringLiteral(QUARN_BINARY_DIR "/bin/libquarn.so"), error)) {
        std::fprintf(stderr, "quarn-screenshots: %s\n", qPrintable(error));
        return 1;
    }
    TPhotographer photographer(window, outDir);
    EntryScreen(window, photographer);
    QueryScreen(window, photographer);
    BatchScreen(window, photographer);
    ViewerScreen(window, photographer);
    ConfirmScreen(window, photographer);
    OverScreen(window, photographer);
    ChangeScreen(window, photographer);
    return photographer.Failures() == 0 ? 0 : 1;
}
