/*
 * Follows a running QStateMachine through Qt signals and reports it in two ways: log lines through
 * qDebug, and tree rows that light up and show property values. objectRegistration walks the state
 * hierarchy and connects the log slots, while viewObject walks it separately and connects the
 * rows, so either can be used without the other. The log slots find their object through sender(),
 * and writeLine adds the time and the path of ancestors. The m_tracing flag gates the log lines
 * alone; rows keep updating while it is false.
 */
#include "statetracer.h"

#include "statechartgraph.h"
#include "statetreeitem.h"

#include <QAbstractState>
#include <QAbstractTransition>
#include <QDebug>
#include <QMetaProperty>
#include <QSplitter>
#include <QState>
#include <QStateMachine>
#include <QTime>
#include <QTreeWidget>

namespace {
const char* const timeFormat = "hh:mm:ss:zzz";
const int minimumTreeHeight = 100;

// QDebug escapes double quotes inside a QString, so names are stripped of them before they are
// logged.
QString withoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

// The property types the trees show, each with the way its value reaches the row.
struct ShownType
{
    const char* name;
    void (*show)(StateTreeItem* row, const QVariant& value);
};

// Each name does two jobs: it is compared with QMetaProperty::typeName(), and it completes the
// signature looked up in valueSlotFor. A new entry therefore also needs a StateTreeItem::setValue
// slot with that parameter type.
const ShownType shownTypes[] = {
    { "int", [](StateTreeItem* row, const QVariant& value) { row->setValue(value.toInt()); } },
    { "uint", [](StateTreeItem* row, const QVariant& value) { row->setValue(value.toUInt()); } },
    { "bool", [](StateTreeItem* row, const QVariant& value) { row->setValue(value.toBool()); } },
    { "QString",
      [](StateTreeItem* row, const QVariant& value) { row->setValue(value.toString()); } },
    { "QTime", [](StateTreeItem* row, const QVariant& value) { row->setValue(value.toTime()); } },
};

// Gives null for a type missing from the table; addPropertyRows then leaves the value column
// empty.
const ShownType* shownType(const QByteArray& typeName)
{
    for (const ShownType& type : shownTypes) {
        if (typeName == type.name)
            return &type;
    }
    return nullptr;
}

// The row's setValue overload for a shown type.
QMetaMethod valueSlotFor(const ShownType& type)
{
    // indexOfSlot expects a normalized signature, in which a const reference parameter is written
    // as the plain type. The entry "QTime" gives "setValue(QTime)", which finds the slot declared
    // with const QTime&.
    const QMetaObject& meta = StateTreeItem::staticMetaObject;
    return meta.method(meta.indexOfSlot(QByteArray("setValue(") + type.name + ')'));
}
} // namespace

StateTracer::StateTracer(QObject* parent)
    : QObject(parent)
    , m_objectTree(makeTree({ QStringLiteral("Name"), QStringLiteral("Type"),
                              QStringLiteral("Target"), QStringLiteral("Last time"),
                              QStringLiteral("Count") }))
    , m_window(new QSplitter(Qt::Horizontal))
    , m_treePane(new QSplitter(Qt::Vertical))
    , m_propertyTree(makeTree({ QStringLiteral("Property"), QStringLiteral("Type"),
                                QStringLiteral("Value") }))
    , m_chart(new StateChartGraph)
{
    m_treePane->addWidget(m_propertyTree);
    m_treePane->addWidget(m_objectTree);
    m_window->addWidget(m_treePane);
    m_window->addWidget(m_chart);
}

// The window owns the trees and the chart; in the running system a tracer lives for
// the whole run, so this only matters to code that attaches tracers for a while.
StateTracer::~StateTracer()
{
    // Deleting the trees also deletes their rows, and each row, being a QObject, drops its
    // connections to the machine's objects on destruction.
    delete m_window;
}

// The machine must not be null, as its name is read for the title. The tracer belongs to the given
// parent.
StateTracer* StateTracer::attachTo(QStateMachine* machine, QObject* parent)
{
    auto* tracer = new StateTracer(parent);
    tracer->registerObject(machine);
    tracer->setNameAncestry(true);
    // The null parent row makes the machine a top-level row of the object tree.
    tracer->viewObject(machine, nullptr);
    tracer->startTrace();
    tracer->setWindowTitle(machine->objectName());
    return tracer;
}

QTreeWidget* StateTracer::makeTree(const QStringList& columns)
{
    auto* tree = new QTreeWidget;
    tree->setColumnCount(columns.size());
    tree->setHeaderLabels(columns);
    tree->setAlternatingRowColors(true);
    tree->setAnimated(true);
    tree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tree->setMinimumHeight(minimumTreeHeight);
    return tree;
}

