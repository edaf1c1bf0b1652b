/*
 * Reads the shell options from an ini file, starting from the struct's defaults.
 */
#include "CShellOptions.h"

#include "core/CPrivateProfile.h"

CShellOptions CShellOptions::Load(const QString& iniPath)
{
    CShellOptions options;
    CPrivateProfile ini(iniPath);
    ini.Load();
    auto text = [&](const char* key, const QString& fallback) {
        // A missing key and one with an empty value look the same here, so neither can clear a
        // default. Values are decoded in the system's locale encoding.
        const QByteArray value = ini.GetString("Shell", key, QByteArray());
        return value.isEmpty() ? fallback : QString::fromLocal8Bit(value);
    };
    options.soundFont = text("sound_font", options.soundFont);
    options.audioDriver = text("audio_driver", options.audioDriver);
    options.audioFile = text("audio_file", options.audioFile);
    options.defaultPage = text("default_page", options.defaultPage);
    return options;
}
