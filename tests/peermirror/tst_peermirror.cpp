// A primary and its mirror display in one process, the primary's tray messages carried to
// the mirror by hand as the link would: after the refresh of a synchronisation or a
// restatement the mirror shows every bin as the primary has it, a group bin's group and
// member included, a mirror that already agrees sees nothing change, and the digests of
// both sides agree.
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "peerstatecheck.h"
#include "traybarsc.h"
#include "common/boardtree.h"
#include "common/canqueue.h"
#include "common/postedevents.h"
#include "common/quickstartup.h"
#include "common/testmenu.h"

#include <QDir>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <vector>

namespace {

// The menu's group "Sides" (Fries, Nuggets, Hash; Fries by default) is on bin 0, Nuggets
// alone on bin 1.
constexpr int groupBin = 0;
constexpr int plainBin = 1;
constexpr int sidesGroup = 1073741825;
constexpr int nuggets = 2;

// What the screen of a tray is drawn from.
const char* const shownProperties[] = { "productId", "productName", "productAb", "holdTime",
                                        "holdTemperature", "panSize", "targetFanSpeed",
                                        "groupID", "groupIndex", "groupPList", "trayState",
                                        "holding", "useBin", "panId" };

QString text(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<QVariant>())
        return text(v.value<QVariant>());
    return v.type() == QVariant::StringList ? v.toStringList().join(QLatin1Char('/'))
                                            : v.toString();
}

QString shown(TrayBarSc* tray)
{
    QStringList values;
    for (const char* name : shownProperties)
        values << QLatin1String(name) + QLatin1Char('=') + text(tray->property(name));
    return values.join(QLatin1Char(' '));
}

// Watches the change signals of everything the tray's screen shows. A load re-emits some
// values unchanged (the zone follows the hold temperature on every load); a value that
// changes, even for a moment, is seen.
class ShownChanges
{
public:
    explicit ShownChanges(TrayBarSc* tray)
    {
        const QMetaObject* meta = tray->metaObject();
        for (const char* name : shownProperties) {
            const QMetaProperty p = meta->property(meta->indexOfProperty(name));
            m_watched.push_back({ QLatin1String(name), text(p.read(tray)),
                                  std::make_unique<QSignalSpy>(tray, p.notifySignal()) });
        }
    }

    // "name:value" of every value shown for a moment other than the one shown before.
    QStringList changed() const
    {
        QStringList changes;
        for (const Watched& w : m_watched) {
            for (const QList<QVariant>& emitted : *w.spy) {
                const QString value = text(emitted.value(0));
                if (value != w.before)
                    changes << w.name + QLatin1Char(':') + value;
            }
        }
        return changes;
    }

private:
    struct Watched
    {
        QString name;
        QString before;
        std::unique_ptr<QSignalSpy> spy;
    };
    std::vector<Watched> m_watched;
};

// A tray property or action with a four-byte value, as the primary builds it.
QByteArray trayMessage(int code, int id, int bin, qint32 value)
{
    QByteArray m;
    m.append(char(code)).append(char(id)).append(char(bin));
    char bytes[4];
    qToBigEndian(value, bytes);
    return m.append(bytes, 4);
}

std::unique_ptr<CabinetManager> startedHub(int uiId)
{
    std::unique_ptr<CabinetManager> hub(new CabinetManager(7, uiId, QStringList{ "jex" }));
    quickStartUp(hub.get());
    if (!holdCanQueue(hub.get()))
        qWarning() << "CAN send machine did not stop";
    return hub;
}

} // namespace

