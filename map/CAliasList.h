#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Alias table of the CHARA folder: "picture key..." lines of the *.ali files map a figure or sprite
// name (the key, lower-cased) to the picture file it is drawn with.
class CAliasList
{
public:
    // Reads every *.ali file of the folder, in name order; a missing folder leaves the list empty.
    void LoadAliases(const QString& folder);
    // One alias line: everything before the first blank is the picture, the rest the key.
    void AddLine(QByteArrayView line);
    // The picture name for a name, or the lower-cased name itself.
    QByteArray Translate(QByteArrayView name) const;
    int Count() const { return int(m_pictures.size()); }

private:
    QHash<QByteArray, QByteArray> m_pictures;  // key -> picture; the first line read for a key wins
};
