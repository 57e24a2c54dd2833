// The screens' images as the bundle carries them: every image at both folders the QML
// files look in, at its size and not blank; the shapes the screens rely on (hollow
// frames, seamless stripes, white glyphs on a held key); every image a QML file names is
// there; and the renderer's handling of tints and of bad input.
#include "common/tiedprocess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kFolders[] = { QStringLiteral(":/qml/images/"), QStringLiteral(":/qml/widgets/images/") };

// QML files whose ".png" texts name an image without loading it from their own folder.
const struct {
    const char* file;
    const char* why;
} kNamesOnly[] = {
    { "sysmon/WifiStatusIcon.qml", "names the level icon for its host; draws bars itself" },
};

QImage bundled(const QString& name)
{
    return QImage(kFolders[0] + name);
}

bool hasInk(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAbs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// The mean lightness of a glyph's drawn pixels, weighted by their cover.
double inkLightness(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    double weight = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            sum += QColor(p).lightnessF() * qAlpha(p);
            weight += qAlpha(p);
        }
    }
    return weight > 0 ? sum / weight : -1;
}

// ".png" string literals of a QML or JS text, comments left out. Pieces of names joined at
// run time ("Wifi" + n + ".png", symbol + (held ? "_pressed.png" : ".png")) are left out
// too, as the whole name is not known here: a literal right after a "+", or one whose file
// name does not start with a letter or digit.
QStringList pngLiterals(const QString& text)
{
    static const QRegularExpression wholeName(QStringLiteral(R"((^|/)[A-Za-z0-9][^/]*$)"));
    QStringList names;
    QChar previous; // the last character outside literals and comments, blanks aside
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (text.midRef(i, 2) == QLatin1String("//")) {
            i = text.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                break;
        } else if (text.midRef(i, 2) == QLatin1String("/*")) {
            i = text.indexOf(QLatin1String("*/"), i + 2);
            if (i < 0)
                break;
            ++i;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString literal;
            for (++i; i < text.size() && text.at(i) != c; ++i) {
                if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size())
                    ++i;
                literal += text.at(i);
            }
            if (literal.endsWith(QLatin1String(".png")) && previous != QLatin1Char('+')
                && wholeName.match(literal).hasMatch())
                names << literal;
            previous = c;
        } else if (!c.isSpace()) {
            previous = c;
        }
    }
    return names;
}

// Where a name used in the QML file at `dir` (relative to qml/) is found in the bundle.
QString resolve(const QString& dir, const QString& name)
{
    if (name.startsWith(QLatin1String("qrc:")))
        return QLatin1Char(':') + QDir::cleanPath(QLatin1Char('/') + name.mid(4));
    if (name.startsWith(QLatin1Char('/')))
        return QLatin1Char(':') + QDir::cleanPath(name);
    return QLatin1Char(':') + QDir::cleanPath(QStringLiteral("/qml/") + dir + QLatin1Char('/') + name);
}

} // namespace

