#pragma once
// The status panel below the map (child 104 of the view, 325 wide): the HP and MP gauges and one of
// three pages chosen by tabs - the move page's keypad, the state page's values and conditions, the
// chat page's mode buttons with the user list for private messages (child 105). Everything is drawn
// into an off-screen picture first; painting copies from it.
#include "CStatusValues.h"
#include "map/CDrawBitmap.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QListWidget;

class CStatusPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 325;
    static constexpr int kId = 104;
    static constexpr int kUserListId = 105;

    enum : int { MovePage = 0, StatePage = 1, ChatPage = 2 };
    // How the command line sends a typed line.
    enum : int { ChatShout = 0, ChatPrivate = 1, ChatAction = 2, ChatNormal = 3, ChatStyled = 5 };

    explicit CStatusPanel(QWidget* parent = nullptr);

    void SetStatus(const QByteArray& line);      // the whole "#status" line
    void SetConditions(const QByteArray& line);  // the whole "#cond" line
    void AddUser(const QByteArray& entry);       // one "#user" entry, e.g. "0012 Alice"
    void ClearUsers();
    // The selected entries of the user list, in list order.
    QList<QByteArray> SelectedUsers() const;

    int ChatMode() const { return m_chatMode; }
    // Set by the view once the Style font is chosen; redraws the chat page.
    void SetChatMode(int mode);
    int CurrentPage() const { return m_page; }
    void SetPage(int page);
    QPoint LastPointerPosition() const { return m_pointer; }

    // Loads the six pictures as <folder>/<id>.png (":/pictures" at construction); a missing one draws
    // nothing.
    void LoadArtwork(const QString& folder);
    // Draws everything into the off-screen picture and repaints.
    void RedrawPanel();
    // A press on the panel: the tab under it becomes the page shown.
    void SelectTabUnderPointer();
    void DrawGauges();
    void DrawPage();
    const QImage& Picture() const { return m_picture; }
    const CStatusValues& Values() const { return m_values; }

    // Where the tabs and buttons lie and what they stand for: StatusPanelLayout.
    // A chosen font height mapped to the markup heights 140, 180 and 300 (ties give 140).
    static int StyleHeightTwips(int twips);
    // The state page's texts where they are drawn.
    struct PageText
    {
        QPoint at;
        QString text;
    };
    QList<PageText> StateTexts() const;
    QListWidget* UserList() const { return m_userList; }
    // What a click does: a keypad button pressed and released, a chat page button pressed.
    void PressKeypadButton(int index);
    void PressChatButton(int mode);

    // What the command line sends for a typed text in a chat mode: one "priv" line per selected
    // user and then the empty line in private mode, a single line otherwise.
    static QList<QByteArray> ChatLines(int chatMode, const QByteArray& text, const QList<QByteArray>& selectedUsers);

signals:
    void clicked();                                    // any press; SelectTabUnderPointer picks the tab
    void keyPressed(int virtualKey);                   // a keypad button was pressed and released
    void writeBoardRequested();                        // keypad button 17
    void styleRequested();                             // Style: the view asks for a font, then SetChatMode(5)
    void normalFormatRequested();                      // Normal: the command line's default format at the caret
    void commandRequested(const QByteArray& command);  // Priv: "#ulist"

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void AnnounceValues();
    void UpdateUserListVisibility();
    void EnsurePictureHeight(int height);

    CStatusValues m_values;
    int m_page = MovePage;
    int m_chatMode = ChatNormal;
    QPoint m_pointer;
    int m_pressedButton = -1;
    QListWidget* m_userList = nullptr;
    QImage m_picture;
    CDrawBitmap m_background;   // 134
    CDrawBitmap m_gaugeFrame;   // 199
    CDrawBitmap m_bars;         // 143
    CDrawBitmap m_pageFrames;   // 139
    CDrawBitmap m_keypad;       // 140
    CDrawBitmap m_chatButtons;  // 144
};
