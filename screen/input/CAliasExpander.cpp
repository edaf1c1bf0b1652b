/*
 * Expands a typed line depth first. Expand starts ExpandInto, which looks up the first word, fills
 * each line of the alias through Substitute and calls itself on the result; lines that name no
 * usable alias are collected in order. The recursion shares the path of open aliases, the result
 * and a running byte count. A non-empty stopped ends the work at all levels, and Expand then drops
 * the lines collected so far.
 */
#include "CAliasExpander.h"

#include <QList>

#include <algorithm>
#include <limits>

namespace {

// The first word and the rest after the blanks that follow it.
std::pair<QByteArray, QByteArray> SplitFirstWord(const QByteArray& line)
{
    const qsizetype blank = line.indexOf(' ');
    if (blank < 0)
        return {line, QByteArray()};
    qsizetype rest = blank;
    while (rest < line.size() && line[rest] == ' ')
        ++rest;
    return {line.left(blank), line.mid(rest)};
}

std::vector<QByteArray> Words(const QByteArray& text)
{
    std::vector<QByteArray> words;
    for (const QByteArray& w : text.split(' '))
        if (!w.isEmpty())
            words.push_back(w);
    return words;
}

}

const AliasRule* CAliasExpander::Find(const QByteArray& word) const
{
    for (const AliasRule& alias : m_aliases)
        if (alias.name == word)
            return &alias;
    return nullptr;
}

QByteArray CAliasExpander::Substitute(const QByteArray& body, const QByteArray& arguments)
{
    QByteArray out;
    Substitute(body, arguments, out, std::numeric_limits<qsizetype>::max());
    return out;
}

bool CAliasExpander::Substitute(const QByteArray& body, const QByteArray& arguments, QByteArray& out, qsizetype limit)
{
    const std::vector<QByteArray> words = Words(arguments);
    // "$*" keeps the blanks between words, which "$1" to "$9" do not see; only the trailing ones
    // are cut.
    QByteArray all = arguments;
    while (all.endsWith(' '))
        all.chop(1);
    out.clear();
    out.reserve(std::min(body.size() + arguments.size(), limit));
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (out.size() > limit)
            return false;
        const char c = body[i];
        const char next = i + 1 < body.size() ? body[i + 1] : '\0';
        // With the arguments "a b", the body "say $2, $$$1" gives "say b, $a". A number beyond the
        // typed words gives nothing, while "$0" or a "$" at the end is copied as it is. Inserted
        // words are not scanned again in this pass.
        if (c == '$' && next >= '1' && next <= '9') {
            const size_t index = size_t(next - '1');
            if (index < words.size())
                out += words[index];
            ++i;
        } else if (c == '$' && next == '*') {
            out += all;
            ++i;
        } else if (c == '$' && next == '$') {
            out += '$';
            ++i;
        } else {
            out += c;
        }
    }
    return out.size() <= limit;
}

void CAliasExpander::ExpandInto(const QByteArray& line, std::vector<const AliasRule*>& path, Result& result,
                                qsizetype& bytes) const
{
    if (!result.stopped.isEmpty())
        return;
    const auto [word, arguments] = SplitFirstWord(line);
    const AliasRule* alias = line.startsWith(' ') ? nullptr : Find(word);
    // Only aliases still open on the path count as met again, so two lines of one alias may both
    // use the same other alias.
    if (!alias || std::find(path.begin(), path.end(), alias) != path.end()) {
        if (int(result.lines.size()) >= kMaxLines) {
            result.stopped = path.empty() ? word : path.back()->name;
            return;
        }
        // A typed line that names no alias is sent as it stands, whatever its length.
        bytes += path.empty() ? 0 : line.size() + 1;
        if (bytes > kMaxBytes) {
            result.stopped = path.empty() ? word : path.back()->name;
            result.byteLimit = true;
            return;
        }
        result.lines.push_back(line);
        return;
    }
    // Ten aliases may be open at once, and the eleventh inside them stops the expansion. A line
    // that names no alias has already been collected above, even at depth ten.
    if (int(path.size()) >= kMaxDepth) {
        result.stopped = alias->name;
        result.depthLimit = true;
        return;
    }
    path.push_back(alias);
    QByteArray expanded;
    for (const QByteArray& body : alias->lines) {
        // What a line grows to on the way is bounded too: "$* $*" ten deep doubles it ten times.
        if (!Substitute(body, arguments, expanded, kMaxBytes)) {
            result.stopped = alias->name;
            result.byteLimit = true;
            // Leaves the loop instead of returning, so that the path is popped below.
            break;
        }
        ExpandInto(expanded, path, result, bytes);
        if (!result.stopped.isEmpty())
            break;
    }
    path.pop_back();
}

CAliasExpander::Result CAliasExpander::Expand(const QByteArray& line) const
{
    Result result;
    std::vector<const AliasRule*> path;
    qsizetype bytes = 0;
    ExpandInto(line, path, result, bytes);
    // A runaway alias sends nothing rather than part of itself.
    if (!result.stopped.isEmpty())
        result.lines.clear();
    return result;
}
