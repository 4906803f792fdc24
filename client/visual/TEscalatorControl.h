/*
 * Declares the escalator state control: a monitor image that also implements
 * AbstractEscalatorControl, holding the ID, status, drive and types with getters and setters.
 * SetEscalatorID and SetEscalatorTyp are virtual so subclasses can add drawing to them.
 */
#pragma once

#include "client/visual/TMonitorImage.h"

namespace client {

// The state of one escalator, for the large and the overview escalator picture.
class TEscalatorControl : public TMonitorImage, public AbstractEscalatorControl
{
    Q_OBJECT
public:
    explicit TEscalatorControl(QWidget* parent = nullptr);

    // Hands callers that hold the base image the escalator interface of the same object.
    AbstractEscalatorControl* escalatorControl() override { return this; }

    int EscalatorID() const override { return m_escalatorId; }
    virtual void SetEscalatorID(int Value);
    TEscalatorStatus EscalatorStatus() const { return m_status; }
    void SetEscalatorStatus(TEscalatorStatus Value) override;
    TEscalatorDrive EscalatorDrive() const { return m_drive; }
    void SetEscalatorDrive(TEscalatorDrive Value) override;
    // Artwork type 0..2.
    int EscalatorTyp() const { return m_typ; }
    virtual void SetEscalatorTyp(int Value);
    int GenericTyp() const { return m_genericTyp; }
    // Unlike the other setters, this one does not call Changed().
    void SetGenericTyp(int value) { m_genericTyp = value; }

    QList<PropertyInfo> publishedProperties() override;

private:
    int m_escalatorId = 0;
    TEscalatorStatus m_status = TEscalatorStatus::esOK;
    TEscalatorDrive m_drive = TEscalatorDrive::edStop;
    int m_typ = 0;
    int m_genericTyp = 0;
};

} // namespace client
