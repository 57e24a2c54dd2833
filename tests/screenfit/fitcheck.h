#ifndef FITCHECK_H
#define FITCHECK_H

#include <QQuickItem>
#include <QRectF>
#include <QStringList>

#include <algorithm>
#include <functional>

// Looks over what a screen shows and names what a crew member could not read or hit:
// - a text wider or taller than its own box (a text elided or cut to its line count on
//   purpose fits its box), than the button it labels, than the dialog box it stands in,
//   or than the glass;
// - two buttons on top of each other, or a text under or over a button it is no label of.
// A button is an enabled touch area that does something; touch areas that only swallow
// touches (the covers of dialogs) are none, but what they cover is out of reach and out of
// sight, and so is what lies outside a clipping item.
class FitCheck
{
public:
    // `glass` is the panel the screens lie on (the rotated main panel).
    explicit FitCheck(const QQuickItem* glass)
        : m_glass(glass->mapRectToScene(QRectF(0, 0, glass->width(), glass->height())))
    {
    }

    // What is wrong below `roots`, one line per defect.
    QStringList check(const QList<QQuickItem*>& roots)
    {
        m_areas.clear();
        m_texts.clear();
        m_boxes.clear();
        m_order = 0;
        for (QQuickItem* root : roots) {
            if (root && root->isVisible())
                visit(root, m_glass);
        }
        QStringList faults;
        checkTexts(faults);
        checkBoxes(faults);
        checkOverlaps(faults);
        faults.removeDuplicates();
        return faults;
    }

    // Where a text's letters are drawn, in scene coordinates.
    static QRectF paintedRect(const QQuickItem* text)
    {
        const double w = text->width();
        const double h = text->height();
        const double cw = text->property("contentWidth").toDouble();
        const double ch = text->property("contentHeight").toDouble();
        const int h_align = text->property("effectiveHorizontalAlignment").toInt();
        const int v_align = text->property("verticalAlignment").toInt();
        double x = 0;
        if (h_align & Qt::AlignRight)
            x = w - cw;
        else if (h_align & Qt::AlignHCenter)
            x = (w - cw) / 2;
        double y = 0;
        if (v_align & Qt::AlignBottom)
            y = h - ch;
        else if (v_align & Qt::AlignVCenter)
            y = (h - ch) / 2;
        return text->mapRectToScene(QRectF(x, y, cw, ch));
    }

    static QString describe(const QQuickItem* item)
    {
        QStringList path;
        for (const QQuickItem* i = item; i; i = i->parentItem()) {
            if (!i->objectName().isEmpty()) {
                path.prepend(i->objectName());
                if (path.size() == 3)
                    break;
            }
        }
        QString what = QString::fromLatin1(item->metaObject()->className()).section('_', 0, 0);
        const QString text = item->property("text").toString();
        if (!text.isEmpty())
            what += " \"" + text.left(60) + '"';
        return path.join('/') + (path.isEmpty() ? "" : " ") + what;
    }

private:
    struct Area
    {
        QQuickItem* item;
        QRectF rect;   // on the glass, cut by clipping items
        int order;     // paint order
        bool button;
    };
    struct Box
    {
        QQuickItem* item;
        QRectF rect;
    };

    // A protected member reached the legal way: through a pointer to member.
    struct SignalPeek : QObject
    {
        static int receiversOf(const QObject* object, const char* signal)
        {
            return (object->*(&SignalPeek::receivers))(signal);
        }
    };

    static bool isA(const QObject* object, const char* className)
    {
        return object->inherits(className);
    }

    static bool doesSomething(const QQuickItem* area)
    {
        for (const char* signal : { SIGNAL(clicked(QQuickMouseEvent*)), SIGNAL(pressed(QQuickMouseEvent*)),
                                    SIGNAL(released(QQuickMouseEvent*)),
                                    SIGNAL(pressAndHold(QQuickMouseEvent*)),
                                    SIGNAL(doubleClicked(QQuickMouseEvent*)) }) {
            if (SignalPeek::receiversOf(area, signal) > 0)
                return true;
        }
        return false;
    }

    static bool isAncestor(const QQuickItem* ancestor, const QQuickItem* item)
    {
        for (const QQuickItem* i = item; i; i = i->parentItem()) {
            if (i == ancestor)
                return true;
        }
        return false;
    }

    // A list that scrolls may show its rows cut at the edge of the glass.
    static bool inScrollingList(const QQuickItem* item)
    {
        for (const QQuickItem* i = item->parentItem(); i; i = i->parentItem()) {
            if (isA(i, "QQuickFlickable"))
                return true;
        }
        return false;
    }

    static bool within(const QRectF& inner, const QRectF& outer, double slack = 1.5)
    {
        return inner.left() >= outer.left() - slack && inner.right() <= outer.right() + slack
            && inner.top() >= outer.top() - slack && inner.bottom() <= outer.bottom() + slack;
    }

    static bool overlaps(const QRectF& a, const QRectF& b)
    {
        const QRectF common = a.intersected(b);
        return common.width() > 2 && common.height() > 2;
    }

