#pragma once
// The log and the command line with the settings: the log (time prefix, readable colours, lines kept,
// wrap) and its held part follow them at start and on every change; the text sizes of the two start
// from them and are kept in them when the player zooms.
#include <QObject>

class CMarkupEdit;
class CSettings;
class CSplitLog;
class CTextZoom;

class CLogSettings : public QObject
{
    Q_OBJECT
public:
    // All must outlive this. Made after the controls' own event filters, so that the zoom keys and
    // Ctrl+wheel are the zoom's.
    CLogSettings(CSettings& settings, CMarkupEdit& log, CSplitLog& split, CMarkupEdit& commandLine,
                 QObject* parent = nullptr);

    // The text sizes of the log (with its held part) and of the command line.
    CTextZoom& LogZoom() const { return *m_logZoom; }
    CTextZoom& CommandLineZoom() const { return *m_commandLineZoom; }

private:
    void Follow();

    CSettings& m_settings;
    CMarkupEdit& m_log;
    CSplitLog& m_split;
    CTextZoom* m_logZoom;
    CTextZoom* m_commandLineZoom;
};
