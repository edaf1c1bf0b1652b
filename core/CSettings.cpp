#include "CSettings.h"

#include "CPrivateProfile.h"

CSettings::CSettings(QObject* parent) : QObject(parent) { }

void CSettings::Set(const SettingValues& values)
{
    if (values == m_values)
        return;
    m_values = values;
    emit changed();
}

void CSettings::RecordClientSize(int width, int height)
{
    SettingValues values = m_values;
    values.WindowSizeX = width + kFrameWidth;
    values.WindowSizeY = height + kFrameHeight;
    Set(values);
}

void CSettings::LoadStartup(const QString& iniPath)
{
    CPrivateProfile ini(iniPath);
    ini.Load();
    SettingValues values;
    values.Load(ini, "Default");
    if (!values.use_chara.isEmpty()) {
        const QByteArray remembered = values.use_chara;
        const QByteArray section = CharacterSection(remembered);
        values.Load(ini, section);
        // A character section without use_chara of its own (or no section yet) keeps the remembered one.
        if (ini.GetString(section, "use_chara", "\n").startsWith('\n'))
            values.use_chara = remembered;
    }
    Set(values);
}

bool CSettings::SaveShutdown(const QString& iniPath, QString* error) const
{
    CPrivateProfile ini(iniPath);
    ini.Load();
    m_values.Save(ini, "Default");
    m_values.Save(ini, CharacterSection());
    return ini.Save(error);
}

void CSettings::Load(const QString& iniPath, QByteArrayView section)
{
    CPrivateProfile ini(iniPath);
    ini.Load();
    SettingValues values;
    values.Load(ini, section);
    Set(values);
}

bool CSettings::Save(const QString& iniPath, QByteArrayView section, QString* error) const
{
    CPrivateProfile ini(iniPath);
    ini.Load();
    m_values.Save(ini, section);
    return ini.Save(error);
}
