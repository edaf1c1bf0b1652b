/*
 * Looks up a pressed key combination in a constant table of key and command-id pairs. The lookup
 * strips modifiers the table does not use, then scans the rows in order and answers with the id of
 * the first exact match. It keeps no state, and 0 stands for no match, so an id of 0 could not be
 * told from a miss.
 */
#include "CAcceleratorTable.h"

#include "core/CommandIds.h"

namespace {

struct Accelerator
{
    QKeyCombination keys;
    int id;
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;

// Several combinations may share one id, as Ctrl+Z and Alt+Backspace both give Undo, but a
// combination listed twice would only reach its first row.
const Accelerator kTable[] = {
    {QKeyCombination(kNone, Qt::Key_F1), CommandId::Connect},
    {QKeyCombination(kShift, Qt::Key_F1), CommandId::Disconnect},
    {QKeyCombination(kCtrl, Qt::Key_N), CommandId::NewStart},
    {QKeyCombination(kCtrl, Qt::Key_O), CommandId::OpenProfile},
    {QKeyCombination(kCtrl, Qt::Key_S), CommandId::SaveProfile},
    {QKeyCombination(kCtrl, Qt::Key_Z), CommandId::Undo},
    {QKeyCombination(kAlt, Qt::Key_Backspace), CommandId::Undo},
    {QKeyCombination(kCtrl, Qt::Key_X), CommandId::Cut},
    {QKeyCombination(kShift, Qt::Key_Delete), CommandId::Cut},
    {QKeyCombination(kCtrl, Qt::Key_C), CommandId::Copy},
    {QKeyCombination(kCtrl, Qt::Key_Insert), CommandId::Copy},
    {QKeyCombination(kCtrl, Qt::Key_V), CommandId::Paste},
    {QKeyCombination(kShift, Qt::Key_Insert), CommandId::Paste},
    {QKeyCombination(kCtrl, Qt::Key_F), CommandId::FindInLog},
    {QKeyCombination(kAlt, Qt::Key_W), CommandId::WizardEye},
    {QKeyCombination(kShift | kAlt, Qt::Key_W), CommandId::WizardLight},
    {QKeyCombination(kAlt, Qt::Key_E), CommandId::EagleEye},
    {QKeyCombination(kShift | kAlt, Qt::Key_L), CommandId::List},
    {QKeyCombination(kAlt, Qt::Key_I), CommandId::Identify},
    {QKeyCombination(kAlt, Qt::Key_S), CommandId::Search},
    {QKeyCombination(kAlt, Qt::Key_L), CommandId::WizardLock},
    {QKeyCombination(kAlt, Qt::Key_U), CommandId::Unlock},
    {QKeyCombination(kAlt, Qt::Key_C), CommandId::Create},
    {QKeyCombination(kAlt, Qt::Key_D), CommandId::Detect},
    {QKeyCombination(kShift | kAlt, Qt::Key_D), CommandId::Destroy},
    {QKeyCombination(kAlt, Qt::Key_A), CommandId::Analyze},
    {QKeyCombination(kShift | kAlt, Qt::Key_C), CommandId::ChargeSpell},
    {QKeyCombination(kAlt, Qt::Key_F), CommandId::Forget},
    {QKeyCombination(kCtrl | kShift | kAlt, Qt::Key_F2), CommandId::ContextHelp},
    {QKeyCombination(kNone, Qt::Key_F6), CommandId::NextPane},
    {QKeyCombination(kShift, Qt::Key_F6), CommandId::PreviousPane},
};

}

int CAcceleratorTable::CommandFor(QKeyCombination keys)
{
    // Ctrl+Insert from the number pad arrives with the keypad modifier as well; dropping it here
    // makes the keys equal the Ctrl+Insert row and give Copy.
    const Qt::KeyboardModifiers mods =
        keys.keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    for (const Accelerator& a : kTable) {
        // Modifiers must be equal, not merely contained: Alt+W is WizardEye and Shift+Alt+W is
        // WizardLight, while Ctrl+Shift+C matches no row and ends in 0.
        if (a.keys.key() == keys.key() && a.keys.keyboardModifiers() == mods)
            return a.id;
    }
    return 0;
}
