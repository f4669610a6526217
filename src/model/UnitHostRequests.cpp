/*
 * Builds the TAB-joined Params text for each numbered host operation and reads the host's replies
 * back into typed values. Each builder lists its fields in the order the host reads them, as
 * THostField pairs made by small helpers that attach the caption used in a refusal. JoinHostFields
 * then checks and joins them, so every THostParams carries either the text or an error to show. A
 * THostParams takes one of three shapes: text, unassigned (no Params at all) or refused. The reply
 * readers turn a reply QVariant into a bill number, a flag, a byte packet or the three qfJxcList
 * figures, and report failure instead of guessing.
 */
#include "model/UnitHostRequests.h"

#include "model/GlobalText.h"

#include "platform/data/NumberFormat.h"

#include <climits>
#include <cmath>

namespace {

// The one separator for joining requests and splitting the qfJxcList reply; the host reads fields
// by position, so any other character here would shift every field.
const QString Tab = QStringLiteral("\t");

// The decimal text of a number as the run-time writes it: 15 digits, no trailing zeros.
QString DecimalText(double Value)
{
    // Used for the unit ratio of qfJxcList, so the ratio goes out as general number text rather
    // than in a locale or fixed-decimal form.
    return FloatToGeneralText(Value);
}

} // namespace

THostParams THostParams::Text(const QString& AText)
{
    // The error stays empty, so Ok() is true and Value() carries the joined text.
    THostParams P;
    P.FValue = AText;
    return P;
}

THostParams THostParams::Unassigned()
{
    // Both members keep their defaults, so Ok() is true while Value() is an invalid QVariant; this
    // is how a request sends no Params at all.
    return THostParams();
}

THostParams THostParams::Refused(const QString& AError)
{
    THostParams P;
    // Ok() tests only for an empty error, so an empty message here would make a refusal look
    // valid; the fallback text keeps every refusal detectable.
    P.FError = AError.isEmpty() ? QStringLiteral("请求参数无效!") : AError;
    return P;
}

THostParams JoinHostFields(const QList<THostField>& Fields)
{
    QStringList Values;
    // The first field holding TAB, CR or LF decides the refusal and names its caption, and later
    // fields go unchecked. An empty list joins to an empty, valid text; values "A" and "B" give
    // "A\tB".
    for (const THostField& Field : Fields) {
        if (Field.Value.contains(u'\t') || Field.Value.contains(u'\r')
            || Field.Value.contains(u'\n'))
            return THostParams::Refused(Field.Caption
                                        + QStringLiteral("中不能含有制表符或换行符!"));
        Values << Field.Value;
    }
    return THostParams::Text(Values.join(Tab));
}

namespace {

// Each helper pairs a value with the caption shown if that value is refused. Type takes no
// argument because the order type is one fixed value, and Fixed fields have no caption because
// they hold constants.
THostField Period(const QString& V) { return {QStringLiteral("会计期间"), V}; }
THostField Dept(const QString& V) { return {QStringLiteral("订货部门"), V}; }
THostField Type() { return {QStringLiteral("订单类型"), DirectOrderType}; }
THostField Bill(const QString& V) { return {QStringLiteral("单据号"), V}; }
THostField State(const QString& V) { return {QStringLiteral("订单状态"), V}; }
THostField Goods(const QString& V) { return {QStringLiteral("商品编码"), V}; }
THostField RecvDept(const QString& V) { return {QStringLiteral("收货部门"), V}; }
THostField Supplier(const QString& V) { return {QStringLiteral("供应商"), V}; }
THostField Staff(const QString& V) { return {QStringLiteral("操作员编码"), V}; }
THostField StaffName(const QString& V) { return {QStringLiteral("操作员名称"), V}; }
THostField Batch(const QString& V) { return {QStringLiteral("批号"), V}; }
THostField ProdDate(const QString& V) { return {QStringLiteral("生产日期"), V}; }
THostField SubCode(const QString& V) { return {QStringLiteral("子码"), V}; }
THostField Option(const QString& Caption, const QString& V) { return {Caption, V}; }
THostField Fixed(const QString& V) { return {QString(), V}; }

} // namespace

