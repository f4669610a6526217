// The report templates the host seeded, brought up at start to the ones it ships: by their
// record, or, in a database made before the record, by the text of an earlier version.
#include "host/CoorDispHost.h"
#include "host/HostSchema.h"
#include "support/QtPrinters.h"
#include "support/fixture/HostFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

using namespace quarnhost;

namespace {

const QString kShipped = QStringLiteral(QUARN_SOURCE_DIR "/host/templates");
const QString kGroup = QStringLiteral("直配订单");

QByteArray FileBytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The portrait and landscape layouts as shipped now.
const QByteArray& Portrait()
{
    static const QByteArray bytes = FileBytes(kShipped + "/zpdd.xml");
    return bytes;
}
const QByteArray& Landscape()
{
    static const QByteArray bytes = FileBytes(kShipped + "/zpdd_detail.xml");
    return bytes;
}

// A version of the portrait layout that no release shipped.
QByteArray Edited(const char* Mark) { return Portrait() + "<!-- " + Mark + " -->\n"; }

using TStored = QList<std::pair<QString, QByteArray>>;

// The "直配订单" templates stored, in order: name and bytes.
TStored Stored(TSqliteDb& Db)
{
    TStored out;
    TSqliteStmt st(Db, "select f_reportname,f_reportinfo from tbhost_report where f_bbmc=? order by rowid");
    st.Bind(1, kGroup);
    while (st.Step())
        out.append({st.Text(0), QByteArray::fromHex(st.Text(1).chopped(1).toLatin1())});
    return out;
}

const TStored kAsShipped{{kGroup, Portrait()}, {QStringLiteral("直配订单(横向明细)"), Landscape()}};

class HostTemplates : public ::testing::Test {
protected:
    // A folder holding the two layouts.
    QString Folder(const QString& Name, const QByteArray& PortraitBytes, const QByteArray& LandscapeBytes = Landscape())
    {
        const QString dir = FDir.filePath(Name);
        EXPECT_TRUE(QDir().mkpath(dir));
        for (const auto& [file, bytes] : {std::pair{"zpdd.xml", PortraitBytes}, {"zpdd_detail.xml", LandscapeBytes}}) {
            QFile f(dir + "/" + file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        return dir;
    }
    // A demo database seeded from the folder, which the program ships or not.
    void CreateDemo(const QString& Templates, bool Shipped)
    {
        TDemoOptions demo;
        demo.TemplateDir = Templates;
        demo.ShippedTemplates = Shipped;
        TCoorDispHost::CreateDemoDatabase(FPath, demo);
    }
    // The fixture with the templates of the folder, as an earlier version stored them: unrecorded.
    void CreateEarlier(const QString& Templates)
    {
        CreateHostFixture(FPath);
        TSqliteDb db(FPath);
        ImportReportTemplates(db, Templates, kGroup);
    }

    QTemporaryDir FDir;
    const QString FPath = FDir.filePath("demo.db");
};

// A template as an earlier version seeded it becomes the one shipped now, under the title it has
// now; so, once recorded, does that one when a later version ships another. Nothing is written
// when nothing differs.
TEST_F(HostTemplates, ATemplateTheHostSeededBecomesTheShippedOne)
{
    const struct {
        const char* Made;
        std::function<void()> Create;
    } cases[] = {
        {"before the record, by an earlier release",
         [&] { CreateEarlier(Folder("earlier", FileBytes(QUARN_SOURCE_DIR "/tests/host/data/zpdd-earlier.xml"))); }},
        {"with the record", [&] { CreateDemo(Folder("seeded", Edited("seeded")), true); }},
    };
    for (const auto& c : cases) {
        c.Create();
        auto host = OpenFixtureHost(FPath);
        TSqliteDb watcher(FPath);
        const QVariant seen = watcher.Scalar("pragma data_version");
        EXPECT_EQ(UpdateSeededTemplates(host->Db(), kShipped), 1) << c.Made;
        EXPECT_EQ(Stored(host->Db()), kAsShipped) << c.Made;
        EXPECT_NE(watcher.Scalar("pragma data_version"), seen) << c.Made;

        const QVariant updated = watcher.Scalar("pragma data_version");
        EXPECT_EQ(UpdateSeededTemplates(host->Db(), kShipped), 0) << c.Made;
        EXPECT_EQ(watcher.Scalar("pragma data_version"), updated) << c.Made;

        const QString later = Folder("later", Edited("later"), Landscape() + "\n");
        EXPECT_EQ(UpdateSeededTemplates(host->Db(), later), 2) << c.Made;
        EXPECT_EQ(Stored(host->Db()), TStored({{kGroup, Edited("later")}, {kAsShipped[1].first, Landscape() + "\n"}}))
            << c.Made;
    }
}

// A template someone changed, renamed, or loaded from a folder of their own stays as it is, and
// the database is not written to.
TEST_F(HostTemplates, ATemplateChangedByHandOrLoadedFromElsewhereStays)
{
    const QByteArray mine = Edited("mine");
    const struct {
        const char* What;
        bool Shipped;
        std::function<void(TSqliteDb&)> Change;
        TStored Kept;
    } cases[] = {
        {"changed", true,
         [&](TSqliteDb& db) {
             db.Run("update tbhost_report set f_reportinfo=? where f_reportname=?",
                    {QString::fromLatin1(mine.toHex().toUpper()) + "#", kGroup});
         },
         {{kGroup, mine}, kAsShipped[1]}},
        {"renamed", true,
         [&](TSqliteDb& db) { db.Run("update tbhost_report set f_reportname='我的订单' where f_reportname=?", {kGroup}); },
         {{QStringLiteral("我的订单"), Portrait()}, kAsShipped[1]}},
        {"loaded from elsewhere", false, [](TSqliteDb&) {}, {{kGroup, mine}, kAsShipped[1]}},
    };
    const QString later = Folder("later", Edited("later"));
    for (const auto& c : cases) {
        CreateDemo(c.Shipped ? kShipped : Folder("mine", mine), c.Shipped);
        {
            TSqliteDb db(FPath);
            c.Change(db);
        }
        auto host = OpenFixtureHost(FPath);
        TSqliteDb watcher(FPath);
        const QVariant seen = watcher.Scalar("pragma data_version");
        EXPECT_EQ(UpdateSeededTemplates(host->Db(), later), 0) << c.What;
        EXPECT_EQ(Stored(host->Db()), c.Kept) << c.What;
        EXPECT_EQ(watcher.Scalar("pragma data_version"), seen) << c.What;
    }
}

} // namespace
