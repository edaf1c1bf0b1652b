#pragma once
// Help › About: the program icon, "VORN Version 1.0" and the maker's notice.
#include <QDialog>

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
