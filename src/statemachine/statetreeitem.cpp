/*
 * Turns signals into changes of a row's text and colour. highlight() reddens the name, counts the
 * event and stamps the time; deHighlight() restores black, called by the row's timer or by a
 * signal connected from outside. The setValue overloads format a property's value for its column.
 */
#include "statetreeitem.h"

#include <QBrush>

namespace {
const int flashMs = 200;
const char* const timeFormat = "hh:mm:ss:zzz";
} // namespace

StateTreeItem::StateTreeItem(Kind kind)
    : QObject(nullptr)
    , QTreeWidgetItem()
    , m_sticky(kind == StateRow)
{
    m_timer.setSingleShot(true);
    if (kind != PropertyRow)
        connect(&m_timer, &QTimer::timeout, this, &StateTreeItem::deHighlight);
}

void StateTreeItem::highlight()
{
    setForeground(NameColumn, QBrush(QColor(255, 0, 0)));
    ++m_count;
    setText(LastTimeColumn, QTime::currentTime().toString(QLatin1String(timeFormat)));
    setText(CountColumn, QString::number(m_count));
    // Starting a running timer restarts it, so a second trigger within 200 ms prolongs the flash.
    if (!m_sticky)
        m_timer.start(flashMs);
}

void StateTreeItem::deHighlight()
{
    setForeground(NameColumn, QBrush(Qt::black));
}

void StateTreeItem::setValue(int value)
{
    setText(ValueColumn, QString::number(value));
}

void StateTreeItem::setValue(uint value)
{
    setText(ValueColumn, QString::number(value));
}

void StateTreeItem::setValue(bool value)
{
    setText(ValueColumn, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void StateTreeItem::setValue(const QTime& value)
{
    setText(ValueColumn, value.toString(QLatin1String(timeFormat)));
}

void StateTreeItem::setValue(const QString& value)
{
    setText(ValueColumn, value);
}
