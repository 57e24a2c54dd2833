#ifndef SYSINFOFAKES_H
#define SYSINFOFAKES_H

#include "common/calllog.h"
#include "z5property.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// What the System Information page reads of the hub, and its firmware request.
class SysInfoFakeCabinet : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(bool, orientationPortrait)
    Z5_PROPERTY(bool, uiDebug)
    Z5_PROPERTY(bool, iAmMaster)
    Z5_PROPERTY(int, numberOfZones)
    Z5_PROPERTY(bool, nfcEnabled)

public:
    // The log is not owned: it must be a valid object that outlives this one, as logged calls
    // write to it directly.
    explicit SysInfoFakeCabinet(CallLog* log) : m_log(log) { reset(); }

public slots:
    void reset()
    {
        set_orientationPortrait(false);
        set_iAmMaster(true);
        set_numberOfZones(4);
        set_nfcEnabled(false);
    }

    // Only notes the request; no version changes in answer to it.
    void sendFwInfoRequest() { m_log->add(QStringLiteral("sendFwInfoRequest()")); }

signals:
    void noUserInteraction();

private:
    CallLog* m_log;
};

// The identity numbers, the versions and the application settings of the store. The
// settings live in a map a test fills; the colour helpers work as the store's do.
class SysInfoFakeConfig : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(QString, serialNumber)
    Z5_PROPERTY(QString, modelNumber)
    Z5_PROPERTY(QString, storeNumber)
    Z5_PROPERTY(QString, ioBoardFirmwareVersion0)
    Z5_PROPERTY(QString, ioBoardFirmwareVersion1)
    Z5_PROPERTY(QString, ioBoardFirmwareVersion2)
    Z5_PROPERTY(QString, ioBoardFirmwareVersion3)
    Z5_PROPERTY(QString, ioBoardFirmwareVersion4)
    Z5_PROPERTY(QString, readerFirmwareVersion1)
    Z5_PROPERTY(QString, readerFirmwareVersion2)
    Z5_PROPERTY(QString, iotSoftwareVersion)
    Z5_PROPERTY(QString, iotSdkVersion)
    Z5_PROPERTY(QString, productsHashCode)

public:
    explicit SysInfoFakeConfig(CallLog* log) : m_log(log) { reset(); }

public slots:
    // The versions all differ, so a page that shows the wrong one is noticed. The log is left as
    // it is.
    void reset()
    {
        set_serialNumber(QStringLiteral("SN-100"));
        set_modelNumber(QStringLiteral("MD-200"));
        set_storeNumber(QStringLiteral("N.A."));
        set_ioBoardFirmwareVersion0(QStringLiteral("1.0.0"));
        set_ioBoardFirmwareVersion1(QStringLiteral("1.0.1"));
        set_ioBoardFirmwareVersion2(QStringLiteral("1.0.2"));
        set_ioBoardFirmwareVersion3(QStringLiteral("1.0.3"));
        set_ioBoardFirmwareVersion4(QStringLiteral("1.0.4"));
        set_readerFirmwareVersion1(QStringLiteral("2.0.1"));
        set_readerFirmwareVersion2(QStringLiteral("2.0.2"));
        set_iotSoftwareVersion(QStringLiteral("3.1.0"));
        set_iotSdkVersion(QStringLiteral("4.2.0"));
        set_productsHashCode(QStringLiteral("0123456789abcdef0123456789abcdef"));
        m_settings.clear();
    }

    // The settings file's content, as a test puts it there or the screens leave it.
    void putSetting(const QString& key, const QVariant& value) { m_settings.insert(key, value); }
    QVariantMap settings() const { return m_settings; }

    // A missing key gives the default back without storing it, and the log names the key only.
    QVariant value(QString key, QVariant defaultValue)
    {
        m_log->add(QStringLiteral("value(%1)").arg(key));
        return m_settings.value(key, defaultValue);
    }

    // The log holds the value as text, such as setValue(a,true), while the map keeps its type.
    void setValue(QString key, QVariant value)
    {
        m_log->add(QStringLiteral("setValue(%1,%2)").arg(key, value.toString()));
        m_settings.insert(key, value);
    }

    // setValue() has already changed the map, so only the log tells whether a save followed.
    void saveConfigFile() { m_log->add(QStringLiteral("saveConfigFile()")); }

    // Qt gives a hue of -1 for colours without one, such as white or grey.
    double colorGetHueF(QString colour) { return QColor(colour).hsvHueF(); }
    double colorGetSatF(QString colour) { return QColor(colour).hsvSaturationF(); }
    // This is the V of HSV, not a lightness: #ff0000 gives 1.0, where HSL would give 0.5.
    double colorGetLumF(QString colour) { return QColor(colour).valueF(); }
    // Takes what the three getters return, a hue of -1 included: -1, 0, 1 gives #ffffff.
    QString colorFromHsv(double h, double s, double v)
    {
        return QColor::fromHsvF(h, s, v, 1.0).name(QColor::HexRgb);
    }

private:
    CallLog* m_log;
    QVariantMap m_settings;
};

#endif // SYSINFOFAKES_H
