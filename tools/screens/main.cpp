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
//
// Offscreen with the software scene graph unless QT_QPA_PLATFORM says otherwise.
#include "applicationsetup.h"
#include "cabinetmanager.h"
#include "commandlineoptions.h"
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
#include <QQmlContext>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>

#include <cstdio>

namespace {

const QStringList screens{ "grid", "home", "prompt", "daypart" };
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
                                    QStringLiteral("grid, home, prompt or daypart."),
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

    const QImage image = view->grabFramebuffer();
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
