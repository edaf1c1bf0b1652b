#include "CBoardEditorDlg.h"

#include "CBoardMarkup.h"
#include "CDialogUnits.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

namespace {

constexpr double kDefaultPoints = 10;
constexpr double kLargePoints = 24;
constexpr double kSmallPoints = 8;

// Every line shown is a paragraph, and every paragraph is one line sent: Shift+Enter starts a new
// paragraph like Enter, and pasted line breaks of any kind do so too. Tab moves the focus.
class BoardTextField : public QTextEdit
{
public:
    explicit BoardTextField(QWidget* parent) : QTextEdit(parent) { setTabChangesFocus(true); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::InsertLineSeparator)) {
            // The default handling would put a line separator inside the block, and two visible
            // lines would be sent as one.
            textCursor().insertBlock();
            ensureCursorVisible();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source->hasText())
            return;
        QString text = source->text();
        // The CR LF pair goes first; replacing a lone CR beforehand would turn one line break into
        // two and leave an empty line between. insertText then starts a new block at each newline.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (QChar separator : {QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
            text.replace(separator, QLatin1Char('\n'));
        textCursor().insertText(text);
        ensureCursorVisible();
    }
};

QPushButton* FlatButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setAutoDefault(false);
    return button;
}

}

CBoardEditorDlg::CBoardEditorDlg(IMainView* view, IShellWindows* shell, QWidget* parent)
    : QDialog(parent)
    , m_view(view)
    , m_shell(shell)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("VORN EDITER"));
    setFont(CDialogUnits::DialogFont());
    const CDialogUnits du(font());
    setFixedSize(du.Size(223, 221));

    auto* write = FlatButton(QStringLiteral("書き込み"), this);
    du.Place(write, 173, 193, 46, 23);
    connect(write, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = FlatButton(QStringLiteral("取り消し"), this);
    du.Place(cancel, 121, 193, 46, 23);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* style = FlatButton(QStringLiteral("スタイル"), this);
    du.Place(style, 6, 193, 46, 23);
    connect(style, &QPushButton::clicked, this, &CBoardEditorDlg::OnStyle);

    // Lines are paragraphs: the field scrolls sideways rather than wrapping.
    m_text = new BoardTextField(this);
    m_text->setAcceptRichText(false);
    m_text->setLineWrapMode(QTextEdit::NoWrap);
    du.Place(m_text, 4, 7, 213, 176);
    const QTextCharFormat base = CBoardMarkup::DefaultFormat();
    QFont font(base.fontFamilies().toStringList().constFirst());
    font.setPointSizeF(base.fontPointSize());
    font.setFixedPitch(true);
    m_text->document()->setDefaultFont(font);
    m_text->setCurrentCharFormat(base);
    m_text->setFocus();
}

void CBoardEditorDlg::accept()
{
    auto send = [this](const QByteArray& text) {
        if (m_view)
            m_view->SendCommandLine(text);
    };
    const CBoardMarkup markup(CBoardMarkup::DefaultFormat(), [this](const QColor& colour) {
        return m_view ? m_view->ColourName(colour) : QByteArray(".");
    });
    send("write");
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next())
        send(markup.ConvertLine(block));
    send(".");
    QDialog::accept();
}

void CBoardEditorDlg::ApplyStyle(QTextCharFormat format)
{
    // Three heights only: larger than the default becomes 24 points, smaller 8.
    if (format.hasProperty(QTextFormat::FontPointSize)) {
        // 12 becomes 24 and 9 becomes 8, while 10 stays. kDefaultPoints has to match the size in
        // CBoardMarkup::DefaultFormat, or the heights chosen here and the size tags would
        // disagree.
        if (format.fontPointSize() > kDefaultPoints)
            format.setFontPointSize(kLargePoints);
        else if (format.fontPointSize() < kDefaultPoints)
            format.setFontPointSize(kSmallPoints);
    }
    // Merging changes only the properties present in the format, on the selection or, without one,
    // on text typed next.
    m_text->mergeCurrentCharFormat(format);
    update();
}

void CBoardEditorDlg::OnStyle()
{
    QTextCharFormat format;
    if (m_shell && m_shell->ChooseCharFormat(format))
        ApplyStyle(format);
    m_text->setFocus();
}
