#pragma once
// The twenty settings of vorn2001.ini. Member names are the INI keys.
#include <QByteArray>

class CPrivateProfile;

struct CSettings
{
    int map_iv = 20;
    int status_iv = 20;
    int log_cnt = 100;
    bool play_bgm = true;
    bool animetion = true;
    bool list_sel = true;
    bool log_time = false;
    bool log_wrap = false;
    bool map_m57 = true;
    bool map_sld = true;
    bool map_key = false;
    bool note_key = true;
    bool log_save = true;
    QByteArray use_chara;
    int WindowSizeX = 920;
    int WindowSizeY = 580;
    bool attend_dmmesg = true;
    bool attend_priv = true;
    bool attend_psy = true;
    bool nameon = true;

    bool operator==(const CSettings&) const = default;

    // Reads every key of the section; a missing key or section gives the built-in default.
    // Only the exact text "True" reads as on.
    void Load(const CPrivateProfile& ini, QByteArrayView section);
    // Writes every key of the section in the file's key order. The window size is written as given
    // (the caller adds the frame to the client size).
    void Save(CPrivateProfile& ini, QByteArrayView section, int windowSizeX, int windowSizeY) const;
};
