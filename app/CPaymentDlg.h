#pragma once
// "支払金額入力": how much to pay. OK gives the amount exactly as typed as Amount(); Cancel leaves it
// empty.
#include <QByteArray>
#include <QDialog>

#include <optional>

class QLineEdit;

class CPaymentDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPaymentDlg(QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

    QLineEdit* AmountField() const { return m_amount; }
    const std::optional<QByteArray>& Amount() const { return m_result; }

private:
    QLineEdit* m_amount;
    std::optional<QByteArray> m_result;
};