class tst_Artwork : public QObject
{
    Q_OBJECT

private:
    int runRenderer(const QStringList& args)
    {
        TiedProcess tool;
        tool.start(QStringLiteral(JEXARTWORK_PATH), args);
        if (!tool.waitForFinished(30000))
            return -1;
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

private slots:
    void images_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        const struct {
            const char* name;
            int w;
            int h;
        } images[] = {
            { "homeWhite.png", 90, 90 }, { "homeClear.png", 90, 90 },
            { "dayPartSelectTolvin.png", 90, 90 }, { "padLockButton.png", 90, 90 },
            { "languages.png", 90, 90 }, { "swiftPadLogo.png", 90, 60 },
            { "tolvinLogo2.png", 400, 100 }, { "WifiDisconnected.png", 60, 60 },
            { "Wifi25.png", 60, 60 }, { "Wifi50.png", 60, 60 }, { "Wifi75.png", 60, 60 },
            { "Wifi100.png", 60, 60 }, { "BrokerDisconnected.png", 30, 30 },
            { "CircleButton.png", 70, 70 }, { "RedCircleButton.png", 70, 70 },
            { "shutter.png", 128, 128 }, { "return-button-white.png", 90, 90 },
            { "pressAndGo.png", 160, 160 },
            { "cookbook.png", 160, 160 }, { "usbIcon.png", 160, 160 },
            { "settings.png", 160, 160 }, { "bigLock.png", 200, 200 },
            { "shadowRect.png", 420, 420 }, { "NumericKeyboardInputBackground.png", 100, 100 },
            { "xRed_noOutline.png", 60, 60 }, { "acceptCheckmark_noOutline.png", 60, 60 },
            { "closeX.png", 40, 40 }, { "upperShadow.png", 710, 10 }, { "horzBars.png", 20, 50 },
            { "checkBox_unchecked.png", 36, 36 }, { "checkBox_checked.png", 36, 36 },
            { "radioButton_unselected.png", 32, 32 }, { "radioButton_selected.png", 32, 32 },
            { "refreshIcon.png", 60, 60 }, { "maDragBarDots.png", 480, 40 },
            { "keyboard/shiftKey_symbol.png", 40, 40 },
            { "keyboard/shiftKey_symbol_shifted.png", 40, 40 },
            { "keyboard/shiftKey_symbol_capslock.png", 40, 40 },
            { "keyboard/shiftKey_symbol_pressed.png", 40, 40 },
            { "keyboard/backspace_symbol.png", 40, 40 },
            { "keyboard/backspace_symbol_pressed.png", 40, 40 },
            { "keyboard/returnKey_symbol.png", 40, 40 },
            { "keyboard/returnKey_symbol_pressed.png", 40, 40 },
            { "keyboard/leftKey_symbol.png", 40, 40 }, { "keyboard/leftKey_symbol_pressed.png", 40, 40 },
            { "keyboard/rightKey_symbol.png", 40, 40 }, { "keyboard/rightKey_symbol_pressed.png", 40, 40 },
            { "beveledSquareGray.png", 60, 60 }, { "preheatBar.png", 200, 50 },
            { "falseBottom.png", 200, 10 }, { "lidSolid.png", 200, 8 }, { "lidSloted.png", 200, 8 },
            { "noTag.png", 24, 24 }, { "trayGroupLeft.png", 20, 40 }, { "trayGroupRight.png", 20, 40 },
            { "groupSplitter.png", 10, 60 }, { "checkmarkGreen.png", 48, 48 }, { "xRed.png", 48, 48 },
            { "disabledZoneBorderImage.png", 64, 64 }, { "flowerGarden.png", 800, 480 },
            { "colorbands.png", 800, 480 }, { "gradient-h.png", 800, 480 },
        };
        for (const auto& i : images)
            QTest::newRow(i.name) << QString::fromLatin1(i.name) << QSize(i.w, i.h);
    }

