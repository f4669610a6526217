// The purchase, sales and stock pop-up, fed with the host's qfJxcList replies from the SQLite host.
#include "entry/UnitJxcListShow.h"

#include "grids/AdvDBEh.h"
#include "host/CoorDispHost.h"
#include "platform/data/ClientDataSet.h"
#include "platform/widgets/FlatControls.h"
#include "model/UnitHostRequests.h"
#include "shell/global.h"
#include "support/DialogAnswerer.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quarnhost;

namespace {

// The pop-up's settings file and section; SetUp and TearDown delete the file, so no stored
// position, size or date range passes from one test to the next.
const QString Ini = QStringLiteral("Vornaskpos.ini");
const QString Section = QStringLiteral("headquarterszp");

class JxcListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(IniPath(Ini, QString()));
        ASSERT_TRUE(Dir.isValid());
        // Each test gets its own database in a temporary directory. The three daily rows give
        // goods G1 two days in department 01 and one day in department 02, and the department-01
        // query must leave the 02 row out.
        THostOptions opt;
        opt.DatabasePath = Dir.filePath(QStringLiteral("jxc.db"));
        Host = TCoorDispHost::Create(opt);
        Host->Db().Exec(QStringLiteral(
            "insert into tbhost_dailyjxc(f_bmbm,f_spbm,f_rq,f_jh,f_xs,f_db,f_xd,f_sy,f_kc) values "
            "('01','G1','20240302',24,6,2,8,0,116),('01','G1','20240303',0,5,1,6,-1,109),"
            "('02','G1','20240303',100,0,0,0,0,100)"));
    }
    void TearDown() override
    {
        // FrmJxcListshow is a guarded pointer: data() is null once the window has deleted itself
        // on close, and deleting null does nothing.
        delete FrmJxcListshow.data();
        QFile::remove(IniPath(Ini, QString()));
    }

    // What the calling screen hands over for one goods.
    struct TReply {
        QVariant Data;
        TJxcFigures Figures;
    };
    // Builds the qfJxcList parameters for one goods in department 01 over 2 to 9 March and runs
    // the query on the host. ReadJxcFigures then takes the opening, daily average and stock from
    // the same parameter value.
    TReply Ask(const QString& Goods)
    {
        TJxcLine line;
        line.GoodsCode = Goods;
        line.Dwbl = 1;
        QVariant params = JxcListParams(QStringLiteral("202403"), line, QStringLiteral("01"),
                                        QStringLiteral("20240302"), QStringLiteral("20240309"), false, false)
                              .Value();
        TReply r;
        EXPECT_TRUE(Host->RunQueryFunction(qfJxcList, r.Data, params));
        EXPECT_TRUE(ReadJxcFigures(params, r.Figures));
        return r;
    }
    // Kind 0 keeps the batch field hidden and the top panel at 57 pixels. Kind 1 shows the field
    // and the panel grows to 74, as the tests below check.
    TFrmJxcListshow* Open(int Kind = 0)
    {
        FrmJxcListshow = new TFrmJxcListshow(nullptr, 7, QStringLiteral("0.000"), Kind);
        FrmJxcListshow->show();
        return FrmJxcListshow;
    }
    // 20240310 is the date the default range counts back from. Eight days up to the day before
    // give 2024-03-02 to 2024-03-09, which edtrqfw shows when no range is stored. B01 is the batch
    // shown in edtSpph.
    static void Show(TFrmJxcListshow& w, TReply r, const QString& Caption)
    {
        w.ShowGoods(r.Data, Caption, r.Figures.Opening, r.Figures.DailyAverage, r.Figures.Stock,
                    QStringLiteral("20240310"), QStringLiteral("B01"), QStringLiteral("20240101"),
                    QStringLiteral("Z1"), 0, 0);
    }
    // Footers are looked up by field name, so the checks hold whatever order the columns are in.
    static QString FooterOf(TFrmJxcListshow& w, const char* Field)
    {
        return w.dgdView->Columns().FindColumnByName(QLatin1String(Field))->FooterText();
    }

    QTemporaryDir Dir;
    TComPtr<TCoorDispHost> Host;
};

} // namespace

