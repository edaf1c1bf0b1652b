/*
 * Builds a small fixed-size dialog laid out in dialog units. accept() and reject() set or clear
 * m_result before the base class closes the dialog, so Amount() is ready once exec() returns.
 */
#include "CPaymentDlg.h"

#include "CDialogUnits.h"

#include "core/CVORNApp.h"
#include "core/Sjis.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CPaymentDlg::CPaymentDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("支払金額入力"));
    setFont(CDialogUnits::DialogFont());
    const CDialogUnits du(font());
    setFixedSize(du.Size(115, 45));

    auto* label = new QLabel(QStringLiteral("いくら払いますか？:"), this);
    du.Place(label, 7, 7, 61, 10);
    m_amount = new QLineEdit(this);
    du.Place(m_amount, 72, 7, 37, 12);
    label->setBuddy(m_amount);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    du.Place(ok, 59, 23, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    du.Place(cancel, 7, 23, 50, 14);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Left to right on the buttons' row: Cancel, then OK.
    setTabOrder(m_amount, cancel);
    setTabOrder(cancel, ok);
    m_amount->setFocus();
}

void CPaymentDlg::accept()
{
    // The text is not checked: OK on an empty field still sets the optional, which is how it
    // differs from Cancel.
    m_result = Sjis::fromUnicode(m_amount->text());
    QDialog::accept();
}

void CPaymentDlg::reject()
{
    m_result.reset();
    QDialog::reject();
}
