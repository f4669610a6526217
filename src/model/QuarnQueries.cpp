/*
 * Runs single-shot goods and department lookups through the host object and reads each answer from
 * one shared client dataset. Every query goes through RunQuery or TryQuery, which store the
 * statement and packet in members and load the packet into FData, so each call replaces the last
 * result and FData must be read before the next query. FDbKind stays SqlServer until
 * ReadDatabaseKind sets it, and the unit-info queries compose their statements for that kind.
 * Errors go through the virtual ShowBox, and each method maps failure to its own return value.
 */
#include "model/QuarnQueries.h"

#include "model/UnitQuarnSql.h"
#include "platform/data/ClientDataSet.h"
#include "platform/win/MessageBoxFlags.h"

namespace {

QString ExceptionText(const std::exception& e)
{
    // Database, OLE and unsupported-kind errors give their own message; any other exception falls
    // back to what(), read as UTF-8.
    if (const auto* db = dynamic_cast<const EDatabaseError*>(&e))
        return db->Message();
    if (const auto* ole = dynamic_cast<const EOleException*>(&e))
        return ole->Message();
    if (const auto* kind = dynamic_cast<const EUnsupportedDbKind*>(&e))
        return kind->Message();
    return QString::fromUtf8(e.what());
}

QString DealModeText(const QString& Jyfs)
{
    // Codes 0, 1 and 2 have their own texts; any other value, empty included, gets the same text
    // used when no supplier relation is found.
    if (Jyfs == QLatin1String("0"))
        return QStringLiteral("经销");
    if (Jyfs == QLatin1String("1"))
        return QStringLiteral("代销");
    if (Jyfs == QLatin1String("2"))
        return QStringLiteral("联销");
    return QStringLiteral("末定");
}

} // namespace

TQuarnQueries::TQuarnQueries(ICoorDisp* Host)
    : FData(std::make_unique<TClientDataSet>()), FHost(ICoorDispPtr(Host))
{
}

TQuarnQueries::~TQuarnQueries() = default;

bool TQuarnQueries::ReadDatabaseKind()
{
    bool Ok = true;
    try {
        // A missing host or a non-text kind is raised so it lands in the same fallback as a
        // failing host call.
        if (!FHost)
            throw EOleException(QStringLiteral("no host object"));
        const QVariant Kind = FHost->GetDatabaseKind();
        if (!Kind.isValid() || !Kind.canConvert<QString>())
            throw EOleException(QStringLiteral("database kind is no text"));
        FDBType = Kind.toString();
    } catch (const std::exception&) {
        // FDbKind is derived after the try on both paths, so it always matches FDBType.
        FDBType = QStringLiteral("SQLSERVER");
        Ok = false;
    }
    FDbKind = DbKindOfText(FDBType);
    return Ok;
}

// Does nothing here; the business object of a screen overrides it to show the messages.
void TQuarnQueries::ShowBox(const QString&, const QString&, unsigned) const {}

bool TQuarnQueries::RunQuery(const QString& Sql)
{
    FSQL = Sql;
    // Reset first, so a host that writes nothing yields an empty packet rather than the previous
    // one.
    FPacket = QVariant();
    const bool ok = FHost->OpenQuery(FSQL, FPacket);
    // Loaded even after a refusal; the message lines then make SetData raise, and the callers'
    // catch blocks answer it.
    FData->SetData(FPacket);
    return ok;
}

bool TQuarnQueries::TryQuery(const QString& Sql)
{
    FSQL = Sql;
    FPacket = QVariant();
    // A refusal returns before SetData, so FData keeps the previous query's rows.
    if (!FHost->OpenQuery(FSQL, FPacket))
        return false;
    FData->SetData(FPacket);
    return true;
}

int TQuarnQueries::GetSupplierDealMode(const QString& GoodsCode, const QString& SupplierCode,
                                     QString& DealMode)
{
    try {
        // Answers -1 when the current period is not exactly one row, 1 with the mapped mode for
        // exactly one relation, and 0 for none or several.
        RunQuery(SysCurrentPeriodSql());
        if (FData->RecordCount() != 1) {
            ShowBox(QStringLiteral("没有可利用的系统当前年月！"), QStringLiteral("错误"), MB_ICONERROR);
            return -1;
        }
        RunQuery(SupplierRelationSql(GoodsCode, SupplierCode));
        if (FData->RecordCount() == 1) {
            FData->First();
            DealMode = DealModeText(FData->FieldByName(QStringLiteral("f_jyfs"))->AsString());
            return 1;
        }
        DealMode = QStringLiteral("末定");
        return 0;
    } catch (const std::exception&) {
        ShowBox(QStringLiteral("取供应商品对照时出错！"), QStringLiteral("错误"), MB_ICONERROR);
        return -1;
    }
}

