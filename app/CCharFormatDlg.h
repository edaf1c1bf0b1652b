#pragma once
// The font-and-colour dialog of the chat page and the board editor: face, size, bold, italic,
// underline, strike-out and colour, returned as one character format.
#include <QColor>
#include <QDialog>
#include <QTextCharFormat>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class CCharFormatDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CCharFormatDlg(QWidget* parent = nullptr);

    // Starts from the given format (face, size, effects and colour it sets).
    void SetFormat(const QTextCharFormat& format);
    QTextCharFormat Format() const;

    QComboBox* FaceBox() const { return m_face; }
    QComboBox* SizeBox() const { return m_size; }
    QCheckBox* BoldBox() const { return m_bold; }
    QCheckBox* ItalicBox() const { return m_italic; }
    QCheckBox* UnderlineBox() const { return m_underline; }
    QCheckBox* StrikeBox() const { return m_strike; }
    void SetColour(const QColor& colour);

private:
    void ChooseColour();
    void UpdateSample();

    QComboBox* m_face;
    QComboBox* m_size;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QCheckBox* m_strike;
    QPushButton* m_colourButton;
    QLabel* m_sample;
    QColor m_colour = Qt::black;
};
