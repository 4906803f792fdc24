#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

namespace client {

class TRecFilterOption
{
public:
    bool Enabled = false;
    QString Description;
};

// Filter names of the recording playback, each with its option; the list owns
// the options.
class TRecFilter
{
public:
    void AddOption(const QString& Name, const QString& Description, bool Enabled);

    int Count() const { return int(m_names.size()); }
    QString Name(int index) const { return m_names.value(index); }
    TRecFilterOption* Option(int index) const;
    // The option of the first entry of that name; null when there is none.
    TRecFilterOption* Option(const QString& name) const;
    const QStringList& Names() const { return m_names; }

private:
    QStringList m_names;
    std::vector<std::unique_ptr<TRecFilterOption>> m_options;
};

} // namespace client
