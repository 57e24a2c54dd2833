/*
 * Implements the PanTrackingHub interface for a cabinet by direct calls into its managers, so code
 * written against the interface needs none of their headers. Questions are const and return
 * values, while commands and event reports return nothing, so a caller gets no word of a dropped
 * one.
 */
#ifndef CABINETPANTRACKINGHUB_H
#define CABINETPANTRACKINGHUB_H

#include "pantrackinghub.h"

// The class holds pointers only, so the full headers are needed in the .cpp alone.
class CabinetManager;
class ConfigurationManager;
class MenuManager;

// The cabinet's answers to the reader polling and the pan tracking: the hub, its menu
// and its settings store, called directly (all live in the GUI thread).
class CabinetPanTrackingHub : public PanTrackingHub
{
public:
    // hub must not be null; menu may be.
    CabinetPanTrackingHub(CabinetManager* hub, MenuManager* menu);

    int get_traysPerCabinet() const override;
    int getProductIDfromBinNumber(quint8 bin) const override;
    int getProductPanSizeFromBinNumber(quint8 bin) const override;
    bool doTheseBinsMatch(quint8 bin1, quint8 bin2) const override;
    bool getTrayAlertStatus(quint8 bin) const override;
    int get_trayState(int bin) const override;

    uint getProductHoldTime(int productId) const override;
    bool getProductFlexEligible(int productId) const override;
    quint32 getProductCrc32(int productId) const override;
    QString get_iotType() const override;
    void set_readerFirmwareVersion1(const QString& version) override;
    void set_readerFirmwareVersion2(const QString& version) override;

    void set_misMatchedPanId(quint8 bin, quint64 panId) override;
    void showProductMismatch(quint8 bin, bool onOff, int reason) override;
    void startBinTimer(quint8 bin, int seconds, quint64 panId) override;
    void stopBinTimer(quint8 bin) override;
    void soundNfcChime() override;
    void sendHoldStartedEventToDbus(quint8 bin, quint64 panId, const QString& method) override;
    void sendHoldExpiredEventToDbus(quint8 bin, quint64 panId) override;
    void sendHoldStoppedEventToDbus(quint8 bin, quint64 panId, const QString& method,
                                    int remaining) override;
    void holdingListChanged(const QString& timeStamp) override;
    void sendShowReaderError() override;

private:
    // Borrowed, not owned: nothing here deletes them, so the objects must outlive this one.
    // m_settings is looked up once, in the constructor.
    CabinetManager* m_hub;
    MenuManager* m_menu;
    ConfigurationManager* m_settings;
};

#endif // CABINETPANTRACKINGHUB_H
