#ifndef Z5PROPERTY_H
#define Z5PROPERTY_H

#include "textlimit.h"

#include <QObject>

// The property pattern of every manager: a reader slot get_x(), a writer slot
// set_x(value) and the change signal xChanged(value). Declare one property per line:
//
//     Z5_PROPERTY(int, numberOfZones)
//
// Each macro leaves the class in a "public:" section.

// The parts every form shares: the member and its reader, then the change signal.
#define Z5_PROPERTY_MEMBER_(Type, name)                                          \
  protected:                                                                     \
    Type m_##name {};                                                            \
  public Q_SLOTS:                                                                \
    Type get_##name() const { return m_##name; }
#define Z5_PROPERTY_SIGNAL_(Type, name)                                          \
  Q_SIGNALS:                                                                     \
    void name##Changed(Type value);                                              \
  public:
#define Z5_PROPERTY_HEAD_(Type, name)                                            \
    Q_PROPERTY(Type name READ get_##name WRITE set_##name NOTIFY name##Changed)  \
    Z5_PROPERTY_MEMBER_(Type, name)

// A writer that stores and emits when `accept` holds for the new value.
#define Z5_PROPERTY_WITH_CHECK_(Type, name, accept)                              \
    Z5_PROPERTY_HEAD_(Type, name)                                                \
    void set_##name(Type value)                                                  \
    {                                                                            \
        if (!(accept))                                                           \
            return;                                                              \
        m_##name = value;                                                        \
        emit name##Changed(m_##name);                                            \
    }                                                                            \
    Z5_PROPERTY_SIGNAL_(Type, name)

// Stores and emits only when the value changes.
#define Z5_PROPERTY(Type, name) Z5_PROPERTY_WITH_CHECK_(Type, name, m_##name != value)

// Stores and emits on every call, whether the value changed or not.
#define Z5_PROPERTY_EMIT_ALWAYS(Type, name) Z5_PROPERTY_WITH_CHECK_(Type, name, true)

// Text that can come from outside: like Z5_PROPERTY, but a value longer than maxLength
// characters is refused (and logged without the value).
#define Z5_TEXT_PROPERTY(name, maxLength)                                        \
    Z5_PROPERTY_WITH_CHECK_(QString, name,                                       \
                            m_##name != value                                    \
                                && TextLimit::accept(#name, value, maxLength))

// The same, emitting on every accepted call.
#define Z5_TEXT_PROPERTY_EMIT_ALWAYS(name, maxLength)                            \
    Z5_PROPERTY_WITH_CHECK_(QString, name, TextLimit::accept(#name, value, maxLength))

// Reader and signal only; the class spells out set_x() itself.
#define Z5_PROPERTY_CUSTOM_SET(Type, name)                                       \
    Z5_PROPERTY_HEAD_(Type, name)                                                \
    void set_##name(Type value);                                                 \
    Z5_PROPERTY_SIGNAL_(Type, name)

// Reader and signal only, no writer visible to QML or other objects.
#define Z5_READONLY_PROPERTY(Type, name)                                         \
    Q_PROPERTY(Type name READ get_##name NOTIFY name##Changed)                   \
    Z5_PROPERTY_MEMBER_(Type, name)                                              \
    Z5_PROPERTY_SIGNAL_(Type, name)

#endif // Z5PROPERTY_H
