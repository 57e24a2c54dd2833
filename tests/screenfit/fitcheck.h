#ifndef FITCHECK_H
#define FITCHECK_H

#include <QFontMetricsF>
#include <QHash>
#include <QQuickItem>
#include <QRectF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>

// Looks over what a screen shows and names what a crew member could not read or hit:
// - a text wider or taller than its own box (a text elided or cut to its line count on
//   purpose fits its box), than the button it labels, than the dialog box it stands in,
//   or than the glass;
// - two buttons on top of each other, or a text under or over a button it is no label of;
// - anything drawn that lies partly outside the glass or is cut by a clipping item, or
//   runs out of the row or page of a list it scrolls with (rows cut where the list
//   scrolls are how a list shows);
// - rows whose texts are cut to the same words, so that no one can tell them apart;
// - a label that reaches into the rounded corners of its button.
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
        m_drawn.clear();
        m_order = 0;
        for (QQuickItem* root : roots) {
            if (root && root->isVisible())
                visit(root, m_glass);
        }
        QStringList faults;
        checkTexts(faults);
        checkElidedAlike(faults);
        checkPlacement(faults);
        checkBoxes(faults);
        checkOverlaps(faults);
        faults.removeDuplicates();
        return faults;
    }

    // The dialog boxes of the last check that lie over `area` (in scene coordinates).
    QStringList boxesOver(const QRectF& area, const QString& what) const
    {
        QStringList faults;
        for (const Box& box : m_boxes) {
            if (box.item->isVisible() && overlaps(box.rect, area))
                faults << QStringLiteral("dialog box over %1: %2").arg(what, describe(box.item));
        }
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

    static QString where(const QRectF& r)
    {
        return QStringLiteral("at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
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
        if (drawsSomething(item))
            m_drawn.append({ item, isA(item, "QQuickText") ? paintedRect(item) : rect, order, false });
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

    // Whether the item puts anything on the glass itself (containers and touch areas do not).
    static bool drawsSomething(const QQuickItem* item)
    {
        if (isA(item, "QQuickText"))
            return !item->property("text").toString().trimmed().isEmpty()
                && item->property("color").value<QColor>().alpha() > 0;
        if (isA(item, "QQuickRectangle")) {
            // A border is drawn once its width or colour is set; left as they come (1 and
            // black) it is not, and a set border of just those values is not told apart.
            const QObject* border = item->property("border").value<QObject*>();
            const double width = border ? border->property("width").toDouble() : 0;
            const QColor colour = border ? border->property("color").value<QColor>() : QColor();
            const bool framed = width > 0 && colour.alpha() > 0
                && !(width == 1 && colour == QColor(Qt::black));
            return framed || item->property("color").value<QColor>().alpha() > 0;
        }
        if (isA(item, "QQuickImageBase"))
            return !item->property("source").toUrl().isEmpty();
        return isA(item, "QQuickTextInput") || isA(item, "QQuickTextEdit")
            || isA(item, "QQuickCanvasItem");
    }

    static QRectF sceneRect(const QQuickItem* item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // The axes along which a list can move its rows.
    static Qt::Orientations scrollAxes(const QQuickItem* flickable)
    {
        const int direction = flickable->property("flickableDirection").toInt();
        Qt::Orientations axes;
        const bool wide = flickable->property("contentWidth").toDouble() > flickable->width() + 1;
        const bool tall = flickable->property("contentHeight").toDouble() > flickable->height() + 1;
        // 0 follows the content's size; 1 horizontal, 2 vertical, 3 both.
        if ((direction == 0 && wide) || direction == 1 || direction == 3)
            axes |= Qt::Horizontal;
        if ((direction == 0 && tall) || direction == 2 || direction == 3)
            axes |= Qt::Vertical;
        return axes;
    }

    // `inner` is cut by `outer` only along the given axes.
    static bool cutOnlyAlong(const QRectF& inner, const QRectF& outer, Qt::Orientations axes)
    {
        const double slack = 1.5;
        const bool cutH = inner.left() < outer.left() - slack || inner.right() > outer.right() + slack;
        const bool cutV = inner.top() < outer.top() - slack || inner.bottom() > outer.bottom() + slack;
        return (!cutH || axes & Qt::Horizontal) && (!cutV || axes & Qt::Vertical);
    }

    // The row (or page) of a list that `item` scrolls with: the list's content item's
    // child that holds it.
    static const QQuickItem* rowOf(const QQuickItem* flickable, const QQuickItem* item)
    {
        const QQuickItem* content = flickable->property("contentItem").value<QQuickItem*>();
        for (const QQuickItem* i = item; i && i != flickable; i = i->parentItem()) {
            if (i->parentItem() == content)
                return i;
        }
        return nullptr;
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

    // A box whose corners lie inside the rounded corners of a face: a corner of the box
    // at d from both edges is inside the arc when d >= r (1 - 1/sqrt 2).
    static bool clearOfCorners(const QRectF& box, const QQuickItem* face)
    {
        const double radius = qMin(face->property("radius").toDouble(),
                                   qMin(face->width(), face->height()) / 2);
        if (radius <= 0)
            return true;
        const double inset = radius * (1 - std::sqrt(0.5)) - 0.5;
        return within(box, sceneRect(face).adjusted(inset, inset, -inset, -inset), 0);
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
                else if (!clearOfCorners(text.rect, face))
                    faults << QStringLiteral("label reaches into the rounded corners of its button: %1 in %2")
                                  .arg(describe(item), describe(face));
            }
        }
    }

    // Rows cut to the same words: two texts that differ in full but show alike.
    void checkElidedAlike(QStringList& faults) const
    {
        QHash<QString, const QQuickItem*> shown;
        for (const Area& text : m_texts) {
            const QQuickItem* item = text.item;
            if (!item->property("truncated").toBool()
                || item->property("lineCount").toInt() > 1)
                continue;
            const QString full = item->property("text").toString();
            const auto mode = Qt::TextElideMode(item->property("elide").toInt());
            const double room = item->width() - item->property("leftPadding").toDouble()
                - item->property("rightPadding").toDouble();
            const QString cut = mode == Qt::ElideNone
                ? full
                : QFontMetricsF(item->property("font").value<QFont>()).elidedText(full, mode, room);
            const QQuickItem* other = shown.value(cut);
            if (other && other->property("text").toString() != full)
                faults << QStringLiteral("rows cut to the same text \"%1\": %2 and %3")
                              .arg(cut, describe(other), describe(item));
            shown.insert(cut, item);
        }
    }

    // What is drawn lies on the glass and inside every clipping item above it; in a list,
    // inside the row it scrolls with.
    void checkPlacement(QStringList& faults) const
    {
        for (const Area& drawn : m_drawn) {
            const QRectF r = drawn.rect;
            if (r.width() <= 0.5 || r.height() <= 0.5)
                continue;
            QRectF seen = r.intersected(m_glass);
            for (const QQuickItem* a = drawn.item->parentItem(); a; a = a->parentItem()) {
                if (a->clip())
                    seen = seen.intersected(sceneRect(a));
            }
            // Wholly out of sight (a page of the pager beside the current one) is not shown.
            if (seen.width() <= 0.5 || seen.height() <= 0.5)
                continue;
            Qt::Orientations scrolling;
            bool faulty = false;
            for (const QQuickItem* a = drawn.item->parentItem(); a && !faulty; a = a->parentItem()) {
                const bool list = isA(a, "QQuickFlickable");
                if (list) {
                    const QQuickItem* row = rowOf(a, drawn.item);
                    if (row && row != drawn.item && !within(r, sceneRect(row))) {
                        faults << QStringLiteral("runs out of its row of %1 (%2): %3")
                                      .arg(describe(a), where(sceneRect(row)), describe(drawn.item) + ' ' + where(r));
                        faulty = true;
                    }
                }
                if (a->clip() && !within(r, sceneRect(a))
                    && !(list && cutOnlyAlong(r, sceneRect(a), scrollAxes(a)))) {
                    faults << QStringLiteral("cut by %1 (%2): %3")
                                  .arg(describe(a), where(sceneRect(a)), describe(drawn.item) + ' ' + where(r));
                    faulty = true;
                }
                if (list)
                    scrolling |= scrollAxes(a);
            }
            if (!faulty && !within(r, m_glass) && !cutOnlyAlong(r, m_glass, scrolling))
                faults << QStringLiteral("lies outside the window: %1 %2")
                              .arg(describe(drawn.item), where(r));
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
    QList<Area> m_drawn;
    int m_order = 0;
};

#endif // FITCHECK_H
