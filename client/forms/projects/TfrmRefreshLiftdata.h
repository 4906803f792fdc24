#pragma once

#include <functional>

#include "client/core/MonitorWindows.h"
#include "client/forms/projects/CampusFetchDialog.h"

class QCheckBox;

namespace client {

class TCurrentProject;

// "Refresh Lift-Data": fetches the open project's campus description from its
// server again, with or without a new bus scan there. The answer replaces the
// project's campus.xml only when it reads as a campus description; anything
// else leaves the old one in place and the dialog open.
class TfrmRefreshLiftdata : public CampusFetchDialog, public AbstractModalDialog
{
    Q_OBJECT

public:
    // The answer is written here first, beside the project's campus.xml.
    static constexpr char IncomingFileName[] = "campus.xml.new";

    // Project gives the open project.
    explicit TfrmRefreshLiftdata(std::function<TCurrentProject*()> Project, QWidget* parent = nullptr);
    ~TfrmRefreshLiftdata() override;

    bool Execute() override;

    QCheckBox* cbFullRescan() const { return m_cbFullRescan; }

public slots:
    void btnOKClick();

protected:
    void FormActivate() override;
    void retranslateUi() override;
    // Puts the received file in the place of campus.xml when it reads as one.
    bool campusReceived() override;

private:
    void FormCreate();

    std::function<TCurrentProject*()> m_projectSource;
    QString m_campusFile;
    QString m_incomingFile;
    QCheckBox* m_cbFullRescan = nullptr;
};

} // namespace client
