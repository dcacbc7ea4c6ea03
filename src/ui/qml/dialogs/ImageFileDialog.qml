import QtQuick
import QtQuick.Dialogs

// The platform's file picker for a card's image. A file of its own, loaded by URL on first use,
// so that the dialogs module is only loaded when someone adds an image.
FileDialog {
    title: "画像を選択"
    fileMode: FileDialog.OpenFile
    nameFilters: ["images (*.jpg *.png)"]
}
