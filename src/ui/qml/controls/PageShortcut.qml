import QtQuick
import QtQuick.Controls
import Rembrix

// A key for one of a page's actions. It fires only while its page is the top of its stack and
// the keyboard focus is inside the page's key scope (the page itself, or the page that holds
// the pane it sits in): never from a page underneath, and never while a dialog holds the focus.
Shortcut {
    required property RoutePage page
    // The action can be taken now.
    property bool available: true

    readonly property Item _scope: page ? page.keyScope ?? page : null

    context: Qt.WindowShortcut
    enabled: available && _scope !== null && page.StackView.status === StackView.Active && _scope.activeFocus
}
