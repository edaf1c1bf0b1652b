#include "CLogSettings.h"
#include "CLogHistory.h"
#include "CLogReader.h"
#include "CMarkupEdit.h"
#include "CSplitLog.h"
#include "CTextZoom.h"

#include "core/CSettings.h"

CLogSettings::CLogSettings(CSettings& settings, CMarkupEdit& log, CSplitLog& split, CMarkupEdit& commandLine,
                           QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_log(log)
    , m_split(split)
    , m_logZoom(new CTextZoom(this))
    , m_commandLineZoom(new CTextZoom(this))
{
    Follow();
    connect(&m_settings, &CSettings::changed, this, &CLogSettings::Follow);

    m_logZoom->SetPercent(settings.Values().log_zoom);
    m_logZoom->Watch(&log);
    m_logZoom->Watch(split.Reader());
    connect(m_logZoom, &CTextZoom::zoomedByPlayer, this,
            [this](int percent) { m_settings.Set(&SettingValues::log_zoom, percent); });
    m_commandLineZoom->SetPercent(settings.Values().input_zoom);
    m_commandLineZoom->Watch(&commandLine);
    connect(m_commandLineZoom, &CTextZoom::zoomedByPlayer, this,
            [this](int percent) { m_settings.Set(&SettingValues::input_zoom, percent); });
}

void CLogSettings::Follow()
{
    const SettingValues& settings = m_settings.Values();
    m_log.SetTimePrefix(settings.log_time);
    m_log.SetReadableColours(settings.readable_color);
    m_log.SetLineLimit(settings.log_cnt);
    m_log.SetLogWrap(settings.log_wrap);
    m_split.SetLogWrap(settings.log_wrap);
    m_split.History().SetCapacity(qMax(CLogHistory::kDefaultCapacity, settings.log_cnt));
}
