import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/network"

Item {
    id: root
    width: 800
    height: 480

    Component {
        id: badgeComponent
        CabinetCountBadge {}
    }

    TestCase {
        name: "CabinetCountBadge"
        when: windowShown

        function countText(badge) {
            return findChild(badge, "cabinetsCount").text
        }

        function red(badge) {
            return String(badge.source).endsWith("/RedCircleButton.png")
        }

        function test_followsDiscovery() {
            var badge = createTemporaryObject(badgeComponent, root)
            compare(countText(badge), "0")
            verify(red(badge))
            compare(badge.status, Image.Ready)
            jexnm.numCabinetsOnNetworkChanged(3)
            compare(countText(badge), "3")
            verify(red(badge))
            jexnm.networkConnectionChanged(true)
            verify(!red(badge))
            verify(String(badge.source).endsWith("/CircleButton.png"))
            compare(badge.status, Image.Ready)
            jexnm.numCabinetsOnNetworkChanged(1)
            compare(countText(badge), "1")
            jexnm.networkConnectionChanged(false)
            verify(red(badge))
            compare(countText(badge), "1")
        }

        // A screen that already follows the discovery feeds the badge itself.
        function test_fedByTheScreen() {
            var badge = createTemporaryObject(badgeComponent, root,
                                              { followsDiscovery: false, count: 2, connected: true })
            jexnm.numCabinetsOnNetworkChanged(7)
            jexnm.networkConnectionChanged(false)
            compare(countText(badge), "2")
            verify(!red(badge))
        }
    }
}
