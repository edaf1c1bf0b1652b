#pragma once
// The values of vorn2001.ini's twenty settings and the added ones, a plain copyable value; CSettings
// holds the program's one set. Member names are the INI keys; the initialisers are the built-in
// defaults; SettingValues::Keys() is the one table of the keys that drives reading, writing and the
// settings dialog.
#include <QByteArray>

#include <span>
#include <variant>

class CPrivateProfile;

struct SettingValues
{
    // NOLINTBEGIN(readability-identifier-naming): the members are named as the INI keys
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
    // The main window's outer size: its client size plus CSettings::kFrameWidth / kFrameHeight.
    int WindowSizeX = 920;
    int WindowSizeY = 580;
    bool attend_dmmesg = true;
    bool attend_priv = true;
    bool attend_psy = true;
    bool nameon = true;
    // Beyond the twenty keys: the log shows server colours lighter or darker until they stand out
    // (always on a dark palette). Written only once the player has turned it on.
    bool readable_color = false;
    // Reconnect after a dropped connection. Written only once the player has turned it on.
    bool auto_reconnect = false;
    // Text size of the log and of the command line in percent (70 to 300). Written only once changed.
    int log_zoom = 100;
    int input_zoom = 100;
    // Thousandths of the view's height that the log takes above the command line; 0: two thirds.
    int log_split = 0;

    // NOLINTEND(readability-identifier-naming)
    bool operator==(const SettingValues&) const = default;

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
        ReadableColor = 1035,
    };

    // One key of the file: its name, the member it holds, and the settings dialog's control for it
    // (NotShown for keys the dialog does not show). An added key is written only when it differs from
    // its default or is already in the section, so that a file of a player who never used it keeps the
    // twenty keys.
    struct Key
    {
        const char* name;
        std::variant<int SettingValues::*, bool SettingValues::*, QByteArray SettingValues::*> member;
        int dialogControl;
        bool added = false;
    };
    // In the order the keys are written to a section.
    static std::span<const Key> Keys();

    // Reads every key of the section; a missing key or section gives the built-in default.
    // Only the exact text "True" reads as on.
    void Load(const CPrivateProfile& ini, QByteArrayView section);
    // Writes every key of the section in the file's key order.
    void Save(CPrivateProfile& ini, QByteArrayView section) const;
};
