import QtQuick
import QtQuick.Layouts
import Rembrix

// The selected test's card list, which is also its editor.
RoutePage {
    id: root

    readonly property TestHomeSubpageModel model: pageModel

    objectName: "testHomeSubpage"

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
        anchors.fill: parent
        active: pageModel.hasTest
        focus: true
        sourceComponent: testContent
    }

    Component {
        id: testContent

        ColumnLayout {
            spacing: 20

            RXAppBar {
                objectName: "appBar"
                Layout.fillWidth: true
                title: pageModel.title
                actions: [
                    ScaleButton {
                        objectName: "settingsButton"
                        onPressed: pageModel.navigateWithEditConfirmation("test_detail/settings")

                        Icon { name: "settings"; size: 18 }
                    },
                    ScaleButton {
                        objectName: "statsButton"
                        onPressed: pageModel.navigateWithEditConfirmation("test_detail/stats")

                        Icon { name: "stats"; size: 16 }
                    }
                ]
            }

            TestOptionsMenu {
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
                    objectName: "addQuestionButton"
                    visible: pageModel.isEditing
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
                    objectName: "editQuestionsButton"
                    isEnabled: !pageModel.busy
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

                    delegate: Item {
                        id: row

                        required property int index
                        required property string question
                        required property string answer
                        required property var images
                        required property bool showQuestion
                        required property bool matchesSearch

                        objectName: "cardRow" + index
                        width: ListView.view.width
                        // A row that does not match the search keeps its place at no height.
                        height: matchesSearch ? frame.height : 0
                        visible: matchesSearch
                        z: cardList.dragIndex === index ? 1 : 0

                        Component.onCompleted: if (pageModel.takeIsNew(index)) card.slideIn()

                        AnimatedEditorView {
                            id: frame
                            width: parent.width
                            index: row.index
                            inEditMode: pageModel.isEditing
                            alerts: root.alerts
                            deleteAction: () => pageModel.deleteQuestion(row.index)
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
                            }
                        }
                    }
                }
            }
        }
    }
}
