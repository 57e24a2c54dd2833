#include "virtualkeyinput.h"

#include <QDebug>

VirtualKeyInput::VirtualKeyInput(QObject* view)
    : QObject(view)
{
}

void VirtualKeyInput::generateKeyInput(QString, int)
{
    emit aKeyWasPressed();
}

void VirtualKeyInput::generateKeyInput(QString)
{
}

void VirtualKeyInput::loadKeyboardPlugin()
{
    qDebug() << "keyboard plugin not loaded";
}

void VirtualKeyInput::unloadKbPlugin()
{
    qDebug() << "keyboard plugin not unloaded";
}