class tst_PeerMirror : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;
    std::unique_ptr<CabinetManager> m_primary;
    std::unique_ptr<CabinetManager> m_mirror;
    // The primary's requests already carried.
    int m_carried = 0;

    TrayBarSc* primaryTray(int bin) const { return m_primary->getTrayPtr(quint8(bin)); }
    TrayBarSc* mirrorTray(int bin) const { return m_mirror->getTrayPtr(quint8(bin)); }

    // The primary's messages for its mirror since the last call, handed to the mirror as
    // the link delivers them: tray and zone properties, actions and pan ids.
    bool carryToMirror()
    {
        // The hold temperature follows its turn's other changes a moment later.
        if (!postedEventsHandled())
            return false;
        const QList<CanSendRequest*> queue = queuedCanRequests(m_primary.get());
        for (int i = m_carried; i < queue.size(); ++i) {
            QByteArray data = queue.at(i)->get_data();
            if (queue.at(i)->get_multi()) {
                if (queue.at(i)->get_multiId() == CanbusManager::JEX_MULTI_TRAY_PANID)
                    m_mirror->processMpm(CanbusManager::JEX_MULTI_TRAY_PANID,
                                         new QByteArray(data));
            } else if (quint8(data.at(0)) == CanbusManager::JEXMSGSINGLE_OBJ_PROP) {
                m_mirror->processObjectPropertySetting(&data);
            } else if (quint8(data.at(0)) == CanbusManager::JEXMSGSINGLE_OBJ_ACTION) {
                m_mirror->processObjectAction(&data);
            }
        }
        m_carried = queue.size();
        return postedEventsHandled();
    }

    // The primary sends every tray again, as after a synchronisation or in a restatement.
    bool resendAndCarry()
    {
        m_primary->resendTraysToMirror();
        return carryToMirror();
    }

    // A member chosen on the primary's screen.
    bool chooseMember(int bin, int member)
    {
        TrayBarSc* tray = primaryTray(bin);
        tray->loadSubProduct(member);
        tray->holdingActivityUpdate(HOLD_ACTIVITY_PRODUCT_CHANGED);
        return carryToMirror();
    }

    // The mirror's answer to a roll call, with the digest of what it shows.
    void answerRollCall()
    {
        QByteArray m;
        m.append(char(CanbusManager::JEXMSGSINGLE_SLAVE_REPORTING));
        m.append(char(m_mirror->get_orientationId()));
        char digest[4];
        qToBigEndian<quint32>(m_mirror->m_peerStateCheck->copyDigest(), digest);
        m.append(digest, 4);
        m.append(QByteArray(8 - m.size(), '\0'));
        m_primary->processSinglePacket(new QByteArray(m));
    }

    bool digestsAgree() const
    {
        return m_primary->mirrorRows() == m_mirror->mirrorRows();
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<trayInfo>("trayInfo");
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
        QVERIFY(m_tree.write("/root/productsList.txt", testmenu::productsWithGroup));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", testmenu::morningDayPartGroup20));
    }

    // Both sides started, the primary's trays loaded from the day part and past their
    // start-up, and the mirror brought in step by the refresh of a synchronisation.
    void init()
    {
        m_primary = startedHub(33);
        m_mirror = startedHub(34);
        m_carried = 0;
        QTRY_VERIFY(m_primary->m_peerStateCheck->ownStateTrusted());
        QTRY_COMPARE(primaryTray(groupBin)->get_groupID(), sidesGroup);
        QTRY_COMPARE(primaryTray(plainBin)->get_productId(), nuggets);
        QVERIFY(postedEventsHandled());
        QVERIFY(resendAndCarry());
    }

    void cleanup()
    {
        m_mirror.reset();
        m_primary.reset();
    }

    // The member chosen before the first refresh and the one chosen between the two; -1
    // chooses none. Every refresh leaves the mirror as the primary and changes nothing
    // it shows.
    void refreshKeepsWhatTheMirrorShows_data()
    {
        QTest::addColumn<int>("bin");
        QTest::addColumn<int>("member");
        QTest::addColumn<int>("laterMember");
        QTest::newRow("plain product") << plainBin << -1 << -1;
        QTest::newRow("group, default member") << groupBin << -1 << -1;
        QTest::newRow("group, member 2") << groupBin << 2 << -1;
        QTest::newRow("group, member changed between the refreshes") << groupBin << 1 << 2;
        QTest::newRow("group, back to the default member") << groupBin << 2 << 0;
    }

    void refreshKeepsWhatTheMirrorShows()
    {
        QFETCH(int, bin);
        QFETCH(int, member);
        QFETCH(int, laterMember);
        if (member >= 0)
            QVERIFY(chooseMember(bin, member));
        QCOMPARE(shown(mirrorTray(bin)), shown(primaryTray(bin)));
        for (int refresh = 1; refresh <= 2; ++refresh) {
            if (refresh == 2 && laterMember >= 0) {
                QVERIFY(chooseMember(bin, laterMember));
                QCOMPARE(primaryTray(bin)->get_groupIndex(), laterMember);
                QCOMPARE(shown(mirrorTray(bin)), shown(primaryTray(bin)));
            }
            ShownChanges changes(mirrorTray(bin));
            QVERIFY(resendAndCarry());
            QCOMPARE(shown(mirrorTray(bin)), shown(primaryTray(bin)));
            QCOMPARE(changes.changed().join(QLatin1Char(',')), QString());
            QVERIFY(digestsAgree());
        }
        if (bin == groupBin)
            QCOMPARE(mirrorTray(bin)->get_groupID(), sidesGroup);
    }

    // A mirror that lost a group bin's group, as a refresh that sent the member as a plain
    // product left it, shows the member alone: its digest differs, and the primary's
    // restatement brings the group back at once. `otherMember` is the member the mirror
    // showed before it lost the group.
    void mirrorThatLostTheGroupIsRestated_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<int>("otherMember");
        QTest::newRow("default member") << 0 << -1;
        QTest::newRow("member 2") << 2 << -1;
        QTest::newRow("member 1, the mirror at member 2") << 1 << 2;
    }

    void mirrorThatLostTheGroupIsRestated()
    {
        QFETCH(int, member);
        QFETCH(int, otherMember);
        QVERIFY(chooseMember(groupBin, member));
        TrayBarSc* mirror = mirrorTray(groupBin);
        QCOMPARE(shown(mirror), shown(primaryTray(groupBin)));
        if (otherMember >= 0) {
            // Lost on the way: the mirror stays at another member.
            QByteArray index = trayMessage(CanbusManager::JEXMSGSINGLE_OBJ_PROP, 9, groupBin,
                                           otherMember);
            m_mirror->processObjectPropertySetting(&index);
        }
        // The member as a plain product, not the default one.
        QByteArray plainLoad = trayMessage(CanbusManager::JEXMSGSINGLE_OBJ_ACTION, 4, groupBin,
                                           primaryTray(groupBin)->get_productId())
                                   .append('\0');
        m_mirror->processObjectAction(&plainLoad);
        QCOMPARE(mirror->get_groupID(), 0);
        QVERIFY(!digestsAgree());

        QSignalSpy restated(m_primary->m_peerStateCheck, &PeerStateCheck::restateOwnBins);
        for (int answer = 0; answer < PeerStateCheck::mismatchesBeforeRestating; ++answer)
            answerRollCall();
        QCOMPARE(restated.count(), 1);
        QVERIFY(carryToMirror());

        QCOMPARE(shown(mirror), shown(primaryTray(groupBin)));
        QCOMPARE(mirror->get_groupID(), sidesGroup);
        QCOMPARE(mirror->get_groupIndex(), member);
        QVERIFY(digestsAgree());
    }
};

QTEST_MAIN(tst_PeerMirror)
#include "tst_peermirror.moc"
