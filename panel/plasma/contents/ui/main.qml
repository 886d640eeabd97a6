// Quorvel's clock in a Plasma panel: each second the applet runs quorvel-panel for its own
// thickness and shows the picture it names (drawn by the running Quorvel, else by
// quorvelctl), with the tooltip it prints; clicks go to Quorvel through quorvelctl.
import QtQuick 2.15
import QtQuick.Layouts 1.1
import org.kde.plasma.plasmoid 2.0
import org.kde.plasma.core 2.0 as PlasmaCore

Item {
    id: root

    // The panel's thickness: the picture is drawn for it.
    readonly property int thickness: Math.max(1, Math.round(plasmoid.formFactor === PlasmaCore.Types.Vertical
                                                                 ? width : height))
    readonly property string pollCommand: "quorvel-panel tint2 --height " + thickness
    // Asked for only once the panel's layout has settled: each height asked for is drawn
    // by Quorvel for a while.
    property string settledCommand: ""
    onPollCommandChanged: settle.restart()
    property string picture: ""
    property int turn: 0

    Plasmoid.preferredRepresentation: Plasmoid.compactRepresentation
    Plasmoid.toolTipMainText: ""
    Plasmoid.toolTipSubText: ""
    Plasmoid.compactRepresentation: Item {
        Layout.minimumWidth: shown.implicitWidth
        Layout.preferredWidth: shown.implicitWidth

        Image {
            id: shown
            anchors.verticalCenter: parent.verticalCenter
            // A new query each turn makes the image read the file again.
            source: root.picture ? "file://" + root.picture + "?" + root.turn : ""
            cache: false
            smooth: false
            fillMode: Image.Pad
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.MiddleButton
            onClicked: mouse.button === Qt.MiddleButton ? root.act("DBLCLICK") : clickLater.restart()
            onDoubleClicked: { clickLater.stop(); root.act("DBLCLICK"); }
            Timer { id: clickLater; interval: Qt.styleHints.mouseDoubleClickInterval; onTriggered: root.act("CLICK") }
        }
    }

    function act(word) {
        runner.connectSource("quorvelctl action --start " + word)
    }

    PlasmaCore.DataSource {
        id: runner
        engine: "executable"
        onNewData: {
            if (sourceName === root.settledCommand) {
                const path = data["stdout"].trim()
                if (path.length > 0) {
                    root.picture = path
                    root.turn += 1
                }
                plasmoid.toolTipSubText = data["stderr"].trim()
            }
            disconnectSource(sourceName)
        }
    }
    Timer {
        id: settle
        interval: 500
        onTriggered: root.settledCommand = root.pollCommand
    }
    Timer {
        interval: 1000
        running: root.settledCommand !== ""
        repeat: true
        triggeredOnStart: true
        onTriggered: runner.connectSource(root.settledCommand)
    }

    // The right button's menu gets Quorvel's own menu (opened at the pointer) and its
    // preferences.
    Component.onCompleted: {
        plasmoid.setAction("quorvelMenu", "Quorvel's menu", "quorvel")
        plasmoid.setAction("quorvelPreferences", "Quorvel Preferences…", "quorvel")
    }
    function action_quorvelMenu() { runner.connectSource("quorvelctl menu") }
    function action_quorvelPreferences() { root.act("CONFIG") }
}
