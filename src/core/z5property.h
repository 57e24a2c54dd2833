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

// Stores and emits only when the value changes.
#define Z5_PROPERTY(Type, name)                                                  \
    Q_PROPERTY(Type name READ get_##name WRITE set_##name NOTIFY name##Changed)  \
  protected:                                                                     \
    Type m_##name {};                                                            \
  public Q_SLOTS:                                                                \
    Type get_##name() const { return m_##name; }                                 \
    void set_##name(Type value)                                                  \
    {                                                                            \
        if (m_##name == value)                                                   \
            return;                                                              \
        m_##name = value;                                                        \
        emit name##Changed(m_##name);                                            \
    }                                                                            \
  Q_SIGNALS:                                                                     \
    void name##Changed(Type value);                                              \
  public:

// Stores and emits on every call, whether the value changed or not.
#define Z5_PROPERTY_EMIT_ALWAYS(Type, name)                                      \
    Q_PROPERTY(Type name READ get_##name WRITE set_##name NOTIFY name##Changed)  \
  protected:                                                                     \
    Type m_##name {};                                                            \
  public Q_SLOTS:                                                                \
    Type get_##name() const { return m_##name; }                                 \
    void set_##name(Type value)                                                  \
    {                                                                            \
        m_##name = value;                                                        \
        emit name##Changed(m_##name);                                            \
    }                                                                            \
  Q_SIGNALS:                                                                     \
    void name##Changed(Type value);                                              \
  public:

// Text that can come from outside: like Z5_PROPERTY, but a value longer than maxLength
// characters is refused (and logged without the value).
#define Z5_TEXT_PROPERTY(name, maxLength)                                        \
    Q_PROPERTY(QString name READ get_##name WRITE set_##name NOTIFY name##Changed) \
  protected:                                                                     \
    QString m_##name;                                                            \
  public Q_SLOTS:                                                                \
    QString get_##name() const { return m_##name; }                              \
    void set_##name(QString value)                                               \
    {                                                                            \
        if (m_##name == value || !TextLimit::accept(#name, value, maxLength))    \
            return;                                                              \
        m_##name = value;                                                        \
        emit name##Changed(m_##name);                                            \
    }                                                                            \
  Q_SIGNALS:                                                                     \
    void name##Changed(QString value);                                           \
  public:

// The same, emitting on every accepted call.
#define Z5_TEXT_PROPERTY_EMIT_ALWAYS(name, maxLength)                            \
    Q_PROPERTY(QString name READ get_##name WRITE set_##name NOTIFY name##Changed) \
  protected:                                                                     \
    QString m_##name;                                                            \
  public Q_SLOTS:                                                                \
    QString get_##name() const { return m_##name; }                              \
    void set_##name(QString value)                                               \
    {                                                                            \
        if (!TextLimit::accept(#name, value, maxLength))                         \
            return;                                                              \
        m_##name = value;                                                        \
        emit name##Changed(m_##name);                                            \
    }                                                                            \
  Q_SIGNALS:                                                                     \
    void name##Changed(QString value);                                           \
  public:

// Reader and signal only; the class spells out set_x() itself.
#define Z5_PROPERTY_CUSTOM_SET(Type, name)                                       \
    Q_PROPERTY(Type name READ get_##name WRITE set_##name NOTIFY name##Changed)  \
  protected:                                                                     \
    Type m_##name {};                                                            \
  public Q_SLOTS:                                                                \
    Type get_##name() const { return m_##name; }                                 \
    void set_##name(Type value);                                                 \
  Q_SIGNALS:                                                                     \
    void name##Changed(Type value);                                              \
  public:

// Reader and signal only, no writer visible to QML or other objects.
#define Z5_READONLY_PROPERTY(Type, name)                                         \
    Q_PROPERTY(Type name READ get_##name NOTIFY name##Changed)                   \
  protected:                                                                     \
    Type m_##name {};                                                            \
  public Q_SLOTS:                                                                \
    Type get_##name() const { return m_##name; }                                 \
  Q_SIGNALS:                                                                     \
    void name##Changed(Type value);                                              \
  public:

#endif // Z5PROPERTY_H
