#ifndef VIRTUALKEYINPUT_H
#define VIRTUALKEYINPUT_H

#include <QObject>
#include <QString>

class QKeyEvent;
class QPluginLoader;

// Turns the on-screen keyboards' key presses into key events for the QML view (its
// parent), which hands them to the focused text input as a real keyboard would.
class VirtualKeyInput : public QObject
{
    Q_OBJECT

public:
    explicit VirtualKeyInput(QObject* view);

public slots:
    // The keyboards' form: the event is posted, so the text input sees it on the next
    // turn of the event loop; every call reports a key press (keystroke sound).
    void generateKeyInput(QString key, int);
    // Delivered at once; knows fewer key names and reports nothing.
    void generateKeyInput(QString key);
    void loadKeyboardPlugin();
    void unloadKbPlugin();

signals:
    void aKeyWasPressed();

private:
    QObject* keyTarget() const;

    QPluginLoader* m_kbPlugin = nullptr;
};

#endif // VIRTUALKEYINPUT_H
