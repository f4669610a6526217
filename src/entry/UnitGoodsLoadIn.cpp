#include "entry/UnitGoodsLoadIn.h"

#include "core/UnitGoodsOperation.h"
#include "model/UnitLineCalc.h"
#include "core/UnitQuarnClass.h"
#include "core/UnitQuarnSql.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/NumberFormat.h"
#include "shell/HostProtocol.h"
#include "shell/UnitHostRequests.h"
#include "model/UnitSet.h"
#include "shell/VornaskMIS_TLB.h"

namespace {

QString Text(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QLatin1String(Name))->AsString();
}

double Number(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QLatin1String(Name))->AsFloat();
}

int Integer(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QLatin1String(Name))->AsInteger();
}

QString ExceptionText(const std::exception& E)
{
    if (const auto* Db = dynamic_cast<const EDatabaseError*>(&E))
        return Db->Message();
    if (const auto* Ole = dynamic_cast<const EOleException*>(&E))
        return Ole->Message();
    if (const auto* Kind = dynamic_cast<const EUnsupportedDbKind*>(&E))
        return Kind->Message();
    return QString::fromUtf8(E.what());
}

} // namespace

TGoodsLoadIn::TGoodsLoadIn(const TOrderInputContext& Context) : FContext(Context) {}

TLoadInResult TGoodsLoadIn::LoadGoods(const TLoadInOptions& Options, TIndentRecords& Lines)
{
    TLoadInResult Result;
    try {
        const THostParams Params = LoadGoodsParams(
            FContext.CurDate, FContext.RecvDept, Options.DeptCodeStructure, FContext.SupplierCode,
            FContext.StaffCode, Options.FirstGys, Options.CalcKcl, Options.Calcbv);
        if (!Params.Ok()) {
            Result.End = TLoadInEnd::Raised;
            Result.Message = Params.Error();
            return Result;
        }
        QVariant Data;
        QVariant ParamValue = Params.Value();
        if (!FContext.Host->RunUpdateFunction(ufLoadGoods, Data, ParamValue)) {
            Result.End = TLoadInEnd::HostRefused;
            Result.HostErrors = Data;
            return Result;
        }
        TClientDataSet CdsMain;
        CdsMain.SetData(Data);
        TClientDataSet CdsZm;
        TQuarnClass& Quarn = *FContext.Quarn;
        Result.Proposed = CdsMain.RecordCount();
        for (CdsMain.First(); !CdsMain.Eof(); CdsMain.Next()) {
            const QString Code = Text(CdsMain, "f_Spbm");
            if (OnProgress)
                OnProgress(QStringLiteral("处理商品") + Code + QStringLiteral("，请稍候..."));
            // Every proposed goods passes the business state, sub-code goods included.
            QString ErrMsg;
            if (!Quarn.CheckGoodsBusinessState(Code, FContext.RecvDept, {goDirectOrderTerms}, 0,
                                               QString(), QString(), ErrMsg, false)) {
                ++Result.Skipped;
                continue;
            }
            if (FContext.SubCodeOption && Integer(CdsMain, "f_zmqy") != 0) {
                QVariant SubCodes;
                if (!FContext.Host->OpenQuery(GoodsSubCodesSql(Code), SubCodes)) {
                    ++Result.Skipped;
                    continue;
                }
                CdsZm.SetData(SubCodes);
                if (CdsZm.IsEmpty())
                    ++Result.Skipped;
                for (CdsZm.First(); !CdsZm.Eof(); CdsZm.Next())
                    FillLoadedLine(*Lines.Add(), CdsMain, &CdsZm, Options.AllGifts, Quarn);
                CdsZm.Close();
                continue;
            }
            FillLoadedLine(*Lines.Add(), CdsMain, nullptr, Options.AllGifts, Quarn);
        }
    } catch (const std::exception& E) {
        Result.End = TLoadInEnd::Raised;
        Result.Message = ExceptionText(E);
    }
    return Result;
}

