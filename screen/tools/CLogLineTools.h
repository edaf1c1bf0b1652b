#pragma once
// What the character's tools do with each line the log receives: the rules marked "hide" keep it off
// the screen (counted, still written to the daily log file), highlights amend it, alerts and speech
// follow it, and the triggers see each game line. It is the log's ILogLineHandler.
#include "CPlayerTools.h"
#include "ILogLineHandler.h"

#include <QElapsedTimer>
#include <QObject>

class CColorList;
class CDailyLog;
class CLineSpeaker;
class QWidget;

class CLogLineTools : public QObject, public ILogLineHandler
{
    Q_OBJECT
public:
    // Alerts are raised only while the view's window is not the active one. All must outlive this.
    CLogLineTools(const CColorList& colours, CDailyLog& dailyLog, const QWidget& view, QObject* parent = nullptr);

    CPlayerTools& Tools() { return m_tools; }
    // Reads received lines aloud when the character's tools ask for it; not owned.
    void SetSpeaker(CLineSpeaker* speaker) { m_speaker = speaker; }
    // A game line (markup) for the triggers.
    void GameLineReceived(QByteArrayView markupText);

    // Lines hidden by the rules marked "hide" since the player last looked (ResetHiddenCount).
    int HiddenCount() const { return m_hiddenCount; }
    void ResetHiddenCount();

    bool ReadsEachLine() const override;
    bool HidesLine(const MarkupLine& line) override;
    void LineArrived(const MarkupLine& line) override;
    void WriteLine(QByteArrayView plainLine) override;
    void DecorateLine(CLogBuffer::Block& line) override;

signals:
    // A received line asks for the player's attention (the character's name, an alert rule); notify
    // and sound: the character's alert options.
    void attentionWanted(const QString& line, bool notify, bool sound);
    void hiddenCountChanged(int count);

private:
    const CColorList& m_colours;
    CDailyLog& m_dailyLog;
    const QWidget& m_view;
    CPlayerTools m_tools;
    CLineSpeaker* m_speaker = nullptr;
    QElapsedTimer m_clock;  // the triggers' steady clock
    int m_hiddenCount = 0;
    bool m_hiddenFlushPosted = false;
};
