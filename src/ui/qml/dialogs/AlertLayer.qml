pragma ComponentBehavior: Bound
import QtQuick
import Rembrix

// Opens the presenter's dialogs as popups over the whole window.
Item {
    id: root

    required property PopupAlertPresenter presenter

    Connections {
        target: root.presenter

        function onConfirmationRequested(request: int, title: string, description: string,
                                         confirmText: string, cancelText: string) {
            confirmation.createObject(root, {
                request, title, description, confirmText, cancelText
            }).open()
        }

        function onErrorRequested(request: int, title: string, message: string,
                                  acknowledgeText: string) {
            error.createObject(root, { request, title, message, acknowledgeText }).open()
        }

        function onTitleEditRequested(request: int, heading: string, initialText: string,
                                      hint: string, cancelText: string, submitText: string) {
            titleEdit.createObject(root, {
                request, title: heading, initialText, hint, cancelText, submitText
            }).open()
        }
    }

    Component {
        id: confirmation
        ConfirmationDialog { presenter: root.presenter }
    }

    Component {
        id: error
        ErrorDialog { presenter: root.presenter }
    }

    Component {
        id: titleEdit
        TitleEditDialog { presenter: root.presenter }
    }
}
