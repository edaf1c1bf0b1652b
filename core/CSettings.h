#pragma once
// The twenty settings of vorn2001.ini, and the client's own after them. Member names are the INI keys;
// the initialisers are the built-in defaults; CSettings::Keys() is the one table of the keys that drives
// reading, writing and the settings dialog. The client's own keys are written only once they differ
// from their defaults (or stand in the section already), so a player who leaves them alone keeps the
// file of the twenty.
#include <QByteArray>

#include <span>
#include <variant>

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
    // The client's own.
    bool auto_reconnect = false;  // reconnect after a dropped connection
    int log_zoom = 100;           // text size of the log and the command line, in percent (70-300)
    int log_split = 0;            // the log's share of the right column in per mille; 0: the built-in one

    bool operator==(const CSettings&) const = default;

    // Control ids of the settings dialog's template.
    enum DialogControl {
        NotShown = 0,
        Animation = 1006,
        PlayBgm = 1007,
        Map57 = 1009,
        ListSelect = 1012,
        LogWrap = 1013,
        LogTime = 1014,
        StatusInterval = 1021,
        LogCount = 1022,
        MapInterval = 1026,
        MapSolid = 1027,
        MapKey = 1028,
        NoteKey = 1029,
        LogSave = 1030,
        AttendPsy = 1031,
        AttendPriv = 1032,
        AttendDmmesg = 1033,
        NameOn = 1034,
    };

    // One key of the file: its name, the member it holds, and the settings dialog's control for it
    // (NotShown for keys the dialog does not show).
    struct Key
    {
        const char* name;
        std::variant<int CSettings::*, bool CSettings::*, QByteArray CSettings::*> member;
        int dialogControl;
        bool own = false;  // the client's own: written only when set
    };
    // In the order the keys are written to a section.
    static std::span<const Key> Keys();

    // Reads every key of the section; a missing key or section gives the built-in default.
    // Only the exact text "True" reads as on.
    void Load(const CPrivateProfile& ini, QByteArrayView section);
    // Writes every key of the section in the file's key order. The window size is written as given
    // (the caller adds the frame to the client size).
    void Save(CPrivateProfile& ini, QByteArrayView section, int windowSizeX, int windowSizeY) const;
};