THostParams NewBillNoParams(const QString& APeriod, const QString& Dybm)
{
    return JoinHostFields({Period(APeriod), Option(QStringLiteral("单位链码"), Dybm), Type()});
}

THostParams FirstLastBillParams(const QString& APeriod, const QString& DeptCode,
                                const QString& AState)
{
    return JoinHostFields({Period(APeriod), Dept(DeptCode), Type(), State(AState)});
}

THostParams PriorNextBillParams(const QString& APeriod, const QString& DeptCode,
                                const QString& BillNo, const QString& AState)
{
    return JoinHostFields({Period(APeriod), Dept(DeptCode), Type(), Bill(BillNo), State(AState)});
}

THostParams LoadBillParams(const QString& APeriod, const QString& DeptCode, const QString& BillNo,
                           bool AuxAccounting)
{
    QList<THostField> Fields{Period(APeriod), Dept(DeptCode), Type(), Bill(BillNo)};
    // With auxiliary accounting the viewer-style load adds three positional flags; the host reads
    // them by place, so their order must stay "0", "0", "1".
    if (AuxAccounting)
        Fields << Fixed(QStringLiteral("0")) << Fixed(QStringLiteral("0"))
               << Fixed(QStringLiteral("1"));
    return JoinHostFields(Fields);
}

THostParams LoadBillModifyParams(const QString& APeriod, const QString& DeptCode,
                                 const QString& BillNo, const QString& CalcKcl,
                                 const QString& Calcbv, bool AuxAccounting)
{
    QList<THostField> Fields{Period(APeriod), Dept(DeptCode), Type(), Bill(BillNo),
                             Option(QStringLiteral("CalcKcl"), CalcKcl),
                             Option(QStringLiteral("Calcbv"), Calcbv)};
    // Unlike LoadBillParams, the change screen adds a single trailing "1" when auxiliary
    // accounting is on.
    if (AuxAccounting)
        Fields << Fixed(QStringLiteral("1"));
    return JoinHostFields(Fields);
}

THostParams JxcListParams(const QString& APeriod, const TJxcLine& Line, const QString& ARecvDept,
                          const QString& DateBegin, const QString& DateEnd, bool Zmqy,
                          bool Ypphqy)
{
    QList<THostField> Fields{Period(APeriod), Goods(Line.GoodsCode),
                             Option(QStringLiteral("单位比例"), DecimalText(Line.Dwbl)),
                             RecvDept(ARecvDept), Option(QStringLiteral("开始日期"), DateBegin),
                             Option(QStringLiteral("结束日期"), DateEnd)};
    // A batch-kept line under batch accounting that lacks its batch number or production date
    // skips the whole trailing block. For example, Ypphqy true, Phhs 1, Spph "B1" and Scrq empty
    // leave the request at its six base fields.
    const bool BatchIncomplete =
        Ypphqy && Line.Phhs == 1 && (Line.Spph.isEmpty() || Line.Scrq.isEmpty());
    // When either accounting flag is on and the batch data is complete, six more fields follow,
    // giving twelve fields joined by eleven TABs; the last one is empty.
    if ((Zmqy || Ypphqy) && !BatchIncomplete)
        Fields << Fixed(QStringLiteral("0")) << Fixed(QStringLiteral("1")) << Batch(Line.Spph)
               << ProdDate(Line.Scrq) << SubCode(Line.Zmbm) << Fixed(QString());
    return JoinHostFields(Fields);
}

THostParams StockRatesParams(const QString& APeriod, const QString& ARecvDept,
                             const QString& GoodsCode, const QString& CalcKcl,
                             const QString& Calcbv, const QString& Spph, const QString& Scrq,
                             const QString& Zmbm)
{
    // Fifteen fields, and the batch, date and sub-code block is always sent here, whatever the
    // accounting flags are.
    return JoinHostFields({Period(APeriod), RecvDept(ARecvDept), Goods(GoodsCode), Type(),
                           Option(QStringLiteral("CalcKcl"), CalcKcl),
                           Option(QStringLiteral("Calcbv"), Calcbv), Fixed(QStringLiteral("0")),
                           Fixed(QStringLiteral("0")), Fixed(QStringLiteral("0")),
                           Fixed(QStringLiteral("0")), Fixed(QStringLiteral("1")), Batch(Spph),
                           ProdDate(Scrq), SubCode(Zmbm), Fixed(QString())});
}

