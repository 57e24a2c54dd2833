// Renders one screen of the cabinet into a PNG as the panel shows it: 800 x 480, so a
// portrait or flipped cabinet's screen comes out turned the way its panel is mounted.
// The hub is built in-process as the program builds it ("-simulation") in a board tree
// of its own, with a small menu on every bin and the language in its settings file;
// once start-up synchronisation is done the scene is set, left to render, and the
// view's frame buffer is saved.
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
#include "masteriomanager.h"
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
#include <QPainter>
#include <QQmlContext>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>

#include <cstdio>
#include <functional>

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

// One scene of the sheet: what it is called, how it is opened and how it is closed again.
struct SheetScene {
    QString name;
    std::function<void()> open;
    std::function<void()> close;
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

QList<SheetScene> sheetScenes(CabinetManager* hub)
{
    QQuickItem* root = hub->qmlView()->rootObject();
    QQmlContext* context = hub->qmlView()->rootContext();
    auto* cbm = context->contextProperty("cbm").value<CanbusManager*>();
    auto* io = context->contextProperty("masterIOmanager").value<MasterIoManager*>();
    const auto overlay = [root](const char* name) {
        return SheetScene{ QString(), [root, name] { setShown(root, name, true); },
                           [root, name] { setShown(root, name, false); } };
    };
    const auto titled = [](const QString& title, SheetScene scene) {
        scene.name = title;
        return scene;
    };
    QList<SheetScene> list{
        { "grid", [] {}, [] {} },
        { "reset asked",
          [root] { for (QQuickItem* bar : holdingBars(root)) bar->setProperty("cancelPanelOpen", true); },
          [root] { for (QQuickItem* bar : holdingBars(root)) bar->setProperty("cancelPanelOpen", false); } },
        { "mismatches",
          [hub] { for (int bin = 0; bin < 3; ++bin) hub->showProductMismatch(quint8(bin), true, bin + 1); },
          [hub] { for (int bin = 0; bin < 3; ++bin) hub->showProductMismatch(quint8(bin), false, bin + 1); } },
        { "day-part chooser", [root] { root->setProperty("dayPartSelectorOpen", true); },
          [root] { root->setProperty("dayPartSelectorOpen", false); } },
        titled("pans not in bins", overlay("tagsNotInCabinet")),
        titled("home", overlay("homeScreen")),
        titled("lock", overlay("lockScreen")),
        { "power-interruption prompt", [hub] { hub->set_restoreHoldingFlag(true); },
          [root, hub] { setShown(root, "restorHoldingDialog", false); hub->set_restoreHoldingFlag(false); } },
        titled("waiting for restoration", overlay("holdRestorationDialog")),
        { "over-temperature alarm", [io] { if (io) emit io->ambientTemperatureAlarm(); },
          [root] { setShown(root, "ambientTempAlarmDialog", false); } },
        { "file transfer",
          [cbm] {
              cbm->set_fileTxfrName(QStringLiteral("jexlfb.tar"));
              cbm->set_fileTxfrSize(1000);
              cbm->set_fileTxfrRcvd(500);
              cbm->set_fileTxfrActive(true);
          },
          [cbm] { cbm->set_fileTxfrActive(false); } },
        { "file transfer failed",
          [cbm] {
              emit cbm->fileTxFailed(QCoreApplication::translate("CanbusManager", "File transfer failed:<br>%1<br>%2")
                                         .arg("menu.txt", QCoreApplication::translate("CanbusManager", "File CRC error!")));
          },
          [root] {
              // Each failure has a box of its own.
              for (QQuickItem* item : root->findChildren<QQuickItem*>()) {
                  if (item->z() == 999)
                      item->setVisible(false);
              }
          } },
        titled("invalid id", overlay("orientationIdDialog")),
        titled("serial and model numbers", overlay("serialModelNumbersDialog")),
        titled("Wi-Fi settings", overlay("wifiNetworkConfig")),
        titled("keyboard", overlay("alphakb")),
        titled("keypad", overlay("numericKeypad")),
        titled("numeric entry", overlay("numericInputPanel")),
        { "cookbook",
          [root] {
              QQuickItem* cookbook = named(root, "productsListPanel");
              QMetaObject::invokeMethod(cookbook, "initializeProductEditView");
              cookbook->setVisible(true);
          },
          [root] { setShown(root, "productsListPanel", false); } },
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
                            } };
    }
    return list;
}

// Every scene at half size in rows of four, each with its name under it.
QImage renderSheet(CabinetManager* hub)
{
    QQuickWidget* view = hub->qmlView();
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
        scenes.at(i).open();
        holdingscene::pause(400);
        // A page that reads its data behind the busy indicator shows once it is done.
        if (QQuickItem* busy = named(hub->qmlView()->rootObject(), "bwi"))
            holdingscene::waitFor([busy] { return !busy->isVisible(); }, 5000);
        const QImage shot = view->grabFramebuffer().scaled(thumb, Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation);
        scenes.at(i).close();
        holdingscene::pause(100);
        const QPoint at(10 + (i % columns) * (thumb.width() + 10),
                        10 + (i / columns) * (thumb.height() + caption + 10));
        painter.drawImage(at, shot);
        painter.setPen(Qt::black);
        painter.drawText(QRect(at.x(), at.y() + thumb.height(), thumb.width(), caption),
                         Qt::AlignCenter, scenes.at(i).name);
    }
    return sheet;
}

int render(const Options& options)
{
    QStringList arguments{ "jex", "-simulation" };
    if (options.singleDisplay)
        arguments << QStringLiteral("-singledisplay");
    CabinetManager hub(CommandLineOptions::simulationFlags(arguments), options.uiId, arguments);
    quickStartUp(&hub);
    QQuickWidget* view = hub.qmlView();
    if (view->status() != QQuickWidget::Ready) {
        for (const QQmlError& error : view->errors())
            fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    long frames = 0;
    QObject::connect(view->quickWindow(), &QQuickWindow::afterRendering, view,
                     [&frames] { ++frames; }, Qt::DirectConnection);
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

    // A hold started within its warning time turns yellow at its first tick; after that,
    // one more frame drawn (or asked for) before the grab.
    holdingscene::pause(1500);
    const long before = frames;
    if (!holdingscene::waitFor([&] { return frames > before; }, 1500))
        view->update();
    holdingscene::pause(100);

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