void StateTracer::registerObject(QObject* object)
{
    objectRegistration(object, true);
}

void StateTracer::deregisterObject(QObject* object)
{
    objectRegistration(object, false);
}

// Transitions and states (the machine is one) are connected, direct, so that each line
// is written inside the machine's own signal and the lines keep the machine's order.
// Final and history states are left out.
void StateTracer::objectRegistration(QObject* object, bool connecting)
{
    // These connections are not unique ones: registering an object twice would write each of its
    // lines twice. A single deregistration removes all of them.
    if (auto* transition = qobject_cast<QAbstractTransition*>(object)) {
        if (connecting)
            connect(transition, &QAbstractTransition::triggered, this,
                    &StateTracer::logTransitionTrigger, Qt::DirectConnection);
        else
            disconnect(transition, &QAbstractTransition::triggered, this,
                       &StateTracer::logTransitionTrigger);
        return;
    }
    // QFinalState and QHistoryState derive from QAbstractState but not from QState, so this cast
    // drops them. A null object ends here too.
    auto* state = qobject_cast<QState*>(object);
    if (!state)
        return;
    if (connecting) {
        connect(state, &QState::entered, this, &StateTracer::logStateEntered,
                Qt::DirectConnection);
        connect(state, &QState::exited, this, &StateTracer::logStateExited,
                Qt::DirectConnection);
    } else {
        disconnect(state, &QState::entered, this, &StateTracer::logStateEntered);
        disconnect(state, &QState::exited, this, &StateTracer::logStateExited);
    }
    // A state's transitions are its QObject children as well, so one walk over the children
    // reaches both nested states and transitions.
    const QObjectList children = state->children();
    for (QObject* child : children)
        objectRegistration(child, connecting);
}

void StateTracer::viewObject(QObject* object, StateTreeItem* parentRow)
{
    if (!object)
        return;
    // The recursion below comes through here for every descendant; the flag keeps the name of the
    // first object viewed.
    if (!m_windowTitled) {
        m_treePane->setWindowTitle(object->objectName());
        m_windowTitled = true;
    }
    // Done before the kind of object is checked, so a child without a row in the object tree, such
    // as a final state, still lists its properties.
    addPropertyRows(object);
    StateTreeItem* row = addObjectRow(object, parentRow);
    if (!row || !qobject_cast<QState*>(object))
        return;
    const QObjectList children = object->children();
    // Expanding works only on a row that is already in a tree, which addObjectRow has seen to.
    if (!children.isEmpty())
        row->setExpanded(true);
    for (QObject* child : children)
        viewObject(child, row);
}

// One row per property whose change signal follows the naming convention
// ("<name>Changed(<type>)"); rows of the simple types follow the value.
void StateTracer::addPropertyRows(QObject* object)
{
    const QMetaObject* meta = object->metaObject();
    // Counting from 0 takes in inherited properties. For example, a state's bool property "active"
    // gives "activeChanged(bool)", which QAbstractState declares, so it gets a row.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QByteArray typeName = property.typeName();
        const QByteArray signature =
            QByteArray(property.name()) + "Changed(" + typeName + ")";
        const int signalIndex = meta->indexOfSignal(signature.constData());
        if (signalIndex < 0)
            continue;
        qDebug() << QString::fromLatin1(typeName) + QLatin1Char('\t') + object->objectName()
                        + QLatin1String("::") + QString::fromLatin1(property.name())
                        + QLatin1Char(',') + QString::fromLatin1(signature);
        auto* row = new StateTreeItem(StateTreeItem::PropertyRow);
        row->setText(StateTreeItem::NameColumn, QString::fromLatin1(property.name()));
        row->setText(StateTreeItem::TypeColumn, QString::fromLatin1(typeName));
        m_propertyTree->addTopLevelItem(row);
        const ShownType* shown = shownType(typeName);
        if (!shown)
            continue;
        // The signal passes the new value straight to the overload of the same type. It fires only
        // on later changes, so the current value is read once below.
        connect(object, meta->method(signalIndex), row, valueSlotFor(*shown));
        shown->show(row, property.read(object));
    }
}

