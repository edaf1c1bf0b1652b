#pragma once
// The one narrow interface through which the session document reaches everything on screen: the log,
// the selection list, the map, the status panel, the surrounding map, and the windows and dialogs the
// session opens. The view implements it; tests use a recording screen. All text is Shift-JIS.
#include "SessionState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class ISessionScreen
{
public:
    virtual ~ISessionScreen() = default;

    // Game log. DisplayLine reads the markup (and goes to the selection list while capturing). A line
    // received is a view into the receive buffer: valid during the call until an event loop runs.
    virtual void DisplayLine(QByteArrayView markupText) = 0;
    virtual void DisplayPlainLine(const QByteArray& text) = 0;
    // A game line the server sent (not a directive), after DisplayLine has taken it.
    virtual void GameLineReceived(QByteArrayView markupText) { Q_UNUSED(markupText); }
    // Every line received so far has been displayed: nothing more waits on the connection for now.
    virtual void ReceivedAll() { }
    // The session's daily log file in the character's log folder: the session says when a logged
    // session starts (opening again reopens it) and ends; the screen keeps it only while log_save is on.
    virtual void OpenLogFile(const QString& logFolder) = 0;
    virtual void CloseLogFile() = 0;

    // Selection list ("#list" ... "#end-list", "#s-edit", "#end-mg").
    virtual void SetListCapturing(bool on) = 0;
    virtual void ClearSelectionList() = 0;
    virtual int SelectionListCount() const = 0;
    virtual void SelectFirstListRow() = 0;
    virtual void ShowSelectionList(bool show) = 0;
    virtual void FocusSelectionList() = 0;

    // Map model and map window.
    virtual void MapLine(const QByteArray& line) = 0;
    virtual void Map57Line(const QByteArray& line) = 0;
    virtual void SetPlayerCondition(const QByteArray& line) = 0;
    virtual void ClearPlayerCondition() = 0;
    virtual void SetMapCaption(const QByteArray& text) = 0;
    // The land name of "#ex-notice land="; only described to assistive technology.
    virtual void SetLandName(const QByteArray&) { }
    virtual void SetTileSet(const QByteArray& line) = 0;
    virtual void SetPlayerName(const QByteArray& name) = 0;
    virtual void StepAnimation() = 0;

    // Status panel.
    virtual void SetStatus(const QByteArray& line) = 0;
    virtual void SetConditions(const QByteArray& line) = 0;
    virtual void AddUser(const QByteArray& entry) = 0;

    // Surrounding-map window, one at most: "start" opens it, or starts the open one over as a new one;
    // "end" repaints it, rows go to it; without a window the last two do nothing.
    virtual void OpenSurroundMap(const QByteArray& areaName, const QByteArray& landName) = 0;
    virtual void RepaintSurroundMap() = 0;
    virtual void AddSurroundMapRow(const QByteArray& payload) = 0;

    // Windows and dialogs.
    virtual void OpenWebPage(const QByteArray& address) = 0;
    virtual void WriteBoard() = 0;
    // A notice the player closes later; it returns at once, so the lines behind it run on in order.
    virtual void ShowMessage(const QByteArray& text) = 0;
    // Modal; the amount typed, or nothing when cancelled.
    virtual std::optional<QByteArray> RunPaymentDialog() = 0;
    // Modal; the new character, or nothing when cancelled.
    virtual std::optional<NewCharacter> RunNewCharacterDialog() = 0;
};
