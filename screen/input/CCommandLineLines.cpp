#include "CCommandLineLines.h"
#include "CMarkupEdit.h"
#include "CTypedLines.h"
#include "MarkupFormat.h"

#include "core/Sjis.h"

#include <QTextBlock>

CCommandLineLines::CCommandLineLines(CMarkupEdit& commandLine) : QObject(&commandLine), m_commandLine(commandLine) { }

QByteArray CCommandLineLines::TakeCaretLine(const QString& folder, QString* unmappable)
{
    FollowFolder(folder);
    return m_commandLine.EncodeCaretLine(unmappable);
}

void CCommandLineLines::MoveToNextLine()
{
    // The typing format stays.
    const QTextCharFormat typing = m_commandLine.currentCharFormat();
    QTextCursor cursor = m_commandLine.textCursor();
    if (cursor.block() == m_commandLine.document()->lastBlock()) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock(cursor.blockFormat(), typing);
    } else {
        cursor.movePosition(QTextCursor::NextBlock);
    }
    m_commandLine.setTextCursor(cursor);
    m_commandLine.setCurrentCharFormat(typing);
    Bound();
}

// They cannot be shown in the log itself, so each is named by its code point.
QByteArray CCommandLineLines::UnmappableNotice(const QString& characters)
{
    QStringList names;
    for (const char32_t c : characters.toUcs4())
        names << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return Sjis::fromUnicode(QStringLiteral("送信できない文字を「?」にしました: ") + names.join(QLatin1Char(' ')));
}

void CCommandLineLines::FollowFolder(const QString& folder)
{
    if (folder == m_folder)
        return;
    QStringList before = Lines();
    const QTextCursor caret = m_commandLine.textCursor();
    if (caret.block() == m_commandLine.document()->lastBlock() && !caret.block().text().isEmpty() && !before.isEmpty())
        before.removeLast();
    QString error;
    if (!m_folder.isEmpty() && !CTypedLines::Save(m_folder, before, &error))
        emit warning(QString::fromUtf8(kSaveWarning).arg(error));
    m_folder = folder;
}

// The oldest lines beyond the kept number go, so that a long session does not grow without end.
void CCommandLineLines::Bound()
{
    QTextDocument* doc = m_commandLine.document();
    const int excess = doc->blockCount() - (CTypedLines::kMaxLines + 1);
    if (excess <= 0)
        return;
    QTextCursor cursor(doc);
    cursor.setPosition(doc->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

QStringList CCommandLineLines::Lines() const
{
    m_commandLine.Flush();
    QStringList lines;
    const QTextDocument* doc = m_commandLine.document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    // The fresh line the caret waits on is not a line typed.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.size() > CTypedLines::kMaxLines)
        lines = lines.mid(lines.size() - CTypedLines::kMaxLines);
    return lines;
}

void CCommandLineLines::SetLines(const QStringList& lines)
{
    m_commandLine.Flush();
    m_commandLine.clear();
    const QTextCharFormat& base = MarkupFormat::BaseFormat();
    QTextCursor cursor(m_commandLine.document());
    for (const QString& line : lines) {
        cursor.insertText(line, base);
        cursor.insertBlock(cursor.blockFormat(), base);
    }
    m_commandLine.document()->clearUndoRedoStacks();
    cursor.movePosition(QTextCursor::End);
    m_commandLine.setTextCursor(cursor);
    m_commandLine.setCurrentCharFormat(base);
    m_commandLine.ensureCursorVisible();
}

void CCommandLineLines::Load(const QString& folder)
{
    m_folder = folder;
    SetLines(CTypedLines::Load(m_folder));
}

bool CCommandLineLines::Save(const QString& folder)
{
    const QStringList lines = Lines();
    QString error;
    // The lines were loaded for (or first typed by) the character of m_folder; when the session has
    // moved on to another folder since, both get them, and the new one is theirs from now on.
    bool saved = m_folder.isEmpty() || m_folder == folder || CTypedLines::Save(m_folder, lines, &error);
    saved = CTypedLines::Save(folder, lines, &error) && saved;
    m_folder = folder;
    if (!saved)
        emit warning(QString::fromUtf8(kSaveWarning).arg(error));
    return saved;
}