    // Each image at both folders, at its size, with something drawn (a drawing the
    // renderer cannot follow comes out empty).
    void images()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        for (const QString& folder : kFolders) {
            const QImage image(folder + name);
            QVERIFY2(!image.isNull(), qPrintable(folder + name + QStringLiteral(" does not load")));
            QCOMPARE(image.size(), size);
            QVERIFY2(hasInk(image), qPrintable(folder + name + QStringLiteral(" is blank")));
        }
    }

    // The tray's frame and the zone's stripes are stretched or tiled by the screens: the
    // frame must leave the tray's colour visible through its middle, and the stripes
    // must meet themselves where the tiles join.
    void borderImages()
    {
        const QImage frame = bundled(QStringLiteral("beveledSquareGray.png"));
        QCOMPARE(qAlpha(frame.pixel(30, 30)), 0);
        QCOMPARE(qAlpha(frame.pixel(7, 30)), 0);
        QCOMPARE(qAlpha(frame.pixel(3, 30)), 255);
        QCOMPARE(qAlpha(frame.pixel(30, 57)), 255);

        const QImage stripes = bundled(QStringLiteral("disabledZoneBorderImage.png"))
                                   .convertToFormat(QImage::Format_ARGB32);
        const int first = 4;
        const int tile = 56; // between the 4-pixel borders
        for (int y = first; y < first + tile; ++y) {
            // The column after the last one of a tile is the first one of the next.
            const QRgb wrapped = stripes.pixel(first, y);
            const QRgb continued = stripes.pixel(first + tile - 1, (y - first + 1) % tile + first);
            QVERIFY2(near(wrapped, continued, 3), qPrintable(QStringLiteral("seam at row %1").arg(y)));
        }
        const QImage shadow = bundled(QStringLiteral("shadowRect.png"));
        QVERIFY(qAlpha(shadow.pixel(0, 210)) < 4); // fades out to the edge
        QVERIFY(qAlpha(shadow.pixel(210, 210)) > 64);

        const QImage preheat = bundled(QStringLiteral("preheatBar.png"));
        QCOMPARE(qAlpha(preheat.pixel(199, 3)), 0); // the arrow head narrows to its point
        QCOMPARE(qAlpha(preheat.pixel(175, 25)), 255);
    }

    void pressedGlyphs_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("shift") << QStringLiteral("shiftKey_symbol");
        QTest::newRow("backspace") << QStringLiteral("backspace_symbol");
        QTest::newRow("return") << QStringLiteral("returnKey_symbol");
        QTest::newRow("left") << QStringLiteral("leftKey_symbol");
        QTest::newRow("right") << QStringLiteral("rightKey_symbol");
    }

    // A held key turns dark and shows its label white: the glyph follows, in the same
    // shape.
    void pressedGlyphs()
    {
        QFETCH(QString, key);
        const QImage normal = bundled(QStringLiteral("keyboard/") + key + QStringLiteral(".png"));
        const QImage pressed = bundled(QStringLiteral("keyboard/") + key + QStringLiteral("_pressed.png"));
        QVERIFY(inkLightness(normal) < 0.3);
        QVERIFY(inkLightness(pressed) > 0.95);
        const QImage a = normal.convertToFormat(QImage::Format_ARGB32);
        const QImage b = pressed.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x)
                QVERIFY(qAbs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) <= 1);
        }
    }

    // Every image named in a QML file, looked up from that file's folder in the bundle.
    void qmlImagesExist()
    {
        const QDir root(QStringLiteral(JEX_QML_DIR));
        QStringList missing;
        int files = 0;
        QDirIterator it(root.path(), { QStringLiteral("*.qml"), QStringLiteral("*.js") }, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            bool namesOnly = false;
            for (const auto& n : kNamesOnly)
                namesOnly = namesOnly || relative == QLatin1String(n.file);
            if (namesOnly)
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            const QString dir = QFileInfo(relative).path();
            for (const QString& name : pngLiterals(QString::fromUtf8(file.readAll()))) {
                if (QImage(resolve(dir, name)).isNull())
                    missing << relative + QStringLiteral(": ") + name;
            }
        }
        QVERIFY(files > 0);
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

    // The scan itself: names split at run time are skipped, both quote styles are read,
    // and names resolve from the file's own folder.
    void qmlScan()
    {
        const QString text = QStringLiteral(
            "Image { source: \"images/a.png\" }\n"
            "property string b: 'images/keyboard/b.png'\n"
            "source: \"images/Wifi\" + level + \".png\"\n"
            "source: \"images/keyboard/\" + symbol + (held ? \"_pressed.png\" : \".png\")\n"
            "source: pressed ? \"images/c_pressed.png\" : \"images/c.png\" // \"images/old.png\"\n"
            "/* \"images/older.png\" */ property string d: \"a \\\"quoted\\\" word\"\n"
            "property string e: \"images/e.png\"\n");
        QCOMPARE(pngLiterals(text), QStringList({ QStringLiteral("images/a.png"),
                                                 QStringLiteral("images/keyboard/b.png"),
                                                 QStringLiteral("images/c_pressed.png"),
                                                 QStringLiteral("images/c.png"),
                                                 QStringLiteral("images/e.png") }));
        QCOMPARE(resolve(QStringLiteral("."), QStringLiteral("images/a.png")), QStringLiteral(":/qml/images/a.png"));
        QCOMPARE(resolve(QStringLiteral("widgets"), QStringLiteral("./images/a.png")),
                 QStringLiteral(":/qml/widgets/images/a.png"));
        QCOMPARE(resolve(QStringLiteral("settings"), QStringLiteral("../widgets/images/a.png")),
                 QStringLiteral(":/qml/widgets/images/a.png"));
        QCOMPARE(resolve(QStringLiteral("settings"), QStringLiteral("qrc:///qml/images/a.png")),
                 QStringLiteral(":/qml/images/a.png"));
    }

    // The renderer: exact size, transparent background, a tint that recolours and fades
    // the drawing but keeps its shape; one list run renders only the images of the
    // drawings named.
    void rendererTints()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile svg(dir.filePath(QStringLiteral("half.svg")));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\" viewBox=\"0 0 20 10\">"
                  "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>");
        svg.close();
        QFile list(dir.filePath(QStringLiteral("images.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("# test\n\n"
                   "plain.png half.svg 40 20\n"
                   "  sub/tinted.png   half.svg 40 20 #8000ff00\n");
        list.close();

        QCOMPARE(runRenderer({ QStringLiteral("--list"), list.fileName(), dir.path(), dir.filePath(QStringLiteral("out")),
                               QStringLiteral("half.svg") }),
                 0);
        const QImage plain(dir.filePath(QStringLiteral("out/plain.png")));
        const QImage tinted(dir.filePath(QStringLiteral("out/sub/tinted.png")));
        QCOMPARE(plain.size(), QSize(40, 20));
        QCOMPARE(tinted.size(), QSize(40, 20));
        QCOMPARE(plain.pixel(5, 5), qRgba(255, 0, 0, 255));
        QCOMPARE(qAlpha(plain.pixel(35, 5)), 0);
        QVERIFY(near(tinted.pixel(5, 5), qRgba(0, 255, 0, 128), 1));
        QCOMPARE(qAlpha(tinted.pixel(35, 5)), 0);

        // The single form writes where it is told.
        const QString single = dir.filePath(QStringLiteral("single.png"));
        QCOMPARE(runRenderer({ svg.fileName(), single, QStringLiteral("8"), QStringLiteral("4") }), 0);
        QCOMPARE(QImage(single).size(), QSize(8, 4));
    }

    void rendererRefuses_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QByteArray>("line");
        const QByteArray good = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                                "<rect width=\"4\" height=\"4\"/></svg>";
        QTest::newRow("no size") << good << QByteArray("a.png d.svg 40");
        QTest::newRow("zero width") << good << QByteArray("a.png d.svg 0 40");
        QTest::newRow("huge") << good << QByteArray("a.png d.svg 40 100000");
        QTest::newRow("not a number") << good << QByteArray("a.png d.svg 4O 40");
        QTest::newRow("unknown tint") << good << QByteArray("a.png d.svg 40 40 #12345");
        QTest::newRow("extra field") << good << QByteArray("a.png d.svg 40 40 #ffffff x");
        QTest::newRow("not a png") << good << QByteArray("a.jpg d.svg 40 40");
        QTest::newRow("outside the folder") << good << QByteArray("../a.png d.svg 40 40");
        QTest::newRow("not a drawing") << QByteArray("hello") << QByteArray("a.png d.svg 40 40");
        QTest::newRow("text") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                                            "<text x=\"0\" y=\"4\">A</text></svg>")
                              << QByteArray("a.png d.svg 40 40");
        QTest::newRow("missing drawing") << QByteArray() << QByteArray("a.png d.svg 40 40");
    }

    // A bad entry stops the run with an error (and so the build); nothing is written.
    void rendererRefuses()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!svg.isEmpty()) {
            QFile drawing(dir.filePath(QStringLiteral("d.svg")));
            QVERIFY(drawing.open(QIODevice::WriteOnly));
            drawing.write(svg);
        }
        QFile list(dir.filePath(QStringLiteral("images.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(line + '\n');
        list.close();
        const QString out = dir.filePath(QStringLiteral("out"));
        QCOMPARE(runRenderer({ QStringLiteral("--list"), list.fileName(), dir.path(), out }), 1);
        QDir outDir(out);
        QVERIFY(!outDir.exists() || outDir.entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.png"))));
    }
};

QTEST_GUILESS_MAIN(tst_Artwork)
#include "tst_artwork.moc"
