#pragma once
// The program's settings: the values of vorn2001.ini, read by everyone through const CSettings&, and
// changed only through Set, which says so with changed. Reading and writing the file's sections lives
// here too; the file's path is the caller's.
#include "SettingValues.h"

#include <QObject>
#include <QString>

#include <type_traits>

class CSettings : public QObject
{
    Q_OBJECT
public:
    // Window frame added to the client size when the size is recorded.
    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 46;

    explicit CSettings(QObject* parent = nullptr);

    const SettingValues& Values() const { return m_values; }

    // The one writer: takes every value; emits changed once when any of them differs.
    void Set(const SettingValues& values);
    // One value through Set.
    template <class T>
    void Set(T SettingValues::*key, std::type_identity_t<T> value)
    {
        SettingValues values = m_values;
        values.*key = std::move(value);
        Set(values);
    }

    // The main window's client size, recorded on every size change: the window size is the client
    // size plus the frame (written back on shut-down, opened with at start).
    void RecordClientSize(int width, int height);
    int ClientWidth() const { return m_values.WindowSizeX - kFrameWidth; }
    int ClientHeight() const { return m_values.WindowSizeY - kFrameHeight; }

    // Start-up: Default, then the remembered character's section when use_chara is set.
    void LoadStartup(const QString& iniPath);
    // Shut-down: Default, then the character section (possibly the empty name), in one write. False
    // when the file could not be written; the error text is in *error.
    bool SaveShutdown(const QString& iniPath, QString* error = nullptr) const;
    // One section; a missing key or section gives the built-in default.
    void Load(const QString& iniPath, QByteArrayView section);
    bool Save(const QString& iniPath, QByteArrayView section, QString* error = nullptr) const;

    // use_chara without its first three characters ("03_Alice" -> "Alice").
    QByteArray CharacterSection() const { return CharacterSection(m_values.use_chara); }
    static QByteArray CharacterSection(const QByteArray& useChara) { return useChara.mid(3); }

signals:
    void changed();

private:
    SettingValues m_values;
};
