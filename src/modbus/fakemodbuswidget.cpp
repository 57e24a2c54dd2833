/*
 * Shows a register image as a two-column table and passes typed values and fault requests on as
 * signals, without holding the registers itself. A typed value leaves through processUserInput,
 * and the value its owner stored comes back through updateRegister. Both work on the same table,
 * so a change made by updateRegister raises cellChanged as well; the round trip ends once the cell
 * already shows the value.
 */
#include "fakemodbuswidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Register numbers are shown on the rows of the IO board's image only.
const int lastNumberedRow = 116;
const int nameColumnWidth = 360;
}

FakeModbusWidget::FakeModbusWidget(int rowCount, QStringList names, QWidget* parent)
    : QWidget(parent)
    , m_table(new QTableWidget(qMax(0, rowCount), 2, this))
{
    setWindowTitle(QStringLiteral("Fake modbus registers"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_table->setObjectName(QStringLiteral("fakeModbusWidget"));
    m_table->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_table->setMaximumSize(1920, 1200);
    m_table->setHorizontalHeaderLabels({ QStringLiteral("Description"), QStringLiteral("Value") });
    QStringList rowLabels;
    for (int row = 0; row < m_table->rowCount() && row <= lastNumberedRow; ++row)
        rowLabels << QString::number(row);
    m_table->setVerticalHeaderLabels(rowLabels);
    for (int row = 0; row < names.size() && row < m_table->rowCount(); ++row)
        m_table->setItem(row, 0, new QTableWidgetItem(names.at(row)));
    m_table->setColumnWidth(0, nameColumnWidth);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 100);
    addButtons();
    // Connected after the labels are in, because setItem raises cellChanged too and would send the
    // labels through processUserInput.
    connect(m_table, &QTableWidget::cellChanged, this, &FakeModbusWidget::processUserInput);
}

void FakeModbusWidget::addButtons()
{
    auto* row = new QHBoxLayout;
    const struct {
        const char* text;
        void (FakeModbusWidget::*signal)();
    } buttons[] = {
        { "Bad CRC", &FakeModbusWidget::requestBadCrc },
        { "Nack", &FakeModbusWidget::requestNack },
        { "Wrong Node", &FakeModbusWidget::requestWrongNode },
        { "Timeout", &FakeModbusWidget::requestTimeout },
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        connect(button, &QPushButton::clicked, this, b.signal);
        row->addWidget(button);
    }
    auto* toggle = new QPushButton(QStringLiteral("Simulation toggle"), this);
    toggle->setCheckable(true);
    // Starts pressed to match m_simulationOn, which starts true; a click then flips both.
    toggle->setChecked(true);
    connect(toggle, &QPushButton::clicked, this, &FakeModbusWidget::simulationToggle);
    row->addWidget(toggle);
    // Relies on the QVBoxLayout the constructor installs before it calls this method; until then
    // layout() is null.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void FakeModbusWidget::processUserInput(int row, int col)
{
    const QTableWidgetItem* cell = m_table->item(row, col);
    if (!cell)
        return;
    bool ok = false;
    const int value = cell->text().toInt(&ok, 10);
    // Text that is not a number counts as 0, and the cast keeps the low 16 bits: 70000 becomes
    // 4464 and -1 becomes 65535.
    emit newRegisterValue(row, static_cast<uint16_t>(ok ? value : 0));
}

void FakeModbusWidget::updateRegister(int reg, uint16_t value)
{
    if (reg < 0 || reg >= m_table->rowCount())
        return;
    const QString text = QString::number(value);
    QTableWidgetItem* cell = m_table->item(reg, 1);
    // A value cell does not exist until the first value for its register arrives.
    if (!cell) {
        m_table->setItem(reg, 1, new QTableWidgetItem(text));
        return;
    }
    // If "abc" is typed and 0 comes back, the cell changes to "0"; the echo of that change finds
    // equal text and stops here.
    if (cell->text() != text)
        cell->setText(text);
}

void FakeModbusWidget::simulationToggle()
{
    m_simulationOn = !m_simulationOn;
    emit simulationOnOff(m_simulationOn);
}
