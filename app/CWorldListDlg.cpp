/*
 * Edits a list of worlds in memory and writes it to disk only on OK. The list dialog loads the
 * file in its constructor; add, edit, remove and move each change m_file and then call Refill,
 * which rebuilds the view so that row n shows world n. Adding and editing go through RunEditor,
 * which runs a modal box on a World value and takes the result only when accepted. That box
 * converts its fields to Shift-JIS and checks them on each change and again on OK.
 */
#include "CWorldListDlg.h"

#include "core/Sjis.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Keeps a reference to the list, not a copy, so the list must outlive the box and keep its indexes
// while it is open; otherwise m_except would exempt the wrong world from the duplicate-name test.
CWorldEditDlg::CWorldEditDlg(const CWorldListFile& list, const CWorldListFile::World& world, int except,
                             QWidget* parent)
    : QDialog(parent)
    , m_list(list)
    , m_except(except)
    , m_name(new QLineEdit(Sjis::toUnicode(world.name), this))
    , m_description(new QPlainTextEdit(this))
    , m_address(new QLineEdit(Sjis::toUnicode(world.address), this))
    , m_port(new QLineEdit(Sjis::toUnicode(world.port), this))
    , m_problem(new QLabel(this))
{
    setWindowTitle(QStringLiteral("ワールド"));
    QStringList description;
    for (const QByteArray& line : world.description)
        description << Sjis::toUnicode(line);
    m_description->setPlainText(description.join(u'\n'));
    m_description->setTabChangesFocus(true);
    m_port->setPlaceholderText(QStringLiteral("20017"));
    m_problem->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("名前:"), m_name);
    form->addRow(QStringLiteral("説明:"), m_description);
    form->addRow(QStringLiteral("アドレス:"), m_address);
    form->addRow(QStringLiteral("ポート:"), m_port);
    form->addRow(m_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    const auto check = [this] { m_problem->setText(ProblemText()); };
    connect(m_name, &QLineEdit::textChanged, this, check);
    connect(m_description, &QPlainTextEdit::textChanged, this, check);
    connect(m_address, &QLineEdit::textChanged, this, check);
    connect(m_port, &QLineEdit::textChanged, this, check);
    // The fields were filled before the signals were connected, so the first check is made by
    // hand; a new world with no name shows its problem at once.
    check();
    resize(420, sizeHint().height());
}

// bytes is filled even on failure, so a result counts only when no reason was given.
bool CWorldEditDlg::Encode(const QString& text, QByteArray& bytes, QString* why) const
{
    QString unmappable;
    bytes = Sjis::fromUnicode(text, &unmappable);
    if (unmappable.isEmpty())
        return true;
    // Keeps the first reason: with bad characters in both name and address, the message is about
    // the name.
    if (why && why->isEmpty())
        *why = QStringLiteral("Shift-JIS にない文字は使えません: %1").arg(unmappable);
    return false;
}

// Builds the world from the fields and returns the first reason against it, or an empty string.
// World() wants the value and ProblemText() only the reason, so world may be null.
QString CWorldEditDlg::Check(CWorldListFile::World* world) const
{
    QString why;
    CWorldListFile::World w;
    Encode(m_name->text().trimmed(), w.name, &why);
    // Each line of the field is one description line; the reader trims them, so they are kept trimmed.
    for (const QString& line : m_description->toPlainText().split(u'\n')) {
        QByteArray bytes;
        Encode(line.trimmed(), bytes, &why);
        w.description.append(bytes);
    }
    // Drops empty lines at the end only: "a", "", "b", "", "" becomes "a", "", "b", so blank lines
    // inside the description survive.
    while (!w.description.isEmpty() && w.description.last().isEmpty())
        w.description.removeLast();
    Encode(m_address->text().trimmed(), w.address, &why);
    Encode(m_port->text().trimmed(), w.port, &why);
    // The list's own rules are asked only once every field has converted, since they judge the
    // Shift-JIS bytes.
    if (why.isEmpty())
        why = m_list.Problem(w, m_except);
    if (world)
        *world = w;
    return why;
}

CWorldListFile::World CWorldEditDlg::World() const
{
    CWorldListFile::World world;
    Check(&world);
    return world;
}

QString CWorldEditDlg::ProblemText() const { return Check(nullptr); }

// The OK button stays enabled while there is a problem, so this test is what keeps a bad world
// from being accepted.
void CWorldEditDlg::accept()
{
    const QString why = ProblemText();
    m_problem->setText(why);
    if (why.isEmpty())
        QDialog::accept();
}

