#pragma once
// Options of the shell that are not among the settings the program writes back: read from the
// section [Shell] of vorn2001.ini when present, otherwise their defaults.
//   sound_font    the General MIDI SoundFont of the background music
//   audio_driver  FluidSynth's audio driver (empty: its default; "file" writes audio_file)
//   audio_file    the file the "file" driver renders into
//   default_page  the page a "#web" without an address opens
#include <QString>

struct CShellOptions
{
    static constexpr auto kDefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";
    static constexpr auto kDefaultPage = "about:blank";

    QString soundFont = QString::fromLatin1(kDefaultSoundFont);
    QString audioDriver;
    QString audioFile;
    QString defaultPage = QString::fromLatin1(kDefaultPage);

    static CShellOptions Load(const QString& iniPath);
};
