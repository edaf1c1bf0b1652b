#include "TextFold.h"

#include <QHash>

#include <array>
#include <memory>

namespace TextFoldDetail {

namespace {

// NFKC of one UTF-16 unit, cached: lines repeat the same few hundred characters.
class FoldTable
{
public:
    // An empty view means the unit folds to itself. Other views point at characters QString keeps
    // on the heap, so they outlast growth of m_store.
    QStringView Of(char16_t c)
    {
        Entry& e = m_entries[c];
        if (!e.known) {
            e.known = true;
            const QString one(QChar{c});
            const QString folded = one.normalized(QString::NormalizationForm_KC);
            if (folded != one) {
                e.folded = int(m_store.size());
                m_store.push_back(folded);
            }
        }
        return e.folded < 0 ? QStringView() : QStringView(m_store[size_t(e.folded)]);
    }

private:
    struct Entry
    {
        bool known = false;
        int folded = -1;
    };
    std::array<Entry, 0x10000> m_entries{};
    std::vector<QString> m_store;
};

FoldTable& Table()
{
    static auto table = std::make_unique<FoldTable>();
    return *table;
}

}

QStringView Fold(char16_t c) { return Table().Of(c); }

char16_t Compose(char16_t kana, char16_t mark)
{
    const char16_t combining = mark == 0xFF9E ? char16_t(0x3099) : mark == 0xFF9F ? char16_t(0x309A) : mark;
    // Cached: a half-width text asks for the same few pairs on every line.
    static QHash<quint32, char16_t> known;
    const quint32 key = quint32(kana) << 16 | combining;
    auto it = known.constFind(key);
    if (it == known.constEnd()) {
        const QString composed = (QString(QChar(kana)) + QChar(combining)).normalized(QString::NormalizationForm_C);
        it = known.insert(key, composed.size() == 1 ? composed[0].unicode() : char16_t(0));
    }
    return *it;
}

}

void TextFold::Fold(QStringView source, bool lowerAscii)
{
    m_text.clear();
    m_begin.clear();
    m_end.clear();
    m_text.reserve(source.size());
    m_begin.reserve(size_t(source.size()));
    m_end.reserve(size_t(source.size()));
    // The three containers grow together, one entry per folded unit; a composed ｶﾞ at 0 is one
    // unit with begin 0 and end 2.
    ForEach(source, lowerAscii, [this](char16_t unit, int begin, int end) {
        m_text.append(QChar(unit));
        m_begin.push_back(begin);
        m_end.push_back(end);
    });
}

QString TextFold::FoldPattern(QStringView pattern, bool lowerAscii)
{
    QString out;
    out.reserve(pattern.size());
    ForEach(pattern, lowerAscii, [&out](char16_t unit, int, int) { out.append(QChar(unit)); });
    return out;
}