int TQuarnQueries::IsBundleGoods(const QString& GoodsCode)
{
    try {
        RunQuery(BundleGoodsSql(GoodsCode));
        // 1 when any bundle row exists, 0 when none, -1 after an error.
        return FData->IsEmpty() ? 0 : 1;
    } catch (const std::exception&) {
        ShowBox(QStringLiteral("取商品捆绑表时出错！"), QStringLiteral("错误"), MB_ICONERROR);
        return -1;
    }
}

bool TQuarnQueries::GetBaseUnitInfo(const QString& /*Period*/, TMorePackInfo& Info)
{
    try {
        // Info.Spbm picks the goods; anything but one row clears barcode, Bzq and Spbz yet still
        // returns true, and only an exception gives false.
        RunQuery(BaseUnitInfoSql(FDbKind, Info.Spbm));
        if (FData->RecordCount() == 1) {
            FData->First();
            Info.Sptm = FData->FieldByName(QStringLiteral("f_Sptm"))->AsString();
            Info.Bzq = FData->FieldByName(QStringLiteral("f_bzq"))->AsInteger();
            Info.Spbz = FData->FieldByName(QStringLiteral("f_spbz"))->AsString();
        } else {
            Info.Sptm.clear();
            Info.Spbz.clear();
            Info.Bzq = 0;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TQuarnQueries::GetLargestPackUnit(const QString& /*Period*/, TMorePackInfo& Info)
{
    try {
        RunQuery(LargestPackUnitSql(FDbKind, Info.Spbm));
        // No row or several rows answer false with Info untouched.
        if (FData->RecordCount() != 1)
            return false;
        FData->First();
        // Read everything before filling, so that a bad row leaves Info as it was.
        const QString spbm = FData->FieldByName(QStringLiteral("f_Spbm"))->AsString();
        const QString sptm = FData->FieldByName(QStringLiteral("f_Sptm"))->AsString();
        const int xh = FData->FieldByName(QStringLiteral("f_xh"))->AsInteger();
        const QString jldw = FData->FieldByName(QStringLiteral("f_jldw_"))->AsString();
        const double dwbl = FData->FieldByName(QStringLiteral("f_dwbl"))->AsFloat();
        Info.Spbm = spbm;
        Info.Sptm = sptm;
        Info.Xh = xh;
        Info.Jldw_ = jldw;
        Info.Dwbl = dwbl;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TQuarnQueries::IsGoodsRestricted(const QString& GoodsCode, const QString& DeptCode,
                                    bool ByOperation, int Operation)
{
    try {
        RunQuery(GoodsRestrictedSql(GoodsCode, DeptCode, ByOperation, Operation));
        // Any returned row means the goods is restricted.
        return !FData->IsEmpty();
    } catch (const std::exception& e) {
        // A check that could not be made must not let a restricted goods through.
        ShowBox(QStringLiteral("检查以销计进或生鲜商品时出错！\r\n") + ExceptionText(e),
                QStringLiteral("错误"), MB_ICONERROR);
        return true;
    }
}

void TQuarnQueries::GetSubCodeBarcode(const QString& GoodsCode, const QString& SubCode,
                                    QString& Barcode)
{
    // A blank sub-code leaves Barcode as passed in.
    if (SubCode.trimmed().isEmpty())
        return;
    // A refused statement leaves Barcode unchanged; without a sub-code barcode the goods' first
    // barcode is taken, and Barcode is cleared only when that finds nothing too.
    if (!TryQuery(SubCodeBarcodeSql(GoodsCode, SubCode)))
        return;
    if (!FData->IsEmpty()) {
        FData->First();
        Barcode = FData->FieldByName(QStringLiteral("f_sptm"))->AsString();
        return;
    }
    if (!TryQuery(FirstBarcodeSql(GoodsCode)))
        return;
    if (FData->IsEmpty()) {
        Barcode.clear();
        return;
    }
    FData->First();
    Barcode = FData->FieldByName(QStringLiteral("f_sptm"))->AsString();
}

bool TQuarnQueries::ListDepartmentsOfType(const QString& DeptType, QStringList& List)
{
    try {
        RunQuery(DepartmentsOfTypeSql(DeptType));
        // Cleared only after the query succeeded, so a failed query keeps the old entries; code 01
        // with name Main gives "01 Main".
        List.clear();
        for (FData->First(); !FData->Eof(); FData->Next())
            List << FData->FieldByName(QStringLiteral("f_bmbm"))->AsString() + QLatin1Char(' ')
                    + FData->FieldByName(QStringLiteral("f_bmmc"))->AsString();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
