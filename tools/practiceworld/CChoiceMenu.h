#pragma once
// A menu offered as a selection list ("#list" rows "#end-list" "#s-edit"), eight choices a page and a
// ninth row that turns to the next page. Answers are the numbers the client sends, one or several
// joined by commas: a choice counts from the first row of the first page, and the number of the ninth
// row of a page with more to come turns the page.
#include <QByteArray>
#include <QList>

namespace world {

class CChoiceMenu
{
public:
    enum class Kind { None, Shop, Put, Use };
    struct Answer
    {
        bool valid = false;
        bool nextPage = false;
        QList<int> picked;  // indices into the rows, in the order answered
    };

    CChoiceMenu() = default;
    CChoiceMenu(Kind kind, const QByteArray& title, const QList<QByteArray>& rows);

    Kind MenuKind() const { return m_kind; }
    bool IsOpen() const { return m_kind != Kind::None; }
    void Close() { m_kind = Kind::None; }

    // The lines of the current page: the title, then the list block.
    QList<QByteArray> PageLines() const;
    // Reads an answer line; a next-page answer also turns the page.
    Answer Read(const QByteArray& line);

    static constexpr int kPageRows = 8;

private:
    bool HasNextPage() const { return (m_page + 1) * kPageRows < m_rows.size(); }

    Kind m_kind = Kind::None;
    QByteArray m_title;
    QList<QByteArray> m_rows;
    int m_page = 0;
};

}  // namespace world
