#include "jexerrorcontroller.h"

#include "z5machinebuilder.h"

#include <QDebug>

JexErrorController::JexErrorController(QModbusMaster* master, QObject* parent)
    : Z5StateMachine(parent)
    , m_master(master)
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    m.initial(m.state("initializationState"));
}

void JexErrorController::errorCodesDataProcess(int mainCode, int subCode1, int subCode2,
                                               int subCode3)
{
    qDebug().noquote() << QStringLiteral("error %1.%2.%3.%4")
                              .arg(mainCode)
                              .arg(subCode1)
                              .arg(subCode2)
                              .arg(subCode3);
}

void JexErrorController::createDefinitionsList()
{
}

void JexErrorController::requestErrorsMbInfo()
{
}

void JexErrorController::processErrorMbInfo()
{
}

void JexErrorController::clearErrorLogList()
{
}

void JexErrorController::retrieveAllErrorLogs()
{
}

int JexErrorController::get_errorsLogListCount() const
{
    return 0;
}

void JexErrorController::initializationState_onEntry()
{
}

void JexErrorController::initializationState_onExit()
{
}
