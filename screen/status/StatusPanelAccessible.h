#pragma once
// What assistive technology sees of the status panel, which draws everything itself: the HP and MP
// gauges as values (current, maximum), the three page tabs, and the shown page's buttons and texts,
// each with its caption and its place on the panel. Tabs and buttons can be pressed through it, and do
// what a click does.
#include <QAccessibleWidget>

#include <vector>

class CStatusPanel;

class StatusPanelAccessible : public QAccessibleWidget
{
public:
    explicit StatusPanelAccessible(CStatusPanel* panel);
    ~StatusPanelAccessible() override;

    // Installed once, by the first panel made.
    static void InstallFactory();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;

    // The gauges, for value-change events: 0 HP, 1 MP.
    QAccessibleInterface* Gauge(int which) const;

private:
    CStatusPanel* Panel() const;
    // The items of the page shown, after the gauges and the tab list.
    std::vector<QAccessibleInterface*> PageItems() const;

    std::vector<QAccessibleInterface*> m_gauges;
    QAccessibleInterface* m_tabList = nullptr;
    std::vector<QAccessibleInterface*> m_keypad;
    std::vector<QAccessibleInterface*> m_stateTexts;
    std::vector<QAccessibleInterface*> m_chatButtons;
    std::vector<QAccessible::Id> m_ids;  // every item above and the tabs, released with the panel
};
