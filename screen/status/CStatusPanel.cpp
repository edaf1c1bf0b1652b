#include "CStatusPanel.h"

#include "StatusPanelAccessible.h"
#include "StatusPanelLayout.h"

#include "core/Sjis.h"

#include <QAccessible>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cstdlib>

namespace {

// Vertical distance between two copies of the background bitmap in RedrawPanel.
constexpr int kBackgroundStep = 204;

// Sized in pixels, not points, because the texts go to fixed pixel positions in the artwork and
// must not grow with the screen's resolution setting. The families are tried in order.
QFont FixedFont(int pixelSize = 14)
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    return font;
}

// Text with its top left corner at (x, y), on a transparent background.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text, const QColor& colour)
{
    painter.setPen(colour);
    // drawText expects the baseline, so the ascent turns the top edge into it. The ascent is that
    // of the painter's current font, which therefore has to be set beforehand.
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// First in the shadow colour at (x, y), then in the face colour at (x + dx, y + dy).
void DrawShadowedText(QPainter& painter, int x, int y, int dx, int dy, const QString& text, const QColor& shadow,
                      const QColor& face)
{
    // The face has to come second, since it covers the shadow where the two overlap. The gauges
    // pass -1, -2: a shadow at 138, 29 gets its face at 137, 27.
    DrawTextAt(painter, x, y, text, shadow);
    DrawTextAt(painter, x + dx, y + dy, text, face);
}

// The format must take exactly one int. Padding is a minimum, not a limit: "%04d" makes 0037 of 37
// but leaves 12345 at five digits.
QString Number(const char* format, int value) { return QString::asprintf(format, value); }

}  // namespace

CStatusPanel::CStatusPanel(QWidget* parent) : QWidget(parent)
{
    // Has to happen before assistive technology first asks for this panel's interface; otherwise
    // Qt would answer with a generic one and the cast in AnnounceValues would not hold.
    StatusPanelAccessible::InstallFactory();
    setObjectName(QStringLiteral("statusPanel"));
    // Without tracking, move events come only while a button is held, and LastPointerPosition
    // would go stale.
    setMouseTracking(true);
    // Qt then skips clearing the background before a paint. This relies on the picture covering
    // the whole widget, which the fixed width and EnsurePictureHeight provide.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedWidth(kWidth);

    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // As tall as the screen, so a panel up to that height needs no new picture;
    // EnsurePictureHeight handles a taller one.
    m_picture = QImage(kWidth, screen ? screen->geometry().height() : 1024, QImage::Format_RGB32);
    m_picture.fill(Qt::black);

    // Must follow the creation of the picture, because LoadArtwork ends in RedrawPanel, which
    // draws into it. The user list is still null here, so the drawing code must not touch it.
    LoadArtwork(QStringLiteral(":/pictures"));

    m_userList = new QListWidget(this);
    m_userList->setObjectName(QStringLiteral("userList"));
    // A click toggles one entry and leaves the others selected, so one private message can go to
    // several users.
    m_userList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_userList->setFont(FixedFont(12));  // four rows in the list's 60 pixels
    m_userList->setGeometry(150, 108, 125, 60);
    m_userList->hide();
}

// The name and figures of this line also appear on the state page, hence DrawPage besides
// DrawGauges. The values are stored first because drawing and announcing both read m_values.
void CStatusPanel::SetStatus(const QByteArray& line)
{
    m_values.ReadStatus(line);
    DrawGauges();
    DrawPage();
    update();
    AnnounceValues();
}

void CStatusPanel::SetConditions(const QByteArray& line)
{
    m_values.ReadConditions(line);
    DrawGauges();
    DrawPage();
    update();
    AnnounceValues();
}

