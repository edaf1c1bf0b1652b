/*
 * Edits one character format through a few input widgets with a live sample. Each input change
 * runs UpdateSample, which rebuilds the format through Format, so the sample follows what the
 * caller would get. The colour is held in m_colour rather than in a widget and changes through
 * SetColour, which also redraws the button's swatch. SetFormat loads the inputs and Format reads
 * them back.
 */
#include "CCharFormatDlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36};

}

CCharFormatDlg::CCharFormatDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("フォント"));

    // The protocol's own face names first: they are what other players' clients know.
    m_face = new QComboBox;
    // An installed font of the same name would be listed a second time further down; index 0 and
    // findText still pick the first.
    m_face->addItems({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("ＭＳ Ｐゴシック")});
    m_face->addItems(QFontDatabase::families());
    m_face->setCurrentIndex(0);
    m_size = new QComboBox;
    // Editable, so sizes outside kSizes, such as 13 or 10.5, can be typed or set by SetFormat.
    m_size->setEditable(true);
    for (int size : kSizes)
        m_size->addItem(QString::number(size));
    m_size->setCurrentText(QStringLiteral("10"));

    m_bold = new QCheckBox(QStringLiteral("太字"));
    m_italic = new QCheckBox(QStringLiteral("斜体"));
    m_underline = new QCheckBox(QStringLiteral("下線"));
    m_strike = new QCheckBox(QStringLiteral("取り消し線"));
    m_colourButton = new QPushButton;
    connect(m_colourButton, &QPushButton::clicked, this, &CCharFormatDlg::ChooseColour);

    m_sample = new QLabel(QStringLiteral("Aaあア亜"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumSize(200, 60);
    m_sample->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("フォント名"), m_face);
    form->addRow(QStringLiteral("サイズ"), m_size);
    auto* effects = new QHBoxLayout;
    for (QCheckBox* box : {m_bold, m_italic, m_underline, m_strike})
        effects->addWidget(box);
    form->addRow(QStringLiteral("スタイル"), effects);
    form->addRow(QStringLiteral("色"), m_colourButton);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The widgets were made without a parent; installing the layout on the dialog gives them one,
    // and with it their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_sample);
    layout->addWidget(buttons);

    // Connected only now because filling the boxes above would have called UpdateSample while
    // m_sample and other widget pointers were still unset.
    connect(m_face, &QComboBox::currentTextChanged, this, &CCharFormatDlg::UpdateSample);
    connect(m_size, &QComboBox::currentTextChanged, this, &CCharFormatDlg::UpdateSample);
    for (QCheckBox* box : {m_bold, m_italic, m_underline, m_strike})
        connect(box, &QCheckBox::toggled, this, &CCharFormatDlg::UpdateSample);
    // Comes last because it runs UpdateSample, which reads all the inputs.
    SetColour(Qt::black);
}

void CCharFormatDlg::SetFormat(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && m_face->findText(families.constFirst()) >= 0)
        m_face->setCurrentIndex(m_face->findText(families.constFirst()));
    if (format.hasProperty(QTextFormat::FontPointSize))
        m_size->setCurrentText(QString::number(format.fontPointSize()));
    // Effects the format leaves unset read as off and clear their boxes, whereas an unset size or
    // colour, or a face not in the list, leaves the current choice.
    m_bold->setChecked(format.fontWeight() >= QFont::Bold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    m_strike->setChecked(format.fontStrikeOut());
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        SetColour(format.foreground().color());
}

QTextCharFormat CCharFormatDlg::Format() const
{
    QTextCharFormat format;
    format.setFontFamilies({m_face->currentText()});
    bool ok = false;
    const double size = m_size->currentText().toDouble(&ok);
    // Text that is not a number, zero and negative sizes fall back to 10, so "abc" gives 10 while
    // "10.5" gives 10.5.
    format.setFontPointSize(ok && size > 0 ? size : 10);
    // Switched-off effects are set too, so merging this format into text removes them rather than
    // leaving them as they were.
    format.setFontWeight(m_bold->isChecked() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(m_italic->isChecked());
    format.setFontUnderline(m_underline->isChecked());
    format.setFontStrikeOut(m_strike->isChecked());
    format.setForeground(m_colour);
    return format;
}

void CCharFormatDlg::SetColour(const QColor& colour)
{
    m_colour = colour;
    QPixmap swatch(40, 14);
    swatch.fill(colour);
    m_colourButton->setIcon(QIcon(swatch));
    m_colourButton->setIconSize(swatch.size());
    m_colourButton->setText(colour.name());
    UpdateSample();
}

void CCharFormatDlg::ChooseColour()
{
    const QColor chosen = QColorDialog::getColor(m_colour, this, QStringLiteral("色の設定"));
    // A cancelled colour dialog returns an invalid colour, and the current one stays.
    if (chosen.isValid())
        SetColour(chosen);
}

void CCharFormatDlg::UpdateSample()
{
    // Going through Format gives the sample the same size fallback as the result, even while the
    // size field is empty during typing.
    const QTextCharFormat format = Format();
    QFont font(format.fontFamilies().toStringList().value(0));
    font.setPointSizeF(format.fontPointSize());
    font.setBold(m_bold->isChecked());
    font.setItalic(m_italic->isChecked());
    font.setUnderline(m_underline->isChecked());
    font.setStrikeOut(m_strike->isChecked());
    m_sample->setFont(font);
    m_sample->setStyleSheet(QStringLiteral("color: %1").arg(m_colour.name()));
}