    void visit(QQuickItem* item, QRectF clip)
    {
        if (!item->isVisible() || item->opacity() < 0.01)
            return;
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const int order = m_order++;
        if (isA(item, "QQuickMouseArea") && item->isEnabled() && item->width() > 0
            && item->height() > 0) {
            const QRectF seen = rect.intersected(clip);
            // A touch area under a whole page or panel is its background: what lies on it
            // takes the touches first.
            const bool background = seen.width() * seen.height()
                > 0.3 * m_glass.width() * m_glass.height();
            if (!seen.isEmpty())
                m_areas.append({ item, seen, order, !background && doesSomething(item) });
        } else if (isA(item, "QQuickText")) {
            const QColor colour = item->property("color").value<QColor>();
            if (!item->property("text").toString().trimmed().isEmpty() && colour.alpha() > 0
                && paintedRect(item).intersects(clip))
                m_texts.append({ item, paintedRect(item), order, false });
        }
        if (item->property("panelImage").isValid() && item->property("box").isValid()) {
            if (auto* box = item->property("box").value<QQuickItem*>())
                m_boxes.append({ box, box->mapRectToScene(QRectF(0, 0, box->width(), box->height())) });
        }
        if (item->clip())
            clip = clip.intersected(rect);
        if (clip.isEmpty())
            return;
        QList<QQuickItem*> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
        for (QQuickItem* child : children)
            visit(child, clip);
    }

    // The item a button's touch area belongs to: the area itself when it lies in a bigger
    // item, else the item it fills.
    static const QQuickItem* buttonFace(const QQuickItem* area)
    {
        const QQuickItem* parent = area->parentItem();
        if (!parent)
            return area;
        const QRectF a = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
        const QRectF p = parent->mapRectToScene(QRectF(0, 0, parent->width(), parent->height()));
        const QRectF common = a.intersected(p);
        const double share = p.width() * p.height() > 0
            ? common.width() * common.height() / (p.width() * p.height()) : 0;
        return share > 0.8 ? parent : area;
    }

    // Out of reach and out of sight: under a touch area drawn later that covers most of it
    // and is not its own.
    bool covered(const Area& what) const
    {
        const double own = what.rect.width() * what.rect.height();
        if (own <= 0)
            return true;
        for (const Area& area : m_areas) {
            if (area.order <= what.order || area.item == what.item)
                continue;
            const QQuickItem* face = buttonFace(area.item);
            if (isAncestor(face, what.item) || isAncestor(what.item, area.item))
                continue;
            const QRectF common = area.rect.intersected(what.rect);
            if (common.width() * common.height() >= 0.8 * own)
                return true;
        }
        return false;
    }

    void checkTexts(QStringList& faults) const
    {
        for (const Area& text : m_texts) {
            if (covered(text))
                continue;
            const QQuickItem* item = text.item;
            const double cw = item->property("contentWidth").toDouble();
            const double ch = item->property("contentHeight").toDouble();
            if (cw > item->width() + 1.5)
                faults << QStringLiteral("text wider than its box (%1 > %2): %3")
                              .arg(cw).arg(item->width()).arg(describe(item));
            if (ch > item->height() + 1.5)
                faults << QStringLiteral("text taller than its box (%1 > %2): %3")
                              .arg(ch).arg(item->height()).arg(describe(item));
            if (!within(text.rect, m_glass) && !inScrollingList(item))
                faults << QStringLiteral("text off the screen: %1").arg(describe(item));
            for (const Area& area : m_areas) {
                if (!area.button || covered(area))
                    continue;
                const QQuickItem* face = buttonFace(area.item);
                if (face == area.item || !isAncestor(face, item))
                    continue;
                const QRectF faceRect =
                    face->mapRectToScene(QRectF(0, 0, face->width(), face->height()));
                if (!within(text.rect, faceRect))
                    faults << QStringLiteral("label runs out of its button: %1 in %2")
                                  .arg(describe(item), describe(face));
            }
        }
    }

    // Everything a dialog shows lies inside its box.
    void checkBoxes(QStringList& faults) const
    {
        for (const Box& box : m_boxes) {
            std::function<void(const QQuickItem*)> walk = [&](const QQuickItem* parent) {
                for (const QQuickItem* child : parent->childItems()) {
                    if (!child->isVisible() || child->opacity() < 0.01)
                        continue;
                    if (isA(child, "QQuickMouseArea"))
                        continue;
                    const QRectF r = isA(child, "QQuickText")
                        ? paintedRect(child)
                        : child->mapRectToScene(QRectF(0, 0, child->width(), child->height()));
                    if (r.width() > 0 && r.height() > 0 && !within(r, box.rect))
                        faults << QStringLiteral("reaches out of its dialog box: %1")
                                      .arg(describe(child));
                    if (!child->clip())
                        walk(child);
                }
            };
            walk(box.item);
        }
    }

    void checkOverlaps(QStringList& faults) const
    {
        QList<Area> buttons;
        for (const Area& area : m_areas) {
            if (area.button && !covered(area))
                buttons << area;
        }
        for (int i = 0; i < buttons.size(); ++i) {
            for (int j = i + 1; j < buttons.size(); ++j) {
                const Area& a = buttons.at(i);
                const Area& b = buttons.at(j);
                if (isAncestor(buttonFace(a.item), b.item) || isAncestor(buttonFace(b.item), a.item))
                    continue;
                if (overlaps(a.rect, b.rect))
                    faults << QStringLiteral("buttons overlap: %1 and %2")
                                  .arg(describe(buttonFace(a.item)), describe(buttonFace(b.item)));
            }
        }
        for (const Area& text : m_texts) {
            if (covered(text))
                continue;
            for (const Area& button : buttons) {
                if (isAncestor(buttonFace(button.item), text.item))
                    continue;
                if (overlaps(text.rect, button.rect))
                    faults << QStringLiteral("text and button overlap: %1 and %2")
                                  .arg(describe(text.item), describe(buttonFace(button.item)));
            }
        }
    }

    QRectF m_glass;
    QList<Area> m_areas;
    QList<Area> m_texts;
    QList<Box> m_boxes;
    int m_order = 0;
};

#endif // FITCHECK_H
