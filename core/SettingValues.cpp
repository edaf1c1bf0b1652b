#include "SettingValues.h"

#include "CPrivateProfile.h"

#include <array>

namespace {

const char* FlagText(bool on) { return on ? "True" : "False"; }

template <class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

using enum SettingValues::DialogControl;

const std::array<SettingValues::Key, 25> kKeys = {{
    {"map_iv", &SettingValues::map_iv, MapInterval},
    {"status_iv", &SettingValues::status_iv, StatusInterval},
    {"log_cnt", &SettingValues::log_cnt, LogCount},
    {"play_bgm", &SettingValues::play_bgm, PlayBgm},
    {"list_sel", &SettingValues::list_sel, ListSelect},
    {"animetion", &SettingValues::animetion, Animation},
    {"log_time", &SettingValues::log_time, LogTime},
    {"log_wrap", &SettingValues::log_wrap, LogWrap},
    {"map_m57", &SettingValues::map_m57, Map57},
    {"map_sld", &SettingValues::map_sld, MapSolid},
    {"map_key", &SettingValues::map_key, MapKey},
    {"note_key", &SettingValues::note_key, NoteKey},
    {"log_save", &SettingValues::log_save, LogSave},
    {"use_chara", &SettingValues::use_chara, NotShown},
    {"WindowSizeX", &SettingValues::WindowSizeX, NotShown},
    {"WindowSizeY", &SettingValues::WindowSizeY, NotShown},
    {"attend_dmmesg", &SettingValues::attend_dmmesg, AttendDmmesg},
    {"attend_priv", &SettingValues::attend_priv, AttendPriv},
    {"attend_psy", &SettingValues::attend_psy, AttendPsy},
    {"nameon", &SettingValues::nameon, NameOn},
    {"readable_color", &SettingValues::readable_color, ReadableColor, true},
    {"auto_reconnect", &SettingValues::auto_reconnect, NotShown, true},
    {"log_zoom", &SettingValues::log_zoom, NotShown, true},
    {"input_zoom", &SettingValues::input_zoom, NotShown, true},
    {"log_split", &SettingValues::log_split, NotShown, true},
}};

}

std::span<const SettingValues::Key> SettingValues::Keys() { return kKeys; }

void SettingValues::Load(const CPrivateProfile& ini, QByteArrayView section)
{
    const SettingValues defaults;
    for (const Key& key : kKeys) {
        std::visit(Overloaded{
                       [&](int SettingValues::*m) { this->*m = ini.GetInt(section, key.name, defaults.*m); },
                       [&](bool SettingValues::*m) {
                           this->*m = ini.GetString(section, key.name, FlagText(defaults.*m)) == "True";
                       },
                       [&](QByteArray SettingValues::*m) { this->*m = ini.GetString(section, key.name, defaults.*m); },
                   },
                   key.member);
    }
}

void SettingValues::Save(CPrivateProfile& ini, QByteArrayView section) const
{
    const SettingValues defaults;
    for (const Key& key : kKeys) {
        const auto unused = [&](auto SettingValues::*m) {
            return key.added && this->*m == defaults.*m && ini.GetString(section, key.name, "\n") == "\n";
        };
        std::visit(Overloaded{
                       [&](int SettingValues::*m) {
                           if (!unused(m))
                               ini.SetString(section, key.name, QByteArray::number(this->*m));
                       },
                       [&](bool SettingValues::*m) {
                           if (!unused(m))
                               ini.SetString(section, key.name, FlagText(this->*m));
                       },
                       [&](QByteArray SettingValues::*m) { ini.SetString(section, key.name, this->*m); },
                   },
                   key.member);
    }
}
