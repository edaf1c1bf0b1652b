#include "CColorList.h"
#include "MarkupRunTable.h"

#include "core/BoundedFile.h"
#include "core/Digits.h"

#include <QBuffer>

CColorList::CColorList()
{
    m_entries = {
        {"black", 0, 0, 0},
        {"blue", 0, 0, 255},
        {"red", 255, 0, 0},
        {"magenta", 255, 0, 255},
        {"green", 0, 255, 0},
        {"sky blue", 135, 206, 235},
        {"yellow", 255, 255, 0},
        {"white", 224, 224, 224},
        {"gray", 169, 169, 169},
        {"navy blue", 0, 0, 128},
        {"saddle brown", 139, 69, 19},
        {"sienna", 160, 82, 45},
        {"dark green", 0, 100, 0},
        {"light sky blue", 135, 206, 250},
        {"gold", 255, 215, 0},
        {"ivory", 255, 255, 240},
        {"cyan", 0, 191, 255},
        {"purple", 160, 32, 240},
        {"violet", 238, 130, 238},
        {"pink", 255, 192, 203},
    };
}

void CColorList::LoadColorFile(const QString& path)
{
    const BoundedFile::Result read = BoundedFile::Read(path, BoundedFile::kSettingsLimit);
    if (!read.ok())
        return;
    QBuffer file;
    file.setData(read.bytes);
    file.open(QIODevice::ReadOnly);
    // A line shorter than the column gives an empty piece here, not a read past its end; numbers
    // above 255 are cut to 255.
    const auto component = [](const QByteArray& line, qsizetype from) {
        return qBound(0, ParseDigits(line.mid(from, 3)), 255);
    };
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith('!'))
            continue;
        Entry entry;
        entry.red = component(line, 0);
        entry.green = component(line, 4);
        entry.blue = component(line, 8);
        // In "255 250 250", two tabs and "snow", the name is cut from the second tab on and
        // trimmed to "snow".
        entry.name = line.mid(12).trimmed();
        m_entries.append(entry);
    }
}

int CColorList::FindColorByName(MarkupRun& run, QByteArrayView value) const
{
    for (const Entry& entry : m_entries) {
        // The first byte rules out almost every name without a call.
        if (!entry.name.isEmpty() && (value.isEmpty() || value.front() != entry.name.front()))
            continue;
        if (value.startsWith(entry.name)) {
            run.value1 = entry.red;
            run.value2 = entry.green;
            run.value3 = entry.blue;
            return int(entry.name.size());
        }
    }
    run.value1 = run.value2 = run.value3 = 0;
    return -1;
}

QByteArray CColorList::FindColorName(int red, int green, int blue) const
{
    for (const Entry& entry : m_entries) {
        // Just the low byte of each argument counts, so 256 compares as 0.
        if (entry.red == (red & 0xFF) && entry.green == (green & 0xFF) && entry.blue == (blue & 0xFF))
            return entry.name;
    }
    return ".";
}
