/*
 * Decides whether a goods may be used in the given operations for a department, from the state row
 * the goods state query returns. CheckGoodsBusinessState first fills two cached values, the unit
 * type and the department code length. It then builds the statement for the key kind and runs it.
 * Unless LoadOnly is set, it reads the first row through ReadStateRow and applies the
 * central-control rules before FirstGoodsRefusal. Every refusal or exception comes back as false
 * with the text in ErrMsg.
 */
#include "core/UnitQuarnClass.h"

#include "platform/data/ClientDataSet.h"

namespace {

// Reads the record the cursor is on, so the caller must position FData first; each flag is read as
// an integer.
TGoodsStateRow ReadStateRow(TClientDataSet& Data)
{
    const auto flag = [&Data](const char* Name) {
        return Data.FieldByName(QString::fromLatin1(Name))->AsInteger();
    };
    TGoodsStateRow r;
    r.Jyztbm = Data.FieldByName(QStringLiteral("f_jyztbm"))->AsString();
    r.Yxxs = flag("f_yxxs");
    r.Yxxsth = flag("f_yxxsth");
    r.Yxjh = flag("f_yxjh");
    r.Yxjhth = flag("f_yxjhth");
    r.Yxps = flag("f_yxps");
    r.Yxzp = flag("f_yxzp");
    r.Yxdp = flag("f_yxdp");
    r.Yxsfdp = flag("f_yxsfdp");
    r.Yxzl = flag("f_yxzl");
    r.Zykz = flag("f_zykz");
    r.Thtj = flag("f_thtj");
    return r;
}

} // namespace

bool TQuarnClass::CheckGoodsBusinessState(const QString& GoodsCode, const QString& DeptCode,
                                          const TGoodsOperations& Ops, quint8 KeyKind,
                                          const QString& Key1, const QString& Key2,
                                          QString& ErrMsg, bool LoadOnly)
{
    try {
        // An empty unit type is taken as "00", and the value stays cached in FUnitType for later
        // calls.
        if (FUnitType.isEmpty())
            FUnitType = QStringLiteral("00");

        // The department code length is queried once and cached. No row or a zero length gives 20,
        // so later calls never query again; with length 4, "01020304" becomes "0102".
        if (FDeptCodeLen == 0) {
            RunQuery(DeptCodeLenSql(FDbKind));
            if (!FData->IsEmpty()) {
                FData->First();
                FDeptCodeLen = FData->FieldByName(QStringLiteral("f_len"))->AsInteger();
            }
            if (FDeptCodeLen == 0)
                FDeptCodeLen = 20;
        }
        const QString dept = DeptCode.left(FDeptCodeLen);

        // Another key kind has no statement; the previous one must not be sent again.
        const std::optional<QString> sql =
            GoodsStateSql(FUnitType, KeyKind, dept, GoodsCode, Key1, Key2);
        if (!sql) {
            ErrMsg = QStringLiteral("无效的商品状态查询类型:") + QString::number(KeyKind);
            return false;
        }
        FData->Close();
        RunQuery(*sql);
        // LoadOnly leaves the state rows in FData for the caller and applies no checks.
        if (LoadOnly)
            return true;

        if (FData->IsEmpty()) {
            // A second probe query only picks the message: an empty probe gives the first text,
            // any row gives the not-in-catalogue text.
            RunQuery(GoodsStateProbeSql(FDbKind));
            ErrMsg = FData->IsEmpty() ? QStringLiteral("数据库系统忙,请稍后...")
                                      : QStringLiteral("该商品不在目录！");
            return false;
        }
        FData->First();
        const TGoodsStateRow row = ReadStateRow(*FData);
        if (row.Jyztbm == QLatin1String("0000")) {
            ErrMsg = QStringLiteral("该商品不在目录！");
            return false;
        }
        // Outside unit type "00", central control refuses every central-order operation. In "00",
        // central control together with the matching allow flag accepts at once and skips every
        // other refusal.
        if (FUnitType != QLatin1String("00")) {
            if (Ops.Intersects(CentralOrderOps) && row.Zykz == 1) {
                ErrMsg = QStringLiteral("该商品中央控制！");
                return false;
            }
        } else {
            if (Ops.Intersects(CentralOrderOps) && row.Zykz == 1 && row.Yxjh == 1)
                return true;
            if (Ops.Intersects(CentralReturnOps) && row.Zykz == 1 && row.Yxjhth == 1)
                return true;
        }
        // Every remaining check is left to FirstGoodsRefusal; its first refusal text is returned.
        if (const std::optional<QString> refusal = FirstGoodsRefusal(Ops, row)) {
            ErrMsg = *refusal;
            return false;
        }
        return true;
    } catch (const EDatabaseError& e) {
        ErrMsg = e.Message();
    } catch (const EOleException& e) {
        ErrMsg = e.Message();
    } catch (const std::exception& e) {
        ErrMsg = QString::fromUtf8(e.what());
    }
    return false;
}
