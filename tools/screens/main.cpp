// Renders one screen of the cabinet into a PNG as the panel shows it: 800 x 480, so a
// portrait or flipped cabinet's screen comes out turned the way its panel is mounted.
// The hub is built in-process as the program builds it ("-simulation") in a board tree
// of its own, with a small menu on every bin and the language in its settings file;
// once start-up synchronisation is done and the bars show the states of their holds, the
// scene is opened as a crew opens it and the view's frame buffer is saved as soon as it
// shows, never with a box in front of it that nobody asked for.
//
//     jexscreens --ui-id N [--singledisplay] [--language eng_USA|spa|fra]
//                --screen NAME --out FILE.png
//
// NAME is one of
//   grid     bins in several states: counting down, in warning, in discard, and ready
//            (or still preheating)
//   home     the home screen
//   prompt   the power-interruption prompt, over the grid
//   daypart  the day-part chooser open, over the grid
//   sheet    every screen and dialog the crew and a manager open, each as a thumbnail
//            with its name, on one page for a reviewer
//
// Offscreen with the software scene graph unless QT_QPA_PLATFORM says otherwise.
#include "applicationsetup.h"
#include "cabinetmanager.h"
#include "commandlineoptions.h"
#include "canbusmanager.h"
#include "configurationmanager.h"
#include "masteriomanager.h"
#include "qmodbuspollinfo.h"
#include "translator.h"
#include "common/boardtree.h"
#include "common/holdingscene.h"
#include "common/quickstartup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlContext>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

const QStringList screens{ "grid", "home", "prompt", "daypart", "sheet" };
const QStringList languages{ "eng_USA", "spa", "fra" };

// Seconds left on each bin's hold, by bin number: -1 leaves the bin ready (or still
// preheating), 0 sends it to discard, and a time within the product's warning time
// (holdingscene::products) shows the warning. Each ten bins hold every state.
const int holdSeconds[CabinetManager::maxBins] = {
    312, 1085, -1, 240, 655, 0,  930, 1610, -1, 770,
    95,  1140, 1320, -1, 480, 530, 860, -1, 410, 1005,
};

struct Options {
    int uiId = 0;
    bool singleDisplay = false;
    QString language;
    QString screen;
    QString out;
};

bool parse(const QStringList& arguments, Options* options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders one screen of the cabinet into a PNG."));
    parser.addHelpOption();
    const QCommandLineOption uiId(QStringLiteral("ui-id"), QStringLiteral("UI id of the controller."),
                                  QStringLiteral("N"));
    const QCommandLineOption single(QStringLiteral("singledisplay"),
                                    QStringLiteral("Run as the program's -singledisplay."));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("eng_USA (default), spa or fra."),
                                      QStringLiteral("ID"), QStringLiteral("eng_USA"));
    const QCommandLineOption screen(QStringLiteral("screen"),
                                    QStringLiteral("grid, home, prompt, daypart or sheet."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG file to write."),
                                 QStringLiteral("FILE"));
    parser.addOptions({ uiId, single, language, screen, out });
    parser.process(arguments);

    bool ok = false;
    options->uiId = parser.value(uiId).toInt(&ok);
    options->singleDisplay = parser.isSet(single);
    options->language = parser.value(language);
    options->screen = parser.value(screen);
    options->out = parser.value(out);
    if (!ok || !languages.contains(options->language) || !screens.contains(options->screen)
        || options->out.isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return false;
    }
    return true;
}

bool startHolds(CabinetManager* hub)
{
    for (TrayBarSc* tray : hub->trays()) {
        const int bin = tray->get_binNumber();
        const int seconds = holdSeconds[bin % CabinetManager::maxBins];
        if (seconds >= 0 && !holdingscene::startHold(hub, bin, seconds)) {
            fprintf(stderr, "the hold on bin %d did not start\n", bin);
            return false;
        }
    }
    return true;
}