void CStatusPanel::AnnounceValues()
{
    // Without assistive technology running there is no need to create the accessible interfaces.
    if (!QAccessible::isActive())
        return;
    // The cast relies on the factory installed in the constructor, which answers this class name
    // with a StatusPanelAccessible.
    auto* panel = static_cast<StatusPanelAccessible*>(QAccessible::queryAccessibleInterface(this));
    if (!panel)
        return;
    // The order must match the gauge indices: 0 is HP, 1 is MP.
    const int current[] = {m_values.hp, m_values.mp};
    for (int which = 0; which < 2; ++which) {
        QAccessibleValueChangeEvent event(panel->Gauge(which), current[which]);
        QAccessible::updateAccessibility(&event);
    }
    // The state page's texts are names of their items.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void CStatusPanel::AddUser(const QByteArray& entry)
{
    // Constructing the item with the list appends it and gives the list ownership, so ClearUsers
    // deletes it too.
    auto* item = new QListWidgetItem(Sjis::toUnicode(entry), m_userList);
    // The raw bytes are kept beside the converted text because ChatLines cuts the user number out
    // of the first four bytes.
    item->setData(Qt::UserRole, entry);
}

void CStatusPanel::ClearUsers() { m_userList->clear(); }

QList<QByteArray> CStatusPanel::SelectedUsers() const
{
    QList<QByteArray> users;
    // Walking the rows yields list order, which QListWidget's own selectedItems() does not
    // promise.
    for (int row = 0; row < m_userList->count(); ++row) {
        const QListWidgetItem* item = m_userList->item(row);
        if (item->isSelected())
            users.append(item->data(Qt::UserRole).toByteArray());
    }
    return users;
}

// Sets the mode without emitting a signal, unlike PressChatButton, so the receiver of
// styleRequested can call it without asking for a font again. A mode that has no button leaves
// none highlighted.
void CStatusPanel::SetChatMode(int mode)
{
    m_chatMode = mode;
    DrawPage();
    update();
}

// An unknown page is ignored. The picture still shows the old page afterwards; the callers here
// and in the accessible items redraw it with RedrawPanel.
void CStatusPanel::SetPage(int page)
{
    if (page < MovePage || page > ChatPage)
        return;
    m_page = page;
    // Forgets a keypad press that is still held, so that its release cannot fire a button after
    // the page has changed.
    m_pressedButton = -1;
    UpdateUserListVisibility();
}

void CStatusPanel::LoadArtwork(const QString& folder)
{
    const auto load = [&](CDrawBitmap& bitmap, int id) {
        bitmap.Load(QStringLiteral("%1/%2.png").arg(folder).arg(id));
    };
    load(m_background, 134);
    load(m_gaugeFrame, 199);
    load(m_bars, 143);
    load(m_pageFrames, 139);
    load(m_keypad, 140);
    load(m_chatButtons, 144);
    // Shows the new pictures at once, also when the artwork is loaded again from another folder.
    RedrawPanel();
}

void CStatusPanel::SelectTabUnderPointer()
{
    const int page = StatusPanelLayout::TabAt(m_pointer);
    if (page >= 0)
        SetPage(page);
    RedrawPanel();
}

void CStatusPanel::RedrawPanel()
{
    // Comes first because it may replace m_picture, and the rest draws into the new one.
    EnsurePictureHeight(height());
    // Tiles the background downwards: a height of 500 takes copies at y 0, 204 and 408. It covers
    // the old contents, so the frame, page and gauges have to follow.
    for (int y = 0; y < height(); y += kBackgroundStep)
        m_background.Draw(m_picture, 0, y);
    m_gaugeFrame.Draw(m_picture, 38, 21);
    DrawPage();
    DrawGauges();
    update();
}

void CStatusPanel::DrawGauges()
{
    // Wipes the previous bars and figures; without it a shrinking bar would leave its old end
    // visible.
    m_gaugeFrame.Draw(m_picture, 38, 21);
    // Before the first "#status" the values are placeholders, not the character's.
    if (!m_values.statusRead)
        return;
    // The bitmap holds the HP bar in its first 15 rows and the MP bar in the next 15. The bar is
    // cut, not scaled: 50 of 200 shows the left 48 pixels.
    m_bars.DrawPart(m_picture, 80, 27, CStatusValues::BarWidth(m_values.hp, m_values.hpMax), 15, 0, 0);
    m_bars.DrawPart(m_picture, 80, 47, CStatusValues::BarWidth(m_values.mp, m_values.mpMax), 15, 0, 15);

    QPainter painter(&m_picture);
    painter.setFont(FixedFont());
    const QString hp = QStringLiteral("%1/%2").arg(m_values.hp).arg(m_values.hpMax);
    const QString mp = QStringLiteral("%1/%2").arg(m_values.mp).arg(m_values.mpMax);
    DrawShadowedText(painter, 138, 29, -1, -2, hp, Qt::black, Qt::white);
    DrawShadowedText(painter, 138, 49, -1, -2, mp, Qt::black, Qt::white);
}

void CStatusPanel::DrawPage()
{
    // The background under the page first, so that no earlier text shows through the frame.
    m_background.DrawPart(m_picture, 32, 72, 259, 115, 32, 72);
    switch (m_page) {
    case MovePage:
        m_pageFrames.DrawPartTransparent(m_picture, 32, 72, 259, 115, 0, 0);
        m_keypad.DrawPart(m_picture, 37, 95, 242, 82, 0, 0);
        break;
    case StatePage: {
        m_pageFrames.DrawPartTransparent(m_picture, 32, 72, 259, 40, 0, 115);
        m_pageFrames.DrawPartTransparent(m_picture, 32, 112, 259, 75, 0, 40);
        QPainter painter(&m_picture);
        painter.setFont(FixedFont());
        const QColor grey(128, 128, 128);
        for (const PageText& text : StateTexts())
            DrawShadowedText(painter, text.at.x(), text.at.y(), 1, 0, text.text, Qt::black, grey);
        break;
    }
    case ChatPage:
        m_pageFrames.DrawPartTransparent(m_picture, 32, 72, 259, 40, 0, 155);
        m_pageFrames.DrawPartTransparent(m_picture, 32, 112, 259, 75, 0, 40);
        m_chatButtons.DrawPart(m_picture, 44, 108, 104, 60, 0, 0);
        if (const QRect button = StatusPanelLayout::ChatButtonRect(m_chatMode); !button.isNull()) {
            const QPoint selected = StatusPanelLayout::ChatButtonSelectedImage(m_chatMode);
            m_chatButtons.DrawPart(m_picture, button.x(), button.y(), button.width(), button.height(), selected.x(),
                                   selected.y());
        }
        break;
    }
}

// DrawPage and the accessible items both use this list, the latter by index. StatusPanelAccessible
// creates eight text items, so a text added or removed here needs that count changed as well.
QList<CStatusPanel::PageText> CStatusPanel::StateTexts() const
{
    return {
        {{45, 98}, QStringLiteral("Name:") + Sjis::toUnicode(m_values.name)},
        {{45, 116}, Number("F:%04d", m_values.fValue)},
        {{109, 116}, Number("W:%04d", m_values.wValue)},
        {{179, 116}, Number("Exp:%08d", m_values.experience)},
        {{45, 134}, Number("M:%04d", m_values.mValue)},
        {{109, 134}, Number("C:%04d", m_values.cValue)},
        {{179, 134}, Number("Gp :%04dgp", m_values.gold)},
        {{45, 152}, QStringLiteral("St:") + Sjis::toUnicode(m_values.conditionText)},
    };
}

void CStatusPanel::PressKeypadButton(int index)
{
    if (index == StatusPanelLayout::kWriteBoardButton)
        emit writeBoardRequested();
    else if (index >= 0 && index < StatusPanelLayout::kKeypadButtons)
        emit keyPressed(StatusPanelLayout::KeypadKeyCode(index));
}

int CStatusPanel::StyleHeightTwips(int twips)
{
    // The nearest of the three heights wins, by strict comparison: 200 is 20, 100 and 60 away and
    // gives 180, while 240 is 60 from both 180 and 300 and so falls through to 140.
    const int to180 = std::abs(twips - 180), to300 = std::abs(twips - 300), to140 = std::abs(twips - 140);
    if (to180 < to300 && to180 < to140)
        return 180;
    if (to300 < to180 && to300 < to140)
        return 300;
    return 140;
}

QList<QByteArray> CStatusPanel::ChatLines(int chatMode, const QByteArray& text, const QList<QByteArray>& selectedUsers)
{
    switch (chatMode) {
    case ChatShout: return {"*" + text};
    case ChatAction: return {"action " + text};
    case ChatPrivate: {
        QList<QByteArray> lines;
        for (const QByteArray& entry : selectedUsers) {
            // The first four bytes are the user number, sent without leading zeros: the entry
            // "0012 Alice" with the text "hi" becomes "priv 12 hi".
            QByteArray number = entry.left(4);
            while (number.startsWith('0'))
                number.remove(0, 1);
            lines.append("priv " + number + " " + text);
        }
        // Added even if no user is selected; the result is then this empty line alone.
        lines.append(QByteArray());
        return lines;
    }
    // Normal and styled text go out unchanged.
    default: return {text};
    }
}

void CStatusPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Source and target are the same rectangle because picture and widget share their coordinates;
    // just the damaged part is copied.
    painter.drawImage(event->rect(), m_picture, event->rect());
}

