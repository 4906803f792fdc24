/*
 * Test doubles for the client's user interface that record each call in public fields for a test
 * to read back. FakeClientUi installs itself through setClientUi when built and clears it when
 * destroyed, so the registration lasts exactly as long as the object. Its tooltip manager is a
 * member, returned by address, so tooltips added through the interface land in its hash and call
 * list.
 */
#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include "client/core/ClientUi.h"

namespace client {

class FakeTooltipManager : public AbstractTooltipManager
{
public:
    bool HasTooltip(QObject* owner) const override { return tooltips.contains(owner); }
    // Adding and updating both overwrite the stored text; only the calls list tells them apart.
    void AddTooltip(QObject* owner, const QString& html) override
    {
        tooltips.insert(owner, html);
        calls.append("add");
    }
    void UpdateTooltip(QObject* owner, const QString& html) override
    {
        tooltips.insert(owner, html);
        calls.append("update");
    }
    void RemoveTooltip(QObject* owner) override
    {
        tooltips.remove(owner);
        calls.append("remove");
    }

    QHash<QObject*, QString> tooltips;
    QStringList calls;
};

// Registers itself as the user interface while it exists.
class FakeClientUi : public ClientUi
{
public:
    FakeClientUi() { setClientUi(this); }
    ~FakeClientUi() override { setClientUi(nullptr); }

    bool ShowConnectError() const override
    {
        // The query count rises on every call, which is why the field is mutable in this const
        // method.
        ++connectErrorQueries;
        return showConnectError;
    }
    void ShowConnectErrorBox(const QString& text) override
    {
        connectErrorBoxes.append(text);
        connectErrorBoxOpen = true;
    }
    void CloseConnectErrorBox() override
    {
        // Only a close while a box is open counts, so closing twice in a row counts once.
        if (connectErrorBoxOpen)
            ++connectErrorBoxesClosed;
        connectErrorBoxOpen = false;
    }
    void ShowErrorBox(const QString& text) override { errorBoxes.append(text); }
    void RetranslateWindows() override { ++retranslations; }
    void ApplyThemeColor(TColor color) override { themeColors.append(color); }
    AbstractTooltipManager* TooltipManager() override { return &tooltipManager; }

    bool showConnectError = true;
    mutable int connectErrorQueries = 0;
    QStringList connectErrorBoxes;
    bool connectErrorBoxOpen = false;
    int connectErrorBoxesClosed = 0;
    QStringList errorBoxes;
    int retranslations = 0;
    QList<TColor> themeColors;
    FakeTooltipManager tooltipManager;
};

} // namespace client
