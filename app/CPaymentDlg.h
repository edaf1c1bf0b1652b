#pragma once
// "支払金額入力": how much to pay. OK leaves the amount exactly as typed in exchange slot 0, Cancel an
// empty text.
#include <QDialog>

class QLineEdit;

class CPaymentDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPaymentDlg(QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

    QLineEdit* AmountField() const { return m_amount; }

private:
    QLineEdit* m_amount;
};
