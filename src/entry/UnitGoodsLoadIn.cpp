/*
 * Runs the goods load-in. LoadGoods builds the request parameters from the context and options,
 * asks the host for ufLoadGoods, and walks the reply. Each goods whose business state permits
 * direct ordering becomes a line through FillLoadedLine. When the context's option is on, a goods
 * kept by sub-code yields one line per sub-code row instead. Exceptions inside the run are caught
 * and turned into a message by ExceptionText, so the caller always gets a result rather than a
 * throw.
 */
#include "entry/UnitGoodsLoadIn.h"

#include "model/UnitGoodsOperation.h"
#include "model/OrderColumns.h"
#include "model/UnitLineCalc.h"
#include "core/UnitQuarnClass.h"
#include "model/UnitQuarnSql.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/NumberFormat.h"
#include "model/HostProtocol.h"
#include "model/UnitHostRequests.h"
#include "model/UnitSet.h"
#include "model/VornaskMIS_TLB.h"

namespace {

// Takes Message() from the three error types that carry one; any other std::exception falls back
// to what() read as UTF-8.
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
            FContext.StaffCode, FlagText(Options.FirstGys), FlagText(Options.CalcKcl), FlagText(Options.Calcbv));
        // A parameter error ends the run before the host is asked, and Lines is left unchanged.
        if (!Params.Ok()) {
            Result.End = TLoadInEnd::Raised;
            Result.Message = Params.Error();
            return Result;
        }
        QVariant Data;
        QVariant ParamValue = Params.Value();
        // On refusal Data holds the host's errors instead of goods and is handed back as
        // HostErrors.
        if (!FContext.Host->RunUpdateFunction(ufLoadGoods, Data, ParamValue)) {
            Result.End = TLoadInEnd::HostRefused;
            Result.HostErrors = Data;
            return Result;
        }
        TClientDataSet CdsMain;
        CdsMain.SetData(Data);
        TClientDataSet CdsZm;
        TQuarnClass& Quarn = *FContext.Quarn;
        // Proposed is set before the loop and counts every reply row, so Proposed minus Skipped
        // need not equal the lines added: a sub-code goods adds one line per sub-code.
        Result.Proposed = CdsMain.RecordCount();
        for (CdsMain.First(); !CdsMain.Eof(); CdsMain.Next()) {
            const QString Code = ProposedText(CdsMain, TOrderCol::Spbm);
            if (OnProgress)
                OnProgress(QStringLiteral("处理商品") + Code + QStringLiteral("，请稍候..."));
            // Every proposed goods passes the business state, sub-code goods included.
            QString ErrMsg;
            // A refused goods counts as skipped and gets no line; ErrMsg is discarded.
            if (!Quarn.CheckGoodsBusinessState(Code, FContext.RecvDept, {goDirectOrderTerms}, 0,
                                               QString(), QString(), ErrMsg, false)) {
                ++Result.Skipped;
                continue;
            }
            // A nonzero Zmqy marks a goods kept by sub-code; with the option off, such a goods
            // gets a single plain line.
            if (FContext.SubCodeOption && ProposedNumber(CdsMain, TOrderCol::Zmqy) != 0) {
                QVariant SubCodes;
                if (!FContext.Host->OpenQuery(GoodsSubCodesSql(Code), SubCodes)) {
                    ++Result.Skipped;
                    continue;
                }
                CdsZm.SetData(SubCodes);
                // A goods with no sub-code rows counts as skipped, and the loop below adds nothing
                // for it.
                if (CdsZm.IsEmpty())
                    ++Result.Skipped;
                for (CdsZm.First(); !CdsZm.Eof(); CdsZm.Next())
                    FillLoadedLine(*Lines.Add(), CdsMain, &CdsZm, Options.AllGifts, Quarn);
                // CdsZm is reused for the next goods, so it is closed after each one.
                CdsZm.Close();
                continue;
            }
            FillLoadedLine(*Lines.Add(), CdsMain, nullptr, Options.AllGifts, Quarn);
        }
    } catch (const std::exception& E) {
        // Lines added before the exception stay in Lines, and Proposed and Skipped keep the counts
        // reached so far.
        Result.End = TLoadInEnd::Raised;
        Result.Message = ExceptionText(E);
    }
    return Result;
}

void TGoodsLoadIn::FillLoadedLine(TIndentRecord& Line, const TDataSet& Goods,
                                  const TDataSet* SubCode, bool AllGifts, TQuarnClass& Quarn)
{
    // A new line: nothing typed to clear.
    ReadProposedGoods(Line, Goods, false);
    // Priced with the host's proposed quantity just read into Dhsl; AllGifts prices the line as a
    // gift.
    PriceProposedLine(Line, Line.Dhsl, AllGifts);
    if (SubCode && SubCode->Active() && !SubCode->IsEmpty()) {
        ReadSubCode(Line, *SubCode);
        // The sub-code's barcode is fetched into Sptm, replacing the goods barcode read above.
        Quarn.GetSubCodeBarcode(Line.Spbm, Line.Zmbm, Line.Sptm);
    }
}

bool GoodsInBill(const TIndentRecords& Lines, const QString& GoodsCode, bool Gift)
{
    for (int i = 0; i < Lines.Count(); ++i) {
        const TIndentRecord* Line = Lines.Items(i);
        // Both the code and the gift flag must match, so a goods may be in the bill once as a gift
        // and once as a normal line.
        if (Line->Spbm == GoodsCode && Line->Zpbz == Gift)
            return true;
    }
    return false;
}

void ReadSubCode(TIndentRecord& Line, const TDataSet& SubCode)
{
    Line.Zmbm = SubCode.FieldByName(QStringLiteral("f_zmbm"))->AsString();
    Line.Zmmc = SubCode.FieldByName(QStringLiteral("f_zmmc"))->AsString();
}
