// The dialogs as a keyboard or screen-reader user meets them: Tab goes through the fields and buttons
// in the order they are laid out, and every label names the field beside it.
#include "app/CNewCharacterDlg.h"
#include "app/CPaymentDlg.h"
#include "app/CSettingsDlg.h"
#include "core/CSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// What a widget is called for the test: its text, or its class for fields without one.
QString Describe(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return QString::fromLatin1(widget->metaObject()->className());
}

// The widgets Tab reaches, from the one that has the focus, once round.
QStringList TabChain(QWidget* dialog)
{
    QStringList chain;
    QWidget* first = dialog->focusWidget();
    QWidget* w = first;
    do {
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled())
            chain << Describe(w);
        w = w->nextInFocusChain();
    } while (w && w != first && chain.size() < 40);
    return chain;
}

std::unique_ptr<QDialog> MakeDialog(const QString& name)
{
    if (name == "payment")
        return std::make_unique<CPaymentDlg>();
    if (name == "new character")
        return std::make_unique<CNewCharacterDlg>(QStringLiteral(VORN_TEST_DATA "/app/worlds-basic.ini"));
    static CSettings settings;
    return std::make_unique<CSettingsDlg>(settings, nullptr, nullptr);
}

}

class TestDialogAccess : public QObject
{
    Q_OBJECT

private slots:
    void tabFollowsTheLayout_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("payment") << "payment" << QStringList{"QLineEdit", "ｷｬﾝｾﾙ", "OK"};
        QTest::newRow("new character") << "new character"
                                       << QStringList{"QLineEdit", "QComboBox", "QPlainTextEdit", "ｷｬﾝｾﾙ", "OK"};
    }
    void tabFollowsTheLayout()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, chain);
        const std::unique_ptr<QDialog> dlg = MakeDialog(dialog);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QCOMPARE(TabChain(dlg.get()), chain);
    }

    void labelsNameTheirFields_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("payment") << "payment" << QStringList{"いくら払いますか？:"};
        QTest::newRow("new character") << "new character" << QStringList{"世界の選択", "キャラクターの名前"};
        QTest::newRow("settings") << "settings" << QStringList{"マップ更新時間", "ステータス更新時間", "ログ行数"};
    }
    void labelsNameTheirFields()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, labels);
        const std::unique_ptr<QDialog> dlg = MakeDialog(dialog);
        for (const QString& text : labels) {
            const QList<QLabel*> found = dlg->findChildren<QLabel*>();
            const auto it = std::find_if(found.begin(), found.end(), [&](QLabel* l) { return l->text() == text; });
            QVERIFY2(it != found.end(), qPrintable(text));
            QVERIFY2((*it)->buddy(), qPrintable(text));
        }
    }
};

QTEST_MAIN(TestDialogAccess)
#include "TestDialogAccess.moc"
