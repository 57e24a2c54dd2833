// Renders the screens' artwork: SVG drawings to PNG images of a given size on a
// transparent background, optionally recoloured with one tint (the drawing's alpha kept,
// its colours replaced), which gives a glyph's white "pressed" form or a faded icon from
// the same drawing.
//
//     jexartwork SVG PNG WIDTH HEIGHT [TINT]
//     jexartwork --list LIST SVGDIR OUTDIR [SVG ...]
//
// LIST holds one image per line, "<png name> <svg file> <width> <height> [<tint>]";
// blank lines and lines starting with '#' are skipped; a PNG name may hold a folder
// ("keyboard/backspace_symbol.png"). With SVG names after OUTDIR only the images drawn
// from those files are rendered. A tint is a colour name or "#rgb", "#rrggbb",
// "#aarrggbb" (its alpha scales the drawing's). Any bad line, unreadable drawing or
// failed write stops the run with a message and exit code 1, so the build stops too.
//
// Drawings hold no text: letters are drawn as strokes, so an image looks the same on every
// machine whatever fonts it has, and no GUI application (nor display) is needed.
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>

#include <optional>

namespace {

constexpr int kMaxSide = 4096;

struct Job {
    QString png;
    QString svg;
    QSize size;
    std::optional<QColor> tint;
};

// One job from its text fields; nullopt with `error` set when a field is bad.
std::optional<Job> makeJob(const QStringList& fields, QString& error)
{
    if (fields.size() < 4 || fields.size() > 5) {
        error = QStringLiteral("expected \"<png> <svg> <width> <height> [<tint>]\"");
        return std::nullopt;
    }
    Job job;
    job.png = fields.at(0);
    job.svg = fields.at(1);
    bool okW = false;
    bool okH = false;
    job.size = QSize(fields.at(2).toInt(&okW), fields.at(3).toInt(&okH));
    if (!okW || !okH || job.size.width() < 1 || job.size.height() < 1
        || job.size.width() > kMaxSide || job.size.height() > kMaxSide) {
        error = QStringLiteral("size must be two whole numbers from 1 to %1").arg(kMaxSide);
        return std::nullopt;
    }
    if (!job.png.endsWith(QLatin1String(".png")) || QDir::isAbsolutePath(job.png)
        || job.png.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        error = QStringLiteral("the image name must be a relative path ending in .png");
        return std::nullopt;
    }
    if (fields.size() == 5) {
        const QColor tint(fields.at(4));
        if (!tint.isValid()) {
            error = QStringLiteral("unknown tint \"%1\"").arg(fields.at(4));
            return std::nullopt;
        }
        job.tint = tint;
    }
    return job;
}

bool render(const Job& job, const QString& svgPath, const QString& pngPath)
{
    QFile svgFile(svgPath);
    if (!svgFile.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << svgPath << ": cannot read it:" << svgFile.errorString();
        return false;
    }
    const QByteArray svg = svgFile.readAll();
    if (svg.contains("<text")) {
        qCritical().noquote() << svgPath << ": holds text; draw the letters as paths";
        return false;
    }
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        qCritical().noquote() << svgPath << ": not a drawing the renderer can read";
        return false;
    }
    QImage image(job.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(job.size)));
        if (job.tint) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), *job.tint);
        }
    }
    if (!QDir().mkpath(QFileInfo(pngPath).absolutePath())) {
        qCritical().noquote() << pngPath << ": cannot make its folder";
        return false;
    }
    // Written whole: an interrupted build never leaves half an image behind.
    QSaveFile out(pngPath);
    if (!out.open(QIODevice::WriteOnly)
        || !image.convertToFormat(QImage::Format_ARGB32).save(&out, "PNG") || !out.commit()) {
        qCritical().noquote() << pngPath << ": cannot write it:" << out.errorString();
        return false;
    }
    return true;
}

int renderList(const QString& listPath, const QDir& svgDir, const QDir& outDir,
               const QStringList& onlySvgs)
{
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCritical().noquote() << listPath << ": cannot read it:" << list.errorString();
        return 1;
    }
    QTextStream in(&list);
    int lineNo = 0;
    int rendered = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QString error;
        const std::optional<Job> job = makeJob(line.split(QLatin1Char(' '), Qt::SkipEmptyParts), error);
        if (!job) {
            qCritical().noquote() << QStringLiteral("%1:%2: %3").arg(listPath, QString::number(lineNo), error);
            return 1;
        }
        if (!onlySvgs.isEmpty() && !onlySvgs.contains(job->svg))
            continue;
        if (!render(*job, svgDir.filePath(job->svg), outDir.filePath(job->png)))
            return 1;
        ++rendered;
    }
    if (rendered == 0 && !onlySvgs.isEmpty()) {
        qCritical().noquote() << listPath << ": no image is drawn from" << onlySvgs.join(QLatin1Char(' '));
        return 1;
    }
    return 0;
}

int usage()
{
    qCritical().noquote() << "usage: jexartwork SVG PNG WIDTH HEIGHT [TINT]\n"
                             "       jexartwork --list LIST SVGDIR OUTDIR [SVG ...]";
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    if (!args.isEmpty() && args.first() == QLatin1String("--list")) {
        if (args.size() < 4)
            return usage();
        return renderList(args.at(1), QDir(args.at(2)), QDir(args.at(3)), args.mid(4));
    }
    if (args.size() < 4 || args.size() > 5)
        return usage();
    // The single form takes paths: the PNG's own rules are those of a list entry.
    QStringList fields = args;
    const QString svgPath = fields.at(0);
    const QString pngPath = fields.at(1);
    fields[0] = QFileInfo(pngPath).fileName();
    fields[1] = svgPath;
    QString error;
    const std::optional<Job> job = makeJob(fields, error);
    if (!job) {
        qCritical().noquote() << error;
        return 1;
    }
    return render(*job, svgPath, pngPath) ? 0 : 1;
}
