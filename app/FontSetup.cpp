#include "FontSetup.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

void Substitute(const QString& name, const QStringList& candidates)
{
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    for (const QString& c : candidates) {
        if (installed.contains(c, Qt::CaseInsensitive))
            found.append(c);
    }
    QFont::insertSubstitutions(name, found.isEmpty() ? candidates : found);
}

}

void InstallFontSubstitutions()
{
    Substitute(QStringLiteral("ＭＳ ゴシック"),
               {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"), QStringLiteral("IPA Gothic")});
    Substitute(QStringLiteral("ＭＳ Ｐゴシック"),
               {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"), QStringLiteral("IPA P Gothic")});
}
