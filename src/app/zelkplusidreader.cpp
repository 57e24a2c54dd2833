#include "zelkplusidreader.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

#include <iterator>

#include "sysroot.h"

namespace {

// Bit i of each id comes from pins[i].
const int displayIdPins[] = { 22, 23, 26, 27 };
const int orientationIdPins[] = { 44, 45, 46, 47, 63, 62 };

QString gpioValuePath(int pin)
{
    return Sysroot::path(QStringLiteral("/sys/class/gpio/gpio%1/value").arg(pin));
}

} // namespace

ZelkPlusIDReader::ZelkPlusIDReader(QObject* parent)
    : QObject(parent)
{
    const int display = readPins(displayIdPins, int(std::size(displayIdPins)));
    qDebug().noquote() << QStringLiteral("ZELK display id = \"%1\"").arg(display);
    set_displayId(display);

    const int orientation = readPins(orientationIdPins, int(std::size(orientationIdPins)));
    qDebug().noquote() << QStringLiteral("ZELK orientation id = \"%1\"").arg(orientation);
    set_orientationId(orientation);

    disableUsbAutosuspend();
}

int ZelkPlusIDReader::readPins(const int* pins, int count)
{
    int id = 0;
    for (int bit = 0; bit < count; ++bit) {
        if (pinIsLow(pins[bit]))
            id |= 1 << bit;
    }
    return id;
}

// An unreadable or unparsable pin counts as high (bit clear): a board without the
// GPIO files yields id 0, which the screen reports as invalid.
bool ZelkPlusIDReader::pinIsLow(int pin)
{
    const QString path = gpioValuePath(pin);
    if (!QFile::exists(path)) {
        qWarning().noquote() << QStringLiteral(" - file: \"%1\" doesn't exist!").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral("- couldn't open file: \"%1\"").arg(path);
        return false;
    }
    // A value file holds a few bytes; never read more than that from it.
    const QString text = QString::fromLatin1(file.read(64));
    const QString firstWord =
        text.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0, QString::SectionSkipEmpty);
    bool ok = false;
    const int value = firstWord.toInt(&ok, 10);
    return ok && value <= 0;
}

void ZelkPlusIDReader::disableUsbAutosuspend()
{
    QFile file(Sysroot::path(QStringLiteral("/sys/module/usbcore/parameters/autosuspend")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qWarning() << "Unable to Open /sys/module/usbcore/parameters/autosuspend !!!";
        return;
    }
    file.write("-1");
}
