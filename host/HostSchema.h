#pragma once
// The host's database: its schema and the demo data quarn-host starts on.
// Codes, dates (yyyymmdd) and bill numbers are TEXT, quantities, prices, amounts and rates REAL,
// flags compared with bare numbers INTEGER.

#include <QString>

namespace quarnhost {

class TSqliteDb;

// Creates every table that is missing (the monthly stock table only for the period given), after
// adding to the tables there every column of theirs that is missing, with its default, in one
// transaction (nothing is written when none is missing). A database opened for reading is left
// as it is.
void CreateSchema(TSqliteDb& db);
// The monthly stock table of a period yyyymm; throws EHostSqlError unless it is six digits.
QString StockTableName(const QString& period);
void CreateStockTable(TSqliteDb& db, const QString& period);

struct TDemoOptions {
    QString Today = QStringLiteral("20260115"); // the clock's date yyyymmdd
    int ExtraGoods = 0;                          // generated goods beyond the demo set
    int ExtraOrderLines = 0;                     // generated lines, spread over generated orders
    QString TemplateDir;                         // report templates (*.xml) for "直配订单"; empty: none
    // TemplateDir holds the templates the program ships: each is recorded as seeded
    // (tbhost_reportseed), so that a later version can bring it up to the one it ships then.
    bool ShippedTemplates = false;
};

// Stores every *.xml file of the folder as a template of the report group (name: the file's
// title attribute, else its base name), in the host's form: hexadecimal digits closed by "#".
// Answers the number of templates stored.
int ImportReportTemplates(TSqliteDb& db, const QString& dir, const QString& group);

// Brings the "直配订单" templates the host seeded from the shipped ones, and nobody changed since,
// up to the files of the shipped folder: a stored template whose name and bytes are those a file
// was seeded with (as recorded, or as a version shipped before the record) gets that file's
// current title and bytes, in one transaction. A template changed by hand, or loaded from another
// folder, stays. Nothing is written when none differs, nor to a database opened for reading.
// Answers the number of templates replaced.
int UpdateSeededTemplates(TSqliteDb& db, const QString& shippedDir);

// Fills an empty database with the demo data (and, when asked, a generated bulk).
void FillDemoData(TSqliteDb& db, const TDemoOptions& options);

} // namespace quarnhost
