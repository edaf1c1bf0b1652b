#pragma once
// Aliases of the command line: a line whose first word is an alias name becomes the alias's lines,
// with $1 ... $9 standing for the typed words after the name, $* for all of them as typed and $$
// for "$". Each line is expanded again, so an alias may use others; an alias met again inside its
// own expansion is sent as the word it is (so "look" may expand to "look" and "score"), and
// expansion stops at a depth of 10, at 100 lines or at 64 KiB to send (or a line grown past that on
// the way) with the reason, and then nothing is sent. A line that starts with a blank is never expanded. Words are separated by ASCII blanks; bytes are Shift-JIS, whose trail bytes are
// never a blank.
#include <QByteArray>

#include <vector>

struct AliasRule
{
    QByteArray name;
    std::vector<QByteArray> lines;

    bool operator==(const AliasRule&) const = default;
};

class CAliasExpander
{
public:
    static constexpr int kMaxDepth = 10;
    static constexpr int kMaxLines = 100;
    // Every byte sent, one LF a line included.
    static constexpr qsizetype kMaxBytes = 64 * 1024;

    struct Result
    {
        std::vector<QByteArray> lines;  // empty when stopped
        QByteArray stopped;             // the alias where expansion stopped early; empty when it did not
        bool depthLimit = false;        // stopped by the depth
        bool byteLimit = false;         // stopped by the bytes (else, without depthLimit, by the line count)
    };

    void SetAliases(std::vector<AliasRule> aliases) { m_aliases = std::move(aliases); }
    const std::vector<AliasRule>& Aliases() const { return m_aliases; }
    bool IsEmpty() const { return m_aliases.empty(); }

    // The lines to send for one typed line; the line itself when no alias applies.
    Result Expand(const QByteArray& line) const;

    // $1 ... $9, $* and $$ of one alias line filled from the typed words after the name; false, with the
    // output cut, once it would grow past limit bytes.
    static bool Substitute(const QByteArray& body, const QByteArray& arguments, QByteArray& out,
                           qsizetype limit = kMaxBytes);
    static QByteArray Substitute(const QByteArray& body, const QByteArray& arguments);

private:
    const AliasRule* Find(const QByteArray& word) const;
    void ExpandInto(const QByteArray& line, std::vector<const AliasRule*>& path, Result& result,
                    qsizetype& bytes) const;

    std::vector<AliasRule> m_aliases;
};
