import QtQuick 2.5
import QtQuick.Dialogs 1.2

// The message dialog that a DeferredDialog makes by default: it says what its holder says and
// hands the answers on to the holder's signals. A document of its own, so the dialogs module is
// read only when the first message is shown.
MessageDialog {
    // The DeferredDialog this dialog stands for.
    property QtObject holder

    title: holder.title
    text: holder.text
    icon: holder.icon
    standardButtons: holder.standardButtons
    modality: holder.modality
    onYes: holder.yes()
    onDiscard: holder.discard()
    onRejected: holder.rejected()
}
