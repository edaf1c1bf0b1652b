#pragma once
// The find bar under the game log: a field for the text, the count of matches, and its keys:
// Enter and F3 go to the next match (one older, up the log), Shift+Enter and Shift+F3 to the previous
// one (newer), Esc closes the bar.
#include <QWidget>

class QLabel;
class QLineEdit;

class CFindBar : public QWidget
{
    Q_OBJECT
public:
    explicit CFindBar(QWidget* parent = nullptr);

    QString Text() const;
    QLineEdit* Field() const { return m_field; }
    // "3/12", "0 件" for none; empty while the field is empty.
    void ShowCount(int current, int total);
    QString CountText() const;

signals:
    void textChanged(const QString& text);
    void next();
    void previous();
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    QLabel* m_count;
};
