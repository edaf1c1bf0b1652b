#pragma once
// The two states FaultSaveLoop saves in turn, for the profile and for the INI; the test computes the
// same bytes to recognise them. Both are large, so a save takes long enough to be killed in the middle.
#include "core/CVORNApp.h"
#include "protocol/CCharacterProfile.h"

#include <QByteArray>

namespace SaveLoopStates {

inline CCharacterProfile Profile(int state)
{
    CCharacterProfile profile;
    profile.userId = QByteArray(state == 0 ? 300'000 : 700'000, state == 0 ? 'a' : 'b');
    profile.serverAddress = state == 0 ? "hostA" : "hostB";
    return profile;
}

// The player's own sections that every save must carry over.
inline QByteArray IniNotes()
{
    QByteArray notes = "; notes of the player\r\n";
    for (int i = 0; i < 2000; ++i)
        notes +=
            "[Friend" + QByteArray::number(i) + "]\r\nnote=met at the well, line " + QByteArray::number(i) + "\r\n";
    return notes;
}

inline void ApplyIni(CVORNApp& app, int state)
{
    app.settings.Set(&SettingValues::map_iv, state == 0 ? 11 : 99);
    app.settings.Set(&SettingValues::log_cnt, state == 0 ? 100 : 2500);
    app.settings.Set(&SettingValues::use_chara, "01_Alice");
}

}
