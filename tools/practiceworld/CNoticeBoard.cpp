/*
 * Holds posts in memory, oldest first, and writes them as text, one line per post with the author
 * and the text lines parted by tabs. Load passes what it reads through Add, so stored and new
 * posts meet the same limits. Adding and erasing change memory alone; Save writes the whole board
 * anew.
 */
#include "CNoticeBoard.h"

#include "WorldText.h"

#include "core/AtomicFile.h"

namespace world {

CNoticeBoard::CNoticeBoard(const QString& path) : m_path(path) { }

bool CNoticeBoard::Load(QString* error)
{
    QList<QByteArray> lines;
    if (!WorldText::ReadDataLines(m_path, &lines, error))
        return false;
    for (const QByteArray& line : lines) {
        QList<QByteArray> fields = line.split('\t');
        // A line without a tab has no text, so it is skipped, as is one that is not valid
        // Shift-JIS; the others still load.
        if (fields.size() >= 2 && WorldText::IsValidSjis(line)) {
            const QByteArray author = fields.takeFirst();
            Add(author, fields);
        }
    }
    return true;
}

bool CNoticeBoard::Save(QString* error) const
{
    if (m_path.isEmpty())
        return true;
    QByteArray data;
    for (const Post& post : m_posts)
        data += post.author + '\t' + post.lines.join('\t') + '\n';
    return WriteFileAtomically(m_path, data, error);
}

bool CNoticeBoard::Add(const QByteArray& author, const QList<QByteArray>& lines)
{
    Post post{author, {}};
    // A tab left inside a text line would split it in two at the next Load.
    for (QByteArray line : lines.mid(0, kMaxLines))
        post.lines.append(line.replace('\t', ' '));
    while (!post.lines.isEmpty() && post.lines.back().trimmed().isEmpty())
        post.lines.removeLast();
    if (post.lines.isEmpty())
        return false;
    m_posts.append(post);
    while (m_posts.size() > kMaxPosts)
        m_posts.removeFirst();
    return true;
}

bool CNoticeBoard::EraseNewest(const QByteArray& author)
{
    for (qsizetype i = m_posts.size() - 1; i >= 0; --i) {
        if (m_posts[i].author == author) {
            m_posts.removeAt(i);
            return true;
        }
    }
    return false;
}

QList<QByteArray> CNoticeBoard::ReadLines() const
{
    QList<QByteArray> lines{WorldText::Sjis("/*color=saddle brown style=bold*/―― 掲示板 ――/*.*/")};
    if (m_posts.isEmpty())
        lines.append(WorldText::Sjis("（何も書かれていない）"));
    int number = 0;
    // Numbers are list positions, so they shift when a post is dropped or erased.
    for (const Post& post : m_posts) {
        lines.append("/*color=navy blue*/No." + QByteArray::number(++number) + ' ' + post.author + "/*.*/");
        for (const QByteArray& line : post.lines)
            lines.append("  " + line + "/*.*/");
    }
    return lines;
}

}  // namespace world
