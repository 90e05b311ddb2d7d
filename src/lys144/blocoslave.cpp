/*
 * Builds the read request for one slave's register block of the LYS144 master and decodes the
 * reply into a slave type, a slave count and display texts.
 */
#include "lys144/blocoslave.h"

#include "link/frame.h"

namespace BlocoSlave {

using namespace decodclassico;

QByteArray pedido(int endereco, int indice)
{
    // Index 2, for example, reads 100 registers from register 200.
    const QByteArray q = QuadroModbus::pedidoLeitura(endereco, CodFuncao::LerHolding, kRegistros * indice, kRegistros);
    return q.isEmpty() ? q : q.chopped(2);   // empty: not an instrument's address
}

const QStringList& rotulosValor()
{
    static const QStringList r{"lblP1",  "lblP2",  "lblP3",  "lblPT",  "lblQ1",  "lblQ2",  "lblQ3",  "lblQt",
                               "lblS1",  "lblS2",  "lblS3",  "lblST",  "lblC1",  "lblC2",  "lblC3",  "lblCT",
                               "lblPhi1", "lblPhi2", "lblPhi3", "lblPhit", "lblI1",  "lblI2",  "lblI3",  "lblU1",
                               "lblU2",  "lblU3",  "lblU12", "lblU23", "lblU31", "lblDI1", "lblDI2", "lblDI3",
                               "lblDPt", "lblDQt", "lblDSt", "lblEpk", "lblEpkF", "lblEqk", "lblEqkF", "lblFrq"};
    return r;
}

Leitura decodificar(const QByteArray& resposta, QChar separador)
{
    Leitura l;
    // A reply shorter than 205 bytes, or whose valid word is not 1, leaves tipo Invalido and
    // escravos 0.
    if (resposta.size() < kResposta || LerReg(resposta, 177).value_or(0) != 1)
        return l;
    l.escravos = LerReg(resposta, 166).value_or(0);
    // A WEX600 slave returns with only the slave count set.
    if (LerReg(resposta, 172).value_or(0) == 1) {
        l.tipo = Leitura::Tipo::Wex600;
        return l;
    }
    l.tipo = Leitura::Tipo::Medidor;
    l.escala = LerEscala(resposta);
    // Word 94 replaces the sign format taken with the scale.
    l.escala.gFmtSnl = LerReg(resposta, 94).value_or(0);
    l.escritas = unidades(l.escala, true);
    Opcoes o;
    o.ordem = Opcoes::Ordem::Indicacao;
    o.comp2 = true;
    o.separador = separador;
    const Decodificacao d = decodificar(resposta, l.escala, FatorEscala::de(l.escala), o);
    for (const Escrita& e : d.escritas)
        l.escritas.push_back(e.rotulo == QLatin1String("lblQT") ? Escrita{QStringLiteral("lblQt"), e.texto} : e);
    return l;
}

} // namespace BlocoSlave
