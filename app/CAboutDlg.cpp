/*
 * Lays out a fixed-size dialog in its constructor, converting template positions with the dialog
 * font set on the first line, so setFont has to stay ahead of the du built from font().
 */
#include "CAboutDlg.h"

#include "CDialogUnits.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setFont(CDialogUnits::DialogFont());
    const CDialogUnits du(font());
    setFixedSize(du.Size(167, 71));

    auto* icon = new QLabel(this);
    QIcon programIcon = QApplication::windowIcon();
    if (programIcon.isNull())
        programIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
    icon->setPixmap(programIcon.pixmap(32, 32));
    // Only the position is scaled by the font; the icon keeps 32 by 32 pixels, the size asked of
    // its pixmap.
    const QRect at = du.Rect(7, 7, 0, 0);
    icon->setGeometry(at.x(), at.y(), 32, 32);

    auto* version = new QLabel(QStringLiteral("VORN Version 1.0"), this);
    du.Place(version, 32, 13, 62, 8);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    du.Place(ok, 110, 7, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* group = new QGroupBox(this);
    du.Place(group, 7, 31, 153, 33);
    auto* notice = new QLabel(QStringLiteral("Copyright (C) 2001 The VORN developers"), this);
    notice->setAlignment(Qt::AlignCenter);
    du.Place(notice, 7, 45, 153, 10);
}
