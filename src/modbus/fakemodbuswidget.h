#ifndef FAKEMODBUSWIDGET_H
#define FAKEMODBUSWIDGET_H

#include <QStringList>
#include <QWidget>

#include <cstdint>

class QTableWidget;

// The register window of a simulated slave: names and last written values of its
// registers, typed values go into the image, and buttons raise the reply faults.
class FakeModbusWidget : public QWidget
{
    Q_OBJECT

public:
    FakeModbusWidget(int rowCount, QStringList names, QWidget* parent);

    QTableWidget* table() const { return m_table; }

public slots:
    void processUserInput(int row, int col);
    void updateRegister(int reg, uint16_t value);
    void simulationToggle();

signals:
    void newRegisterValue(int registerNum, uint16_t value);
    void requestNack();
    void requestTimeout();
    void requestWrongNode();
    void requestBadCrc();
    void simulationOnOff(bool onOff);

private:
    void addButtons();

    QTableWidget* m_table;
    bool m_simulationOn = true;
};

#endif // FAKEMODBUSWIDGET_H
