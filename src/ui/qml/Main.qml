import QtQuick
import QtQuick.Window

Window {
    id: root
    title: "Rembrix"
    x: 100
    y: 100
    width: 1000
    height: 650
    minimumWidth: 800
    minimumHeight: 500
    visible: true
    color: "#FFFAFB"
}
