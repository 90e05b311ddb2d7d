#include "tools/analisador.h"

#include "core/conv.h"

#include <cmath>

bool Analisador::receber(qint64 agoraMs, const QByteArray& bytes, const QString& periodo)
{
    bool linha = false;
    if (periodo_ > 0 && agoraMs - ultimo_ >= 2 * qint64(periodo_)) {
        texto_ += QStringLiteral("\r\n");
        mostrado_ = int(texto_.size());
        linha = true;
    }
    for (char c : bytes)
        texto_ += conv::str(std::uint8_t(c)) + QStringLiteral(", ");
    if (texto_.size() > kLimite) {
        // Keep the last three quarters, from a line start (cutting a little
        // more than needed, so that the text is not moved at every arrival).
        qsizetype corte = texto_.size() - kLimite / 4 * 3;
        const qsizetype fimLinha = texto_.indexOf(QStringLiteral("\r\n"), corte);
        corte = fimLinha < 0 ? corte : fimLinha + 2;
        texto_.remove(0, corte);
        mostrado_ = int(qMax<qsizetype>(0, mostrado_ - corte));
        cortou_ = true;
    }
    const double p = conv::val(periodo);
    const long long ms = conv::roundHalfEven(p);
    if (ms >= 0 && ms <= 65535)
        periodo_ = int(ms);
    ultimo_ = agoraMs;
    return linha;
}

void Analisador::limpar()
{
    texto_.clear();
    mostrado_ = 0;
}
