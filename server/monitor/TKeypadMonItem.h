#pragma once

#include <array>

#include "server/monitor/TBasicMonItem.h"

namespace server {

// The item of one lift controller's keypad: its 4 x 20 display and cursor as
// "<lli> KEYPAD ..." lines. Keypads report no liveness.
class TKeypadMonItem : public TBasicMonItem
{
public:
    static constexpr int Cells = 80;
    static constexpr int NoCursor = 80;

    TKeypadMonItem(int lli, TTcpDaemon* window, TTcpSrvClient* client);

    Kind itemKind() const override { return Kind::Keypad; }
    void Reset() override;
    std::unique_ptr<TBasicMonItem> Clone(TTcpSrvClient* client) const override;

    void SetCursor(int pos) override;
    void SetCustomChar(int index, int code) override;
    // Cells first..last take text; characters below 8 stand for the custom characters.
    void SetDisplayText(int first, int last, const QByteArray& text) override;

    QByteArray Display() const { return QByteArray(m_display.data(), Cells); }
    int Cursor() const { return m_cursor; }

protected:
    bool SameValues(const TBasicMonItem& other) const override;

private:
    std::array<char, Cells> m_display{};
    std::array<char, 8> m_customChars{};
    int m_cursor = NoCursor;
};

} // namespace server
