#pragma once
// main() for benchmarks that need widgets: a QApplication on the offscreen platform. Objects
// that hold widgets are handed to KeepUntilQuit, so that they go before the application does.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

inline std::vector<std::function<void()>>& QtBenchmarkCleanups()
{
    static std::vector<std::function<void()>> cleanups;
    return cleanups;
}

// Runs release() after the benchmarks, while the QApplication still exists.
inline void KeepUntilQuit(std::function<void()> release) { QtBenchmarkCleanups().push_back(std::move(release)); }

#define QUARN_QT_BENCHMARK_MAIN()                      \
    int main(int argc, char** argv)                    \
    {                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");       \
        QApplication app(argc, argv);                  \
        ::benchmark::Initialize(&argc, argv);          \
        ::benchmark::RunSpecifiedBenchmarks();         \
        ::benchmark::Shutdown();                       \
        for (auto& release : QtBenchmarkCleanups())    \
            release();                                 \
        return 0;                                      \
    }