bool setScene(CabinetManager* hub, const QString& screen)
{
    QQuickItem* root = hub->qmlView()->rootObject();
    if (screen == QLatin1String("home")) {
        QObject* home = root->findChild<QObject*>(QStringLiteral("homeScreen"));
        if (!home) {
            fprintf(stderr, "main.qml has no item named \"homeScreen\"\n");
            return false;
        }
        return home->setProperty("visible", true);
    }
    if (screen == QLatin1String("prompt")) {
        hub->set_restoreHoldingFlag(true);
        return true;
    }
    if (screen == QLatin1String("daypart")) {
        if (!root->setProperty("dayPartSelectorOpen", true)) {
            fprintf(stderr, "main.qml's root has no property \"dayPartSelectorOpen\"\n");
            return false;
        }
    }
    return true;
}

// One scene of the sheet: what it is called, how it is opened and closed again, and
// when it shows as a crew sees it once opened.
struct SheetScene {
    QString name;
    std::function<void()> open;
    std::function<void()> close;
    std::function<bool()> shown;
};

QQuickItem* named(QQuickItem* root, const char* name)
{
    return root->findChild<QQuickItem*>(QString::fromLatin1(name));
}

void setShown(QQuickItem* root, const char* name, bool shown)
{
    if (QQuickItem* item = named(root, name))
        item->setVisible(shown);
}

bool isShown(QQuickItem* root, const char* name)
{
    const QQuickItem* item = named(root, name);
    return item && item->isVisible();
}

// The single screens once they show.
bool sceneShown(CabinetManager* hub, const QString& screen)
{
    QQuickItem* root = hub->qmlView()->rootObject();
    if (screen == QLatin1String("home"))
        return isShown(root, "homeScreen");
    if (screen == QLatin1String("prompt"))
        return isShown(root, "restorHoldingDialog");
    if (screen == QLatin1String("daypart"))
        return isShown(root, "dayPartSelectLandscape") || isShown(root, "dayPartSelectPortrait");
    return true;
}

// A finger's tap on the middle of an item, through the view as the glass delivers it.
void tap(QQuickWidget* view, const QQuickItem* item)
{
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, at, at, view->mapToGlobal(at.toPoint()), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
}

// The tray bars of the grid that hold a product.
QList<QQuickItem*> holdingBars(QQuickItem* root)
{
    // Through the visual tree: the grid's repeaters make the bars.
    QList<QQuickItem*> bars;
    for (QQuickItem* item : root->childItems()) {
        const int state = item->property("thestate").toInt();
        if (item->property("cancelPanelOpen").isValid()
            && (state == TrayBarSc::TRAY_STATE_STANDARD || state == TrayBarSc::TRAY_STATE_WARNING))
            bars << item;
        else
            bars << holdingBars(item);
    }
    return bars;
}

// The box of a transfer failure: each failure has one of its own, above the dialogs.
QList<QQuickItem*> failureBoxes(QQuickItem* root)
{
    QList<QQuickItem*> boxes;
    for (QQuickItem* item : root->findChildren<QQuickItem*>()) {
        if (item->z() == 999 && item->isVisible())
            boxes << item;
    }
    return boxes;
}

