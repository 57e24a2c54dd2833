#ifndef VIRTUALKEYINPUT_H
#define VIRTUALKEYINPUT_H

#include <QObject>
#include <QString>

// Turns the on-screen keyboards' key presses into key events for the QML view (its
// parent), which hands them to the focused text input as a real keyboard would.
class VirtualKeyInput : public QObject
{
    Q_OBJECT

public:
    explicit VirtualKeyInput(QObject* view);

public slots:
    void generateKeyInput(QString key, int);
    void generateKeyInput(QString key);
    void loadKeyboardPlugin();
    void unloadKbPlugin();

signals:
    void aKeyWasPressed();
};

#endif // VIRTUALKEYINPUT_H
