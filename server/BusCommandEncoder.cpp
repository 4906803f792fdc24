/*
 * Keeps the kernel and campus pointers it is built with and accepts controller commands, time
 * setting for all, action items and action variables; each shown body ignores its arguments, so no
 * call sends anything.
 */
#include "server/BusCommandEncoder.h"

// The destructor is defaulted, so the encoder never deletes the kernel or the campus it stores.
BusCommandEncoder::BusCommandEncoder(BusKernel* kernel, TCampusScan* campus) : m_kernel(kernel), m_campus(campus) {}

BusCommandEncoder::~BusCommandEncoder() = default;

void BusCommandEncoder::ControllerCommand(ProtocolCommand::Id id, int lli, const QList<QByteArray>& words)
{
    Q_UNUSED(id)
    Q_UNUSED(lli)
    Q_UNUSED(words)
}

void BusCommandEncoder::StartSetTimeAll() {}

void BusCommandEncoder::DoAction(int itemId, const QString& params, const QString& lliList)
{
    Q_UNUSED(itemId)
    Q_UNUSED(params)
    Q_UNUSED(lliList)
}

void BusCommandEncoder::SetActionVar(int varId, int value, const QString& params, int lli)
{
    Q_UNUSED(varId)
    Q_UNUSED(value)
    Q_UNUSED(params)
    Q_UNUSED(lli)
}
