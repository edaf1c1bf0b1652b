#pragma once
// A song got ready for the sequencer off the GUI thread: the file's bytes, read within the song limit
// and checked to be a standard MIDI file, or why it cannot be played.
#include <QByteArray>
#include <QString>

struct PreparedSong
{
    QString path;
    QByteArray bytes;
    QString error;  // empty when the song can be opened

    bool ok() const { return error.isEmpty(); }

    // Reads the file at path; on any thread (a refusal notice is handed to the game log's thread).
    static PreparedSong Read(const QString& path);
};
