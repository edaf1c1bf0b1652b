#pragma once
// Qt's own texts (standard buttons, the file dialog, the line edit's menu) in Japanese, as every other
// text of the program is: qtbase_ja.qm from Qt's translations folder (Debian: qt6-translations-l10n).
#include <QString>

// Installs the translator on the application once; false (and the reason) when the file cannot be loaded,
// in which case Qt's texts stay English.
bool InstallQtTranslation(QString* error = nullptr);
