/*
 * Turns a player's tool rules into the bytes of their text file and back. Load reads the file and
 * hands its bytes to Parse, which splits them into lines and fields, picks a branch by the first
 * field, and either stores a rule or option or adds one problem text and goes on. Serialize writes
 * the same fields in the same order for Save, so a new field or flag has to be added on both
 * sides. Text is converted from and to Shift-JIS field by field, while alias names and lines stay
 * bytes throughout.
 */
#include "PlayerTools.h"

#include "core/AtomicFile.h"
#include "core/BoundedFile.h"
#include "core/Sjis.h"

#include <QDir>

#include <cstring>

namespace {

QString LineProblem(int number, const char* why)
{
    // arg fills the lowest marker left, so number has to go in before why.
    return QStringLiteral("%1 行目を読み飛ばしました: %2").arg(number).arg(QString::fromUtf8(why));
}

// Flags from "-" or letters of allowed; false on anything else.
bool ReadFlags(QByteArrayView field, const char* allowed, QByteArray& flags)
{
    // "-" is the one way to say "no flags": an empty field is refused, and so is "-r" as long as
    // allowed holds no "-". A repeated letter passes. flags is changed only when the result is
    // true.
    if (field == "-") {
        flags.clear();
        return true;
    }
    if (field.isEmpty())
        return false;
    // strchr also finds the zero that ends allowed, so without the c == 0 test a zero byte in the
    // field would count as a flag.
    for (const char c : field)
        if (c == 0 || !std::strchr(allowed, c))
            return false;
    flags = field.toByteArray();
    return true;
}

}

std::vector<HighlightRule> PlayerTools::MatchRules() const
{
    // Indexes into the result depend on this order: with 3 highlights, index 4 is alerts[1].
    std::vector<HighlightRule> rules = highlights;
    rules.insert(rules.end(), alerts.begin(), alerts.end());
    return rules;
}

PlayerTools::ReadResult PlayerTools::Parse(QByteArrayView bytes)
{
    // Rules are appended in file order and duplicates are kept; for an option the last readable
    // line wins.
    ReadResult result;
    PlayerTools& tools = result.tools;
    int number = 0;
    // The list from split lives until the loop ends, so line may be a view into it. A line break
    // at the end of the file gives one more, empty piece, which is skipped like a blank line.
    for (QByteArrayView line : QByteArray(bytes.toByteArray()).split('\n')) {
        // Counted before blanks and comments are skipped, so a problem names the line number an
        // editor shows.
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
            continue;
        const QList<QByteArray> f = line.toByteArray().split('\t');
        const QByteArray& kind = f[0];
        if (kind == "highlight") {
            // The count is exact: a tab inside the text would make a fifth field and the line
            // would be refused.
            if (f.size() != 4) {
                result.problems << LineProblem(number, "highlight には色、フラグ、文字列の 3 つが要ります");
                continue;
            }
            HighlightRule rule;
            rule.colour = QColor::fromString(QLatin1StringView(f[1]));
            QByteArray flags;
            // QColor::fromString also takes names such as "red"; the test for "#" keeps them out.
            if (!f[1].startsWith('#') || !rule.colour.isValid()) {
                result.problems << LineProblem(number, "色が #rrggbb の形ではありません");
                continue;
            }
            if (!ReadFlags(f[2], "rbahm", flags)) {
                result.problems << LineProblem(number, "フラグは - か r b a h m の組み合わせです");
                continue;
            }
            rule.text = Sjis::toUnicode(f[3]);
            rule.regex = flags.contains('r');
            rule.bold = flags.contains('b');
            rule.alert = flags.contains('a');
            rule.hide = flags.contains('h');
            rule.silent = flags.contains('m');
            if (rule.text.isEmpty()) {
                result.problems << LineProblem(number, "文字列が空です");
                continue;
            }
            // Only a regular expression has to compile; a plain text such as "(" is fine. The test
            // comes before push_back, so a broken pattern never gets into the list.
            if (rule.regex && !CHighlighter::RegexError(rule.text).isEmpty()) {
                result.problems << LineProblem(number, "正規表現が読めません");
                continue;
            }
            tools.highlights.push_back(rule);
        } else if (kind == "alias") {
            // Fields from the third on are the lines: alias, go, north, east has f.size() 4 and
            // gives the lines north and east.
            if (f.size() < 3 || f[1].isEmpty() || f[1].contains(' ')) {
                result.problems << LineProblem(number, "alias には空白のない名前と 1 行以上の中身が要ります");
                continue;
            }
            AliasRule alias;
            alias.name = f[1];
            alias.lines.assign(f.begin() + 2, f.end());
            tools.aliases.push_back(alias);
        } else if (kind == "alert") {
            QByteArray flags;
            if (f.size() != 3 || !ReadFlags(f[1], "r", flags) || f[2].isEmpty()) {
                result.problems << LineProblem(number, "alert にはフラグ (- か r) と文字列が要ります");
                continue;
            }
            HighlightRule rule;
            rule.text = Sjis::toUnicode(f[2]);
            rule.regex = flags.contains('r');
            // Set here and not read from the flags, because an alert line knows only "r".
            rule.alert = true;
            if (rule.regex && !CHighlighter::RegexError(rule.text).isEmpty()) {
                result.problems << LineProblem(number, "正規表現が読めません");
                continue;
            }
            tools.alerts.push_back(rule);
        } else if (kind == "trigger") {
            QByteArray flags;
            // Five fields at least: the kind, flags, name, pattern and the first line to send.
            if (f.size() < 5 || !ReadFlags(f[1], "rq", flags) || f[2].isEmpty() || f[3].isEmpty()) {
                result.problems << LineProblem(
                    number, "trigger にはフラグ (- か r q)、名前、パターンと 1 行以上の送る行が要ります");
                continue;
            }
            // Four fields come before the lines, so 9 fields give 5 lines and pass, and 10 are
            // refused. The message spells out the 5 and has to follow kMaxLines.
            if (f.size() - 4 > TriggerRule::kMaxLines) {
                result.problems << LineProblem(number, "trigger の送る行は 5 行までです");
                continue;
            }
            TriggerRule trigger;
            trigger.regex = flags.contains('r');
            trigger.quiet = flags.contains('q');
            trigger.name = Sjis::toUnicode(f[2]);
            trigger.pattern = Sjis::toUnicode(f[3]);
            for (qsizetype i = 4; i < f.size(); ++i)
                trigger.lines.push_back(Sjis::toUnicode(f[i]));
            if (trigger.regex && !CHighlighter::RegexError(trigger.pattern).isEmpty()) {
                result.problems << LineProblem(number, "正規表現が読めません");
                continue;
            }
            tools.triggers.push_back(trigger);
        } else if (kind == "option" && f.size() == 3 && f[1] == "speech-rate") {
            // This branch and the next take only lines of three fields. "option" and "speech"
            // without a value fall through to the general option branch and are reported there.
            bool isNumber = false;
            const int rate = f[2].toInt(&isNumber);
            // toInt gives 0 for text that is no number, and 0 is in range, so isNumber has to be
            // asked too.
            if (!isNumber || rate < -10 || rate > 10) {
                result.problems << LineProblem(number, "speech-rate は -10 から 10 の数です");
                continue;
            }
            tools.speechRate = rate;
        } else if (kind == "option" && f.size() == 3 && f[1] == "speech") {
            if (f[2] != "on" && f[2] != "off") {
                result.problems << LineProblem(number, "option speech は on か off です");
                continue;
            }
            tools.speech = f[2] == "on";
        } else if (kind == "option") {
            const bool known =
                f.size() == 3 && (f[1] == "notify" || f[1] == "sound") && (f[2] == "on" || f[2] == "off");
            if (!known) {
                result.problems << LineProblem(number, "option は notify か sound に on か off です");
                continue;
            }
            (f[1] == "notify" ? tools.notify : tools.sound) = f[2] == "on";
        } else {
            result.problems << LineProblem(number, "知らない種類の行です");
        }
    }
    return result;
}

