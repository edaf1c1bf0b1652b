#pragma once
// A screen for tests: records every call as one entry ("DisplayLine", "MapLine #map 1", ...) and keeps
// the little state the document asks for (list capturing and rows). Dialogs answer as told. It also
// stands in for the music player (CVORNDoc::SetMusicPlayer(&screen)), recording "PlayMusic" and
// "StopMusic", and, once it follows a document, records its captions as "SetCaption" in the same order.
#include "core/CVORNApp.h"
#include "core/IMusicPlayer.h"
#include "core/Sjis.h"
#include "protocol/CVORNDoc.h"
#include "protocol/ISessionScreen.h"

#include <QByteArrayList>

class RecordingScreen : public ISessionScreen, public IMusicPlayer
{
public:
    // An entry is the name alone, or the name, one space and the argument. An empty argument still
    // leaves the space at the end.
    QByteArrayList calls;
    bool capturing = false;
    QByteArrayList listRows;
    // Answers of the modal dialogs.
    bool paymentOk = false;
    // Handed back just when paymentOk is true; an empty amount then still counts as an answer and
    // not as a cancel.
    QByteArray paymentAmount;
    std::optional<NewCharacter> newCharacter;  // nothing: cancelled
    // What the document handed over with the last OpenLogFile and OpenSurroundMap.
    QString logFolder;
    QByteArray surroundArea;
    QByteArray surroundLand;

    // The arguments of the calls named name, in order.
    QByteArrayList Named(QByteArrayView name) const
    {
        // Named("MapLine") turns "MapLine #map 1" into "#map 1". A space has to follow the name,
        // so asking for "SetMap" does not find "SetMapCaption Port".
        QByteArrayList found;
        for (const QByteArray& call : calls) {
            // This test comes first because the other branch reads the character after the name,
            // which a call without argument does not have. The empty item keeps the number of
            // calls right.
            if (call == name)
                found << QByteArray();
            else if (call.startsWith(name) && call.at(name.size()) == ' ')
                found << call.mid(name.size() + 1);
        }
        return found;
    }
    // The log as shown: DisplayLine and DisplayPlainLine outside list capturing.
    QByteArrayList Log() const
    {
        QByteArrayList lines;
        for (const QByteArray& call : calls) {
            // No call can start with both prefixes, so each adds at most one line, in the order of
            // the calls.
            for (QByteArrayView name : {QByteArrayView("DisplayLine "), QByteArrayView("DisplayPlainLine ")}) {
                if (call.startsWith(name))
                    lines << call.mid(name.size());
            }
        }
        return lines;
    }

    void DisplayLine(QByteArrayView text) override
    {
        if (capturing)
            listRows << text.toByteArray();
        else
            Record("DisplayLine", text);
    }
    void DisplayPlainLine(const QByteArray& text) override { Record("DisplayPlainLine", text); }
    void OpenLogFile(const QString& folder) override
    {
        logFolder = folder;
        Record("OpenLogFile");
    }
    void CloseLogFile() override { Record("CloseLogFile"); }
    void SetListCapturing(bool on) override
    {
        capturing = on;
        Record("SetListCapturing", on ? "on" : "off");
    }
    void ClearSelectionList() override
    {
        listRows.clear();
        Record("ClearSelectionList");
    }
    int SelectionListCount() const override { return int(listRows.size()); }
    void SelectFirstListRow() override { Record("SelectFirstListRow"); }
    void ShowSelectionList(bool show) override { Record("ShowSelectionList", show ? "show" : "hide"); }
    void FocusSelectionList() override { Record("FocusSelectionList"); }
    void MapLine(const QByteArray& line) override { Record("MapLine", line); }
    void Map57Line(const QByteArray& line) override { Record("Map57Line", line); }
    void SetPlayerCondition(const QByteArray& line) override { Record("SetPlayerCondition", line); }
    void ClearPlayerCondition() override { Record("ClearPlayerCondition"); }
    void SetMapCaption(const QByteArray& text) override { Record("SetMapCaption", text); }
    void SetTileSet(const QByteArray& line) override { Record("SetTileSet", line); }
    void SetPlayerName(const QByteArray& name) override { Record("SetPlayerName", name); }
    void StepAnimation() override { Record("StepAnimation"); }
    void SetStatus(const QByteArray& line) override { Record("SetStatus", line); }
    void SetConditions(const QByteArray& line) override { Record("SetConditions", line); }
    void AddUser(const QByteArray& entry) override { Record("AddUser", entry); }
    void OpenSurroundMap(const QByteArray& area, const QByteArray& land) override
    {
        surroundArea = area;
        surroundLand = land;
        Record("OpenSurroundMap");
    }
    void RepaintSurroundMap() override { Record("RepaintSurroundMap"); }
    void AddSurroundMapRow(const QByteArray& payload) override { Record("AddSurroundMapRow", payload); }
    void OpenWebPage(const QByteArray& address) override { Record("OpenWebPage", address); }
    void WriteBoard() override { Record("WriteBoard"); }
    void ShowMessage(const QByteArray& text) override { Record("ShowMessage", text); }
    std::optional<QByteArray> RunPaymentDialog() override
    {
        Record("RunPaymentDialog");
        return paymentOk ? std::optional(paymentAmount) : std::nullopt;
    }
    std::optional<NewCharacter> RunNewCharacterDialog() override
    {
        Record("RunNewCharacterDialog");
        return newCharacter;
    }

    void Follow(CVORNDoc& doc)
    {
        QObject::connect(&doc, &CVORNDoc::captionChanged, &doc,
                         [this](const QString& caption) { Record("SetCaption", Sjis::fromUnicode(caption)); });
    }

    // Recorded under a name other than the method's: look for "PlayMusic", not "Play".
    void Play(const QByteArray& songName) override { Record("PlayMusic", songName); }
    void Stop() override { Record("StopMusic"); }

private:
    void Record(const char* name) { calls << QByteArray(name); }
    void Record(const char* name, QByteArrayView argument) { calls << QByteArray(name).append(' ').append(argument); }
};
