#pragma once
// "新規キャラで開始": the name of a new character and its home world from worlds.ini. OK gives the
// address, port and name as Result(); Cancel leaves it empty.
#include "CWorldList.h"

#include "protocol/SessionState.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class CNewCharacterDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kNameLimit = 32767;

    CNewCharacterDlg(const QString& worldsPath, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;
    const std::optional<NewCharacter>& Result() const { return m_result; }

    QComboBox* WorldBox() const { return m_worlds; }
    QLineEdit* NameField() const { return m_name; }
    QPlainTextEdit* DescriptionField() const { return m_description; }

private:
    void OnWorldSelected(int index);

    CWorldList m_list;
    QLineEdit* m_name;
    QComboBox* m_worlds;
    QPlainTextEdit* m_description;
    QByteArray m_address;
    QByteArray m_port;
    std::optional<NewCharacter> m_result;
};
