// Screenshots of the screen for service staff, saved in the working directory's
// "screenshots" folder with the cabinet's identity numbers embedded in the picture.
#include "cabinetmanager.h"

#include "atomicfile.h"
#include "configurationmanager.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPixmap>
#include <QQuickWidget>

namespace {

const char* const kScreenshotDir = "screenshots";

// A file in the way is no folder: making one then fails, and the save after it too.
void ensureScreenshotFolder()
{
    const QString folder = QString::fromLatin1(kScreenshotDir);
    if (QFileInfo(folder).isDir())
        qDebug() << "screenshots dir found!";
    else if (QDir().mkdir(folder))
        qDebug() << "Created screenshots directory";
    else
        qDebug() << "Failed to create screenshots directory";
}

QString screenshotFileName()
{
    return QString::fromLatin1(kScreenshotDir) + QStringLiteral("/jex_")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-HHmmss"))
        + QStringLiteral(".png");
}

// Encoded first and written whole, so a power cut never leaves half a picture behind.
bool savePng(const QImage& image, const QString& fileName)
{
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) && AtomicFile::write(fileName, png, {}, AtomicFile::NoSync);
}

} // namespace

// The cabinet's own window is grabbed from its QML view's frame buffer: a grab of the
// window itself can come back empty when rendering off screen. Any other window (a
// simulator's) is rendered as a widget.
QImage CabinetManager::grabScreen(QWidget* activeWindow) const
{
    if (activeWindow == m_qmlView->window()) {
        const QImage frame = m_qmlView->grabFramebuffer();
        if (!frame.isNull())
            return frame;
    }
    return activeWindow->grab().toImage();
}

void CabinetManager::screenShot()
{
    QBuffer probe;
    if (QImageWriter(&probe, "png").supportsOption(QImageIOHandler::Description))
        qDebug() << "Png supports embedded text";
    ensureScreenshotFolder();

    QWidget* active = QApplication::activeWindow();
    if (!active)
        return;
    QImage image = grabScreen(active);
    image.setText(QStringLiteral("Description"),
                  QStringLiteral("serialNumber: %1 \nmodelNumber: %2\nstoreNumber: %3\n")
                      .arg(m_configManager->get_serialNumber(), m_configManager->get_modelNumber(),
                           m_configManager->get_storeNumber()));
    const QString fileName = screenshotFileName();
    if (savePng(image, fileName))
        qDebug().noquote() << "Saved screenshot " + fileName;
    else
        qDebug().noquote() << "Failed to save " + fileName;
    emit screenshotTaken();
}
