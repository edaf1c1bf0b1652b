#include "CLogLineTools.h"
#include "CDailyLog.h"
#include "CLineSpeaker.h"
#include "MarkupLine.h"
#include "MarkupRunTable.h"

#include "core/Sjis.h"

#include <QTimer>
#include <QWidget>

CLogLineTools::CLogLineTools(const CColorList& colours, CDailyLog& dailyLog, const QWidget& view, QObject* parent)
    : QObject(parent)
    , m_colours(colours)
    , m_dailyLog(dailyLog)
    , m_view(view)
{
    m_clock.start();
}

void CLogLineTools::GameLineReceived(QByteArrayView markupText)
{
    if (!m_tools.HasTriggers())
        return;
    MarkupRunTable runs(m_colours);
    QByteArray plain = runs.ParseMarkup(markupText);
    while (plain.endsWith('\n') || plain.endsWith('\r'))
        plain.chop(1);
    m_tools.OnGameLine(Sjis::toUnicode(plain), m_clock.elapsed());
}

void CLogLineTools::ResetHiddenCount()
{
    if (m_hiddenCount == 0)
        return;
    m_hiddenCount = 0;
    emit hiddenCountChanged(0);
}

bool CLogLineTools::ReadsEachLine() const
{
    // What HidesLine and LineArrived look at; LineArrived also turns the speaker on or off.
    const bool speak = m_speaker && m_tools.Tools().speech;
    if (speak || (m_speaker && m_speaker->IsEnabled()))
        return true;
    return m_tools.HasHideRules() || (m_tools.HasAlerts() && !m_view.isActiveWindow());
}

bool CLogLineTools::HidesLine(const MarkupLine& line)
{
    if (!m_tools.Hides(line.text))
        return false;
    // A hidden line reaches the daily log file only; the file is flushed as for shown lines.
    emit hiddenCountChanged(++m_hiddenCount);
    if (!m_hiddenFlushPosted) {
        m_hiddenFlushPosted = true;
        QTimer::singleShot(0, this, [this] {
            m_hiddenFlushPosted = false;
            m_dailyLog.Flush();
        });
    }
    return true;
}

void CLogLineTools::LineArrived(const MarkupLine& line)
{
    const QString& text = line.text;
    // Only a player who is elsewhere is alerted, and lines are read aloud only when asked for, so
    // lines are looked at only then.
    const bool away = !m_view.isActiveWindow();  // the view's window
    const PlayerTools& tools = m_tools.Tools();
    const bool speak = m_speaker && tools.speech;
    if (m_speaker)
        m_speaker->SetEnabled(speak);
    if (!away && !speak)
        return;
    const bool alert = m_tools.WantsAlert(text);
    if (away && alert)
        emit attentionWanted(text.trimmed(), tools.notify, tools.sound);
    if (speak && !m_tools.IsSilenced(text)) {
        m_speaker->SetRate(tools.speechRate);
        m_speaker->Add(text, alert);
    }
}

void CLogLineTools::WriteLine(QByteArrayView plainLine) { m_dailyLog.WriteLine(plainLine); }

void CLogLineTools::DecorateLine(CLogBuffer::Block& line) { m_tools.Amend(line.text, line.overlays); }
