#pragma once

#include "FrameTiming.h"

#include <QList>

#include <cstdio>
#include <optional>

// The table that the refresh benchmarks print: for a short and a long list, a refresh that
// changes the list and one whose answer is byte-identical to the previous one, with the goals
// beside the figures. scripts/bench reads these rows by their labels.
namespace RefreshTable {

// Medians over the measured refreshes. `frame` is the median over those that brought a
// frame, and none when most brought none.
struct Figures {
    double applied = 0;
    std::optional<double> frame;
    double interfaceCpu = 0;
    int withoutFrame = 0;
};

inline Figures mediansOf(const QList<FrameTiming::Settled> &runs)
{
    QList<double> applied;
    QList<double> frames;
    QList<double> cpu;
    for (const FrameTiming::Settled &run : runs) {
        applied.append(run.applied);
        cpu.append(run.interfaceCpu);
        if (run.frame)
            frames.append(*run.frame);
    }
    Figures figures{FrameTiming::medianOf(applied), std::nullopt, FrameTiming::medianOf(cpu),
                    int(runs.size() - frames.size())};
    if (frames.size() * 2 > runs.size())
        figures.frame = FrameTiming::medianOf(frames);
    return figures;
}

// Medians over `repeat` refreshes after three that warm up; `refresh(i)` runs the i-th and
// gives its timing, none when it failed, which ends the whole.
template<typename Refresh> std::optional<Figures> measure(int repeat, Refresh refresh)
{
    QList<FrameTiming::Settled> runs;
    for (int i = 0; i < repeat + 3; ++i) {
        const std::optional<FrameTiming::Settled> timing = refresh(i);
        if (!timing)
            return std::nullopt;
        if (i >= 3)
            runs.append(*timing);
    }
    return mediansOf(runs);
}

inline void printHeader(const char *what)
{
    std::printf("%-58s %12s %12s %12s  %s\n", what, "to frame", "(applied)", "(UI CPU)", "goal");
}

// One row; a row without a frame says so in its label and shows "-" as its frame.
inline void printRow(const char *label, const Figures &figures, const char *goal = "")
{
    char text[160];
    std::snprintf(text, sizeof text, "%s%s", label,
                  figures.frame ? "" : ", no frame (nothing changed)");
    char frame[32] = "-";
    if (figures.frame)
        std::snprintf(frame, sizeof frame, "%.1f ms", *figures.frame);
    std::printf("%-58s %12s %9.1f ms %9.1f ms  %s\n", text, frame, figures.applied,
                figures.interfaceCpu, goal);
}

// The whole table for `few` and `many` entries, then what the columns mean.
inline void print(const char *what, int few, const Figures &short_, int many, const Figures &long_,
                  const Figures &same, const char *start)
{
    printHeader(what);
    char label[80];
    std::snprintf(label, sizeof label, "%d", few);
    printRow(label, short_);
    std::snprintf(label, sizeof label, "%d", many);
    printRow(label, long_);
    std::snprintf(label, sizeof label, "ratio %d / %d", many, few);
    const double frameRatio = long_.frame && short_.frame ? *long_.frame / *short_.frame : 0.0;
    std::printf("%-58s %11.2fx %11.2fx %12s  %s\n", label, frameRatio,
                long_.applied / short_.applied, "", "to frame <= 2.00x");
    std::snprintf(label, sizeof label, "%d, the same answer again", many);
    printRow(label, same, many == 5000 ? "UI CPU <= 5 ms" : "");
    std::printf("(applied: from %s until the model and the view's bindings hold the answer;\n"
                " UI CPU: the interface thread's CPU time until then, the in-process scripted "
                "server's work included;\n no frame: none within 200 ms after it)\n",
                start);
}

} // namespace RefreshTable
