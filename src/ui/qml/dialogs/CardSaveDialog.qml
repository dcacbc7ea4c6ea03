import QtQuick
import QtQuick.Dialogs

// Where an export goes, and in which format (the chosen name filter). Loaded only when asked for.
FileDialog {
    objectName: "cardSaveDialog"
    title: "書き出す先を選択"
    fileMode: FileDialog.SaveFile
}
