#include "ShownLineCut.h"
#include "CLogHistory.h"

#include <algorithm>

void ShownLineCut::Cut(CLogBuffer::Block& block, qsizetype maxChars)
{
    if (block.text.size() <= maxChars)
        return;
    qsizetype cut = maxChars;
    if (cut > 0 && block.text[cut - 1].isHighSurrogate())
        --cut;
    block.text.truncate(cut);
    block.text.append(QStringView(CLogHistory::kCutMark));
    block.text.squeeze();
    std::erase_if(block.runs, [&](const MarkupRun& run) { return run.position >= cut; });
    std::erase_if(block.overlays, [&](const OverlaySpan& span) { return span.start >= cut; });
    for (OverlaySpan& span : block.overlays)
        span.length = int(std::min<qsizetype>(span.length, cut - span.start));
}
