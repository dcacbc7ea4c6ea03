import QtQuick
import Rembrix

// One card: the side switch and a box in the side's colour with the side's text, editable
// while the test is being edited, and on the question side the card's images.
Item {
    id: root

    property string questionText
    property string answerText
    property var images: []
    property string imageDirectory
    property bool showQuestion: true
    // The test is being edited: the texts can change and images be deleted.
    property bool editable: false

    signal sideSwitched(bool showQuestion)
    signal questionEdited(string text)
    signal answerEdited(string text)
    signal imageDeleteRequested(int imageIndex)
    // Ctrl+Up (-1) or Ctrl+Down (+1) from any control of the card.
    signal moveRequested(int delta)

    // True while the field is being filled from the card rather than typed into.
    property bool _loading: false

    implicitHeight: Math.max(sideSwitch.height, box.height)

    // Only a strip that shows looks for its files.
    ImageSources {
        id: imageFiles
        directory: root.imageDirectory
        names: strip.visible ? root.images : []
    }

    function _load() {
        _loading = true
        field.text = showQuestion ? questionText : answerText
        _loading = false
    }

    function _report() {
        if (showQuestion)
            questionEdited(field.text)
        else
            answerEdited(field.text)
    }

    Component.onCompleted: _load()
    onShowQuestionChanged: _load()

    function focusText() {
        field.forceActiveFocus()
    }

    function _moveKey(event: KeyEvent) {
        if (!(event.modifiers & Qt.ControlModifier) || (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down))
            return
        event.accepted = true
        root.moveRequested(event.key === Qt.Key_Up ? -1 : 1)
    }

    Keys.onPressed: (event) => root._moveKey(event)

    ScaleButton {
        id: sideSwitch
        objectName: "sideSwitch"
        text: "カードを裏返す"
        onPressed: root.sideSwitched(!root.showQuestion)

        Icon { name: "switch"; size: 18 }
    }

    Rectangle {
        id: box
        objectName: "cardBox"
        anchors.left: sideSwitch.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        height: content.height + 20
        radius: Theme.radius
        color: root.showQuestion ? Theme.pale : Theme.accent

        FocusRing {
            target: field
        }

        Text {
            id: sideLabel
            objectName: "sideLabel"
            x: 10
            y: 10
            text: root.showQuestion ? "問" : "答"
            font: Theme.bodyLarge
            color: root.showQuestion ? Theme.accent : Theme.background
        }

        Column {
            id: content
            anchors.left: sideLabel.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: 10
            y: 10
            spacing: 10

            TextEdit {
                id: field
                objectName: "cardText"
                width: parent.width
                font: Theme.bodyMedium
                color: root.showQuestion ? Theme.dark : Theme.background
                selectionColor: Theme.withAlpha(color, 0.3)
                selectedTextColor: color
                wrapMode: TextEdit.Wrap
                readOnly: !root.editable
                selectByMouse: true
                // Only a text that can be edited is a stop of the Tab loop; the one the keys are
                // in stays one until they leave (Qt refuses to drop it from the focus item).
                activeFocusOnTab: root.editable || activeFocus
                Accessible.name: root.showQuestion ? "問題" : "答え"
                // Before the text's own keys, which would take Ctrl+Up/Down as cursor moves.
                Keys.priority: Keys.BeforeItem
                Keys.onPressed: (event) => root._moveKey(event)
                onTextChanged: if (!root._loading) root._report()
                // Reported once more when the focus leaves, as the field's last word.
                onActiveFocusChanged: if (!activeFocus) root._report()
            }

            ImageStripView {
                id: strip
                objectName: "imageStrip"
                width: parent.width
                height: 200
                visible: root.showQuestion && root.images.length > 0
                sources: imageFiles.sources
                // A panorama is cut at four times the strip's height, on the card's own colour.
                widestRatio: 4
                loaderColor: Theme.pale
                showsScrollBar: false
                deleteAction: root.editable ? (imageIndex) => root.imageDeleteRequested(imageIndex) : null
            }
        }
    }
}
