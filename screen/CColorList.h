#pragma once
// Colour names of the markup: 20 built-in colours, then the entries of rgb.txt in file order.
// Lookups go in table order, so a built-in name wins over the same name in the file.
#include <QByteArray>
#include <QList>
#include <QString>

struct MarkupRun;

class CColorList
{
public:
    struct Entry
    {
        QByteArray name;
        int red = 0;
        int green = 0;
        int blue = 0;
    };

    CColorList();

    // Appends the colours of an X11-style colour list read by fixed columns: red in characters 1-3,
    // green 5-7, blue 9-11, the name from character 13 on (trimmed); "!" starts a comment.
    // A missing file adds nothing.
    void LoadColorFile(const QString& path);

    // Sets the colour of the run from the first entry whose name begins the value; black when none
    // does. Returns the length of the matched name, or -1.
    int FindColorByName(MarkupRun& run, QByteArrayView value) const;
    // The name of the first entry with exactly this colour; "." when there is none.
    QByteArray FindColorName(int red, int green, int blue) const;

    const QList<Entry>& Entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};
