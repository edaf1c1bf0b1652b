#include "CFindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

CFindBar::CFindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);
    setAccessibleName(QStringLiteral("検索バー"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(QStringLiteral("検索:"), this);
    layout->addWidget(label);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("findField"));
    m_field->setAccessibleName(QStringLiteral("ログ内を検索"));
    label->setBuddy(m_field);
    layout->addWidget(m_field, 1);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("findCount"));
    m_count->setAccessibleName(QStringLiteral("一致した数"));
    // Reserves room for five digits on each side, so the field keeps its width while the count
    // changes below that.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("00000/00000")));
    layout->addWidget(m_count);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    // A click on the button leaves the focus where it was.
    close->setFocusPolicy(Qt::NoFocus);
    close->setToolTip(QStringLiteral("閉じる (Esc)"));
    close->setAccessibleName(QStringLiteral("検索を閉じる"));
    layout->addWidget(close);

    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &CFindBar::textChanged);
    connect(close, &QToolButton::clicked, this, &CFindBar::closeRequested);
}

QString CFindBar::Text() const { return m_field->text(); }

void CFindBar::ShowCount(int current, int total)
{
    // current counts from 0 and is negative while no match is chosen: (2, 12) shows "3/12" and
    // (-1, 12) shows "12 件". The field is tested first, so an empty one shows nothing, not "0 件".
    if (m_field->text().isEmpty())
        m_count->clear();
    else if (total == 0)
        m_count->setText(QStringLiteral("0 件"));
    else if (current < 0)
        m_count->setText(QStringLiteral("%1 件").arg(total));
    else
        m_count->setText(QStringLiteral("%1/%2").arg(current + 1).arg(total));
}

QString CFindBar::CountText() const { return m_count->text(); }

bool CFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        int action = 0;  // 1 next, 2 previous, 3 close
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F3: action = shift ? 2 : 1; break;
        case Qt::Key_Escape: action = 3; break;
        default: break;
        }
        if (action == 0)
            return false;
        event->accept();
        if (event->type() == QEvent::ShortcutOverride)
            return true;  // the key comes to the field, not to an accelerator
        if (action == 1)
            emit next();
        else if (action == 2)
            emit previous();
        else
            emit closeRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