THostParams QueryScreenOpenParams(const QString& APeriod)
{
    return JoinHostFields({Period(APeriod)});
}

THostParams FindBillParams(const QString& APeriod, const QString& DeptCode, const QString& BillNo,
                           const QString& AState)
{
    return JoinHostFields({Period(APeriod), Dept(DeptCode), Type(), Bill(BillNo), State(AState)});
}

THostParams FindBillModifyParams(const QString& APeriod, const QString& DeptCode,
                                 const QString& BillNo)
{
    return JoinHostFields({Period(APeriod), Dept(DeptCode), Type(), Bill(BillNo)});
}

THostParams SupplierGoodsParams(const QString& APeriod, const QString& GoodsCode,
                                const QString& SupplierCode, const QString& ARecvDept)
{
    return JoinHostFields(
        {Period(APeriod), Goods(GoodsCode), Supplier(SupplierCode), RecvDept(ARecvDept)});
}

THostParams SaveNewBillParams()
{
    // Two fields: the order type and "0", joined by one TAB.
    return JoinHostFields({Type(), Fixed(QStringLiteral("0"))});
}

THostParams DeleteBillParams(const QString& DeptCode, const QString& BillNo)
{
    return JoinHostFields({Dept(DeptCode), Type(), Bill(BillNo)});
}

THostParams SaveBillParams()
{
    // Unassigned rather than an empty text, so Value() is an invalid QVariant and no Params reach
    // the host.
    return THostParams::Unassigned();
}

THostParams BillActionParams(const QString& DeptCode, const QString& BillNo,
                             const QString& StaffCode, const QString& AStaffName)
{
    return JoinHostFields(
        {Dept(DeptCode), Type(), Bill(BillNo), Staff(StaffCode), StaffName(AStaffName)});
}

THostParams SuspendBillParams(const QString& DeptCode, const QString& BillNo,
                              const QString& StaffCode, const QString& AStaffName,
                              const QString& Note)
{
    return JoinHostFields({Dept(DeptCode), Type(), Bill(BillNo), Staff(StaffCode),
                           StaffName(AStaffName), Option(QStringLiteral("中止备注"), Note)});
}

THostParams LoadGoodsParams(const QString& CurrentDate, const QString& ARecvDept,
                            const QString& DeptStructure, const QString& SupplierCode,
                            const QString& StaffCode, const QString& FirstGys,
                            const QString& CalcKcl, const QString& Calcbv)
{
    // An empty DeptStructure yields a null QChar, which fails the digit test and is refused. Only
    // the first character counts, so its level-1 length is 0 to 9.
    const QChar First = DeptStructure.isEmpty() ? QChar() : DeptStructure[0];
    if (!(First >= u'0' && First <= u'9'))
        return THostParams::Refused(QStringLiteral("部门编码结构无效!"));
    // For example, DeptStructure "2222" and RecvDept "0101" give Level1 2 and the condition
    // "(f_bmbm='01')". A leading "0" takes no characters and gives "(f_bmbm='')".
    const int Level1 = First.unicode() - u'0';
    // The host puts the condition into its SQL as it stands.
    const QString Condition =
        QStringLiteral("(f_bmbm='") + SqlEscape(ARecvDept.left(Level1)) + QStringLiteral("')");
    // The condition travels as the receiving-department field, so a TAB or line break in the
    // department code refuses the request under that field's caption.
    return JoinHostFields({Type(), Option(QStringLiteral("当前日期"), CurrentDate),
                           RecvDept(Condition), Supplier(SupplierCode), Fixed(QString()),
                           Staff(StaffCode), Fixed(QStringLiteral("1")),
                           Option(QStringLiteral("FirstGys"), FirstGys),
                           Fixed(QStringLiteral("1")), Option(QStringLiteral("CalcKcl"), CalcKcl),
                           Option(QStringLiteral("Calcbv"), Calcbv)});
}

