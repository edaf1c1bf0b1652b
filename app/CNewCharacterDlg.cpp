/*
 * Asks for a character name and a home world and turns them into a NewCharacter result. The
 * constructor lays out the controls and fills the world list; OnWorldSelected then loads the
 * chosen world's description, address and port, and accept joins the latter two with the typed
 * name. The result holds a value after OK and none after Cancel.
 */
#include "CNewCharacterDlg.h"

#include "CDialogUnits.h"

#include "core/CVORNApp.h"
#include "core/Sjis.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kIntroduction =
    QStringLiteral("開始世界は、あなたのキャラクタｰの故郷となる世界です。\n"
                   "ここに世界の説明が表示されますので、故郷としてみたい世界を選択し、「ＯＫ」を押してください。\n");

// Decodes the Shift-JIS text and turns each CR LF pair into a single LF; a lone CR or LF stays as
// it is.
QString ShownText(const QByteArray& sjis)
{
    return Sjis::toUnicode(sjis).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}

CNewCharacterDlg::CNewCharacterDlg(const QString& worldsPath, QWidget* parent) : QDialog(parent), m_list(worldsPath)
{
    setWindowTitle(QStringLiteral("新規キャラで開始"));
    setFont(CDialogUnits::DialogFont());
    // Has to follow setFont, because the units are made from the font the dialog has at this
    // point.
    const CDialogUnits du(font());
    setFixedSize(du.Size(187, 163));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    du.Place(ok, 130, 142, 50, 14);
    ok->setDefault(true);
    // QDialog::accept is virtual, so the click reaches the override below, which fills the result.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    du.Place(cancel, 77, 142, 50, 14);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* worldLabel = new QLabel(QStringLiteral("世界の選択"), this);
    du.Place(worldLabel, 7, 51, 41, 11);
    auto* nameLabel = new QLabel(QStringLiteral("キャラクターの名前"), this);
    du.Place(nameLabel, 7, 7, 59, 10);

    m_name = new QLineEdit(this);
    du.Place(m_name, 69, 7, 111, 12);
    nameLabel->setBuddy(m_name);

    auto* note = new QLabel(QStringLiteral("※キャラクターの名前は、半角英数字で31文字までです。"
                                           "あとで変更するのは大変ですので、よく考えて決めましょう。"),
                            this);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    du.Place(note, 7, 23, 173, 19);

    // A drop-down list: the template's height is that of the open list.
    m_worlds = new QComboBox(this);
    worldLabel->setBuddy(m_worlds);
    const QRect worldRect = du.Rect(53, 48, 127, 92);
    const int closedHeight = m_worlds->sizeHint().height();
    m_worlds->setGeometry(worldRect.x(), worldRect.y(), worldRect.width(), closedHeight);
    // The rows that fit under the closed box: with 150 pixels in all, 22 for the box and 16 per
    // line, (150 - 22) / 16 gives 8. The lower bound of 1 covers a box taller than the rectangle.
    m_worlds->setMaxVisibleItems(std::max(1, (worldRect.height() - closedHeight) / m_worlds->fontMetrics().height()));

    m_description = new QPlainTextEdit(this);
    m_description->setReadOnly(true);
    m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    du.Place(m_description, 7, 67, 173, 70);
    m_description->setPlainText(kIntroduction);

    QList<QByteArray> names = m_list.WorldNames();
    std::sort(names.begin(), names.end(), [](const QByteArray& a, const QByteArray& b) {
        return Sjis::toUnicode(a).compare(Sjis::toUnicode(b), Qt::CaseInsensitive) < 0;
    });
    // The item shows the decoded name but carries the original bytes, which OnWorldSelected later
    // passes to ReadWorld.
    for (const QByteArray& name : names)
        m_worlds->addItem(Sjis::toUnicode(name), name);
    // Adding the first item makes it current, so the choice is cleared again; connecting only
    // afterwards keeps the filling from replacing the introduction.
    m_worlds->setCurrentIndex(-1);
    connect(m_worlds, &QComboBox::currentIndexChanged, this, &CNewCharacterDlg::OnWorldSelected);

    // The player starts with the name, then picks the world; OK and Cancel come last.
    setTabOrder(m_name, m_worlds);
    setTabOrder(m_worlds, m_description);
    // Left to right on the buttons' row: Cancel, then OK.
    setTabOrder(m_description, cancel);
    setTabOrder(cancel, ok);
    m_name->setFocus();
}

void CNewCharacterDlg::OnWorldSelected(int index)
{
    if (index < 0)
        return;
    const CWorldList::World world = m_list.ReadWorld(m_worlds->itemData(index).toByteArray());
    m_description->setPlainText(ShownText(world.description));
    // Each world stands alone: one without an address or port does not inherit another's.
    m_address = world.address;
    m_port = world.port;
}

void CNewCharacterDlg::accept()
{
    // The name is encoded before it is cut, so kNameLimit counts Shift-JIS bytes: an ASCII letter
    // takes one, a kanji two. The result is set before the base call, which ends the dialog.
    m_result = NewCharacter{m_address, m_port, Sjis::fromUnicode(m_name->text()).left(kNameLimit)};
    QDialog::accept();
}

void CNewCharacterDlg::reject()
{
    m_result.reset();
    QDialog::reject();
}
