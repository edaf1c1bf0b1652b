#include "CHelpDlg.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr auto kReadme = ":/help/README.md";
constexpr auto kHeading = "## Playing";

}

CHelpDlg::CHelpDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint),
      m_browser(new QTextBrowser(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("VORN 遊び方"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Only text: links are not followed out of the window.
    m_browser->setOpenLinks(false);
    QFile file(QString::fromLatin1(kReadme));
    if (file.open(QIODevice::ReadOnly))
        m_browser->setMarkdown(PlayingSection(QString::fromUtf8(file.readAll())));
    resize(640, 320);
}

QString CHelpDlg::PlayingSection(const QString& readme)
{
    QStringList out;
    bool inside = false;
    for (const QString& line : readme.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## ")))
            inside = line.trimmed() == QLatin1String(kHeading);
        if (inside && !line.startsWith(QLatin1String("![")))
            out.append(line);
    }
    return out.join(QLatin1Char('\n')).trimmed();
}