// A taller panel needs more background tiles, and perhaps a taller picture, before the next paint.
void CStatusPanel::resizeEvent(QResizeEvent*) { RedrawPanel(); }

void CStatusPanel::mousePressEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // The owner redraws the whole panel on a click: before the pressed image, not over it.
        emit clicked();
        if (m_page == MovePage) {
            m_pressedButton = StatusPanelLayout::KeypadButtonAt(m_pointer);
            if (m_pressedButton >= 0) {
                const QRect r = StatusPanelLayout::KeypadButtonRect(m_pressedButton);
                m_keypad.DrawPart(m_picture, r.left(), r.top(), 40, 28, r.left() + 203, r.top() - 95);
                update(r);
            }
        } else if (m_page == ChatPage) {
            const int mode = StatusPanelLayout::ChatButtonAt(m_pointer);
            if (mode >= 0)
                PressChatButton(mode);
        }
    }
}

void CStatusPanel::mouseReleaseEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    if (event->button() != Qt::LeftButton || m_page != MovePage)
        return;
    const int pressed = m_pressedButton;
    m_pressedButton = -1;
    if (pressed >= 0 && StatusPanelLayout::KeypadButtonAt(m_pointer) == pressed)
        PressKeypadButton(pressed);
    DrawPage();
    update();
}

