#include "SettingDirectives.h"

#include "core/SettingValues.h"

namespace {

QByteArray Switch(const char* name, bool on) { return "#ex-switch " + QByteArray(name) + (on ? "=on\n" : "=off\n"); }

}

SettingDirectives SettingDirectives::From(const SettingValues& settings)
{
    return {
        "#map-iv " + QByteArray::number(settings.map_iv) + '\n',
        "#status-iv " + QByteArray::number(settings.status_iv) + '\n',
        settings.map_m57 ? "#ex-map size=57\n#ex-switch eagleeye=form\n" : "#ex-map size=40\n",
        settings.map_sld ? "#ex-map style=solid\n" : "#ex-map style=turn\n",
        Switch("dmmesg", settings.attend_dmmesg),
        Switch("priv", settings.attend_priv),
        Switch("psy", settings.attend_psy),
    };
}
