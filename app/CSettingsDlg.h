#pragma once
// "VORN設定": most of the settings, modeless. OK stores them and sends the seven texts the server acts
// on; Cancel changes nothing. Either way the view is told that the dialog closed.
#include "screen/IMainView.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QRect>

#include <utility>

class CSettings;
class QCheckBox;
class QLineEdit;

class CSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    // The view is told what to send and that the dialog closed; none in tests of the layout.
    // OK writes the settings, which must outlive the dialog.
    CSettingsDlg(CSettings& settings, IMainView* view, QWidget* parent);

    void accept() override;
    void reject() override;

    QCheckBox* CheckBox(int id) const { return m_boxes.value(id); }
    QLineEdit* NumberField(int id) const { return m_fields.value(id); }

private:
    QCheckBox* AddCheckBox(int id, const QString& text, int x, int y, int w, int h);
    QLineEdit* AddNumberField(int id, int x, int y, int w, int h);
    void AddToTemplate(QWidget* widget, int x, int y, int w, int h);
    // Sizes the dialog and places every control, in units widened until each label fits its place.
    void LayOut();

    CSettings& m_settings;
    IMainView* m_view;
    QHash<int, QCheckBox*> m_boxes;
    QHash<int, QLineEdit*> m_fields;
    QList<std::pair<QWidget*, QRect>> m_template;
};