QList<SheetScene> sheetScenes(CabinetManager* hub)
{
    QQuickWidget* view = hub->qmlView();
    QQuickItem* root = view->rootObject();
    QQmlContext* context = view->rootContext();
    auto* cbm = context->contextProperty("cbm").value<CanbusManager*>();
    auto* io = context->contextProperty("masterIOmanager").value<MasterIoManager*>();
    auto* store = context->contextProperty("configManager").value<ConfigurationManager*>();
    const auto overlay = [root](const QString& title, const char* name) {
        return SheetScene{ title, [root, name] { setShown(root, name, true); },
                           [root, name] { setShown(root, name, false); },
                           [root, name] { return isShown(root, name); } };
    };
    const auto always = [] { return true; };
    const bool leftDock = hub->get_pressGoDockPosition() == CabinetManager::PG_DOCK_POSITION_LEFT;
    const char* dayPartPanel = leftDock ? "dayPartSelectLandscape" : "dayPartSelectPortrait";
    QList<SheetScene> list{
        { "grid", [] {}, [] {}, always },
        // A tap on each bar that holds a product asks whether to reset it.
        { "reset asked",
          [root, view] {
              for (QQuickItem* bar : holdingBars(root)) {
                  if (QQuickItem* face = bar->findChild<QQuickItem*>(QStringLiteral("background")))
                      tap(view, face);
              }
          },
          [hub] { for (TrayBarSc* tray : hub->trays()) emit tray->closeCancelPanel(); },
          [root] {
              const QList<QQuickItem*> bars = holdingBars(root);
              return std::all_of(bars.begin(), bars.end(), [](const QQuickItem* bar) {
                  return bar->property("cancelPanelOpen").toBool(); });
          } },
        { "mismatches",
          [hub] { for (int bin = 0; bin < 3; ++bin) hub->showProductMismatch(quint8(bin), true, bin + 1); },
          [hub] { for (int bin = 0; bin < 3; ++bin) hub->showProductMismatch(quint8(bin), false, bin + 1); },
          always },
        { "day-part chooser", [root] { root->setProperty("dayPartSelectorOpen", true); },
          [root] { root->setProperty("dayPartSelectorOpen", false); },
          [root, dayPartPanel] { return isShown(root, dayPartPanel); } },
        overlay("pans not in bins", "tagsNotInCabinet"),
        overlay("home", "homeScreen"),
        overlay("lock", "lockScreen"),
        { "power-interruption prompt", [hub] { hub->set_restoreHoldingFlag(true); },
          [root, hub] { setShown(root, "restorHoldingDialog", false); hub->set_restoreHoldingFlag(false); },
          [root] { return isShown(root, "restorHoldingDialog"); } },
        { "waiting for restoration", [hub] { emit hub->holdRestorationDialogBlockEnabled(true); },
          [hub] { emit hub->holdRestorationDialogBlockEnabled(false); },
          [root] { return isShown(root, "holdRestorationDialog"); } },
        { "over-temperature alarm", [io] { if (io) emit io->ambientTemperatureAlarm(); },
          [root] { setShown(root, "ambientTempAlarmDialog", false); },
          [root, io] { return !io || isShown(root, "ambientTempAlarmDialog"); } },
        { "file transfer",
          [cbm] {
              cbm->set_fileTxfrName(QStringLiteral("jexlfb.tar"));
              cbm->set_fileTxfrSize(1000);
              cbm->set_fileTxfrRcvd(500);
              cbm->set_fileTxfrActive(true);
          },
          [cbm] { cbm->set_fileTxfrActive(false); },
          [root] { return isShown(root, "progressDialog"); } },
        { "file transfer failed",
          [cbm] {
              emit cbm->fileTxFailed(QCoreApplication::translate("CanbusManager", "File transfer failed:<br>%1<br>%2")
                                         .arg("menu.txt", QCoreApplication::translate("CanbusManager", "File CRC error!")));
          },
          [root] {
              for (QQuickItem* box : failureBoxes(root))
                  box->setVisible(false);
          },
          [root] { return !failureBoxes(root).isEmpty(); } },
        overlay("invalid id", "orientationIdDialog"),
        { "serial and model numbers", [store] { emit store->showSerialModelNumbersDialog(); },
          [store] { emit store->hideSerialModelNumbersDialog(); },
          [root] { return isShown(root, "serialModelNumbersDialog"); } },
        overlay("Wi-Fi settings", "wifiNetworkConfig"),
        overlay("keyboard", "alphakb"),
        overlay("keypad", "numericKeypad"),
        overlay("numeric entry", "numericInputPanel"),
        // From the home screen's cookbook field, which reads the menu into the cookbook's
        // lists first.
        { "cookbook",
          [root, view] {
              setShown(root, "homeScreen", true);
              if (QQuickItem* field = named(root, "cookbookField"))
                  tap(view, field);
          },
          [root] {
              setShown(root, "productsListPanel", false);
              setShown(root, "homeScreen", false);
          },
          [root] {
              const QQuickItem* cookbook = named(root, "productsListPanel");
              const QQuickItem* list = cookbook
                  ? cookbook->findChild<QQuickItem*>(QStringLiteral("productsList")) : nullptr;
              return cookbook && cookbook->isVisible() && list && list->property("count").toInt() > 0;
          } },
    };
    const QStringList pages{ "preferences", "date and time", "language", "cabinet names",
                             "networking", "zone diagnostics", "errors log", "password",
                             "system information", "utilities" };
    for (int slot = 1; slot <= pages.size(); ++slot) {
        list << SheetScene{ "settings: " + pages.at(slot - 1),
                            [root, slot] {
                                QMetaObject::invokeMethod(named(root, "homeScreen"), "showServicePage",
                                                          Q_ARG(QVariant, slot));
                            },
                            [root] {
                                if (QQuickItem* pager = named(root, "serviceListView"))
                                    pager->setVisible(false);
                                setShown(root, "homeScreen", false);
                            },
                            [root, slot] {
                                const QQuickItem* pager = named(root, "serviceListView");
                                const QQuickItem* pages = pager
                                    ? pager->findChild<QQuickItem*>(QStringLiteral("servicePages")) : nullptr;
                                return pages && pager->isVisible()
                                    && pages->property("currentIndex").toInt() == slot
                                    && !pages->property("moving").toBool();
                            } };
    }
    return list;
}

