pragma Singleton
import QtQuick

// The look of every screen: the four colours, the six text styles in the family "Smart",
// corner radius and the durations of all animations and delays.
QtObject {
    readonly property color accent: "#EF626C"
    readonly property color dark: "#312F2F"
    readonly property color pale: "#F6E8EA"
    readonly property color background: "#FFFAFB"

    readonly property string fontFamily: "Smart"

    readonly property font displayLarge: Qt.font({ family: fontFamily, pixelSize: 32 })
    readonly property color displayLargeColor: accent
    readonly property font displayMedium: Qt.font({ family: fontFamily, pixelSize: 30 })
    readonly property color displayMediumColor: dark
    readonly property font displaySmall: Qt.font({ family: fontFamily, pixelSize: 20 })
    readonly property color displaySmallColor: dark
    readonly property font bodyLarge: Qt.font({ family: fontFamily, pixelSize: 18 })
    readonly property color bodyLargeColor: dark
    readonly property font bodyMedium: Qt.font({ family: fontFamily, pixelSize: 14 })
    readonly property color bodyMediumColor: dark
    readonly property font bodySmall: Qt.font({ family: fontFamily, pixelSize: 12 })
    readonly property color bodySmallColor: dark

    readonly property int radius: 10
    readonly property int dialogRadius: 28

    readonly property int themeChangeDuration: 200
    readonly property int buttonFadeDuration: 100
    readonly property int buttonLockDuration: 110
    readonly property int scaleDipDuration: 200
    readonly property int shakeSwingDuration: 120
    readonly property int shakeDuration: 480
    readonly property int loaderCycleDuration: 2000
    readonly property int editorSwitchDuration: 100
    readonly property int cardSlideDuration: 300
    readonly property int scrollToEndDuration: 300

    function withAlpha(colour: color, alpha: real): color {
        return Qt.rgba(colour.r, colour.g, colour.b, alpha)
    }

    // The drawing assets/images/<name>.svg in the given colour.
    function icon(name: string, colour: color): string {
        // Opacity is the Icon's business; the drawing gets the plain #rrggbb.
        const text = colour.toString()
        return "image://icon/" + name + "/" + text.slice(text.length - 6)
    }
}
