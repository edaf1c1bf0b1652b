#pragma once
// The character formats that markup runs give a line's pieces, each built once: a state is the base
// format with a sequence of runs applied (MarkupFormat::ApplyRun), and a run leads from one state to
// the next. The document takes the same format object again cheaply: its hash is kept and the
// format it stored shares its properties.
#include "MarkupRunTable.h"

#include <QHash>
#include <QTextCharFormat>

#include <vector>

class RunFormatCache
{
public:
    // The state of unmarked text: MarkupFormat::BaseFormat().
    static constexpr int kBase = 0;
    // States kept at most; the next new one starts the cache again.
    static constexpr int kMaxStates = 1024;

    RunFormatCache();
    // The one the log's controls share (the formats depend on the runs alone); the GUI thread's.
    static RunFormatCache& Shared();

    // The state that run leads to from state from. When that is a new state and the cache is full, it
    // starts again: the states held before are gone, but for the base and from's format.
    int Next(int from, const MarkupRun& run);
    const QTextCharFormat& Format(int state) const { return m_states[size_t(state)]; }
    int States() const { return int(m_states.size()); }

private:
    struct Step
    {
        int from = 0;
        int kind = 0;
        int value1 = 0;
        int value2 = 0;
        int value3 = 0;
        QByteArray face;

        bool operator==(const Step&) const = default;
    };
    friend size_t qHash(const Step& step, size_t seed)
    {
        return qHashMulti(seed, step.from, step.kind, step.value1, step.value2, step.value3, step.face);
    }

    int Add(QTextCharFormat format);
    void Restart();

    std::vector<QTextCharFormat> m_states;
    QHash<Step, int> m_steps;
};