QByteArray PlayerTools::Serialize() const
{
    // A tab or a line break inside a field would change the file's lines.
    const auto field = [](QByteArray bytes) {
        // Going byte by byte cannot split a character: the second byte of a Shift-JIS pair is 0x40
        // or higher, above all three of these.
        for (char& c : bytes)
            if (c == '\t' || c == '\r' || c == '\n')
                c = ' ';
        return bytes;
    };
    // The leading "#" makes Parse skip this line.
    QByteArray out = "# VORN highlights, aliases and alerts, one rule a line (see docs/player-tools.md)\r\n";
    const auto line = [&out](const QList<QByteArray>& fields) { out += fields.join('\t') + "\r\n"; };
    for (const HighlightRule& r : highlights) {
        // A regular expression that alerts gives "ra"; with nothing set "-" is written, since
        // ReadFlags refuses an empty field.
        QByteArray flags;
        if (r.regex)
            flags += 'r';
        if (r.bold)
            flags += 'b';
        if (r.alert)
            flags += 'a';
        if (r.hide)
            flags += 'h';
        if (r.silent)
            flags += 'm';
        line({"highlight", r.colour.name(QColor::HexRgb).toLatin1(), flags.isEmpty() ? "-" : flags,
              field(Sjis::fromUnicode(r.text))});
    }
    for (const AliasRule& a : aliases) {
        QList<QByteArray> fields{"alias", field(a.name)};
        for (const QByteArray& l : a.lines)
            fields << field(l);
        line(fields);
    }
    for (const HighlightRule& r : alerts)
        line({"alert", r.regex ? "r" : "-", field(Sjis::fromUnicode(r.text))});
    for (const TriggerRule& t : triggers) {
        QByteArray flags;
        if (t.regex)
            flags += 'r';
        if (t.quiet)
            flags += 'q';
        QList<QByteArray> fields{"trigger", flags.isEmpty() ? "-" : flags, field(Sjis::fromUnicode(t.name)),
                                 field(Sjis::fromUnicode(t.pattern))};
        for (const QString& l : t.lines)
            fields << field(Sjis::fromUnicode(l));
        line(fields);
    }
    line({"option", "notify", notify ? "on" : "off"});
    line({"option", "sound", sound ? "on" : "off"});
    // Only when used: the file of a player who never reads aloud stays as it was.
    if (speech)
        line({"option", "speech", "on"});
    // Independent of speech, so a chosen rate is kept while reading aloud is off.
    if (speechRate != 0)
        line({"option", "speech-rate", QByteArray::number(speechRate)});
    return out;
}

QString PlayerTools::FilePath(const QString& folder) { return QDir(folder).filePath(QString::fromLatin1(kFileName)); }

PlayerTools::ReadResult PlayerTools::Load(const QString& folder)
{
    // QDir takes an empty path for the current directory, so without this test a tools.txt lying
    // there would be read.
    if (folder.isEmpty())
        return {};
    const BoundedFile::Result read = BoundedFile::Read(FilePath(folder), BoundedFile::kToolsLimit);
    // Any failed read gives the same empty result as a missing file, with no problem text.
    if (!read.ok())
        return {};
    return Parse(read.bytes);
}

bool PlayerTools::Save(const QString& folder, QString* error) const
{
    return WriteFileAtomically(FilePath(folder), Serialize(), error);
}
