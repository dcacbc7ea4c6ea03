import QtQuick
import QtQuick.Layouts
import Rembrix

// The selected test's card list, which is also its editor.
RoutePage {
    id: root

    readonly property TestHomeSubpageModel model: pageModel

    objectName: "testHomeSubpage"

    PageShortcut {
        page: root
        sequence: "Ctrl+E"
        available: pageModel.hasTest && !pageModel.isEditing && !pageModel.busy
        onActivated: {
            pageModel.toggleEditing()
            root._focusWhenShown("addQuestionButton")
        }
    }

    PageShortcut {
        page: root
        sequence: "Ctrl+S"
        available: pageModel.hasTest && pageModel.isEditing && !pageModel.busy
        onActivated: {
            pageModel.toggleEditing()
            root._focusWhenShown("editQuestionsButton")
        }
    }

    PageShortcut {
        page: root
        sequence: "Ctrl+Shift+N"
        available: pageModel.hasTest && pageModel.isEditing
        onActivated: pageModel.addQuestion()
    }

    PageShortcut {
        page: root
        sequence: "Ctrl+R"
        available: pageModel.hasTest && pageModel.canStart
        onActivated: content.item.optionsMenu.start(content.item.optionsMenu.fullRunIndex)
    }

    PageShortcut {
        page: root
        sequence: "Ctrl+I"
        available: pageModel.hasTest
        onActivated: pageModel.navigateWithEditConfirmation("test_detail/stats")
    }

    PageShortcut {
        page: root
        sequence: "Ctrl+,"
        available: pageModel.hasTest
        onActivated: pageModel.navigateWithEditConfirmation("test_detail/settings")
    }

    // A shortcut's button may appear only with the mode it starts.
    function _focusWhenShown(name: string) {
        Qt.callLater(() => {
            const button = content.item ? content.item.buttons[name] : null
            if (button && button.visible)
                button.forceActiveFocus(Qt.ShortcutFocusReason)
        })
    }

    TestHomeSubpageModel {
        id: pageModel
        objectName: "testHomeSubpageModel"
        appState: root.appState
        alerts: root.alerts
        navigator: root.navigator
        rootNavigator: root.rootNavigator
        imagePicker: dialogPicker
    }

    DialogImagePicker {
        id: dialogPicker
        objectName: "imagePicker"
        onOpenRequested: {
            if (imageDialog.item)
                imageDialog.item.open()
            else
                imageDialog.active = true
        }
    }

    Loader {
        id: imageDialog
        active: false
        source: "../dialogs/ImageFileDialog.qml"
        onLoaded: item.open()
    }

    Connections {
        target: imageDialog.item
        function onAccepted() { dialogPicker.accept(imageDialog.item.selectedFile) }
        function onRejected() { dialogPicker.cancel() }
    }

    ErrorPage {
        anchors.fill: parent
        visible: !pageModel.hasTest
        message: "表示できるテストがありません"
    }

    // Built only for a test: without one the page is the error page alone.
    Loader {
        id: content
        anchors.fill: parent
        active: pageModel.hasTest
        focus: true
        sourceComponent: testContent
    }

    Component {
        id: testContent

        ColumnLayout {
            readonly property Item optionsMenu: optionsMenu
            readonly property var buttons: ({
                addQuestionButton: addQuestionButton,
                editQuestionsButton: editQuestionsButton
            })

            spacing: 20

            RXAppBar {
                objectName: "appBar"
                Layout.fillWidth: true
                title: pageModel.title
                actions: [
                    ScaleButton {
                        objectName: "settingsButton"
                        text: "設定"
                        shortcut: "Ctrl+,"
                        onPressed: pageModel.navigateWithEditConfirmation("test_detail/settings")

                        Icon { name: "settings"; size: 18 }
                    },
                    ScaleButton {
                        objectName: "statsButton"
                        text: "記録"
                        shortcut: "Ctrl+I"
                        onPressed: pageModel.navigateWithEditConfirmation("test_detail/stats")

                        Icon { name: "stats"; size: 16 }
                    }
                ]
            }

            TestOptionsMenu {
                id: optionsMenu
                Layout.fillWidth: true
                appState: root.appState
                alerts: root.alerts
                rootNavigator: root.rootNavigator
                canStart: pageModel.canStart
                onStartRequested: pageModel.resetState()
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 20

                RXTextField {
                    id: searchField
                    objectName: "searchField"
                    Layout.fillWidth: true
                    hint: "問題を検索"
                    enabled: !pageModel.isEditing
                    text: pageModel.searchFieldText
                    onTextEdited: pageModel.searchFieldText = text
                    onSubmitted: (text) => pageModel.submitSearch(text)
                }

                ScaleButton {
                    id: addQuestionButton
                    objectName: "addQuestionButton"
                    visible: pageModel.isEditing
                    text: "問題を追加"
                    shortcut: "Ctrl+Shift+N"
                    onPressed: pageModel.addQuestion()

                    Icon { name: "add"; size: 16 }
                }

                // While a save or an image copy runs, the logo shows beside the waiting button.
                LoadingSpinner {
                    objectName: "cardsBusy"
                    visible: pageModel.busy
                    implicitWidth: 16
                    implicitHeight: 16
                    Accessible.name: "保存中"
                }

                ScaleButton {
                    id: editQuestionsButton
                    objectName: "editQuestionsButton"
                    isEnabled: !pageModel.busy
                    text: pageModel.isEditing ? "保存" : "問題を編集"
                    shortcut: pageModel.isEditing ? "Ctrl+S" : "Ctrl+E"
                    onPressed: pageModel.toggleEditing()

                    Icon { name: pageModel.isEditing ? "save" : "edit"; size: 16 }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ErrorPage {
                    objectName: "emptyCardsPage"
                    anchors.fill: parent
                    visible: cardList.count === 0 && !pageModel.isEditing
                    message: "問題集が空です"
                }

                ReorderableList {
                    id: cardList
                    objectName: "cardList"
                    anchors.fill: parent
                    visible: !(count === 0 && !pageModel.isEditing)
                    model: pageModel.questions
                    cacheBuffer: 400
                    onMoved: (from, gap) => pageModel.moveQuestion(from, gap)

                    Connections {
                        target: pageModel
                        function onScrollToEndRequested() { Qt.callLater(cardList.scrollToEnd) }
                    }

                    // The keys go to the card that takes the deleted one's place, or the one before.
                    function deleteCard(index: int) {
                        pageModel.deleteQuestion(index)
                        Qt.callLater(() => {
                            if (count === 0) {
                                addQuestionButton.forceActiveFocus()
                                return
                            }
                            const neighbour = itemAtIndex(Math.min(index, count - 1))
                            const button = neighbour ? neighbour.deleteButton : null
                            if (button)
                                button.forceActiveFocus()
                        })
                    }

                    // Only while editing, like the drag handles; the row keeps the keys.
                    function moveCard(index: int, delta: int) {
                        const to = index + delta
                        if (!pageModel.isEditing || to < 0 || to >= count)
                            return
                        pageModel.moveQuestion(index, delta < 0 ? to : to + 1)
                        positionViewAtIndex(to, ListView.Contain)
                    }

                    function scrollToEnd() {
                        forceLayout()
                        scrollAnimation.to = Math.max(originY, originY + contentHeight - height)
                        scrollAnimation.restart()
                    }

                    NumberAnimation {
                        id: scrollAnimation
                        target: cardList
                        property: "contentY"
                        duration: Theme.scrollToEndDuration
                        easing.type: Easing.InQuad
                    }

                    // A scope, so that the list handing the focus to its current row leaves it
                    // on the control inside that had it.
                    delegate: FocusScope {
                        id: row

                        required property int index
                        required property string question
                        required property string answer
                        required property var images
                        required property bool showQuestion
                        required property bool matchesSearch

                        objectName: "cardRow" + index
                        readonly property Item deleteButton: frame.deleteButton
                        width: ListView.view.width
                        // A row that does not match the search keeps its place at no height.
                        height: matchesSearch ? frame.height : 0
                        visible: matchesSearch
                        z: cardList.dragIndex === index ? 1 : 0

                        // A card just added takes the keys, so that its question can be typed at once.
                        Component.onCompleted: {
                            if (!pageModel.takeIsNew(index))
                                return
                            card.slideIn()
                            Qt.callLater(() => card.focusText())
                        }

                        AnimatedEditorView {
                            id: frame
                            width: parent.width
                            index: row.index
                            inEditMode: pageModel.isEditing
                            alerts: root.alerts
                            deleteAction: () => cardList.deleteCard(row.index)
                            selectImageAction: row.showQuestion ? () => pageModel.selectNewImage(row.index) : null
                            transform: Translate { y: cardList.dragIndex === row.index ? cardList.dragOffset : 0 }
                            onDragStarted: (index) => cardList.startDrag(index)
                            onDragMoved: (sceneY) => cardList.moveDrag(sceneY)
                            onDragEnded: cardList.endDrag()
                            onDragCancelled: cardList.cancelDrag()

                            QuestionView {
                                id: card
                                objectName: "questionView"
                                width: parent ? parent.width : 0
                                height: implicitHeight
                                clip: true
                                questionText: row.question
                                answerText: row.answer
                                images: row.images
                                imageDirectory: pageModel.imageDirectory
                                showQuestion: row.showQuestion
                                editable: pageModel.isEditing
                                onSideSwitched: (value) => pageModel.setShowQuestion(row.index, value)
                                onQuestionEdited: (text) => pageModel.setQuestionText(row.index, text)
                                onAnswerEdited: (text) => pageModel.setAnswerText(row.index, text)
                                onImageDeleteRequested: (imageIndex) => pageModel.deleteImage(row.index, imageIndex)
                                onMoveRequested: (delta) => cardList.moveCard(row.index, delta)
                            }
                        }
                    }
                }
            }
        }
    }
}
