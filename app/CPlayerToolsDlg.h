#pragma once
// "ハイライトとエイリアス": the character's highlights, aliases, alert words and triggers in four lists
// with add, edit, remove and move up/down, the alert options, and a test field that shows what a line
// would become (its highlights, whether it is hidden or alerts, what the triggers send, what an alias
// sends). OK writes the rules file.
#include "screen/tools/PlayerTools.h"

#include <QDialog>
#include <QSet>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;
class QTextEdit;

class CPlayerToolsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr auto kTitle = "ハイライトとエイリアス";
    static constexpr auto kSpeech = "受信した行を読み上げる";
    static constexpr auto kNoSpeech = "受信した行を読み上げる (読み上げエンジンがありません)";
    static constexpr auto kSilentRule = "読み上げない";
    enum List : int { Highlights = 0, Aliases = 1, Alerts = 2, Triggers = 3 };

    // folder: the character's profile folder; empty when no character is chosen (nothing is saved).
    CPlayerToolsDlg(const PlayerTools& tools, const QString& folder, QWidget* parent = nullptr);

    const PlayerTools& Tools() const { return m_tools; }
    // Regular expressions the log has switched off for this run: their rows say so.
    void SetSwitchedOff(const QSet<QString>& patterns);
    // Shows the list's page; the test field follows every change.
    void ShowList(List list);
    QListWidget* ListWidget(List list) const { return m_lists[list]; }
    QLineEdit* TestField() const { return m_testField; }
    QTextEdit* TestResult() const { return m_testResult; }

    void Add(List list, int atRow = -1);
    void Edit(List list, int row);
    void Remove(List list, int row);
    void Move(List list, int row, int by);

    // A highlighted line as HTML, the way the log would colour it.
    static QString HighlightedHtml(const QString& line, const std::vector<HighlightSpan>& spans);

    void accept() override;

private:
    QWidget* BuildPage(List list);
    void Refill(List list, int currentRow);
    void UpdateTest();
    int Count(List list) const;
    QString RowText(List list, int row) const;
    // The edit box of one rule; false on cancel.
    bool EditHighlight(HighlightRule& rule, bool alertWord);
    bool EditAlias(AliasRule& alias);
    bool EditTrigger(TriggerRule& trigger);

    PlayerTools m_tools;
    QSet<QString> m_switchedOff;
    QString m_folder;
    QTabWidget* m_tabs = nullptr;
    QListWidget* m_lists[4] = {};
    QCheckBox* m_notify = nullptr;
    QCheckBox* m_sound = nullptr;
    QCheckBox* m_speech = nullptr;
    QSpinBox* m_speechRate = nullptr;
    QLineEdit* m_testField = nullptr;
    QTextEdit* m_testResult = nullptr;
};
