#include "CAliasExpander.h"

#include <QList>

#include <algorithm>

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
    const std::vector<QByteArray> words = Words(arguments);
    QByteArray all = arguments;
    while (all.endsWith(' '))
        all.chop(1);
    QByteArray out;
    out.reserve(body.size() + arguments.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        const char next = i + 1 < body.size() ? body[i + 1] : '\0';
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
    return out;
}

void CAliasExpander::ExpandInto(const QByteArray& line, std::vector<const AliasRule*>& path, Result& result) const
{
    if (!result.stopped.isEmpty())
        return;
    const auto [word, arguments] = SplitFirstWord(line);
    const AliasRule* alias = line.startsWith(' ') ? nullptr : Find(word);
    if (!alias || std::find(path.begin(), path.end(), alias) != path.end()) {
        if (int(result.lines.size()) >= kMaxLines) {
            result.stopped = path.empty() ? word : path.back()->name;
            return;
        }
        result.lines.push_back(line);
        return;
    }
    if (int(path.size()) >= kMaxDepth) {
        result.stopped = alias->name;
        result.depthLimit = true;
        return;
    }
    path.push_back(alias);
    for (const QByteArray& body : alias->lines)
        ExpandInto(Substitute(body, arguments), path, result);
    path.pop_back();
}

CAliasExpander::Result CAliasExpander::Expand(const QByteArray& line) const
{
    Result result;
    std::vector<const AliasRule*> path;
    ExpandInto(line, path, result);
    // A runaway alias sends nothing rather than part of itself.
    if (!result.stopped.isEmpty())
        result.lines.clear();
    return result;
}
