import QtQuick
import QtQuick.Dialogs

// The file picker of an import. Loaded only when asked for: Qt Quick Dialogs stay out of the
// program's start-up.
FileDialog {
    objectName: "cardOpenDialog"
    title: "読み込むファイルを選択"
    fileMode: FileDialog.OpenFile
    nameFilters: ["カードのファイル (*.csv *.tsv *.txt *.kvtml *.apkg)", "すべてのファイル (*)"]
}
