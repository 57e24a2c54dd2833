#ifndef SHOWFRAME_H
#define SHOWFRAME_H

#include <QQuickWidget>

// A finger answers what the glass shows. Positioners and layouts place what just became
// visible only when the next frame is made, so a touch made straight after a change
// could land where the item lay before: every touch of the screen tests first has that
// frame made.
inline void showFrame(QQuickWidget* view)
{
    if (view)
        view->grabFramebuffer();
}

#endif // SHOWFRAME_H
