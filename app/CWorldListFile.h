#pragma once
// worlds.ini as the world-list dialog edits it. The file is kept as its own lines: sections the player
// does not touch, lines before the first section and lines no reader knows are written back byte for
// byte; an edited world has its "Line", "Address" and "Port" lines replaced (at the place of the first
// of them) and keeps its other lines. New worlds are written as "[name]", Line1 ..., Address, Port,
// each line ended by CR LF. Text is Shift-JIS.
#include <QByteArray>
#include <QList>
#include <QString>

class CWorldListFile
{
public:
    struct World
    {
        QByteArray name;
        QList<QByteArray> description;  // one entry per description line
        QByteArray address;
        QByteArray port;

        bool operator==(const World&) const = default;
    };

    // Larger files are not edited.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    static CWorldListFile FromBytes(QByteArrayView bytes);
    QByteArray ToBytes() const;

    // A missing file is an empty list; false with error when the file cannot be read or is too large.
    bool Load(const QString& path, QString* error = nullptr);
    bool Save(const QString& path, QString* error = nullptr) const;

    int Count() const { return int(m_sections.size()); }
    World At(int index) const { return m_sections[index].world; }
    void Replace(int index, const World& world);
    void Insert(int index, const World& world);
    void Remove(int index);
    void Move(int from, int to);

    // Why the world cannot be kept (empty when it can): a name that is empty, holds a line break or is
    // another world's (ignoring case, as the readers do; except is the index being edited), an empty
    // address, a port outside 1-65535.
    QString Problem(const World& world, int except = -1) const;

private:
    struct Line
    {
        QByteArray text;        // without its line end
        QByteArray terminator;  // "\r\n", "\n", or empty for a last line without one
    };
    struct Section
    {
        QList<Line> lines;  // the header first
        World world;
        bool edited = false;
    };

    static World ReadWorld(const QList<Line>& lines);
    static QList<Line> WorldLines(const World& world);
    static QList<Line> EditedLines(const Section& section);

    QList<Line> m_preamble;  // before the first section
    QList<Section> m_sections;
};
