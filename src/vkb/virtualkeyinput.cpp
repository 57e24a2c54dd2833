/*
 * Translates key names into Qt key press events and delivers them to the owning view or, without
 * one, to the focused window. The two input forms share the lookup and the choice of target but
 * use separate name tables, and one posts its event while the other sends it at once. Both produce
 * presses without releases. Apart from this, one plugin loader, made on first use, loads and
 * unloads Qt's evdev keyboard plugin.
 */
#include "virtualkeyinput.h"

#include "sysroot.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPluginLoader>
#include <QWindow>

namespace {

struct NamedKey
{
    const char* name;
    int code;
    const char* text;
};

// Key names of the keyboards' posted form; any other text is typed as it stands.
const NamedKey kPostedKeys[] = {
    { "_back", Qt::Key_Backspace, "" },
    { "_return", Qt::Key_Return, "" },
    { "_leftArrow", Qt::Key_Left, "" },
    { "_rightArrow", Qt::Key_Right, "" },
    { "_upArrow", Qt::Key_Up, "" },
    { "_downArrow", Qt::Key_Down, "" },
    { "_space", Qt::Key_Space, " " },
};

// The older, synchronous form knows fewer names.
const NamedKey kSentKeys[] = {
    { "_back", Qt::Key_Backspace, "" },
    { "_return", Qt::Key_Return, "" },
    { "_space", Qt::Key_Space, " " },
    { "_leftArrow", Qt::Key_Left, " " },
    { "_rightArrow", Qt::Key_Right, " " },
};

// The array length is deduced, so both tables fit; the result points into the static table and is
// null for an unknown name.
template <size_t N>
const NamedKey* findKey(const NamedKey (&table)[N], const QString& key)
{
    for (const NamedKey& named : table) {
        if (key == QLatin1String(named.name))
            return &named;
    }
    return nullptr;
}

// Allocated on the heap because postEvent takes ownership and deletes the event after delivery;
// the caller must not delete it.
QKeyEvent* newKeyPress(int code, const QString& text)
{
    return new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier, text, false, 1);
}

const char* const kKeyboardPluginPath = "/usr/lib/qt/plugins/generic/libqevdevkeyboardplugin.so";

} // namespace

VirtualKeyInput::VirtualKeyInput(QObject* view)
    : QObject(view)
{
}

// The view that owns us gets the keys. Without one (the keyboards' own screen tests
// build us bare) they go to the window that has the focus.
QObject* VirtualKeyInput::keyTarget() const
{
    if (parent())
        return parent();
    return QGuiApplication::focusWindow();
}

// The unnamed int merely selects this overload. The signal goes out even when there is no target.
void VirtualKeyInput::generateKeyInput(QString key, int)
{
    int code = 0;
    QString text = key;
    if (const NamedKey* named = findKey(kPostedKeys, key)) {
        code = named->code;
        text = QString::fromLatin1(named->text);
    } else if (!key.isEmpty() && key.at(0).unicode() < 256) {
        // "a" gives code 97 with text "a". A first character of 256 or above keeps code 0, and the
        // text alone carries it.
        code = key.at(0).unicode();
    }
    if (QObject* target = keyTarget())
        QCoreApplication::postEvent(target, newKeyPress(code, text));
    else
        qWarning() << "No view to type a key into";
    emit aKeyWasPressed();
}

void VirtualKeyInput::generateKeyInput(QString key)
{
    int code = 0;
    // Text without a table entry is cut to its first character and goes out with code 0.
    QString text = key.left(1);
    if (const NamedKey* named = findKey(kSentKeys, key)) {
        code = named->code;
        text = QString::fromLatin1(named->text);
    }
    QObject* target = keyTarget();
    if (!target) {
        qWarning() << "No view to type a key into";
        return;
    }
    // sendEvent returns after delivery and does not take ownership, so this event can live on the
    // stack.
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text, false, 1);
    QCoreApplication::sendEvent(target, &event);
}

void VirtualKeyInput::loadKeyboardPlugin()
{
    const QString path = Sysroot::path(QString::fromLatin1(kKeyboardPluginPath));
    // Later calls reuse the loader, so the path is fixed by the first call.
    if (!m_kbPlugin)
        m_kbPlugin = new QPluginLoader(path, this);
    qDebug() << "Loading keyboard plugin" << path;
    if (m_kbPlugin->load())
        qDebug() << "Keyboard plugin loaded:" << m_kbPlugin->instance();
    else
        qDebug() << "Keyboard plugin not loaded:" << m_kbPlugin->errorString();
}

void VirtualKeyInput::unloadKbPlugin()
{
    if (!m_kbPlugin || !m_kbPlugin->isLoaded()) {
        qDebug() << "Keyboard plugin was not loaded";
        return;
    }
    // The loader object stays after unloading, ready for another load. Qt can refuse to unload
    // while another loader still uses the plugin.
    if (m_kbPlugin->unload())
        qDebug() << "Keyboard plugin unloaded";
    else
        qDebug() << "Keyboard plugin not unloaded:" << m_kbPlugin->errorString();
}
