/*
 * Stores an escalator's identity, status, drive and artwork type, calling Changed() after each
 * setter stores its value. It also lists these fields as published properties, with getter and
 * setter lambdas over the same members.
 */
#include "client/visual/TEscalatorControl.h"

namespace client {

TEscalatorControl::TEscalatorControl(QWidget* parent) : TMonitorImage(parent)
{
    // A left click on the name strip opens the escalator's menu, as it opens a
    // lift's; the veil over a silent escalator ignores the mouse.
    setLayersReactToMouse(true);
}

void TEscalatorControl::SetEscalatorID(int Value)
{
    m_escalatorId = Value;
    Changed();
}

void TEscalatorControl::SetEscalatorStatus(TEscalatorStatus Value)
{
    m_status = Value;
    Changed();
}

void TEscalatorControl::SetEscalatorDrive(TEscalatorDrive Value)
{
    m_drive = Value;
    Changed();
}

void TEscalatorControl::SetEscalatorTyp(int Value)
{
    m_typ = Value;
    Changed();
}

QList<PropertyInfo> TEscalatorControl::publishedProperties()
{
    using namespace Published;
    static const QStringList statuses{QStringLiteral("esOK"), QStringLiteral("esFailure")};
    static const QStringList drives{QStringLiteral("edStop"), QStringLiteral("edUp"), QStringLiteral("edDown")};
    // The base properties come first. The enumerations pass positions in statuses and drives
    // straight through int casts, so each list must follow the order of its enum's values.
    QList<PropertyInfo> list = TMonitorImage::publishedProperties();
    list << integer(
                QStringLiteral("EscalatorID"), [this] { return m_escalatorId; }, [this](int v) { SetEscalatorID(v); })
         << enumeration(
                QStringLiteral("EscalatorStatus"), statuses, [this] { return int(m_status); },
                [this](int v) { SetEscalatorStatus(TEscalatorStatus(v)); })
         << enumeration(
                QStringLiteral("EscalatorDrive"), drives, [this] { return int(m_drive); },
                [this](int v) { SetEscalatorDrive(TEscalatorDrive(v)); })
         << integer(
                QStringLiteral("EscalatorTyp"), [this] { return m_typ; }, [this](int v) { SetEscalatorTyp(v); })
         << integer(
                QStringLiteral("GenericTyp"), [this] { return m_genericTyp; }, [this](int v) { SetGenericTyp(v); });
    return list;
}

} // namespace client