CWorldListDlg::CWorldListDlg(const QString& path, QWidget* parent) : QDialog(parent), m_path(path)
{
    setWindowTitle(QString::fromUtf8(kTitle));
    QString error;
    // A missing file counts as readable and empty, so the first world can be added; on failure
    // error becomes the note's text below.
    m_readable = m_file.Load(path, &error);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_view = new QListWidget(this);
    m_view->setObjectName(QStringLiteral("worlds"));
    row->addWidget(m_view);
    auto* column = new QVBoxLayout;
    const auto button = [&](const QString& text, auto action) {
        auto* b = new QPushButton(text, this);
        b->setEnabled(m_readable);
        connect(b, &QPushButton::clicked, this, action);
        column->addWidget(b);
    };
    // Read at the click, not when the button is made, so each action gets the row selected at that
    // moment, or -1 for none.
    const auto current = [this] { return m_view->currentRow(); };
    button(QStringLiteral("追加..."), [this, current] { Add(current()); });
    button(QStringLiteral("編集..."), [this, current] { Edit(current()); });
    button(QStringLiteral("削除"), [this, current] { Remove(current()); });
    button(QStringLiteral("上へ"), [this, current] { Move(current(), -1); });
    button(QStringLiteral("下へ"), [this, current] { Move(current(), +1); });
    column->addStretch();
    row->addLayout(column);
    layout->addLayout(row);
    connect(m_view, &QListWidget::itemDoubleClicked, this, [this] { Edit(m_view->currentRow()); });

    auto* note = new QLabel(
        m_readable ? QStringLiteral("%1 に書き戻します。知らない行はそのまま残ります。").arg(path) : error, this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(m_readable);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    Refill(0);
    resize(520, 360);
}

// Must follow every change to m_file, because the row numbers are used directly as its indexes.
void CWorldListDlg::Refill(int currentRow)
{
    m_view->clear();
    for (int i = 0; i < m_file.Count(); ++i) {
        const CWorldListFile::World world = m_file.At(i);
        m_view->addItem(
            QStringLiteral("%1  (%2:%3)")
                .arg(Sjis::toUnicode(world.name), Sjis::toUnicode(world.address), Sjis::toUnicode(world.port)));
    }
    // Clamps the wanted row: after removing row 2 of three, two rows remain and row 1 is selected.
    // An empty list keeps no selection.
    if (m_view->count() > 0)
        m_view->setCurrentRow(qBound(0, currentRow, m_view->count() - 1));
}

bool CWorldListDlg::RunEditor(CWorldListFile::World& world, int except)
{
    CWorldEditDlg box(m_file, world, except, this);
    if (box.exec() != QDialog::Accepted)
        return false;
    world = box.World();
    return true;
}

bool CWorldListDlg::Add(int row)
{
    if (!m_readable)
        return false;
    // -1 below matches no index, so a new world's name is compared with all the others.
    CWorldListFile::World world;
    world.address = "127.0.0.1";
    world.port = "20017";
    if (!RunEditor(world, -1))
        return false;
    // The new world goes below the selected one: with three worlds and row 0 it lands at 1, with
    // no selection at 3, the end.
    const int at = row < 0 || row >= m_file.Count() ? m_file.Count() : row + 1;
    m_file.Insert(at, world);
    Refill(at);
    return true;
}

bool CWorldListDlg::Edit(int row)
{
    // Double-clicking reaches this without passing a button, so the checks cannot rest on the
    // buttons being disabled.
    if (!m_readable || row < 0 || row >= m_file.Count())
        return false;
    CWorldListFile::World world = m_file.At(row);
    if (!RunEditor(world, row))
        return false;
    m_file.Replace(row, world);
    Refill(row);
    return true;
}

void CWorldListDlg::Remove(int row)
{
    if (!m_readable || row < 0 || row >= m_file.Count())
        return;
    m_file.Remove(row);
    Refill(row);
}

void CWorldListDlg::Move(int row, int by)
{
    // A step past either end does nothing: row 0 moved by -1 gives -1 and is refused.
    const int to = row + by;
    if (!m_readable || row < 0 || row >= m_file.Count() || to < 0 || to >= m_file.Count())
        return;
    m_file.Move(row, to);
    // The selection follows the moved world, so repeated clicks carry the same one further.
    Refill(to);
}

void CWorldListDlg::accept()
{
    QString error;
    // An unreadable file is never saved over, as the first test skips Save. When saving fails the
    // dialog stays open with the edits intact.
    if (!m_readable || !m_file.Save(m_path, &error)) {
        QMessageBox::warning(this, QStringLiteral("VORN"),
                             QStringLiteral("%1 を保存できません。\n%2").arg(m_path, error));
        return;
    }
    QDialog::accept();
}
