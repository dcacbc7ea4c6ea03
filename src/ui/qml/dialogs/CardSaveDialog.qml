import QtQuick
import QtQuick.Dialogs

// Where an export goes, and in which format (the chosen name filter). Loaded only when asked for.
// Whether a file already there is replaced is asked afterwards by the export itself, the same way
// whichever dialog the platform shows.
FileDialog {
    objectName: "cardSaveDialog"
    title: "書き出す先を選択"
    fileMode: FileDialog.SaveFile
    acceptLabel: "保存"
    rejectLabel: "キャンセル"
    options: FileDialog.DontConfirmOverwrite
}
