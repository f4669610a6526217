// Data layer hot paths over 100k rows x 20 fields: packet decode/encode, sorts, a filter.

#include "platform/data/ADODataSet.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataPacket.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kRows = 100000;

// Twenty fields in a fixed order: twelve text fields of size 50, seven floats, then the integer
// f_dnxh; Sample appends each row's values in exactly this order.
QList<TFieldDef> Fields()
{
    QList<TFieldDef> f;
    const char* texts[] = {"f_djh", "f_spbm", "f_spmc", "f_sphh", "f_sptm", "f_ggxh", "f_jldw",
                           "f_rhbm", "f_chbm", "f_dhrq", "f_dhbz", "f_zpbz"};
    for (const char* t : texts)
        f.append({t, ftString, 50});
    const char* nums[] = {"f_dhsl", "f_dhdj", "f_dhje", "f_dhsj", "f_sl", "f_lsdj", "f_dwbl"};
    for (const char* n : nums)
        f.append({n, ftFloat, 0});
    f.append({"f_dnxh", ftInteger, 0});
    return f;
}

// Built once on first use and shared by every benchmark here; the fixed seed 42 makes the names
// and numbers the same on every run.
const TRecordStore& Sample()
{
    static const TRecordStore store = [] {
        const QStringList names = {"纯牛奶", "酸奶饮品", "全麦面包", "矿泉水", "苹果",
                                   "Banana chips", "奶酪棒", "橙汁", "薯片", "牛奶巧克力"};
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> q(0, 100);
        TRecordStore s(Fields());
        s.Reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            QVariantList row;
            // Row r takes bill r/10, so ten rows in a row share one bill; goods code r%5000 padded
            // to eight digits (r=25 gives "00000025"); f_dhbz is null whenever r%3 is not zero,
            // two rows in three.
            row << QString::number(100000000000LL + r / 10) << QString::number(r % 5000).rightJustified(8, u'0')
                << names[rng() % names.size()] + QString::number(r % 97)
                << QStringLiteral("HH%1").arg(r % 1000) << QString::number(6900000000000LL + r)
                << QStringLiteral("500ml") << QStringLiteral("瓶") << QStringLiteral("0101")
                << QStringLiteral("G%1").arg(r % 300) << QStringLiteral("20240310")
                << (r % 3 ? QVariant() : QVariant(QStringLiteral("备注 & <note>")))
                << QStringLiteral("0");
            // The seven float fields each draw from [0,100), rounded to two decimals, e.g. 37.456
            // becomes 37.46.
            for (int i = 0; i < 7; ++i)
                row << std::round(q(rng) * 100) / 100;
            // f_dnxh cycles through 0 to 49.
            row << r % 50;
            s.AppendValues(row);
        }
        return s;
    }();
    return store;
}

// Encoded once, so decode and every data-set benchmark start from the same packet.
const QByteArray& SamplePacket()
{
    static const QByteArray p = EncodeDataPacket(Sample());
    return p;
}

void BM_PacketDecode_Warm(benchmark::State& state)
{
    const QByteArray& p = SamplePacket();
    for (auto _ : state) {
        TRecordStore s;
        DecodeDataPacket(p, s);
        benchmark::DoNotOptimize(s.RowCount());
    }
    // Reports the packet size per iteration as bytes processed, giving decode throughput.
    state.SetBytesProcessed(state.iterations() * p.size());
}
BENCHMARK(BM_PacketDecode_Warm)->Unit(benchmark::kMillisecond);

void BM_PacketEncode_Warm(benchmark::State& state)
{
    const TRecordStore& s = Sample();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray p = EncodeDataPacket(s);
        bytes += p.size();
        benchmark::DoNotOptimize(p.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PacketEncode_Warm)->Unit(benchmark::kMillisecond);

void Sort(benchmark::State& state, const char* field)
{
    // Each sort benchmark loads its own data set from the packet before the timed loop, so loading
    // is not measured.
    TClientDataSet cds;
    cds.SetData(SamplePacket());
    bool flip = false;
    for (auto _ : state) {
        // Alternate so that each run really re-sorts.
        cds.SetIndexFieldNames(flip ? QStringLiteral("f_djh") : QString::fromLatin1(field));
        // Clearing the index is left out of the timing, so only building the sort order is
        // measured.
        state.PauseTiming();
        cds.SetIndexFieldNames(QString());
        state.ResumeTiming();
        flip = false;
    }
}

void BM_SortText_Warm(benchmark::State& state) { Sort(state, "f_spmc"); }
BENCHMARK(BM_SortText_Warm)->Unit(benchmark::kMillisecond);

void BM_SortFloat_Warm(benchmark::State& state) { Sort(state, "f_dhje"); }
BENCHMARK(BM_SortFloat_Warm)->Unit(benchmark::kMillisecond);

void BM_AdoSortText_Warm(benchmark::State& state)
{
    TADODataSet ado;
    auto rs = std::make_shared<TMemoryRecordset>();
    DecodeDataPacket(SamplePacket(), rs->Store());
    ado.SetRecordset(rs);
    for (auto _ : state) {
        // A two-key sort, text ascending then float descending; the reset below is again untimed.
        ado.SetSort(QStringLiteral("f_spmc ASC,f_dhje DESC"));
        state.PauseTiming();
        ado.SetSort(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AdoSortText_Warm)->Unit(benchmark::kMillisecond);

void BM_Filter_Warm(benchmark::State& state)
{
    TClientDataSet cds;
    cds.SetData(SamplePacket());
    // Filtering is switched on once; each iteration times only applying the filter text and
    // counting the rows it leaves.
    cds.SetFiltered(true);
    int shown = 0;
    for (auto _ : state) {
        cds.SetFilter(QStringLiteral("f_spmc like '%奶%' and f_dhsl > 5"));
        shown = cds.RecordCount();
        state.PauseTiming();
        cds.SetFilter(QString());
        state.ResumeTiming();
    }
    // The row count of the last iteration is reported, showing whether the filter matched any
    // rows.
    state.counters["rows"] = shown;
}
BENCHMARK(BM_Filter_Warm)->Unit(benchmark::kMillisecond);

}  // namespace

// Unlike the widget benchmarks, no QApplication is made here.
BENCHMARK_MAIN();
