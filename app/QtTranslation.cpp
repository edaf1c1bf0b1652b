/*
 * Loads Qt's Japanese texts and installs them on the application, which must already exist as it
 * becomes the translator's parent.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

bool InstallQtTranslation(QString* error)
{
    // Becomes null when the translator is deleted, so a later application would get its own.
    static QPointer<QTranslator> installed;  // ends with the application
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Japanese whatever the desktop's language: the program's own texts are.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        delete translator;
        if (error)
            *error = QStringLiteral("qtbase_ja.qm not found in %1").arg(folder);
        return false;
    }
    // Installed only after loading succeeded, so a failed call changes nothing and can be
    // repeated.
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