// The general message boxes: the sheet opens none of them, so one that shows came
// unasked (a simulated reader that missed its time while a page was being built).
QString unaskedBox(QQuickItem* root)
{
    for (const char* name : { "messageDialog", "menuUpdateDialog" }) {
        if (QQuickItem* box = named(root, name); box && box->isVisible())
            return QString::fromLatin1(name) + ": " + box->property("theText").toString();
    }
    return QString();
}

// Opens a scene and waits until it shows as a crew sees it, with nothing in front of it
// that nobody asked for; then grabs it. A null image when it never shows so.
QImage shootScene(CabinetManager* hub, const SheetScene& scene)
{
    QQuickWidget* view = hub->qmlView();
    QQuickItem* root = view->rootObject();
    QQuickItem* busy = named(root, "bwi");
    const int attempts = 3;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        scene.open();
        // A page that reads its data behind the busy indicator shows once it is done.
        const bool shown = holdingscene::waitFor([&] {
            return scene.shown() && !(busy && busy->isVisible()); }, 20000);
        if (!shown) {
            fprintf(stderr, "%s: never showed\n", qPrintable(scene.name));
            scene.close();
            return QImage();
        }
        // The grab lays out and draws the scene as it stands; nothing runs in between.
        const QString unasked = unaskedBox(root);
        QImage shot;
        if (unasked.isEmpty())
            shot = view->grabFramebuffer();
        scene.close();
        if (!shot.isNull())
            return shot;
        fprintf(stderr, "%s: a box nobody asked for showed (%s); opening it again\n",
                qPrintable(scene.name), qPrintable(unasked));
        for (const char* name : { "messageDialog", "menuUpdateDialog" })
            setShown(root, name, false);
        QCoreApplication::processEvents();
    }
    fprintf(stderr, "%s: a box nobody asked for showed at every attempt\n", qPrintable(scene.name));
    return QImage();
}

