#ifndef TOUCHTAKER_H
#define TOUCHTAKER_H

// Mouse events reach the view through the window system, as real ones do.
#ifndef QTEST_QPA_MOUSE_HANDLING
#define QTEST_QPA_MOUSE_HANDLING
#endif

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>

// Which item of a screen a finger at a point reaches, found by the screen's own delivery
// of a press and its release: the first item the view hands the press to takes it (a
// switched-off touch area passes it on), and neither event reaches that item, so nothing
// on the screen changes.
class TouchTaker : public QObject
{
public:
    explicit TouchTaker(QQuickWidget* view)
        : m_view(view)
    {
    }

    // `point` in the view's coordinates.
    QQuickItem* at(const QPoint& point)
    {
        m_taker = nullptr;
        QCoreApplication::instance()->installEventFilter(this);
        QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, point);
        QCoreApplication::instance()->removeEventFilter(this);
        return m_taker;
    }

    // Whether `item` is `outer` or lies inside it in the visual tree.
    static bool within(const QQuickItem* item, const QQuickItem* outer)
    {
        for (; item; item = item->parentItem()) {
            if (item == outer)
                return true;
        }
        return false;
    }

    // The item and its ancestors by object name or type, for a failure message.
    static QString describe(const QQuickItem* item)
    {
        QStringList chain;
        for (; item && chain.size() < 6; item = item->parentItem()) {
            const QString name = item->objectName();
            chain << (name.isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : name);
        }
        return chain.isEmpty() ? QStringLiteral("nothing") : chain.join(QStringLiteral(" < "));
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
            return false;
        auto* item = qobject_cast<QQuickItem*>(receiver);
        if (!item)
            return false;
        // A switched-off touch area is handed the touch and passes it on untouched.
        if (item->inherits("QQuickMouseArea") && !item->property("enabled").toBool())
            return false;
        if (type == QEvent::MouseButtonPress && !m_taker)
            m_taker = item;
        // Accepted here: the view looks no further and the item never sees it.
        event->accept();
        return true;
    }

private:
    QQuickWidget* m_view = nullptr;
    QQuickItem* m_taker = nullptr;
};

#endif // TOUCHTAKER_H
