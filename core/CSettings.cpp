#include "CSettings.h"

#include "CPrivateProfile.h"

namespace {

const char* FlagText(bool on) { return on ? "True" : "False"; }

}

void CSettings::Load(const CPrivateProfile& ini, QByteArrayView section)
{
    const CSettings d;
    auto number = [&](const char* key, int fallback) { return ini.GetInt(section, key, fallback); };
    auto flag = [&](const char* key, bool fallback) {
        return ini.GetString(section, key, FlagText(fallback)) == "True";
    };
    map_iv = number("map_iv", d.map_iv);
    status_iv = number("status_iv", d.status_iv);
    log_cnt = number("log_cnt", d.log_cnt);
    play_bgm = flag("play_bgm", d.play_bgm);
    animetion = flag("animetion", d.animetion);
    list_sel = flag("list_sel", d.list_sel);
    log_time = flag("log_time", d.log_time);
    log_wrap = flag("log_wrap", d.log_wrap);
    map_m57 = flag("map_m57", d.map_m57);
    map_sld = flag("map_sld", d.map_sld);
    map_key = flag("map_key", d.map_key);
    note_key = flag("note_key", d.note_key);
    log_save = flag("log_save", d.log_save);
    use_chara = ini.GetString(section, "use_chara", d.use_chara);
    WindowSizeX = number("WindowSizeX", d.WindowSizeX);
    WindowSizeY = number("WindowSizeY", d.WindowSizeY);
    attend_dmmesg = flag("attend_dmmesg", d.attend_dmmesg);
    attend_priv = flag("attend_priv", d.attend_priv);
    attend_psy = flag("attend_psy", d.attend_psy);
    nameon = flag("nameon", d.nameon);
}

void CSettings::Save(CPrivateProfile& ini, QByteArrayView section, int windowSizeX, int windowSizeY) const
{
    auto number = [&](const char* key, int value) { ini.SetString(section, key, QByteArray::number(value)); };
    auto flag = [&](const char* key, bool value) { ini.SetString(section, key, FlagText(value)); };
    number("map_iv", map_iv);
    number("status_iv", status_iv);
    number("log_cnt", log_cnt);
    flag("play_bgm", play_bgm);
    flag("list_sel", list_sel);
    flag("animetion", animetion);
    flag("log_time", log_time);
    flag("log_wrap", log_wrap);
    flag("map_m57", map_m57);
    flag("map_sld", map_sld);
    flag("map_key", map_key);
    flag("note_key", note_key);
    flag("log_save", log_save);
    ini.SetString(section, "use_chara", use_chara);
    number("WindowSizeX", windowSizeX);
    number("WindowSizeY", windowSizeY);
    flag("attend_dmmesg", attend_dmmesg);
    flag("attend_priv", attend_priv);
    flag("attend_psy", attend_psy);
    flag("nameon", nameon);
}
