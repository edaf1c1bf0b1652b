#pragma once
// A character's highlights, aliases and alerts, and the file that keeps them ("tools.txt" in the
// profile folder): Shift-JIS, CR LF, one rule a line, fields separated by a tab:
//
//   highlight <TAB> #rrggbb <TAB> flags <TAB> text      flags: "-" or any of r (regular expression),
//                                                       b (bold), a (alert), h (hide the line),
//                                                       m (not read aloud: muted)
//   alias <TAB> name <TAB> line [<TAB> line ...]
//   alert <TAB> flags <TAB> text                        flags: "-" or r
//   trigger <TAB> flags <TAB> name <TAB> pattern <TAB> line [<TAB> line ...]
//                                                       flags: "-" or any of r, q (quiet)
//   option <TAB> notify|sound|speech <TAB> on|off
//   option <TAB> speech-rate <TAB> -10 … 10
//
// Lines starting with "#" or ";" and empty lines are comments. A line that cannot be read is
// skipped and reported; the rest of the file still counts.
#include "CAliasExpander.h"
#include "CHighlighter.h"
#include "CTriggerEngine.h"

#include <QString>
#include <QStringList>

struct PlayerTools
{
    static constexpr auto kFileName = "tools.txt";

    std::vector<HighlightRule> highlights;
    std::vector<AliasRule> aliases;
    std::vector<HighlightRule> alerts;  // no colour; alert always on
    std::vector<TriggerRule> triggers;
    bool notify = false;  // a desktop notification with an alert
    bool sound = false;   // a short sound with an alert
    bool speech = false;  // received lines read aloud
    int speechRate = 0;   // -10 slowest, 10 fastest

    bool IsEmpty() const
    {
        return highlights.empty() && aliases.empty() && alerts.empty() && triggers.empty() && !notify && !sound
            && !speech && speechRate == 0;
    }
    // Highlights first, then the alert words: the rules of a CHighlighter.
    std::vector<HighlightRule> MatchRules() const;

    bool operator==(const PlayerTools&) const = default;

    struct ReadResult;
    static ReadResult Parse(QByteArrayView bytes);
    QByteArray Serialize() const;

    // Reads the file in folder; a missing file gives no tools and no problems.
    static ReadResult Load(const QString& folder);
    bool Save(const QString& folder, QString* error = nullptr) const;
    static QString FilePath(const QString& folder);
};

struct PlayerTools::ReadResult
{
    PlayerTools tools;
    QStringList problems;  // one text per skipped line: "N 行目を読み飛ばしました: why"
};
