#pragma once
// "VORN EDITER": a rich-text field whose lines are written to a notice board with inline markup.
// Write sends "write", each line and "."; cancel sends nothing.
#include "screen/IMainView.h"
#include "screen/IShellWindows.h"

#include <QDialog>

class QTextCharFormat;
class QTextEdit;

class CBoardEditorDlg : public QDialog
{
    Q_OBJECT
public:
    // The lines go to the view (none: nowhere); the style button asks the shell for a format
    // (IShellWindows::ChooseCharFormat; none: no style).
    CBoardEditorDlg(IMainView* view, IShellWindows* shell, QWidget* parent);

    void accept() override;  // write
    QTextEdit* TextField() const { return m_text; }
    void ApplyStyle(QTextCharFormat format);

private:
    void OnStyle();

    IMainView* m_view;
    IShellWindows* m_shell;
    QTextEdit* m_text;
};
