// libFuzzer target for the dispatcher of the agent's messages. Each input is one message
// text as the bus delivers it, handled once in the flat and once in the nested layout by
// a formatter on a real settings store, catalogue, day-part and pan managers in a private
// board tree. Never a crash, undefined behaviour or leak; every text sent is an event,
// the held-back list and the received holding lists stay bounded, and no setting or
// hand-over file gets a line break.
#include "../common/fuzzcheck.h"
#include "kivorig.h"
#include "nfcmanager.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using fuzzcheck::check;

BoardTree* s_tree = nullptr;
kivorig::Rig* s_rig = nullptr;
NFCmanager* s_nfc = nullptr;
QList<ZoneManager*> s_zones;
QStringList s_sent;
// The most entries a received holding list may have.
constexpr int kMostHoldInfoEntries = 255;

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// A hand-over file holds one "key=value" line at most; it is removed for the next input.
void checkHandOverFile(const QString& boardPath)
{
    const QString path = s_tree->filePath(boardPath);
    if (!QFile::exists(path))
        return;
    const QByteArray content = s_tree->read(boardPath);
    check(content.count('\n') <= 1 && !content.contains('\r'), "torn hand-over file");
    QFile::remove(path);
}

void checkSettings()
{
    const ConfigurationManager& store = s_rig->store;
    check(!hasLineBreak(store.get_wifiSSID()) && !hasLineBreak(store.get_wifiPassword()),
          "Wi-Fi settings with a line break");
    check(!hasLineBreak(store.get_storeNumber()), "store number with a line break");
    check(s_rig->kivo.heldBackCount() <= JexKivo::kHeldBackLimit, "held-back list unbounded");
    check(s_nfc->othersHoldingLists.size() <= NFCmanager::maxNetworkSenders,
          "received holding lists unbounded");
    for (const QList<NfcTagItem2*>& list : qAsConst(s_nfc->othersHoldingLists))
        check(list.size() <= kMostHoldInfoEntries, "received holding list too long");
    checkHandOverFile(QStringLiteral("/root/newSerialInfo.txt"));
    checkHandOverFile(QStringLiteral("/root/newModelInfo.txt"));
}

void handle(const QString& text, const char* iotType)
{
    s_rig->store.setIotType(QString::fromLatin1(iotType));
    s_sent.clear();
    s_rig->kivo.handleReceivedKivoInfo(text);
    for (const QString& sent : qAsConst(s_sent)) {
        const QJsonObject event = QJsonDocument::fromJson(sent.toUtf8()).object();
        check(!event.value(QStringLiteral("event")).toString().isEmpty(), "a text without event");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    checkSettings();
}

} // namespace

// The board tree goes at a normal exit; the application object outlives everything.
void tearDown()
{
    delete s_nfc;
    delete s_rig;
    delete s_tree;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzcheck::target = "agent message fuzzer";
    qInstallMessageHandler(fuzzcheck::quietMessages);
    // What Qt keeps for the whole run is no leak of a message's handling.
    __lsan_disable();
    static QCoreApplication app(*argc, *argv);
    s_tree = new BoardTree;
    check(kivorig::prepareTree(*s_tree), "board tree");
    s_rig = new kivorig::Rig;
    s_nfc = new NFCmanager(&s_rig->dayParts, &s_zones, &s_rig->menu);
    s_nfc->set_configManager(&s_rig->store);
    s_rig->kivo.setHoldingSources(nullptr, s_nfc);
    QObject::connect(&s_rig->kivo, &JexKivo::sendKivoInfo, [](const QString& text) { s_sent << text; });
    __lsan_enable();
    std::atexit(tearDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    handle(text, "KWO_KIVO");
    handle(text, "KWO_BRVAWS");
    return 0;
}
