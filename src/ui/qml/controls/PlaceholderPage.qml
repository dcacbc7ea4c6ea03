import QtQuick
import Rembrix

// Holds the place of a screen that is not built yet.
RoutePage {
    id: root

    Text {
        anchors.centerIn: parent
        text: root.routeName
        font: Theme.bodyMedium
        color: Theme.withAlpha(Theme.dark, 0.5)
    }
}
