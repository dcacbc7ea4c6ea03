pragma ComponentBehavior: Bound
import QtQuick
import Rembrix

// One sheet with every shared control and icon, for the screenshot run.
Rectangle {
    id: root

    width: 900
    height: 700
    color: Theme.background

    readonly property var iconNames: ["add", "back", "close", "delete", "edit", "exit", "pause",
        "play", "repeat", "save", "settings", "stats", "switch", "rembrix_m", "drag-handle",
        "delete-outline", "image-outline", "heart"]

    Column {
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 18

        Flow {
            width: parent.width
            spacing: 14
            Repeater {
                model: root.iconNames
                delegate: Column {
                    id: cell
                    required property string modelData
                    spacing: 4
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; name: cell.modelData; size: 24 }
                    Text { text: cell.modelData; font: Theme.bodySmall; color: Theme.dark; width: 72; elide: Text.ElideRight; horizontalAlignment: Text.AlignHCenter }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 60
            color: Theme.accent
            radius: Theme.radius
            SpacedGroup {
                anchors.centerIn: parent
                spacing: 10
                RXButton { label: "キャンセル" }
                RXButton { label: "決定"; _isPressed: true }
                RXButton { label: "無効"; isEnabled: false }
                RXButton { label: "３アウト" }
            }
        }

        RXAppBar {
            width: parent.width
            title: "英単語テスト"
            leading: ScaleButton { Icon { name: "back"; size: 24 } }
            actions: [
                ScaleButton { Icon { name: "stats"; size: 24 } },
                ScaleButton { Icon { name: "settings"; size: 24 } }
            ]
        }

        Row {
            spacing: 20
            RXTextField { width: 260; hint: "問題を検索" }
            RXTextField { width: 260; text: "日本語の入力" }
            RXTextField { width: 260; hint: "答えを入力"; enabled: false }
        }

        Row {
            spacing: 20
            Rectangle {
                width: 200
                height: 120
                color: Theme.accent
                StaticLoader { anchors.fill: parent; anchors.margins: 10 }
            }
            Column {
                spacing: 10
                width: 400
                AnimatedEditorView {
                    width: parent.width
                    inEditMode: true
                    Rectangle {
                        width: parent.width; height: 44; radius: Theme.radius
                        color: Theme.accent; border.color: Theme.accent; border.width: 2
                        Text { x: 7; anchors.verticalCenter: parent.verticalCenter; text: "選択中のテスト"; font: Theme.bodyMedium; color: Theme.background }
                    }
                }
                AnimatedEditorView {
                    width: parent.width
                    inEditMode: true
                    deleteAction: () => {}
                    Rectangle {
                        width: parent.width; height: 44; radius: Theme.radius; color: Theme.pale
                        Text { x: 7; anchors.verticalCenter: parent.verticalCenter; text: "問　りんご"; font: Theme.bodyLarge; color: Theme.accent }
                    }
                }
            }
        }

        ErrorPage {
            width: parent.width
            height: 170
            message: "問題集が空です"
        }
    }
}
