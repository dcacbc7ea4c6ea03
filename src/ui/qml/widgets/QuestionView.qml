import QtQuick
import Rembrix

// A card in the list. A card that has just been added slides in from the left, once.
Item {
    id: root

    property alias questionText: edit.questionText
    property alias answerText: edit.answerText
    property alias images: edit.images
    property alias imageDirectory: edit.imageDirectory
    property alias showQuestion: edit.showQuestion
    property alias editable: edit.editable

    signal sideSwitched(bool showQuestion)
    signal questionEdited(string text)
    signal answerEdited(string text)
    signal imageDeleteRequested(int imageIndex)
    signal moveRequested(int delta)

    // 1: one full width to the left; 0: in place.
    property real _slide: 0

    implicitHeight: edit.implicitHeight

    function focusText() {
        edit.focusText()
    }

    function slideIn() {
        _slide = 1
        // Starts after this frame is drawn, so the whole run is seen.
        Qt.callLater(() => slide.restart())
    }

    QuestionEditView {
        id: edit
        objectName: "questionEditView"
        x: -root._slide * root.width
        width: root.width
        height: implicitHeight
        onSideSwitched: (value) => root.sideSwitched(value)
        onQuestionEdited: (text) => root.questionEdited(text)
        onAnswerEdited: (text) => root.answerEdited(text)
        onImageDeleteRequested: (imageIndex) => root.imageDeleteRequested(imageIndex)
        onMoveRequested: (delta) => root.moveRequested(delta)
    }

    NumberAnimation {
        id: slide
        target: root
        property: "_slide"
        from: 1
        to: 0
        duration: Theme.cardSlideDuration
    }
}