// A row in the object tree for a state or a transition; nothing for other objects.
StateTreeItem* StateTracer::addObjectRow(QObject* object, StateTreeItem* parentRow)
{
    StateTreeItem* row = nullptr;
    if (auto* transition = qobject_cast<QAbstractTransition*>(object)) {
        row = new StateTreeItem(StateTreeItem::TransitionRow);
        row->setText(StateTreeItem::TypeColumn, QStringLiteral("Transition"));
        // A transition without a target leaves this column empty.
        if (QAbstractState* target = transition->targetState())
            row->setText(StateTreeItem::TargetColumn, target->objectName());
        connect(transition, &QAbstractTransition::triggered, row, &StateTreeItem::highlight);
    } else if (auto* state = qobject_cast<QState*>(object)) {
        row = new StateTreeItem(StateTreeItem::StateRow);
        row->setText(StateTreeItem::TypeColumn, QStringLiteral("State"));
        connect(state, &QState::entered, row, &StateTreeItem::highlight);
        // A state row has no timed reset, so the exit signal has to end its highlight; a
        // transition row ends its own.
        connect(state, &QState::exited, row, &StateTreeItem::deHighlight);
    } else {
        return nullptr;
    }
    row->setText(StateTreeItem::NameColumn, object->objectName());
    if (parentRow)
        parentRow->addChild(row);
    else
        m_objectTree->addTopLevelItem(row);
    return row;
}

// attachTo does not call this; a caller that wants the chart filled asks for it separately.
void StateTracer::viewGraph(QObject* object)
{
    m_chart->viewGraph(object, nullptr);
    m_chart->addTransitionsToGraph(object);
    m_chart->relayoutTransitions();
    m_chart->show();
}

void StateTracer::setWindowTitle(QString title)
{
    m_window->setWindowTitle(title);
}

QString StateTracer::windowTitle() const
{
    return m_window->windowTitle();
}

// Only opens the gate in the log slots; connections are made by registerObject.
void StateTracer::startTrace()
{
    m_tracing = true;
}

void StateTracer::stopTrace()
{
    m_tracing = false;
}

void StateTracer::setNameAncestry(bool mode)
{
    m_nameAncestry = mode;
}

void StateTracer::showView()
{
    m_window->show();
}

// Hides the window as a whole, so that the next showView() brings it back as it was.
void StateTracer::closeView()
{
    m_window->hide();
}

void StateTracer::toggleTraceView()
{
    // The trace flag, not the window's visibility, picks the branch.
    if (m_tracing) {
        closeView();
        m_tracing = false;
    } else {
        showView();
        m_tracing = true;
    }
}

// "cabinetManager.eolTest.running." for a state "waiting" inside "running" of the
// machine "eolTest": outermost ancestor first, double quotes removed.
QString StateTracer::prefixOf(const QObject* sender) const
{
    QString prefix;
    if (m_nameAncestry) {
        // Starts at the parent, since the sender's own name is added by writeLine. For "waiting"
        // the prefix grows from "running." to "eolTest.running." and then to
        // "cabinetManager.eolTest.running.". The walk does not stop at the machine, and for a
        // transition the nearest ancestor is its source state.
        for (const QObject* ancestor = sender->parent(); ancestor; ancestor = ancestor->parent())
            prefix.prepend(ancestor->objectName() + QLatin1Char('.'));
    }
    return withoutQuotes(prefix);
}

void StateTracer::writeLine(const char* format, const QString& name) const
{
    const QString time = QTime::currentTime().toString(QLatin1String(timeFormat));
    // The three-argument arg() fills all markers in one pass, so a "%1" inside an object name
    // stays as it is. sender() is valid only while a slot runs on a signal, so this must be called
    // from the log slots.
    qDebug() << QString::fromLatin1(format).arg(time, prefixOf(sender()), name);
}

void StateTracer::logStateEntered()
{
    // Called without a signal, sender() is null and the cast fails, which also keeps a null sender
    // from reaching prefixOf.
    if (!m_tracing || !qobject_cast<QAbstractState*>(sender()))
        return;
    writeLine("%1 - Entered   : %2%3", withoutQuotes(sender()->objectName()));
}

void StateTracer::logStateExited()
{
    if (!m_tracing || !qobject_cast<QAbstractState*>(sender()))
        return;
    writeLine("%1 - Exited    : %2%3", withoutQuotes(sender()->objectName()));
}

void StateTracer::logTransitionTrigger()
{
    if (!m_tracing || !qobject_cast<QAbstractTransition*>(sender()))
        return;
    writeLine("%1 - Triggered : %2%3", sender()->objectName());
}

// One slot for every kind of sender; kept for wiring by hand while debugging.
void StateTracer::logTrace()
{
    // The sender's class picks the wording; a sender of any other kind writes nothing.
    QObject* from = sender();
    if (!m_tracing || !from)
        return;
    if (qobject_cast<QAbstractState*>(from))
        writeLine("%1 - Entered : %2%3", withoutQuotes(from->objectName()));
    else if (qobject_cast<QAbstractTransition*>(from))
        writeLine("%1 - Triggered : %2%3", from->objectName());
}