qint64 ReplyBillNo(const QVariant& Data, bool* Ok)
{
    bool Converted = false;
    qint64 Value = 0;
    // Whole-number types convert directly. Text is trimmed and read in base 10, so " 123 " gives
    // 123 while "12.0" fails. Other types, such as bool or an invalid QVariant, fail.
    switch (Data.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        Value = Data.toLongLong(&Converted);
        break;
    case QMetaType::ULongLong:
        Value = Data.toLongLong(&Converted);
        // An unsigned value above LLONG_MAX fails instead of wrapping to a negative bill number.
        Converted = Converted && Data.toULongLong() <= static_cast<qulonglong>(LLONG_MAX);
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        Value = Data.toString().trimmed().toLongLong(&Converted, 10);
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double D = Data.toDouble();
        // A double must be whole and below 9.2e18 in magnitude so the cast stays inside qint64:
        // 42.0 gives 42, while 42.5 gives 0 with Ok false.
        Converted = D == std::floor(D) && std::fabs(D) < 9.2e18;
        Value = Converted ? static_cast<qint64>(D) : 0;
        break;
    }
    default:
        break;
    }
    // Any failure returns 0, so callers that pass no Ok pointer see 0 rather than a partly read
    // value.
    if (!Converted)
        Value = 0;
    if (Ok)
        *Ok = Converted;
    return Value;
}

bool ReplyBoolean(const QVariant& Data, bool* Ok)
{
    // Starts true because the bool case and the true/false texts always succeed; only the numeric
    // paths and the default case can clear it.
    bool Converted = true;
    bool Value = false;
    switch (Data.typeId()) {
    case QMetaType::Bool:
        Value = Data.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        // NaN and infinity are no answer, neither true nor false.
        Converted = std::isfinite(Data.toDouble());
        // Every numeric type is judged through its double value: 0 gives false and 2 gives true,
        // both with Ok true.
        Value = Converted && Data.toDouble() != 0;
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // For example, "TRUE" gives true, " 0 " gives false with Ok true, and "yes" gives false
        // with Ok false.
        const QString S = Data.toString().trimmed();
        if (S.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            Value = true;
        else if (S.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            Value = false;
        else {
            const double D = S.toDouble(&Converted);
            Converted = Converted && std::isfinite(D);
            Value = Converted && D != 0;
        }
        break;
    }
    default:
        // Any other type gives false with Ok false, so a caller can tell "no answer" apart from a
        // real false.
        Converted = false;
        break;
    }
    if (Ok)
        *Ok = Converted;
    return Value;
}

QByteArray ReplyPacket(const QVariant& Data)
{
    // Text replies are encoded as UTF-8. Every other type goes through QVariant::toByteArray,
    // which gives an empty array for types it cannot convert.
    if (Data.typeId() == QMetaType::QString)
        return Data.toString().toUtf8();
    return Data.toByteArray();
}

bool ReadJxcFigures(const QVariant& Params, TJxcFigures& Figures)
{
    // Only the first three parts are read, and any extra ones are ignored. For example,
    // "10\t2.5\t30" gives Opening 10, DailyAverage 2.5 and Stock 30.
    const QStringList Parts = Params.toString().split(Tab);
    if (Parts.size() < 3)
        return false;
    bool Ok1 = false, Ok2 = false, Ok3 = false;
    const double Opening = Parts[0].trimmed().toDouble(&Ok1);
    const double Daily = Parts[1].trimmed().toDouble(&Ok2);
    const double Stock = Parts[2].trimmed().toDouble(&Ok3);
    // A part that is no number, or is infinite or NaN, fails the whole reply; Figures is written
    // only on success, so on failure it keeps its earlier values.
    if (!(Ok1 && Ok2 && Ok3) || !std::isfinite(Opening) || !std::isfinite(Daily)
        || !std::isfinite(Stock))
        return false;
    Figures = {Opening, Daily, Stock};
    return true;
}
