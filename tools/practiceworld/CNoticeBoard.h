#pragma once
// The notice board of an instance: posts written with "write" … ".", read with "read", the author's
// newest post erased with "erase". Kept in a small file of its own.
#include <QByteArray>
#include <QList>
#include <QString>

namespace world {

class CNoticeBoard
{
public:
    struct Post
    {
        QByteArray author;
        QList<QByteArray> lines;  // Shift-JIS with markup
    };

    explicit CNoticeBoard(const QString& path = QString());

    bool Load(QString* error);
    bool Save(QString* error) const;

    // Keeps the newest kMaxPosts; empty posts are not kept. Returns false for an empty post.
    bool Add(const QByteArray& author, const QList<QByteArray>& lines);
    // Removes the author's newest post; false when the author has none.
    bool EraseNewest(const QByteArray& author);
    const QList<Post>& Posts() const { return m_posts; }
    // The board as text lines for "read".
    QList<QByteArray> ReadLines() const;

    static constexpr int kMaxPosts = 20;
    static constexpr int kMaxLines = 12;

private:
    QString m_path;
    QList<Post> m_posts;
};

}  // namespace world
