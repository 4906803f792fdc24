/*
 * Keeps filter names and their owned options as two parallel lists, filled together by AddOption
 * so that one index reaches both.
 */
#include "client/core/database/TRecFilter.h"

namespace client {

void TRecFilter::AddOption(const QString& Name, const QString& Description, bool Enabled)
{
    auto option = std::make_unique<TRecFilterOption>();
    option->Enabled = Enabled;
    option->Description = Description;
    m_names.append(Name);
    m_options.push_back(std::move(option));
}

TRecFilterOption* TRecFilter::Option(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_options[size_t(index)].get();
}

TRecFilterOption* TRecFilter::Option(const QString& name) const
{
    // indexOf gives -1 for an unknown name, and the range check in Option turns that into null.
    return Option(int(m_names.indexOf(name)));
}

} // namespace client
