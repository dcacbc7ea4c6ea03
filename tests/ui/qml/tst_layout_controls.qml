import QtQuick
import QtTest
import Rembrix

Item {
    id: root
    width: 800
    height: 400

    Component {
        id: box
        Rectangle { width: 30; height: 10; color: "gray" }
    }

    Component {
        id: groupComponent
        SpacedGroup {}
    }

    Component {
        id: barComponent
        RXAppBar { width: 600 }
    }

    Component {
        id: iconButton
        ScaleButton { Icon { name: "back"; size: 24 } }
    }

    Component {
        id: fieldComponent
        RXTextField {
            property var submissions: []
            width: 300
            hint: "問題を検索"
            onSubmitted: (text) => submissions.push(text)
        }
    }

    Component {
        id: errorPageComponent
        ErrorPage { anchors.fill: parent }
    }

    TestCase {
        name: "LayoutControls"
        when: windowShown

        function makeGroup(properties, sizes) {
            const group = createTemporaryObject(groupComponent, root, properties)
            const items = sizes.map((size) => box.createObject(group, { width: size[0], height: size[1] }))
            group.items = items
            return { group, items }
        }

        function test_spacedGroupPutsGapsBetweenChildrenOnly_data() {
            return [
                { tag: "one child", axis: Qt.Horizontal, spacing: 20, sizes: [[30, 10]],
                  at: [[0, 0]], size: [30, 10] },
                { tag: "row of three", axis: Qt.Horizontal, spacing: 20, sizes: [[30, 10], [40, 10], [50, 10]],
                  at: [[0, 0], [50, 0], [110, 0]], size: [160, 10] },
                { tag: "column of three", axis: Qt.Vertical, spacing: 10, sizes: [[30, 10], [30, 20], [30, 30]],
                  at: [[0, 0], [0, 20], [0, 50]], size: [30, 80] },
                { tag: "row centred across", axis: Qt.Horizontal, spacing: 5, sizes: [[10, 10], [10, 30]],
                  cross: SpacedGroup.AlignCenter, at: [[0, 10], [15, 0]], size: [25, 30] },
                { tag: "row aligned to the top", axis: Qt.Horizontal, spacing: 5, sizes: [[10, 10], [10, 30]],
                  cross: SpacedGroup.AlignStart, at: [[0, 0], [15, 0]], size: [25, 30] },
                { tag: "column aligned to the end", axis: Qt.Vertical, spacing: 5, sizes: [[10, 10], [30, 10]],
                  cross: SpacedGroup.AlignEnd, at: [[20, 0], [0, 15]], size: [30, 25] },
            ]
        }

        function test_spacedGroupPutsGapsBetweenChildrenOnly(data) {
            const made = makeGroup({ axis: data.axis, spacing: data.spacing,
                                     crossAlignment: data.cross ?? SpacedGroup.AlignCenter }, data.sizes)
            tryCompare(made.group, "implicitWidth", data.size[0])
            tryCompare(made.group, "implicitHeight", data.size[1])
            for (let i = 0; i < made.items.length; ++i) {
                const child = made.items[i]
                tryVerify(() => {
                    const at = child.mapToItem(made.group, 0, 0)
                    return at.x === data.at[i][0] && at.y === data.at[i][1]
                }, 1000, "child " + i + " at " + JSON.stringify(child.mapToItem(made.group, 0, 0)))
            }
        }

        function test_spacedGroupMainAlignment_data() {
            return [
                { tag: "start", alignment: SpacedGroup.AlignStart, first: 0 },
                { tag: "center", alignment: SpacedGroup.AlignCenter, first: 35 },
                { tag: "end", alignment: SpacedGroup.AlignEnd, first: 70 },
            ]
        }

        function test_spacedGroupMainAlignment(data) {
            const made = makeGroup({ spacing: 10, width: 100, height: 10, mainAlignment: data.alignment },
                                   [[10, 10], [10, 10]])
            tryVerify(() => made.items[1].mapToItem(made.group, 0, 0).x === data.first + 20, 1000)
            compare(made.items[0].mapToItem(made.group, 0, 0).x, data.first)
        }

        function test_appBarLaysOutTitleBetweenItsButtons() {
            const plain = createTemporaryObject(barComponent, root, { title: "設定" })
            const title = findChild(plain, "title")
            compare(title.x, 20)
            compare(title.width, plain.width - 20)
            verify(!findChild(plain, "actions").visible)
            compare(title.font.pixelSize, 32)
            verify(Qt.colorEqual(title.color, Theme.accent))

            const leading = iconButton.createObject(root)
            const actions = [iconButton.createObject(root), iconButton.createObject(root)]
            const full = createTemporaryObject(barComponent, root, { title: "記録", leading })
            // Assigned afterwards: Qt 6.4 drops list members handed over as initial properties.
            full.actions = actions
            const fullTitle = findChild(full, "title")
            tryVerify(() => actions[1].mapToItem(full, 0, 0).x - actions[0].mapToItem(full, 0, 0).x === 24 + 20,
                      1000, "actions not 20 apart")
            compare(leading.mapToItem(full, 0, 0).x, 20)
            compare(fullTitle.x, 20 + 24 + 40)
            const group = findChild(full, "actions")
            compare(group.x + group.width, full.width)
            compare(fullTitle.x + fullTitle.width, group.x - 20)
        }

        function test_appBarCutsLongTitlesAfterTwoLines() {
            const bar = createTemporaryObject(barComponent, root, {
                title: "とても長いテストの名前が二行を超えてしまうときには三行目を出さずに省略記号で切ります。さらにもう少し続きます。"
            })
            const title = findChild(bar, "title")
            waitForRendering(bar)
            compare(title.lineCount, 2)
            verify(title.truncated)
        }

        function test_textFieldHintAndUnderline_data() {
            return [
                { tag: "enabled", enabled: true, underlineAlpha: 1 },
                { tag: "disabled", enabled: false, underlineAlpha: 0.4 },
            ]
        }

        function test_textFieldHintAndUnderline(data) {
            const field = createTemporaryObject(fieldComponent, root, { enabled: data.enabled, color: Theme.dark })
            const hint = findChild(field, "hint")
            const underline = findChild(field, "underline")
            compare(hint.text, "問題を検索")
            verify(hint.visible)
            fuzzyCompare(hint.color.a, 0.4, 0.01)
            fuzzyCompare(underline.color.a, data.underlineAlpha, 0.01)
            compare(underline.height, 2)
            compare(field.font.pixelSize, 14)
            compare(field.leftPadding, 10)
            compare(field.rightPadding, 10)
            compare(field.bottomPadding, 10)

            mouseClick(field)
            keyClick("a")
            keyClick(Qt.Key_Return)
            if (data.enabled) {
                compare(field.text, "a")
                verify(!hint.visible)
                compare(field.submissions, ["a"])
            } else {
                compare(field.text, "")
                verify(hint.visible)
                fuzzyCompare(hint.color.a, 0.4, 0.01)
                compare(field.submissions, [])
            }
        }

        function test_textFieldDrawsInItsColour() {
            const field = createTemporaryObject(fieldComponent, root, { color: Theme.background })
            verify(Qt.colorEqual(findChild(field, "underline").color, Theme.background))
            const hint = findChild(field, "hint").color
            verify(Qt.colorEqual(Qt.rgba(hint.r, hint.g, hint.b, 1), Theme.background))
        }

        function test_errorPageShowsFaceAndMessage() {
            const page = createTemporaryObject(errorPageComponent, root, { message: "エラーが発生しました", margin: 20 })
            const face = findChild(page, "face")
            const message = findChild(page, "message")
            compare(face.text, "└[☉ロ☉]┘")
            compare(face.font.pixelSize, 32)
            compare(message.text, "エラーが発生しました")
            compare(message.font.pixelSize, 20)
            verify(Qt.colorEqual(message.color, Theme.accent))
            const panel = face.parent.parent
            compare(panel.mapToItem(page, 0, 0), Qt.point(20, 20))
            compare(panel.width, page.width - 40)
            verify(Qt.colorEqual(panel.color, Theme.pale))
            const faceBottom = face.mapToItem(page, 0, face.height).y
            compare(message.mapToItem(page, 0, 0).y - faceBottom, 20)
        }
    }
}
