import QtQuick
import QtQuick.Templates as T
import Rembrix

// Asks for a test's title. Blank titles are refused by shaking the field; a tap outside or
// Escape closes it without a title.
RXDialog {
    id: root

    property string initialText
    property string hint
    property string cancelText
    property string submitText

    contentBoxWidth: 150
    contentBoxHeight: 80
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    onClosed: presenter.dialogClosed(request)

    function submit() {
        if (presenter.submitTitle(request, field.text)) {
            close()
            return
        }
        shaker.shake()
        field.forceActiveFocus()
    }

    ShakeableView {
        id: shaker
        objectName: "shaker"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: field.implicitHeight

        RXTextField {
            id: field
            objectName: "titleField"
            width: parent.width
            focus: true
            text: root.initialText
            hint: root.hint
            color: Theme.background
            onSubmitted: root.submit()
        }
    }

    actions: Row {
        width: parent.width
        spacing: 10

        RXButton {
            objectName: "cancelButton"
            width: (parent.width - parent.spacing) / 2
            label: root.cancelText
            onPressed: root.close()
        }

        RXButton {
            objectName: "submitButton"
            width: (parent.width - parent.spacing) / 2
            label: root.submitText
            onPressed: root.submit()
        }
    }
}
