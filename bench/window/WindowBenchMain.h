#pragma once
// The main of the window benchmarks: offscreen unless a platform is asked for, and the
// window's pictures from the build tree.

#include <QApplication>

#include <benchmark/benchmark.h>

inline int runWindowBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without its pictures the window would have no stars, clouds or character to paint.
    if (qEnvironmentVariableIsEmpty("KELVORA_IMAGES_DIR"))
        qputenv("KELVORA_IMAGES_DIR", KELVORA_BUILD_IMAGES_DIR);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
