#include "app/leituradecimal.h"

LeituraDecimal lerDecimal(const QString& texto)
{
    LeituraDecimal l;
    l.vazio = texto.isEmpty();
    // Accumulated digit by digit in this order, so that a later division by
    // a scale meets the same rounding every time.
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            const int d = u - u'0';
            if (l.peso == 0) {
                l.magnitude = l.magnitude * 10 + d;
            } else {
                l.magnitude = l.magnitude + d / l.peso;
                l.peso = l.peso * 10;
            }
        } else if (u == u',' || u == u'.') {
            l.peso = 10;
        } else if (u == u'-') {
            l.menos = true;
        }
    }
    return l;
}

std::optional<int> LeituraDecimal::casas() const
{
    if (peso == 0 || peso == 10)
        return 0;
    if (peso == 100)
        return 1;
    if (peso == 1000)
        return 2;
    if (peso == 10000)
        return 3;
    return std::nullopt;
}