void CStatusPanel::mouseMoveEvent(QMouseEvent* event) { m_pointer = event->position().toPoint(); }

void CStatusPanel::PressChatButton(int mode)
{
    switch (mode) {
    case ChatStyled:
        emit styleRequested();  // the view sets the mode once a font is chosen
        break;
    case ChatNormal:
        emit normalFormatRequested();
        // Set after the signal, so a directly connected receiver still reads the former mode from
        // ChatMode().
        m_chatMode = ChatNormal;
        break;
    case ChatPrivate:
        // Emptied before the request, so that the entries added in reply do not pile up on those
        // of an earlier one.
        ClearUsers();
        emit commandRequested(QByteArrayLiteral("#ulist"));
        m_chatMode = ChatPrivate;
        break;
    default: m_chatMode = mode; break;
    }
    DrawPage();
    update();
}

void CStatusPanel::UpdateUserListVisibility()
{
    m_userList->setGeometry(150, 108, 125, 60);
    // The list is a real child widget lying over the drawn page, so it has to be hidden on the
    // other two pages.
    m_userList->setVisible(m_page == ChatPage);
}

// The picture grows but does not shrink, so switching between sizes does not reallocate it again
// and again.
void CStatusPanel::EnsurePictureHeight(int height)
{
    if (height <= m_picture.height())
        return;
    QImage taller(kWidth, height, QImage::Format_RGB32);
    taller.fill(Qt::black);
    // The temporary painter ends with this statement, so none is active on the image when it is
    // assigned.
    QPainter(&taller).drawImage(0, 0, m_picture);
    m_picture = taller;
}