void TGoodsLoadIn::FillLoadedLine(TIndentRecord& Line, const TDataSet& Goods,
                                  const TDataSet* SubCode, bool AllGifts, TQuarnClass& Quarn)
{
    Line.Spbm = Text(Goods, "f_spbm");
    Line.Spmc = Text(Goods, "f_spmc");
    Line.Sphh = Text(Goods, "f_sphh");
    Line.Sptm = Text(Goods, "f_sptm");
    Line.Ggxh = Text(Goods, "f_ggxh");
    Line.Spcd = Text(Goods, "f_spcd");
    Line.Jldwlx = Integer(Goods, "f_jldwlx");
    Line.Bzjldw = Text(Goods, "f_bzjldw");
    Line.Jldw = Text(Goods, "f_jldw");
    Line.Dwbl = Number(Goods, "f_dwbl");
    Line.Xskz = Integer(Goods, "f_xskz");
    Line.Dhsl = Number(Goods, "f_dhsl");
    const double Price = Number(Goods, "f_dhdj");
    const double Rate = Number(Goods, "f_sl");
    if (AllGifts) {
        Line.Dhdj = 0;
        Line.Dhhsdj = 0;
        Line.Dhje = 0;
        Line.Dhhsje = 0;
        Line.Dhsj = 0;
        Line.Zpbz = true;
    } else {
        Line.Dhdj = Price;
        Line.Dhhsdj = Price * (1 + Rate / 100);
        Line.Dhje = Price * Line.Dhsl;
        Line.Dhhsje = Price * (1 + Rate / 100) * Line.Dhsl;
        Line.Dhsj = Line.Dhhsje - Line.Dhje;
        Line.Zpbz = false;
    }
    Line.Sl = Rate / 100;
    Line.Lsdj = Number(Goods, "f_lsdj");
    Line.Lsje = Line.Lsdj * Line.Dhsl;
    Line.Dhbz.clear();
    Line.Thyybm.clear();
    Line.Yyzjf.clear();
    Line.Yymc.clear();
    Line.Zhjj = Number(Goods, "f_zhjj");
    Line.Kcsl = Number(Goods, "f_kcl");
    Line.Mlv = Number(Goods, "f_mll") * 100;
    Line.Zzl = Number(Goods, "f_zzl") * 100;
    Line.Jcl = Number(Goods, "f_jcl") * 100;
    Line.Phhs = Integer(Goods, "f_phhs");
    Line.Zmqy = Integer(Goods, "f_zmqy");
    if (SubCode && SubCode->Active() && !SubCode->IsEmpty()) {
        Line.Zmbm = Text(*SubCode, "f_zmbm");
        Line.Zmmc = Text(*SubCode, "f_zmmc");
        Quarn.GetSubCodeBarcode(Line.Spbm, Line.Zmbm, Line.Sptm);
    } else {
        Line.Zmbm.clear();
        Line.Zmmc.clear();
    }
}

bool GoodsInBill(const TIndentRecords& Lines, const QString& GoodsCode, bool Gift)
{
    for (int i = 0; i < Lines.Count(); ++i) {
        const TIndentRecord* Line = Lines.Items(i);
        if (Line->Spbm == GoodsCode && Line->Zpbz == Gift)
            return true;
    }
    return false;
}

QStringList LineGridCells(const TIndentRecord& Line, const QString& QtyMask, const QString& CalcKcl,
                          const QString& Calcbv)
{
    QStringList Cells(26);
    Cells[0] = Line.Spbm;
    Cells[1] = Line.Sphh;
    Cells[2] = Line.Sptm;
    Cells[3] = Line.Spmc;
    Cells[4] = Line.Spph;
    Cells[5] = Line.Scrq;
    Cells[6] = Line.Zmbm;
    Cells[7] = Line.Zmmc;
    Cells[10] = Line.Jldw;
    Cells[12] = Line.Bzjldw;
    double Packs = 0;
    double Units = Line.Dhsl;
    if (Line.Dwbl > 1)
        SplitPacks(Packs, Units, Line.Dwbl);
    Cells[11] = FormatNumber(QtyMask, Packs);
    Cells[13] = FormatNumber(QtyMask, Units);
    const bool Priced = Line.Dhdj != 0 && Line.Dhhsdj != 0;
    Cells[14] = FormatNumber(QStringLiteral("0.0000"), Priced ? Line.Dhdj : 0);
    Cells[16] = FormatNumber(QStringLiteral("0.00"), Priced ? Line.Dhhsdj : 0);
    Cells[15] = FormatNumber(QStringLiteral("0.00"), Line.Dhje);
    Cells[17] = FormatNumber(QStringLiteral("0.00"), Line.Dhje + Line.Dhsj);
    if (Calcbv == QLatin1String("1")) {
        const QString Rate = QStringLiteral("0.##");
        Cells[18] = FormatNumber(Rate, Line.Mlv) + QLatin1Char('%');
        Cells[19] = FormatNumber(Rate, Line.Zzl) + QLatin1Char('%');
        Cells[20] = FormatNumber(Rate, Line.Jcl) + QLatin1Char('%');
    }
    if (CalcKcl == QLatin1String("1"))
        Cells[21] = FormatNumber(QtyMask, Line.Kcsl);
    Cells[22] = Line.Dhbz;
    Cells[23] = Line.Thyybm;
    Cells[24] = Line.Yyzjf;
    Cells[25] = Line.Yymc;
    return Cells;
}
