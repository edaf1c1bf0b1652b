#pragma once
// "VORN EDITER": a rich-text field whose lines are written to a notice board with inline markup.
// Write sends "write", each line and "."; cancel sends nothing.
#include "screen/IMainView.h"

#include <QDialog>

#include <functional>

class QTextCharFormat;
class QTextEdit;

class CBoardEditorDlg : public QDialog
{
    Q_OBJECT
public:
    // Asks the player for a format (the font-and-colour dialog); false when cancelled.
    using FormatChooser = std::function<bool(QTextCharFormat& format)>;

    // The lines go to the view; none: nowhere.
    CBoardEditorDlg(IMainView* view, FormatChooser chooseFormat, QWidget* parent);

    void accept() override;  // write
    QTextEdit* TextField() const { return m_text; }
    void ApplyStyle(QTextCharFormat format);

private:
    void OnStyle();

    IMainView* m_view;
    FormatChooser m_chooseFormat;
    QTextEdit* m_text;
};
