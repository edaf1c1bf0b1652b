#include "WebEngineModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

constexpr char kModuleFile[] = "vorn-webengine.so";

QStringList Candidates()
{
    QStringList files{QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kModuleFile))};
#ifdef VORN_WEBENGINE_MODULE_FROM_BIN
    // Where the install put it beside the executable's folder, whatever the package's prefix.
    files << QDir(QCoreApplication::applicationDirPath())
                 .filePath(QStringLiteral(VORN_WEBENGINE_MODULE_FROM_BIN "/") + QLatin1String(kModuleFile));
#endif
#ifdef VORN_WEBENGINE_MODULE_DIR
    files << QDir(QStringLiteral(VORN_WEBENGINE_MODULE_DIR)).filePath(QLatin1String(kModuleFile));
#endif
    return files;
}

// Resolved once; the library stays loaded for the rest of the run.
CreateWebPageViewFunction Resolve(QString* error)
{
    static CreateWebPageViewFunction create = nullptr;
    // A failure is remembered too, so a module put in place while the program runs is not found
    // until the next start.
    static QString failure;
    if (create || !failure.isEmpty()) {
        *error = failure;
        return create;
    }
    for (const QString& file : Candidates()) {
        if (!QFileInfo::exists(file)) {
            failure = QStringLiteral("%1 がありません").arg(file);
            continue;
        }
        // Destroying a QLibrary does not unload the file, so the function pointer outlives this
        // object.
        QLibrary library(file);
        create = reinterpret_cast<CreateWebPageViewFunction>(library.resolve(kCreateWebPageViewSymbol));
        if (create) {
            // Drops the text an earlier candidate left, so *error is empty on success.
            failure.clear();
            break;
        }
        failure = library.errorString();
    }
    *error = failure;
    return create;
}

}

IWebPageView* WebEngineModule::CreateView(QWidget* parent, IWebPageHost& host, QString* error)
{
    const CreateWebPageViewFunction create = Resolve(error);
    return create ? create(parent, host) : nullptr;
}
