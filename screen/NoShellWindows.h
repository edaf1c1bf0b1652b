#pragma once
// The shell of a view that has none (tests, benchmarks): no windows, dialogs cancelled, messages to
// the program's warnings.
#include "IShellWindows.h"

#include <QtGlobal>

class NoShellWindows : public IShellWindows
{
public:
    void OpenSettingsDialog() override { }
    void OpenBoardEditor() override { }
    void OpenWebPage(const QByteArray&) override { }
    std::optional<QByteArray> RunPaymentDialog() override { return std::nullopt; }
    std::optional<NewCharacter> RunNewCharacterDialog() override { return std::nullopt; }
    bool ChooseCharFormat(QTextCharFormat&) override { return false; }
    void SetStatusText(const QString&) override { }
    bool OpenFolder(const QString&) override { return false; }
    void ShowMessage(const QString& text) override { qWarning("%s", qPrintable(text)); }
};
