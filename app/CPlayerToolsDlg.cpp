#include "CPlayerToolsDlg.h"
#include "CSpeechEngine.h"

#include "core/Sjis.h"
#include "CPlayerTools.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>

namespace {

// A tab or a line break would break the rules file's line.
QString OneLine(QString text)
{
    // Each character becomes one space, so the length stays the same: a CR LF pair turns into two
    // spaces.
    text.replace(u'\t', u' ');
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// The last rows of a rule's edit box: the line that says what is wrong, and OK / Cancel, with OK only
// while problem() says nothing. Checked once here; the returned function checks again (the fields'
// changes are connected to it).
std::function<void()> AddCheckedButtons(QDialog& box, QFormLayout& form, std::function<QString()> problem)
{
    auto* label = new QLabel(&box);
    form.addRow(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    form.addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    auto check = [label, ok = buttons->button(QDialogButtonBox::Ok), problem = std::move(problem)] {
        const QString why = problem();
        label->setText(why);
        ok->setEnabled(why.isEmpty());
    };
    check();
    return check;
}

void SetButtonColour(QPushButton* button, const QColor& colour)
{
    button->setText(colour.name());
    button->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour.name()));
}

}

CPlayerToolsDlg::CPlayerToolsDlg(const PlayerTools& tools, const QString& folder, QWidget* parent)
    : QDialog(parent)
    , m_tools(tools)
    , m_folder(folder)
{
    setWindowTitle(QString::fromUtf8(kTitle));
    auto* layout = new QVBoxLayout(this);

    m_tabs = new QTabWidget(this);
    // The tabs go in by the values of the List enum, because ShowList passes that value on as the
    // tab index; another order here would open the wrong page.
    m_tabs->addTab(BuildPage(Highlights), QStringLiteral("ハイライト"));
    m_tabs->addTab(BuildPage(Aliases), QStringLiteral("エイリアス"));
    m_tabs->addTab(BuildPage(Alerts), QStringLiteral("アラート"));
    m_tabs->addTab(BuildPage(Triggers), QStringLiteral("トリガー"));
    layout->addWidget(m_tabs);

    m_notify = new QCheckBox(QStringLiteral("アラートでデスクトップ通知を出す"), this);
    m_sound = new QCheckBox(QStringLiteral("アラートで音を鳴らす"), this);
    m_notify->setChecked(m_tools.notify);
    m_sound->setChecked(m_tools.sound);
    auto* note = new QLabel(QStringLiteral("ウィンドウが前面にないとき、キャラ名か「アラート」の印の付いた"
                                           "行が来るとタスクバーで知らせます (5 秒に 1 回まで)。"),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(m_notify);
    layout->addWidget(m_sound);

    // Reading aloud, off unless the player turns it on; without a voice the option says so.
    auto* speechRow = new QHBoxLayout;
    const bool voice = CSpeechEngine::VoiceInstalled();
    m_speech = new QCheckBox(QString::fromUtf8(voice ? kSpeech : kNoSpeech), this);
    m_speech->setObjectName(QStringLiteral("speech"));
    // Without a voice the box is unchecked and disabled whatever the stored setting says. accept()
    // then leaves m_tools.speech alone, so a stored choice to read aloud survives.
    m_speech->setChecked(voice && m_tools.speech);
    m_speech->setEnabled(voice);
    speechRow->addWidget(m_speech);
    auto* rateLabel = new QLabel(QStringLiteral("速さ:"), this);
    m_speechRate = new QSpinBox(this);
    m_speechRate->setObjectName(QStringLiteral("speechRate"));
    // The range must come before setValue, which clamps to it: under the spin box's default range
    // of 0 to 99 a stored -5 would become 0.
    m_speechRate->setRange(-10, 10);
    m_speechRate->setValue(m_tools.speechRate);
    m_speechRate->setEnabled(voice);
    m_speechRate->setAccessibleName(QStringLiteral("読み上げの速さ"));
    rateLabel->setBuddy(m_speechRate);
    speechRow->addStretch();
    speechRow->addWidget(rateLabel);
    speechRow->addWidget(m_speechRate);
    layout->addLayout(speechRow);

    auto* testRow = new QHBoxLayout;
    auto* testLabel = new QLabel(QStringLiteral("試す:"), this);
    testRow->addWidget(testLabel);
    m_testField = new QLineEdit(this);
    testLabel->setBuddy(m_testField);
    m_testField->setObjectName(QStringLiteral("testField"));
    m_testField->setPlaceholderText(QStringLiteral("受け取る行か打つ行を入れてください"));
    testRow->addWidget(m_testField);
    layout->addLayout(testRow);
    m_testResult = new QTextEdit(this);
    m_testResult->setObjectName(QStringLiteral("testResult"));
    m_testResult->setReadOnly(true);
    m_testResult->setAccessibleName(QStringLiteral("試した結果"));
    m_testResult->setFixedHeight(fontMetrics().height() * 5);
    layout->addWidget(m_testResult);
    connect(m_testField, &QLineEdit::textChanged, this, &CPlayerToolsDlg::UpdateTest);

    if (m_folder.isEmpty()) {
        auto* warning = new QLabel(QStringLiteral("キャラが選ばれていないので保存されません。"), this);
        layout->addWidget(warning);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The lists are filled last because Refill ends in UpdateTest, which reads m_testField and
    // writes m_testResult; both must exist by then.
    for (const List list : {Highlights, Aliases, Alerts, Triggers})
        Refill(list, 0);
    resize(560, 520);
    m_testField->setFocus();
}

QWidget* CPlayerToolsDlg::BuildPage(List list)
{
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    auto* view = new QListWidget(page);
    // The names are indexed by the enum value, so their order must follow List too.
    view->setObjectName(QStringList{"highlights", "aliases", "alerts", "triggers"}[list]);
    m_lists[list] = view;
    row->addWidget(view);
    auto* column = new QVBoxLayout;
    // This helper runs only inside BuildPage and may capture by reference. The actions handed to
    // it run later, on a click, so they capture by value.
    const auto button = [&](const QString& text, auto action) {
        auto* b = new QPushButton(text, page);
        connect(b, &QPushButton::clicked, this, action);
        column->addWidget(b);
    };
    // currentRow() is -1 when nothing is selected. Add then gets 0 and inserts at the top, while
    // Edit, Remove and Move turn the -1 away. With row 2 selected Add gets 3, so the new rule
    // lands just below it.
    const auto current = [view] { return view->currentRow(); };
    button(QStringLiteral("追加..."), [this, list, current] { Add(list, current() + 1); });
    button(QStringLiteral("編集..."), [this, list, current] { Edit(list, current()); });
    button(QStringLiteral("削除"), [this, list, current] { Remove(list, current()); });
    button(QStringLiteral("上へ"), [this, list, current] { Move(list, current(), -1); });
    button(QStringLiteral("下へ"), [this, list, current] { Move(list, current(), +1); });
    column->addStretch();
    row->addLayout(column);
    connect(view, &QListWidget::itemDoubleClicked, this, [this, list, view] { Edit(list, view->currentRow()); });
    return page;
}

void CPlayerToolsDlg::ShowList(List list) { m_tabs->setCurrentIndex(list); }

int CPlayerToolsDlg::Count(List list) const
{
    switch (list) {
    case Highlights: return int(m_tools.highlights.size());
    case Aliases: return int(m_tools.aliases.size());
    case Alerts: return int(m_tools.alerts.size());
    case Triggers: return int(m_tools.triggers.size());
    }
    // Reached only by a value outside the enum; callers then see an empty list and turn any row
    // away.
    return 0;
}

// Row texts are made once, so the two lists that show the mark are rebuilt here, each with its
// selected row kept. Aliases and triggers are left out because RowText gives them no such mark.
void CPlayerToolsDlg::SetSwitchedOff(const QSet<QString>& patterns)
{
    m_switchedOff = patterns;
    Refill(Highlights, m_lists[Highlights]->currentRow());
    Refill(Alerts, m_lists[Alerts]->currentRow());
}

// Needs a row inside the list's vector, as it does no check of its own. An alias "hi" with the
// lines "a" and "b" reads "hi → a / b".
QString CPlayerToolsDlg::RowText(List list, int row) const
{
    if (list == Aliases) {
        const AliasRule& a = m_tools.aliases[size_t(row)];
        QStringList lines;
        for (const QByteArray& l : a.lines)
            lines << Sjis::toUnicode(l);
        return Sjis::toUnicode(a.name) + QStringLiteral(" → ") + lines.join(QStringLiteral(" / "));
    }
    if (list == Triggers) {
        const TriggerRule& t = m_tools.triggers[size_t(row)];
        QStringList marks;
        if (t.regex)
            marks << QStringLiteral("正規表現");
        if (t.quiet)
            marks << QStringLiteral("ログに出さない");
        // All three texts go into one arg() call, so a "%2" typed into a name or pattern stays as
        // it is; chained calls would replace it.
        QString text =
            QStringLiteral("%1: %2 → %3")
                .arg(t.name, t.pattern, QStringList(t.lines.begin(), t.lines.end()).join(QStringLiteral(" / ")));
        return marks.isEmpty() ? text : QStringLiteral("%1  (%2)").arg(text, marks.join(QStringLiteral(", ")));
    }
    const HighlightRule& r = list == Highlights ? m_tools.highlights[size_t(row)] : m_tools.alerts[size_t(row)];
    QStringList marks;
    if (r.regex)
        marks << QStringLiteral("正規表現");
    // The set holds pattern texts, so two regular expressions with the same text are both marked,
    // while a plain rule with that text is not.
    if (r.regex && m_switchedOff.contains(r.text))
        marks << QStringLiteral("停止中");
    if (list == Highlights) {
        // Goes in front of the marks gathered above, so a red, bold regular expression ends in
        // "(#ff0000, 正規表現, 太字)".
        marks.prepend(r.colour.name());
        if (r.bold)
            marks << QStringLiteral("太字");
        if (r.alert)
            marks << QStringLiteral("アラート");
        if (r.hide)
            marks << QStringLiteral("隠す");
        if (r.silent)
            marks << QString::fromUtf8(kSilentRule);
    }
    return marks.isEmpty() ? r.text : QStringLiteral("%1  (%2)").arg(r.text, marks.join(QStringLiteral(", ")));
}

// Rebuilds the rows and then sets the selection again, since clear() drops it. currentRow may lie
// outside the list: after the last of five rows is removed, 4 is bounded to 3, and -1 becomes 0.
// An empty list is left without a selection.
void CPlayerToolsDlg::Refill(List list, int currentRow)
{
    QListWidget* view = m_lists[list];
    view->clear();
    for (int row = 0; row < Count(list); ++row) {
        // With the view as its parent the item appends itself and belongs to the view, so no
        // addItem is needed and clear() deletes it.
        auto* item = new QListWidgetItem(RowText(list, row), view);
        if (list == Highlights)
            item->setForeground(m_tools.highlights[size_t(row)].colour);
    }
    if (view->count() > 0)
        view->setCurrentRow(qBound(0, currentRow, view->count() - 1));
    UpdateTest();
}

void CPlayerToolsDlg::Add(List list, int atRow)
{
    // The default of -1 and a row past the end both mean append. A row equal to the count is still
    // a valid insert position and passes unchanged.
    const int at = atRow < 0 || atRow > Count(list) ? Count(list) : atRow;
    if (list == Aliases) {
        AliasRule alias;
        if (!EditAlias(alias))
            return;
        m_tools.aliases.insert(m_tools.aliases.begin() + at, alias);
    } else if (list == Triggers) {
        TriggerRule trigger;
        if (!EditTrigger(trigger))
            return;
        m_tools.triggers.insert(m_tools.triggers.begin() + at, trigger);
    } else {
        // The new rule is a local until OK, so Cancel leaves the vector untouched. The same holds
        // for the alias and the trigger above.
        HighlightRule rule;
        // EditHighlight does not write the colour or the alert flag of an alert word, so both must
        // be set here: no colour, and alert on.
        rule.colour = list == Highlights ? QColor(255, 0, 0) : QColor();
        rule.alert = list == Alerts;
        if (!EditHighlight(rule, list == Alerts))
            return;
        auto& rules = list == Highlights ? m_tools.highlights : m_tools.alerts;
        rules.insert(rules.begin() + at, rule);
    }
    Refill(list, at);
}

void CPlayerToolsDlg::Edit(List list, int row)
{
    if (row < 0 || row >= Count(list))
        return;
    bool changed = false;
    // The element is passed by reference and changed in place. The edit boxes write to it only
    // after OK, so on Cancel it is as before and the list needs no refill.
    if (list == Aliases)
        changed = EditAlias(m_tools.aliases[size_t(row)]);
    else if (list == Triggers)
        changed = EditTrigger(m_tools.triggers[size_t(row)]);
    else
        changed = EditHighlight(list == Highlights ? m_tools.highlights[size_t(row)] : m_tools.alerts[size_t(row)],
                                list == Alerts);
    if (changed)
        Refill(list, row);
}

void CPlayerToolsDlg::Remove(List list, int row)
{
    if (row < 0 || row >= Count(list))
        return;
    switch (list) {
    case Highlights: m_tools.highlights.erase(m_tools.highlights.begin() + row); break;
    case Aliases: m_tools.aliases.erase(m_tools.aliases.begin() + row); break;
    case Alerts: m_tools.alerts.erase(m_tools.alerts.begin() + row); break;
    case Triggers: m_tools.triggers.erase(m_tools.triggers.begin() + row); break;
    }
    // The rule that followed has moved up into this row and gets selected.
    Refill(list, row);
}

void CPlayerToolsDlg::Move(List list, int row, int by)
{
    // Swaps two rules, which for the buttons' -1 and +1 is a move by one step. Both rows are
    // checked: "up" on row 0 gives to = -1 and does nothing.
    const int to = row + by;
    if (row < 0 || row >= Count(list) || to < 0 || to >= Count(list))
        return;
    switch (list) {
    case Highlights: std::swap(m_tools.highlights[size_t(row)], m_tools.highlights[size_t(to)]); break;
    case Aliases: std::swap(m_tools.aliases[size_t(row)], m_tools.aliases[size_t(to)]); break;
    case Alerts: std::swap(m_tools.alerts[size_t(row)], m_tools.alerts[size_t(to)]); break;
    case Triggers: std::swap(m_tools.triggers[size_t(row)], m_tools.triggers[size_t(to)]); break;
    }
    // The selection goes along with the rule, so repeated clicks carry the same one further.
    Refill(list, to);
}

bool CPlayerToolsDlg::EditHighlight(HighlightRule& rule, bool alertWord)
{
    QDialog box(this);
    box.setWindowTitle(alertWord ? QStringLiteral("アラート") : QStringLiteral("ハイライト"));
    auto* form = new QFormLayout(&box);
    auto* text = new QLineEdit(rule.text, &box);
    auto* regex = new QCheckBox(QStringLiteral("正規表現"), &box);
    regex->setChecked(rule.regex);
    form->addRow(QStringLiteral("文字列:"), text);
    form->addRow(QString(), regex);
    QColor colour = rule.colour.isValid() ? rule.colour : QColor(255, 0, 0);
    QCheckBox* bold = nullptr;
    QCheckBox* alert = nullptr;
    QCheckBox* hide = nullptr;
    QCheckBox* silent = nullptr;
    if (!alertWord) {
        auto* colourButton = new QPushButton(&box);
        SetButtonColour(colourButton, colour);
        connect(colourButton, &QPushButton::clicked, &box, [&] {
            const QColor chosen = QColorDialog::getColor(colour, &box);
            if (chosen.isValid()) {
                colour = chosen;
                SetButtonColour(colourButton, colour);
            }
        });
        bold = new QCheckBox(QStringLiteral("太字"), &box);
        bold->setChecked(rule.bold);
        alert = new QCheckBox(QStringLiteral("アラート"), &box);
        alert->setChecked(rule.alert);
        hide = new QCheckBox(QStringLiteral("隠す"), &box);
        hide->setToolTip(QStringLiteral("合う行をログに出しません (ログファイルには残ります)"));
        hide->setChecked(rule.hide);
        form->addRow(QStringLiteral("色:"), colourButton);
        form->addRow(QString(), bold);
        form->addRow(QString(), alert);
        form->addRow(QString(), hide);
        silent = new QCheckBox(QString::fromUtf8(kSilentRule), &box);
        silent->setChecked(rule.silent);
        form->addRow(QString(), silent);
    }
    const auto check = AddCheckedButtons(box, *form, [text, regex] {
        if (text->text().isEmpty())
            return QStringLiteral("文字列を入れてください。");
        return regex->isChecked() ? CHighlighter::RegexError(text->text()) : QString();
    });
    connect(text, &QLineEdit::textChanged, &box, check);
    connect(regex, &QCheckBox::toggled, &box, check);
    if (box.exec() != QDialog::Accepted)
        return false;
    rule.text = OneLine(text->text());
    rule.regex = regex->isChecked();
    if (!alertWord) {
        rule.colour = colour;
        rule.bold = bold->isChecked();
        rule.alert = alert->isChecked();
        rule.hide = hide->isChecked();
        rule.silent = silent->isChecked();
    }
    return true;
}

bool CPlayerToolsDlg::EditTrigger(TriggerRule& trigger)
{
    QDialog box(this);
    box.setWindowTitle(QStringLiteral("トリガー"));
    auto* form = new QFormLayout(&box);
    auto* name = new QLineEdit(trigger.name, &box);
    auto* pattern = new QLineEdit(trigger.pattern, &box);
    auto* regex = new QCheckBox(QStringLiteral("正規表現"), &box);
    regex->setChecked(trigger.regex);
    auto* quiet = new QCheckBox(QStringLiteral("送った行をログに出さない"), &box);
    quiet->setChecked(trigger.quiet);
    auto* lines = new QPlainTextEdit(&box);
    lines->setPlainText(QStringList(trigger.lines.begin(), trigger.lines.end()).join(u'\n'));
    form->addRow(QStringLiteral("名前:"), name);
    form->addRow(QStringLiteral("受け取る行:"), pattern);
    form->addRow(QString(), regex);
    form->addRow(QStringLiteral("送る行:"), lines);
    form->addRow(QString(), quiet);
    form->addRow(new QLabel(QStringLiteral("1 行に 1 コマンド、%1 行まで。$0 は合った文字列、$1 … $9 は正規表現の"
                                           "グループ、$$ は $。")
                                .arg(TriggerRule::kMaxLines),
                            &box));
    const auto check = AddCheckedButtons(box, *form, [name, pattern, regex, lines] {
        if (name->text().trimmed().isEmpty())
            return QStringLiteral("名前を入れてください。");
        if (pattern->text().isEmpty())
            return QStringLiteral("受け取る行の文字列を入れてください。");
        if (regex->isChecked() && !CHighlighter::RegexError(pattern->text()).isEmpty())
            return CHighlighter::RegexError(pattern->text());
        if (lines->toPlainText().isEmpty())
            return QStringLiteral("送る行を入れてください。");
        if (lines->toPlainText().split(u'\n').size() > TriggerRule::kMaxLines)
            return QStringLiteral("送る行は %1 行までです。").arg(TriggerRule::kMaxLines);
        return QString();
    });
    connect(name, &QLineEdit::textChanged, &box, check);
    connect(pattern, &QLineEdit::textChanged, &box, check);
    connect(regex, &QCheckBox::toggled, &box, check);
    connect(lines, &QPlainTextEdit::textChanged, &box, check);
    if (box.exec() != QDialog::Accepted)
        return false;
    trigger.name = OneLine(name->text().trimmed());
    trigger.pattern = OneLine(pattern->text());
    trigger.regex = regex->isChecked();
    trigger.quiet = quiet->isChecked();
    trigger.lines.clear();
    for (const QString& l : lines->toPlainText().split(u'\n'))
        trigger.lines.push_back(OneLine(l));
    return true;
}

bool CPlayerToolsDlg::EditAlias(AliasRule& alias)
{
    QDialog box(this);
    box.setWindowTitle(QStringLiteral("エイリアス"));
    auto* form = new QFormLayout(&box);
    auto* name = new QLineEdit(Sjis::toUnicode(alias.name), &box);
    auto* lines = new QPlainTextEdit(&box);
    QStringList text;
    for (const QByteArray& l : alias.lines)
        text << Sjis::toUnicode(l);
    lines->setPlainText(text.join(u'\n'));
    form->addRow(QStringLiteral("名前:"), name);
    form->addRow(QStringLiteral("送る行:"), lines);
    form->addRow(
        new QLabel(QStringLiteral("1 行に 1 コマンド。$1 … $9 は名前の後の語、$* はその全部、$$ は $。"), &box));
    const auto check = AddCheckedButtons(box, *form, [name, lines] {
        if (name->text().isEmpty() || name->text().contains(u' ') || name->text().contains(u'\t'))
            return QStringLiteral("名前は空白のない 1 語です。");
        if (lines->toPlainText().isEmpty())
            return QStringLiteral("送る行を入れてください。");
        return QString();
    });
    connect(name, &QLineEdit::textChanged, &box, check);
    connect(lines, &QPlainTextEdit::textChanged, &box, check);
    if (box.exec() != QDialog::Accepted)
        return false;
    alias.name = Sjis::fromUnicode(name->text());
    alias.lines.clear();
    for (const QString& l : lines->toPlainText().split(u'\n'))
        alias.lines.push_back(Sjis::fromUnicode(OneLine(l)));
    return true;
}

// Walks the line once, with done as the end of the text already written: the gap before a span
// goes out plain, then the span coloured, then the rest. In "ab<cd" a span at 3 of length 2 gives
// "ab&lt;" and a coloured "cd". The spans must be sorted by start and must not overlap, or text
// would appear twice. Each piece is escaped after cutting, because the positions count characters
// of the raw line.
QString CPlayerToolsDlg::HighlightedHtml(const QString& line, const std::vector<HighlightSpan>& spans)
{
    QString html;
    int done = 0;
    for (const HighlightSpan& s : spans) {
        html += line.mid(done, s.start - done).toHtmlEscaped();
        html += QStringLiteral("<span style=\"color:%1;%2\">%3</span>")
                    .arg(s.colour.name(), s.bold ? QStringLiteral("font-weight:bold;") : QString(),
                         line.mid(s.start, s.length).toHtmlEscaped());
        done = s.start + s.length;
    }
    return html + line.mid(done).toHtmlEscaped();
}

// Treats the sample line both as received and as typed, using the rules in m_tools as they stand,
// saved or not. The matching objects are built anew on each call, so an edited or removed rule
// leaves nothing behind from an earlier test.
void CPlayerToolsDlg::UpdateTest()
{
    const QString line = m_testField->text();
    if (line.isEmpty()) {
        m_testResult->clear();
        return;
    }
    CHighlighter highlighter;
    highlighter.SetRules(m_tools.MatchRules());
    const CHighlighter::Result match = highlighter.Match(line);
    QString html = QStringLiteral("受け取ると: ") + HighlightedHtml(line, match.spans);
    if (match.alert)
        html += QStringLiteral(" <b>(アラート)</b>");
    // Hiding and triggers are asked of a CPlayerTools loaded with the same rules, as the
    // highlighter's result above is used for spans and the alert mark only.
    CPlayerTools rules;
    rules.SetTools(m_tools);
    if (rules.Hides(line))
        html += QStringLiteral(" <b>(隠す)</b>");
    // t is used both for Fire and for the name in m_tools.triggers, so both must keep the same
    // order. A trigger that gives no lines adds nothing to the result.
    for (int t = 0; t < int(m_tools.triggers.size()); ++t) {
        for (const QString& sent : rules.Triggers().Fire(t, line))
            html += QStringLiteral("<br>トリガー「%1」が送る行: %2")
                        .arg(m_tools.triggers[size_t(t)].name.toHtmlEscaped(), sent.toHtmlEscaped());
    }
    CAliasExpander expander;
    expander.SetAliases(m_tools.aliases);
    const CAliasExpander::Result sent = expander.Expand(Sjis::fromUnicode(line));
    html += QStringLiteral("<br>打つと送る行:");
    if (!sent.stopped.isEmpty())
        html += QStringLiteral(" (展開を止めます: %1)").arg(Sjis::toUnicode(sent.stopped).toHtmlEscaped());
    // Escaping must come before the blanks are replaced, or the ampersand of "&nbsp;" would be
    // escaped and shown as text. The replacement keeps runs of blanks visible, which HTML would
    // otherwise fold into one.
    for (const QByteArray& l : sent.lines)
        html += QStringLiteral("<br>&nbsp;&nbsp;")
            + Sjis::toUnicode(l).toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;"));
    m_testResult->setHtml(html);
}

void CPlayerToolsDlg::accept()
{
    m_tools.notify = m_notify->isChecked();
    m_tools.sound = m_sound->isChecked();
    if (m_speech->isEnabled())
        m_tools.speech = m_speech->isChecked();
    m_tools.speechRate = m_speechRate->value();
    // Without a folder nothing is written, yet the dialog still closes with OK and the caller can
    // take the rules from Tools().
    if (!m_folder.isEmpty()) {
        QString error;
        // On a failed save the dialog stays open with the edits still in m_tools, so the player
        // can try again or cancel.
        if (!m_tools.Save(m_folder, &error)) {
            QMessageBox::warning(
                this, QStringLiteral("VORN"),
                QStringLiteral("%1 を保存できません。\n%2").arg(PlayerTools::FilePath(m_folder), error));
            return;
        }
    }
    QDialog::accept();
}
