import QtQuick
import Rembrix

// The selected test's name, its answer options and its deletion, each written at once.
RoutePage {
    id: root

    readonly property TestSettingsSubpageModel model: pageModel

    objectName: "testSettingsSubpage"
    mainControl: renameButton

    TestSettingsSubpageModel {
        id: pageModel
        objectName: "testSettingsSubpageModel"
        appState: root.appState
        alerts: root.alerts
        navigator: root.navigator
        rootNavigator: root.rootNavigator
    }

    // Without a test the page is the error page alone.
    RXAppBar {
        id: bar
        objectName: "appBar"
        visible: pageModel.hasTest
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "設定"
        leading: ScaleButton {
            objectName: "backButton"
            text: "戻る"
            shortcut: "Esc"
            onPressed: root.navigator.pop()

            Icon { name: "back"; size: 20 }
        }
    }

    ErrorPage {
        objectName: "noTestPage"
        anchors.fill: parent
        visible: !pageModel.hasTest
        message: "表示できるテストがありません"
    }

    // Six rows are taller than the smallest window: they scroll there.
    Flickable {
        id: scroller
        objectName: "settingRows"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.topMargin: 20
        anchors.bottom: parent.bottom
        contentHeight: rows.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        visible: pageModel.hasTest

        Column {
            id: rows
            width: scroller.width
            spacing: 10

            TestSettingListing {
                width: parent.width
                label: "テスト名を変える"
                control: ScaleButton {
                    id: renameButton
                    objectName: "renameButton"
                    text: "テスト名を変える"
                    onPressed: pageModel.renameTest()

                    Icon { name: "switch"; size: 24 }
                }
            }

            TestSettingListing {
                width: parent.width
                label: "10%の誤差を許容する"
                control: RXSwitch {
                    objectName: "allowErrorSwitch"
                    Accessible.name: "10%の誤差を許容する"
                    checked: pageModel.allowError
                    onToggled: {
                        pageModel.allowError = checked
                        // The model decides: a failed write turns the switch back.
                        checked = Qt.binding(() => pageModel.allowError)
                    }
                }
            }

            TestSettingListing {
                width: parent.width
                label: "問題と解答を逆にする"
                control: RXSwitch {
                    objectName: "flipTermsSwitch"
                    Accessible.name: "問題と解答を逆にする"
                    checked: pageModel.flipTerms
                    onToggled: {
                        pageModel.flipTerms = checked
                        // The model decides: a failed write turns the switch back.
                        checked = Qt.binding(() => pageModel.flipTerms)
                    }
                }
            }

            TestSettingListing {
                width: parent.width
                label: "全角と半角を区別しない"
                control: RXSwitch {
                    objectName: "ignoreWidthSwitch"
                    Accessible.name: "全角と半角を区別しない"
                    checked: pageModel.ignoreWidth
                    onToggled: {
                        pageModel.ignoreWidth = checked
                        // The model decides: a failed write turns the switch back.
                        checked = Qt.binding(() => pageModel.ignoreWidth)
                    }
                }
            }

            TestSettingListing {
                width: parent.width
                label: "ひらがなとカタカナを区別しない"
                control: RXSwitch {
                    objectName: "ignoreKanaSwitch"
                    Accessible.name: "ひらがなとカタカナを区別しない"
                    checked: pageModel.ignoreKana
                    onToggled: {
                        pageModel.ignoreKana = checked
                        // The model decides: a failed write turns the switch back.
                        checked = Qt.binding(() => pageModel.ignoreKana)
                    }
                }
            }

            TestSettingListing {
                width: parent.width
                label: "テスト削除"
                control: ScaleButton {
                    objectName: "deleteTestButton"
                    text: "テスト削除"
                    onPressed: pageModel.deleteTest()

                    Icon { name: "delete"; size: 24 }
                }
            }
        }
    }
}
