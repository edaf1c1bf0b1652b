#pragma once
// "ワールドの一覧": the worlds of worlds.ini in file order, with add, edit, remove and move up/down.
// OK writes the file back (CWorldListFile keeps what the dialog does not show); Cancel leaves it.
#include "CWorldListFile.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// One world's fields; OK is refused while CWorldListFile::Problem finds one.
class CWorldEditDlg : public QDialog
{
    Q_OBJECT
public:
    // except: the row being edited, which may keep its own name; -1 for a new world.
    CWorldEditDlg(const CWorldListFile& list, const CWorldListFile::World& world, int except,
                  QWidget* parent = nullptr);

    CWorldListFile::World World() const;
    QLineEdit* NameField() const { return m_name; }
    QPlainTextEdit* DescriptionField() const { return m_description; }
    QLineEdit* AddressField() const { return m_address; }
    QLineEdit* PortField() const { return m_port; }
    QString ProblemText() const;

    void accept() override;

private:
    // The field's text in Shift-JIS; false (and the reason) when a character has no Shift-JIS form.
    bool Encode(const QString& text, QByteArray& bytes, QString* why) const;
    QString Check(CWorldListFile::World* world) const;

    const CWorldListFile& m_list;
    int m_except;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    QLineEdit* m_address;
    QLineEdit* m_port;
    QLabel* m_problem;
};

class CWorldListDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr auto kTitle = "ワールドの一覧";

    CWorldListDlg(const QString& path, QWidget* parent = nullptr);

    const CWorldListFile& List() const { return m_file; }
    QListWidget* ListWidget() const { return m_view; }

    // The edit box for a new world (added below row) or the world in row; false on cancel.
    bool Add(int row);
    bool Edit(int row);
    void Remove(int row);
    void Move(int row, int by);

    void accept() override;

private:
    bool RunEditor(CWorldListFile::World& world, int except);
    void Refill(int currentRow);

    QString m_path;
    CWorldListFile m_file;
    bool m_readable = true;
    QListWidget* m_view = nullptr;
};
