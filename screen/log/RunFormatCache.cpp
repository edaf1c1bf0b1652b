#include "RunFormatCache.h"
#include "MarkupFormat.h"

RunFormatCache::RunFormatCache() { Restart(); }

RunFormatCache& RunFormatCache::Shared()
{
    static RunFormatCache cache;
    return cache;
}

int RunFormatCache::Next(int from, const MarkupRun& run)
{
    Step step{from, run.kind, run.value1, run.value2, run.value3, run.face};
    if (const auto found = m_steps.constFind(step); found != m_steps.cend())
        return found.value();
    QTextCharFormat format = Format(from);
    MarkupFormat::ApplyRun(format, run);
    if (States() >= kMaxStates) {
        const QTextCharFormat start = Format(from);
        Restart();
        step.from = Add(start);
    }
    const int to = Add(std::move(format));
    m_steps.insert(step, to);
    return to;
}

int RunFormatCache::Add(QTextCharFormat format)
{
    // A format computes its hash when it is first compared with another one's data and keeps it; the
    // copy the document compares on each insertion takes it along.
    static const QTextCharFormat other = [] {
        QTextCharFormat f;
        f.setProperty(QTextFormat::UserProperty, true);
        return f;
    }();
    static_cast<void>(format == other);
    m_states.push_back(std::move(format));
    return States() - 1;
}

void RunFormatCache::Restart()
{
    m_states.clear();
    m_steps.clear();
    Add(MarkupFormat::BaseFormat());
}