TEST_F(JxcListTest, GoodsWithDailyMovements)
{
    TFrmJxcListshow* w = Open();
    Show(*w, Ask(QStringLiteral("G1")), QStringLiteral("G1 可乐"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(JxcShowing);

    EXPECT_EQ(w->windowTitle(), QStringLiteral("G1 可乐"));
    // Only G1's two department-01 rows come back.
    ASSERT_EQ(w->cdsList->RecordCount(), 2);
    EXPECT_EQ(w->cdsList->FieldByName(QStringLiteral("f_rq"))->AsString(), QStringLiteral("20240302"));
    // The stock 109 on the second row shows with two decimals.
    EXPECT_EQ(w->cdsList->CellText(1, w->cdsList->FieldByName(QStringLiteral("f_kc"))->Index()),
              QStringLiteral("109.00"));
    EXPECT_EQ(FooterOf(*w, "f_rq"), QStringLiteral("合计:2条"));
    // Footer sums over both days: purchases 24 + 0, sales 6 + 5, loss 0 + -1.
    EXPECT_EQ(FooterOf(*w, "f_jh"), QStringLiteral("24.00"));
    EXPECT_EQ(FooterOf(*w, "f_xs"), QStringLiteral("11.00"));
    EXPECT_EQ(FooterOf(*w, "f_sy"), QStringLiteral("-1.00"));
    EXPECT_EQ(w->dgdView->Columns().FindColumnByName(QStringLiteral("f_db"))->TitleCaption(),
              QStringLiteral("销调|调拨"));
    // Opening: 116 - 24 + 6 + 2 - 0; daily average (8 + 6) / 2.
    EXPECT_EQ(w->edtqc->Text(), QStringLiteral("100.000"));
    EXPECT_EQ(w->edtrpjxt->Text(), QStringLiteral("7.000"));
    EXPECT_EQ(w->edttihi->Text(), QStringLiteral("底*高"));
    EXPECT_EQ(w->edtrqfw->Text(), QStringLiteral("2024-03-02 至 2024-03-09"));
    EXPECT_EQ(w->PanelShow->height(), 57);
    EXPECT_TRUE(w->edtSpph->isHidden());

    // A stored range shows instead of the eight days before.
    WriteIni(Ini, Section, QStringLiteral("DateBegin"), QStringLiteral("20240301"), QString());
    WriteIni(Ini, Section, QStringLiteral("DateEnd"), QStringLiteral("20240305"), QString());
    // The stored range is read again on each ShowGoods, not only when the window opens, because
    // the same open window now shows it.
    Show(*w, Ask(QStringLiteral("G1")), QStringLiteral("G1 可乐"));
    EXPECT_EQ(w->edtrqfw->Text(), QStringLiteral("2024-03-01 至 2024-03-05"));
}

TEST(JxcDefaultRange, EightDaysUpToYesterdayOrNoneWithoutADate)
{
    QDate Begin, End;
    // The day before 1 March 2024 is 29 February (a leap year), and the eight days ending there
    // start on 22 February.
    ASSERT_TRUE(JxcDefaultRange(QStringLiteral("20240301 10:00"), Begin, End));
    EXPECT_EQ(Begin, QDate(2024, 2, 22));
    EXPECT_EQ(End, QDate(2024, 2, 29));
    // Each bad input (empty, dashed with unpadded fields, month 13) returns false and leaves both
    // dates invalid, even after the good call above had set them.
    for (const char* Bad : {"", "2024-3-1", "20241301"}) {
        EXPECT_FALSE(JxcDefaultRange(QString::fromLatin1(Bad), Begin, End)) << Bad;
        EXPECT_FALSE(Begin.isValid() || End.isValid()) << Bad;
    }
}

TEST_F(JxcListTest, GoodsWithoutMovementsShowsNoRowsOfTheGoodsBefore)
{
    TFrmJxcListshow* w = Open(1);
    Show(*w, Ask(QStringLiteral("G1")), QStringLiteral("G1 可乐"));
    ASSERT_EQ(w->cdsList->RecordCount(), 2);
    EXPECT_EQ(w->PanelShow->height(), 74);
    EXPECT_EQ(w->edtSpph->Text(), QStringLiteral("B01"));
    EXPECT_FALSE(w->edtSpph->isHidden());

    // The host answers an empty list for a goods without movements.
    Show(*w, Ask(QStringLiteral("G2")), QStringLiteral("G2 雪碧"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("G2 雪碧"));
    EXPECT_EQ(w->cdsList->RecordCount(), 0);
    // With no rows the footer keeps its label but has no count, and the sums show 0.00.
    EXPECT_EQ(FooterOf(*w, "f_rq"), QStringLiteral("合计:"));
    EXPECT_EQ(FooterOf(*w, "f_jh"), QStringLiteral("0.00"));
    // An empty list still yields figures, so the opening shows 0.000. A null reply below empties
    // the edits instead.
    EXPECT_EQ(w->edtqc->Text(), QStringLiteral("0.000"));

    // No rows at all (Data null): the figures empty, and neither rows nor caption of G1 stay.
    Show(*w, Ask(QStringLiteral("G1")), QStringLiteral("G1 可乐"));
    // A default TReply has a null Data. The edits end up empty rather than 0.000, so the pop-up
    // treats a missing reply differently from an empty list.
    TReply none;
    Show(*w, none, QStringLiteral("G3 芬达"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("G3 芬达"));
    EXPECT_EQ(w->cdsList->RecordCount(), 0);
    EXPECT_EQ(FooterOf(*w, "f_rq"), QStringLiteral("合计:"));
    EXPECT_EQ(w->edtqc->Text(), QString());
    EXPECT_EQ(w->edtdqkc->Text(), QString());

    // A reply that is no packet.
    TReply bad;
    bad.Data = QByteArray("not a packet");
    Show(*w, Ask(QStringLiteral("G1")), QStringLiteral("G1 可乐"));
    // The answerer is set up before the Show call, so the box that Show raises is answered with
    // OK.
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    Show(*w, bad, QStringLiteral("G9"));
    EXPECT_EQ(answerer.Text(), QStringLiteral("数据集装载失败!"));
    // A reply that fails to load keeps the previous caption but still clears the figures.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("G1 可乐"));
    EXPECT_EQ(w->edtqc->Text(), QString());
}

TEST_F(JxcListTest, PositionAndSizeAreKept)
{
    TFrmJxcListshow* w = Open();
    // Without stored values the window opens at 476 by 300, centred on the primary screen to
    // within 4 pixels.
    EXPECT_EQ(w->size(), QSize(476, 300));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE((w->frameGeometry().center() - screen.center()).manhattanLength(), 4);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);

    w->move(40, 30);
    w->resize(500, 100); // below 120 stops at 120
    EXPECT_EQ(w->height(), 120);
    w->resize(520, 260);
    w->close();
    // Running the deferred delete completes the close, so the pointer is null and the left and
    // width have been written to the settings file.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FrmJxcListshow.isNull());
    EXPECT_FALSE(JxcShowing);
    EXPECT_EQ(ReadIni(Ini, Section, QStringLiteral("jxcLeft"), {}, {}), QStringLiteral("40"));
    EXPECT_EQ(ReadIni(Ini, Section, QStringLiteral("jxcwidth"), {}, {}), QStringLiteral("520"));

    // Reopening reads the stored position and size back.
    w = Open();
    EXPECT_EQ(w->pos(), QPoint(40, 30));
    EXPECT_EQ(w->size(), QSize(520, 260));
    // Deleting directly, without close, also clears JxcShowing.
    delete w;
    EXPECT_FALSE(JxcShowing);

    // A stored left of 0 centres the window whatever the top.
    WriteIni(Ini, Section, QStringLiteral("jxcLeft"), QStringLiteral("0"), QString());
    w = Open();
    EXPECT_LE((w->frameGeometry().center() - screen.center()).manhattanLength(), 4);
}
