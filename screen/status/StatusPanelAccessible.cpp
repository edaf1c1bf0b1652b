#include "StatusPanelAccessible.h"
#include "CStatusPanel.h"
#include "StatusPanelLayout.h"
#include "CStatusValues.h"

#include <QListWidget>
#include <QPointer>

namespace {

// One thing the panel draws: a gauge, the tab list, a tab, a button or a text of a page.
class PanelItem : public QAccessibleInterface, public QAccessibleActionInterface, public QAccessibleValueInterface
{
public:
    enum class Kind { Gauge, TabList, Tab, KeypadButton, StateText, ChatButton };

    PanelItem(CStatusPanel* panel, Kind kind, int index) : m_panel(panel), m_kind(kind), m_index(index) { }

    void SetTabs(std::vector<QAccessibleInterface*> tabs) { m_tabs = std::move(tabs); }

    // The QPointer becomes null when the panel is destroyed, which can happen while a client still
    // holds the item.
    bool isValid() const override { return !m_panel.isNull(); }
    // There is no QObject behind an item, so Qt cannot find it through one; this is why the
    // constructor below registers it explicitly.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_panel ? m_panel->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override
    {
        if (!m_panel)
            return nullptr;
        QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(m_panel);
        // Tabs hang below the tab list, which is child 2 of the panel; the other kinds are direct
        // children. This must agree with StatusPanelAccessible::child.
        if (m_kind == Kind::Tab)
            return panel->child(2);
        return panel;
    }
    int childCount() const override { return int(m_tabs.size()); }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < int(m_tabs.size()) ? m_tabs[size_t(index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (size_t i = 0; i < m_tabs.size(); ++i)
            if (m_tabs[i] == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Both the point and rect() are in screen coordinates. Items other than the tab list have
        // no children and return null.
        for (QAccessibleInterface* tab : m_tabs)
            if (tab->rect().contains(x, y))
                return tab;
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!m_panel)
            return {};
        const CStatusValues& values = m_panel->Values();
        switch (t) {
        case QAccessible::Name:
            switch (m_kind) {
            case Kind::Gauge: return m_index == 0 ? QStringLiteral("HP") : QStringLiteral("MP");
            case Kind::TabList: return QStringLiteral("ページ");
            case Kind::Tab: return StatusPanelLayout::TabCaption(m_index);
            case Kind::KeypadButton: return StatusPanelLayout::KeypadCaption(m_index);
            case Kind::StateText: return m_panel->StateTexts().value(m_index).text;
            case Kind::ChatButton: return StatusPanelLayout::ChatButtonCaption(m_index);
            }
            break;
        case QAccessible::Description:
            if (m_kind == Kind::KeypadButton)
                return StatusPanelLayout::KeypadDescription(m_index);
            break;
        case QAccessible::Value:
            if (m_kind == Kind::Gauge && values.statusRead)
                return m_index == 0 ? QStringLiteral("%1/%2").arg(values.hp).arg(values.hpMax)
                                    : QStringLiteral("%1/%2").arg(values.mp).arg(values.mpMax);
            break;
        default: break;
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        if (!m_panel)
            return {};
        QRect r;
        switch (m_kind) {
        case Kind::Gauge: r = QRect(80, m_index == 0 ? 27 : 47, 195, 15); break;
        case Kind::TabList:
            r = StatusPanelLayout::TabRect(CStatusPanel::MovePage).united(StatusPanelLayout::TabRect(2));
            break;
        case Kind::Tab: r = StatusPanelLayout::TabRect(m_index); break;
        case Kind::KeypadButton: r = StatusPanelLayout::KeypadButtonRect(m_index); break;
        case Kind::StateText: {
            const QPoint at = m_panel->StateTexts().value(m_index).at;
            r = QRect(at, QSize(m_panel->fontMetrics().horizontalAdvance(text(QAccessible::Name)), 16));
            break;
        }
        case Kind::ChatButton: r = StatusPanelLayout::ChatButtonRect(m_index); break;
        }
        return QRect(m_panel->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override
    {
        switch (m_kind) {
        case Kind::Gauge: return QAccessible::ProgressBar;
        case Kind::TabList: return QAccessible::PageTabList;
        case Kind::Tab: return QAccessible::PageTab;
        case Kind::KeypadButton: return QAccessible::Button;
        case Kind::StateText: return QAccessible::StaticText;
        case Kind::ChatButton: return QAccessible::RadioButton;
        }
        return QAccessible::NoRole;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_panel || !m_panel->isVisible())
            s.invisible = true;
        switch (m_kind) {
        case Kind::Gauge:
        case Kind::StateText: s.readOnly = true; break;
        case Kind::Tab:
            s.selectable = true;
            // Compared with the panel on every call, so there is no state here to keep in step
            // with it.
            s.selected = m_panel && m_panel->CurrentPage() == m_index;
            break;
        case Kind::ChatButton:
            s.checkable = true;
            s.checked = m_panel && m_panel->ChatMode() == m_index;
            break;
        default: break;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The class inherits both extra interfaces, yet an item offers just the one that fits its
        // kind; null tells Qt that it has none. The cast to the exact base matters because the
        // pointer leaves as void*, and the bases lie at different addresses.
        if (type == QAccessible::ValueInterface && m_kind == Kind::Gauge)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::ActionInterface && Pressable())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return Pressable() ? QStringList{pressAction()} : QStringList(); }
    void doAction(const QString& name) override
    {
        if (!m_panel || name != pressAction())
            return;
        switch (m_kind) {
        case Kind::Tab:
            // SetPage draws nothing itself, so the redraw has to follow.
            m_panel->SetPage(m_index);
            m_panel->RedrawPanel();
            break;
        // Acts like a complete press and release, without showing the pressed image.
        case Kind::KeypadButton: m_panel->PressKeypadButton(m_index); break;
        case Kind::ChatButton: m_panel->PressChatButton(m_index); break;
        default: break;
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // QAccessibleValueInterface
    QVariant currentValue() const override
    {
        const CStatusValues& values = m_panel->Values();
        // An invalid QVariant stands for "not known yet", in line with the empty text.
        if (!values.statusRead)
            return QVariant();
        return m_index == 0 ? values.hp : values.mp;
    }
    // A gauge is an indicator, so attempts to set it are ignored.
    void setCurrentValue(const QVariant&) override { }
    QVariant maximumValue() const override
    {
        const CStatusValues& values = m_panel->Values();
        if (!values.statusRead)
            return QVariant();
        return m_index == 0 ? values.hpMax : values.mpMax;
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    bool Pressable() const { return m_kind == Kind::Tab || m_kind == Kind::KeypadButton || m_kind == Kind::ChatButton; }

    QPointer<CStatusPanel> m_panel;
    Kind m_kind;
    // Meaning depends on the kind: 0 or 1 for the HP or MP gauge, the page for a tab, the button
    // number for the keypad, the position in StateTexts for a text, and the chat mode, not the
    // position, for a chat button.
    int m_index;
    // Not owned: the tabs are registered like the other items and deleted through their ids.
    std::vector<QAccessibleInterface*> m_tabs;  // of the tab list
};

// Qt offers class names to its installed factories in turn; null leaves the object to the others.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("CStatusPanel") && object && object->isWidgetType())
        return new StatusPanelAccessible(static_cast<CStatusPanel*>(object));
    return nullptr;
}

}  // namespace

StatusPanelAccessible::StatusPanelAccessible(CStatusPanel* panel) : QAccessibleWidget(panel, QAccessible::Pane)
{
    using Kind = PanelItem::Kind;
    const auto make = [&](Kind kind, int index) {
        auto* item = new PanelItem(panel, kind, index);
        m_ids.push_back(QAccessible::registerAccessibleInterface(item));
        return item;
    };
    m_gauges = {make(Kind::Gauge, 0), make(Kind::Gauge, 1)};
    PanelItem* tabList = make(Kind::TabList, 0);
    tabList->SetTabs({make(Kind::Tab, CStatusPanel::MovePage), make(Kind::Tab, CStatusPanel::StatePage),
                      make(Kind::Tab, CStatusPanel::ChatPage)});
    m_tabList = tabList;
    for (int i = 0; i < 18; ++i)
        m_keypad.push_back(make(Kind::KeypadButton, i));
    for (int i = 0; i < 8; ++i)
        m_stateTexts.push_back(make(Kind::StateText, i));
    for (const int mode : StatusPanelLayout::ChatModes())
        m_chatButtons.push_back(make(Kind::ChatButton, mode));
}

StatusPanelAccessible::~StatusPanelAccessible()
{
    for (const QAccessible::Id id : m_ids)
        QAccessible::deleteAccessibleInterface(id);
}

void StatusPanelAccessible::InstallFactory()
{
    // Every panel's constructor calls this, but the factory must go in once for the whole process.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(Factory);
        installed = true;
    }
}

CStatusPanel* StatusPanelAccessible::Panel() const { return static_cast<CStatusPanel*>(widget()); }

// An index other than 0 or 1 throws, because of at().
QAccessibleInterface* StatusPanelAccessible::Gauge(int which) const { return m_gauges.at(size_t(which)); }

std::vector<QAccessibleInterface*> StatusPanelAccessible::PageItems() const
{
    switch (Panel()->CurrentPage()) {
    case CStatusPanel::MovePage: return m_keypad;
    case CStatusPanel::StatePage: return m_stateTexts;
    case CStatusPanel::ChatPage: {
        // A copy, since the user list is appended to it. The list is a real widget with an
        // interface of its own, so it is queried instead of being built here.
        std::vector<QAccessibleInterface*> items = m_chatButtons;
        if (QAccessibleInterface* users = QAccessible::queryAccessibleInterface(Panel()->UserList()))
            items.push_back(users);
        return items;
    }
    default: return {};
    }
}

// Three fixed children, the two gauges and the tab list, then those of the page.
int StatusPanelAccessible::childCount() const { return 3 + int(PageItems().size()); }

QAccessibleInterface* StatusPanelAccessible::child(int index) const
{
    if (index == 0 || index == 1)
        return m_gauges[size_t(index)];
    if (index == 2)
        return m_tabList;
    const std::vector<QAccessibleInterface*> items = PageItems();
    // On the chat page, items 0 to 4 are the buttons at child indices 3 to 7, and the user list
    // follows at 8.
    return index > 2 && index - 3 < int(items.size()) ? items[size_t(index - 3)] : nullptr;
}

int StatusPanelAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Compares pointers, which works because the items live as long as this object. An item of a
    // page not shown gives -1.
    for (int i = 0; i < childCount(); ++i)
        if (this->child(i) == child)
            return i;
    return -1;
}

QAccessibleInterface* StatusPanelAccessible::childAt(int x, int y) const
{
    // Backwards, so the later child wins where rectangles touch: on the edge shared by keypad
    // buttons 0 and 1 the answer is button 1.
    for (int i = childCount() - 1; i >= 0; --i) {
        QAccessibleInterface* item = child(i);
        if (item->rect().contains(x, y))
            return item->childAt(x, y) ? item->childAt(x, y) : item;
    }
    return nullptr;
}

QString StatusPanelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return QStringLiteral("ステータス");
    return QAccessibleWidget::text(t);
}
