#include "CSettings.h"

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

using enum CSettings::DialogControl;

const std::array<CSettings::Key, 25> kKeys = {{
    {"map_iv", &CSettings::map_iv, MapInterval},
    {"status_iv", &CSettings::status_iv, StatusInterval},
    {"log_cnt", &CSettings::log_cnt, LogCount},
    {"play_bgm", &CSettings::play_bgm, PlayBgm},
    {"list_sel", &CSettings::list_sel, ListSelect},
    {"animetion", &CSettings::animetion, Animation},
    {"log_time", &CSettings::log_time, LogTime},
    {"log_wrap", &CSettings::log_wrap, LogWrap},
    {"map_m57", &CSettings::map_m57, Map57},
    {"map_sld", &CSettings::map_sld, MapSolid},
    {"map_key", &CSettings::map_key, MapKey},
    {"note_key", &CSettings::note_key, NoteKey},
    {"log_save", &CSettings::log_save, LogSave},
    {"use_chara", &CSettings::use_chara, NotShown},
    {"WindowSizeX", &CSettings::WindowSizeX, NotShown},
    {"WindowSizeY", &CSettings::WindowSizeY, NotShown},
    {"attend_dmmesg", &CSettings::attend_dmmesg, AttendDmmesg},
    {"attend_priv", &CSettings::attend_priv, AttendPriv},
    {"attend_psy", &CSettings::attend_psy, AttendPsy},
    {"nameon", &CSettings::nameon, NameOn},
    {"readable_color", &CSettings::readable_color, ReadableColor, true},
    {"auto_reconnect", &CSettings::auto_reconnect, NotShown, true},
    {"log_zoom", &CSettings::log_zoom, NotShown, true},
    {"input_zoom", &CSettings::input_zoom, NotShown, true},
    {"log_split", &CSettings::log_split, NotShown, true},
}};

}

std::span<const CSettings::Key> CSettings::Keys() { return kKeys; }

void CSettings::Load(const CPrivateProfile& ini, QByteArrayView section)
{
    const CSettings defaults;
    for (const Key& key : kKeys) {
        std::visit(Overloaded{
                       [&](int CSettings::*m) { this->*m = ini.GetInt(section, key.name, defaults.*m); },
                       [&](bool CSettings::*m) {
                           this->*m = ini.GetString(section, key.name, FlagText(defaults.*m)) == "True";
                       },
                       [&](QByteArray CSettings::*m) { this->*m = ini.GetString(section, key.name, defaults.*m); },
                   },
                   key.member);
    }
}

void CSettings::Save(CPrivateProfile& ini, QByteArrayView section, int windowSizeX, int windowSizeY) const
{
    CSettings written = *this;
    written.WindowSizeX = windowSizeX;
    written.WindowSizeY = windowSizeY;
    const CSettings defaults;
    for (const Key& key : kKeys) {
        const auto unused = [&](auto CSettings::*m) {
            return key.added && written.*m == defaults.*m && ini.GetString(section, key.name, "\n") == "\n";
        };
        std::visit(Overloaded{
                       [&](int CSettings::*m) {
                           if (!unused(m))
                               ini.SetString(section, key.name, QByteArray::number(written.*m));
                       },
                       [&](bool CSettings::*m) {
                           if (!unused(m))
                               ini.SetString(section, key.name, FlagText(written.*m));
                       },
                       [&](QByteArray CSettings::*m) { ini.SetString(section, key.name, written.*m); },
                   },
                   key.member);
    }
}