// Every scene at half size in rows of four, each with its name under it.
QImage renderSheet(CabinetManager* hub)
{
    const QList<SheetScene> scenes = sheetScenes(hub);
    const int columns = 4;
    const QSize thumb(400, 240);
    const int caption = 28;
    const int rows = (scenes.size() + columns - 1) / columns;
    QImage sheet(columns * (thumb.width() + 10) + 10, rows * (thumb.height() + caption + 10) + 10,
                 QImage::Format_RGB32);
    sheet.fill(QColor("#e0e0e0"));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    for (int i = 0; i < scenes.size(); ++i) {
        const QImage shot = shootScene(hub, scenes.at(i));
        if (shot.isNull())
            return QImage();
        const QPoint at(10 + (i % columns) * (thumb.width() + 10),
                        10 + (i / columns) * (thumb.height() + caption + 10));
        painter.drawImage(at, shot.scaled(thumb, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        painter.setPen(Qt::black);
        painter.drawText(QRect(at.x(), at.y() + thumb.height(), thumb.width(), caption),
                         Qt::AlignCenter, scenes.at(i).name);
    }
    return sheet;
}

// Every bar shows the state its time left puts it in: a hold started within its warning
// time, or at its end, has reached the warning or the discard.
bool holdsShowTheirState(CabinetManager* hub)
{
    for (TrayBarSc* tray : hub->trays()) {
        if (!holdingscene::isHolding(tray))
            continue;
        const int left = tray->get_remainingTime();
        const int expected = left <= 0 ? TrayBarSc::TRAY_STATE_DISCARD
            : left <= tray->get_warningTime() ? TrayBarSc::TRAY_STATE_WARNING
                                              : TrayBarSc::TRAY_STATE_STANDARD;
        if (tray->get_trayState() != expected)
            return false;
    }
    return true;
}

// The simulated readers and IO board answer from this process, only when its event loop
// runs; building a page or grabbing a frame holds the loop for longer than a reader is
// given to answer, which a cabinet's own boards, answering on their own, never see. Here
// they get the longest time the line allows.
void givePollsTheirLongestTime(CabinetManager* hub)
{
    for (QModbusPollInfo* info : hub->findChildren<QModbusPollInfo*>())
        info->set_timeoutMs(std::numeric_limits<int>::max());
}

int render(const Options& options)
{
    QStringList arguments{ "jex", "-simulation" };
    if (options.singleDisplay)
        arguments << QStringLiteral("-singledisplay");
    CabinetManager hub(CommandLineOptions::simulationFlags(arguments), options.uiId, arguments);
    givePollsTheirLongestTime(&hub);
    quickStartUp(&hub);
    QQuickWidget* view = hub.qmlView();
    if (view->status() != QQuickWidget::Ready) {
        for (const QQmlError& error : view->errors())
            fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    qApp->installEventFilter(&hub);
    hub.setGeometry(0, 0, 800, 480);
    hub.show();

    if (!holdingscene::waitForStartUp(&hub)) {
        fprintf(stderr, "start-up synchronisation did not finish\n");
        return 1;
    }
    // The settings file names the language on a primary; any other controller follows
    // its primary, which this one does not have.
    if (auto* translator = view->rootContext()->contextProperty("tro").value<Translator*>())
        translator->setLanguageByString(options.language);
    if (!startHolds(&hub) || !setScene(&hub, options.screen))
        return 1;

    // The clock the pages show has ticked once, as on a cabinet that has been running.
    if (!holdingscene::waitFor([&hub] { return hub.get_sysTime().isValid(); }, 10000)) {
        fprintf(stderr, "the cabinet's clock did not tick\n");
        return 1;
    }
    if (!holdingscene::waitFor([&hub] { return holdsShowTheirState(&hub); }, 10000)) {
        fprintf(stderr, "the bars did not reach the states of their times\n");
        return 1;
    }
    if (!holdingscene::waitFor([&] { return sceneShown(&hub, options.screen); }, 10000)) {
        fprintf(stderr, "the screen \"%s\" did not show\n", qPrintable(options.screen));
        return 1;
    }

    const QString unasked = unaskedBox(view->rootObject());
    if (options.screen != QLatin1String("sheet") && !unasked.isEmpty()) {
        fprintf(stderr, "a box nobody asked for showed (%s)\n", qPrintable(unasked));
        return 1;
    }
    const QImage image = options.screen == QLatin1String("sheet") ? renderSheet(&hub)
                                                                   : view->grabFramebuffer();
    if (image.isNull() || !image.save(options.out, "PNG")) {
        fprintf(stderr, "cannot write %s\n", qPrintable(options.out));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BoardTree tree;
    if (!tree.prepareForHub() || !tree.makeFolders(QStringLiteral("/run/user"))
        || !QFile::setPermissions(tree.filePath(QStringLiteral("/run/user")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        fprintf(stderr, "cannot make a board tree\n");
        return 1;
    }
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", tree.filePath(QStringLiteral("/run/user")).toLocal8Bit());
    // A single cabinet: no controller link, unless the caller gives one.
    if (!qEnvironmentVariableIsSet("JEX_CAN"))
        qputenv("JEX_CAN", "none");

    ApplicationSetup::beforeApplication();
    QApplication app(argc, argv);
    ApplicationSetup::afterApplication();

    Options options;
    if (!parse(QCoreApplication::arguments(), &options))
        return 2;
    const QString out = QFileInfo(options.out).absoluteFilePath();
    options.out = out;
    if (!holdingscene::prepare(tree, "languageId=" + options.language.toLatin1() + '\n')
        || !QDir::setCurrent(tree.filePath(QStringLiteral("/root")))) {
        fprintf(stderr, "cannot prepare the board tree\n");
        return 1;
    }
    return render(options);
}
